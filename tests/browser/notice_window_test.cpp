/*
 * Tests the notice window against a program started by the fixture, always through
 * `notice_window()` and `browse_state()`, which every test shares. `show_notice` picks a height
 * from the text's byte count or its line breaks. It then lays out the window, the OK button and
 * the label, and records the title and text in the browse state. Closing or OK only hides the
 * window, and the next notice reuses it. Calls from a worker thread reach the window only when the
 * UI thread processes events, so those tests pump events before they check.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>
#include <string>
#include <thread>

#include "browser/browse_state.h"
#include "browser/notice_window.h"
#include "kit/button_ex.h"
#include "kit/find_control.h"
#include "kit/label_ex.h"
#include "kit/ui_post.h"
#include "kit/window_ex.h"
#include "notice_heights.h"
#include "started_program.h"
#include "support/window_clicks.h"
#include "web/codepage.h"
#include "web/text_ops.h"

namespace pelvaro {
namespace {

using namespace notice_controls;

// Converts to the program's local encoding, so byte counts below are counted in that encoding, not
// in UTF-8.
Text gbk(const std::string& utf8) {
    return utf8_to_local(utf8);
}

template <typename T>
T* notice_control(const char* name) {
    return kit::find_control<T>(notice_window(), name);
}

// Processes events until `done` holds; fails instead of hanging.
template <typename Done>
bool wait_until(Done done) {
    QElapsedTimer guard;
    guard.start();
    while (!done()) {
        // Twenty seconds in all, each pass processing events for at most 10 ms, so a condition
        // that never holds fails the test instead of hanging it.
        if (guard.elapsed() > 20000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

using NoticeTest = testing::StartedProgram;

TEST_F(NoticeTest, HeightFollowsBytesOrLineBreaksNeverBoth) {
    struct Case {
        const char* what;
        std::string text;
        int height;
    };
    // Twenty-five three-byte UTF-8 characters; after conversion each takes two bytes, 50 in all.
    const std::string ch25 = [] {
        std::string s;
        for (int i = 0; i < 25; ++i)
            s += "文";
        return s;
    }();
    // Worked rule: 145 plus 15 per whole step of 50 bytes (250 bytes is five steps, giving 220),
    // or plus 15 per CR LF pair when there are any. With a pair, the 200 bytes count for nothing.
    // Lone LFs and CRs count only as bytes; in CR CR LF only the last two form a pair.
    const Case cases[] = {
        {"empty", "", 145},
        {"49 bytes", std::string(49, 'a'), 145},
        {"50 bytes", std::string(50, 'a'), 160},
        {"99 bytes", std::string(99, 'a'), 160},
        {"100 bytes", std::string(100, 'a'), 175},
        {"250 bytes", std::string(250, 'a'), 220},
        {"25 Chinese characters are 50 bytes", ch25, 160},
        {"24 Chinese characters and one letter", ch25.substr(3) + "a", 145},
        {"one line break", "a\r\nb", 160},
        {"two line breaks", "文件名称：x\r\n\r\n文件地址：y", 175},
        {"200 bytes with one line break", std::string(100, 'a') + "\r\n" + std::string(98, 'b'),
         160},
        {"three lone line feeds", "a\nb\nc\nd", 145},
        {"lone carriage returns, 60 bytes", std::string(30, 'a') + "\r\r" + std::string(28, 'b'),
         160},
        {"LF CR is no pair", "a\n\rb", 145},
        {"CR CR LF counts once", "a\r\r\nb", 160},
    };
    for (const Case& c : cases) {
        // `substr(3)` in the case above drops one UTF-8 character, leaving 24 characters, 48 local
        // bytes plus "a", so 49 and no step.
        const Text text = gbk(c.text);
        EXPECT_EQ(notice_height(text), c.height) << c.what;
        show_notice(gbk("标题"), text);
        EXPECT_EQ(notice_window()->height(), c.height) << c.what;
        // The button sits 50 above the bottom at every height.
        EXPECT_EQ(notice_control<kit::ButtonEx>(kOkButton)->top(), c.height - 50) << c.what;
        EXPECT_EQ(notice_control<kit::LabelEx>(kLabel)->height(), 99999) << c.what;
        EXPECT_EQ(notice_control<kit::LabelEx>(kLabel)->width(), 320) << c.what;
    }
}

TEST_F(NoticeTest, ShowsTitleAndTextAndIsCentred) {
    const Text text = gbk("文件名称：a\r\n\r\n文件地址：http://127.0.0.1/f");
    show_notice(gbk("温馨提醒："), text);
    kit::FormWindow* window = notice_window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(notice_control<kit::WindowEx>(kFrame)->title(), gbk("温馨提醒："));
    EXPECT_EQ(notice_control<kit::LabelEx>(kLabel)->caption(), text);
    EXPECT_EQ(browse_state().notice_title, gbk("温馨提醒："));
    EXPECT_EQ(browse_state().notice_text, text);
    // The two-break text gives height 175; the window of width 368 is centred on the primary
    // screen.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(window->geometry(),
              QRect((screen.width() - 368) / 2, (screen.height() - 175) / 2, 368, 175));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(NoticeTest, EmptyTitleShowsTheDefaultTitle) {
    show_notice(Text(), gbk("x"));
    EXPECT_EQ(notice_control<kit::WindowEx>(kFrame)->title(), gbk("信息框"));
    EXPECT_TRUE(browse_state().notice_title.empty());
}

TEST_F(NoticeTest, CloseAndOkOnlyHideAndTheNextNoticeUsesTheSameWindow) {
    show_notice(gbk("一"), gbk("first"));
    kit::FormWindow* window = notice_window();
    testing::click_control(
        *notice_control<kit::WindowEx>(kFrame)->caption_button(QStringLiteral("close")));
    // Flushes deferred deletes, so a close that had scheduled deletion would show up as a changed
    // pointer below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(notice_window(), window) << "a close request never destroys the window";
    EXPECT_FALSE(window->isVisible());

    show_notice(gbk("二"), gbk("second"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(notice_control<kit::LabelEx>(kLabel)->caption(), Text("second"));
    auto* ok = notice_control<kit::ButtonEx>(kOkButton);
    // Clicks 5,5 inside the button through the window, so whatever stands over that point takes
    // the click.
    testing::click_window_at(*window, testing::window_point(*ok, QPoint(5, 5)));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(notice_control<kit::LabelEx>(kLabel)->caption(), Text("second"));
}

// The OK button takes the user's click wherever the height rule puts it: the label that
// reaches far below the window never stands in its way.
TEST_F(NoticeTest, TheOkButtonHidesTheNoticeAtEveryHeight) {
    for (const std::string& text : testing::notice_texts_of_every_height()) {
        SCOPED_TRACE(text);
        show_notice(gbk("标题"), gbk(text));
        ASSERT_TRUE(notice_window()->isVisible());
        testing::click_control(*notice_control<kit::ButtonEx>(kOkButton));
        EXPECT_FALSE(notice_window()->isVisible()) << "height " << notice_window()->height();
    }
}

TEST_F(NoticeTest, SecondNoticeReplacesTheShownOne) {
    show_notice(gbk("一"), gbk("a\r\nb\r\nc"));
    EXPECT_EQ(notice_window()->height(), 175);
    show_notice(gbk("二"), gbk("short"));
    EXPECT_TRUE(notice_window()->isVisible());
    EXPECT_EQ(notice_window()->height(), 145);
    // 145 minus 50.
    EXPECT_EQ(notice_control<kit::ButtonEx>(kOkButton)->top(), 95);
    EXPECT_EQ(notice_control<kit::WindowEx>(kFrame)->title(), gbk("二"));
}

TEST_F(NoticeTest, NoticeFromAWorkerShowsOneCallsTitleAndText) {
    std::thread worker([] {
        for (int i = 0; i < 50; ++i) {
            const Text n = int_to_text(i);
            Text text = gbk("正文") + n;
            for (int k = 0; k < i % 3; ++k)
                text += Text("\r\n");
            show_notice(gbk("标题") + n, text);
        }
    });
    worker.join();
    // The worker's calls take effect only as the UI thread processes events, so this waits for the
    // last title before checking.
    ASSERT_TRUE(wait_until([] { return browse_state().notice_title == gbk("标题49"); }));
    EXPECT_TRUE(notice_window()->isVisible());
    EXPECT_EQ(notice_control<kit::WindowEx>(kFrame)->title(), gbk("标题49"));
    EXPECT_EQ(notice_control<kit::LabelEx>(kLabel)->caption(), gbk("正文49\r\n"));
    // Call 49 appends 49 % 3 = 1 line break, so the height is 160 and the caption ends in that
    // break.
    EXPECT_EQ(notice_window()->height(), 160);
}

TEST_F(NoticeTest, NoticesFromAWorkerAndTheUiThreadNeverMix) {
    // While a worker posts notices, every notice the window shows pairs a title with the
    // text of the same call.
    auto consistent = [] {
        // Each call pairs title X with text "text of X", so a mismatch means one call's title met
        // another's text.
        const Text title = notice_control<kit::WindowEx>(kFrame)->title();
        return Text("text of ") + title == notice_control<kit::LabelEx>(kLabel)->caption();
    };
    std::thread worker([] {
        for (int i = 0; i < 300; ++i) {
            show_notice(Text("worker") + int_to_text(i), Text("text of worker") + int_to_text(i));
        }
    });
    // UI calls interleave with the worker's posted ones, and the check runs after each round of
    // event processing.
    for (int i = 0; i < 100; ++i) {
        show_notice(Text("ui") + int_to_text(i), Text("text of ui") + int_to_text(i));
        QCoreApplication::processEvents();
        ASSERT_TRUE(consistent()) << i;
    }
    worker.join();
    bool drained = false;  // posted after every worker notice, so it runs after them
    kit::post_to_ui([&drained] { drained = true; });
    ASSERT_TRUE(wait_until([&drained] { return drained; }));
    EXPECT_TRUE(consistent());
}

}  // namespace
}  // namespace pelvaro
