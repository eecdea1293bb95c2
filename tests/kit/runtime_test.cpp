/*
 * Exercises the kit's runtime against a real GUI application. Layouts are registered by window id
 * and loaded into FormWindow objects, their controls are looked up by name, and the windows are
 * closed and torn down, while end_program, exit routines and the hand-over of work to the UI
 * thread are checked around them. Every test starts with the shared application and a reset ending
 * state. TearDown destroys the loaded windows, runs any exit routines still pending and resets
 * again, so no test sees another's windows or exit request.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "kit/application.h"
#include "kit/find_control.h"
#include "kit/form_window.h"
#include "kit/label_ex.h"
#include "kit/runtime.h"
#include "kit/ui_post.h"
#include "kit/window_ex.h"
#include "support/gui_application.h"
#include "support/modal_box_closer.h"
#include "web/codepage.h"
#include "web/pump.h"

namespace pelvaro::kit {
namespace {

// A small window: a disabled label, a hidden label and a frame with all three caption
// controls.
QByteArray sample_layout(bool esc_closes = false) {
    // The escCloses value is spliced between two raw strings, so that one flag decides whether
    // Escape closes the window. The 300 by 200 size is what the size and centring tests check
    // against, and the stored x and y of 50 are not expected to survive because centred is true.
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Sample</class>
 <widget class="FormWindow" name="样例窗口">
  <property name="geometry"><rect><x>50</x><y>50</y><width>300</width><height>200</height></rect></property>
  <property name="centred"><bool>true</bool></property>
  <property name="escCloses"><bool>)") +
           (esc_closes ? "true" : "false") + R"(</bool></property>
  <widget class="LabelEx" name="上一页">
   <property name="geometry"><rect><x>10</x><y>150</y><width>48</width><height>24</height></rect></property>
   <property name="caption"><string>上一页</string></property>
   <property name="enabled"><bool>false</bool></property>
  </widget>
  <widget class="LabelEx" name="标签EX9">
   <property name="geometry"><rect><x>70</x><y>150</y><width>48</width><height>24</height></rect></property>
   <property name="visible"><bool>false</bool></property>
  </widget>
  <widget class="WindowEx" name="窗口EX1">
   <property name="geometry"><rect><x>8</x><y>8</y><width>60</width><height>60</height></rect></property>
   <property name="title"><string>样例</string></property>
   <property name="buttons"><string>menu,minimise,close</string></property>
  </widget>
 </widget>
</ui>
)";
}

// Tests use kSample + 1 for a second, invalid layout and 12345 as an id that is never registered.
constexpr WindowId kSample = 901;

class RuntimeTest : public ::testing::Test {
protected:
    // The ending state is reset here because an earlier test that called end_program would
    // otherwise make this test's input be dropped and its message loops return at once.
    void SetUp() override {
        testing::gui_application();
        reset_ending_for_testing();
    }
    // Exit routines that a test added but never ran are run here. The ending state is reset last,
    // so the next SetUp starts with no exit request.
    void TearDown() override {
        destroy_loaded_windows();
        run_exit_routines();
        reset_ending_for_testing();
    }

    // Registers the sample layout; created_count counts runs of its created handler.
    void register_sample(bool esc_closes = false, FormWindow::CloseRequestHandler on_close = {}) {
        // The callback takes the new FormWindow, so it runs for each window built from the layout.
        // Each new window therefore gets its own created handler, which counts into this fixture's
        // created_count.
        register_layout_data(kSample, sample_layout(esc_closes), [this, on_close](FormWindow& w) {
            w.set_created_handler([this] { ++created_count; });
            // When no handler is given, the window's default close behaviour is left in place.
            if (on_close)
                w.set_close_request_handler(on_close);
        });
    }

    int created_count = 0;
};

TEST_F(RuntimeTest, LoadedWindowHoldsItsControlsAsStored) {
    register_sample();
    FormWindow* window = load_window(kSample);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(300, 200));
    // The window has no system frame; its caption comes from the WindowEx control in the layout.
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));

    auto* prev = find_control<LabelEx>(window, "上一页");
    ASSERT_NE(prev, nullptr);
    EXPECT_EQ(prev->caption(), utf8_to_local("上一页"));
    // A disabled control stays visible, and a hidden one stays enabled; the two properties are
    // independent.
    EXPECT_TRUE(prev->disabled());
    EXPECT_TRUE(prev->visible());
    EXPECT_EQ(prev->geometry(), QRect(10, 150, 48, 24));
    auto* hidden = find_control<LabelEx>(window, "标签EX9");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->visible());
    EXPECT_FALSE(hidden->disabled());
    auto* frame = find_control<WindowEx>(window, "窗口EX1");
    ASSERT_NE(frame, nullptr);
    // The stored geometry of 8, 8, 60, 60 is not kept: the frame is stretched over the whole
    // window.
    EXPECT_EQ(frame->geometry(), window->rect()) << "the skin covers the whole window";
}

TEST_F(RuntimeTest, CentredWindowIsCreatedCentredAtItsStoredSize) {
    register_sample();
    FormWindow* window = load_window(kSample);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Example: on a 1920 by 1080 primary screen at the origin, the window lands at (810, 440). The
    // stored position of 50, 50 is ignored.
    EXPECT_EQ(window->pos(), QPoint(screen.left() + (screen.width() - 300) / 2,
                                    screen.top() + (screen.height() - 200) / 2));
}

TEST_F(RuntimeTest, LoadingALoadedWindowBringsItForwardWithoutCreatingItAgain) {
    register_sample();
    FormWindow* first = load_window(kSample);
    EXPECT_EQ(created_count, 1);
    // The window is minimised so that the second load has to restore it.
    first->showMinimized();
    FormWindow* second = load_window(kSample);
    EXPECT_EQ(second, first);
    EXPECT_EQ(created_count, 1);
    EXPECT_FALSE(second->isMinimized());
    EXPECT_EQ(loaded_window(kSample), first);
}

TEST_F(RuntimeTest, ClosedWindowIsDestroyedAndLoadsAnew) {
    register_sample(/*esc_closes=*/true);
    FormWindow* window = load_window(kSample);
    QSignalSpy destroying(window, &FormWindow::destroying);
    // Escape closes the window only because esc_closes is true. The destroying signal fires while
    // the key is being handled.
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_EQ(destroying.count(), 1);
    // This flushes the deferred deletion, so the old object is gone before the reload builds a new
    // one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(loaded_window(kSample), nullptr);
    load_window(kSample);
    EXPECT_EQ(created_count, 2) << "a new load runs the created handler again";
}

// A window closed by a handler that then lets pending events through is no longer
// loaded, but its object lives until the outermost loop waits for events again.
TEST_F(RuntimeTest, ClosedWindowIsDeletedOnlyWhereNoHandlerRuns) {
    register_sample();
    QPointer<FormWindow> window = load_window(kSample);
    bool alive_after_nested_pumps = false;
    bool deleted_inside_a_pump = false;
    // The check records whether the deletion happened inside process_pending_events or in any loop
    // nested below the outermost one, where loopLevel is 1.
    QObject::connect(window, &QObject::destroyed, qApp, [&] {
        deleted_inside_a_pump =
            inside_pending_events() || QThread::currentThread()->loopLevel() != 1;
    });
    // The call is queued so that the lambda runs from inside run_message_loop, that is, inside the
    // outermost loop.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            window->close();
            EXPECT_EQ(loaded_window(kSample), nullptr);
            // Each pass posts an event first, so every nested pump has something to process while
            // the closed window must survive it.
            for (int i = 0; i < 5; ++i) {
                QCoreApplication::postEvent(qApp, new QEvent(QEvent::User));
                process_pending_events();
            }
            alive_after_nested_pumps = !window.isNull();
            // The loop ends once it has waited for events with the window deleted.
            QTimer::singleShot(50, qApp, [] { end_program(0); });
        },
        Qt::QueuedConnection);
    EXPECT_EQ(run_message_loop(), 0);
    EXPECT_TRUE(alive_after_nested_pumps);
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(deleted_inside_a_pump);
}

// Once the program is ending, the user's clicks reach no control.
TEST_F(RuntimeTest, InputIsDroppedOnceTheProgramEnds) {
    register_sample();
    FormWindow* window = load_window(kSample);
    auto* label = find_control<LabelEx>(window, "上一页");
    // The layout disables this label, so it has to be enabled or even the first click would not
    // count.
    label->set_disabled(false);
    QSignalSpy clicks(label, &LabelEx::clicked);
    // The click goes through the window handle at the label's centre, mapped into window
    // coordinates, so it takes the path a real user's click would.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      label->mapTo(window, label->rect().center()));
    EXPECT_EQ(clicks.count(), 1);
    end_program(0);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      label->mapTo(window, label->rect().center()));
    EXPECT_EQ(clicks.count(), 1);
    QObject target;
    // A live target is set so that the false result can only come from the program ending, not
    // from a missing target.
    set_post_target(&target);
    EXPECT_FALSE(post_to_ui([] {})) << "work posted to the UI thread is dropped too";
    set_post_target(nullptr);
}

TEST_F(RuntimeTest, RefusedCloseRequestKeepsTheWindow) {
    int requests = 0;
    // Returning false refuses the close, and the handler counts how often it was asked.
    register_sample(false, [&requests] {
        ++requests;
        return false;
    });
    FormWindow* window = load_window(kSample);
    auto* frame = find_control<WindowEx>(window, "窗口EX1");
    QTest::mouseClick(frame->caption_button(QStringLiteral("close")), Qt::LeftButton);
    // Flushing deferred deletions means a close that had gone ahead would show up here as a
    // missing window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(loaded_window(kSample), window);
}

TEST_F(RuntimeTest, FrameMenuControlRaisesTheFrameEventWithOne) {
    register_sample();
    auto* frame = find_control<WindowEx>(load_window(kSample), "窗口EX1");
    QSignalSpy events(frame, &WindowEx::frame_event);
    QTest::mouseClick(frame->caption_button(QStringLiteral("menu")), Qt::LeftButton);
    ASSERT_EQ(events.count(), 1);
    // The menu caption button reports 1 as the frame event's argument and leaves the shown title
    // unchanged.
    EXPECT_EQ(events[0][0].toInt(), 1);
    EXPECT_EQ(frame->shown_title(), QStringLiteral("样例"));
}

TEST_F(RuntimeTest, DraggingTheCaptionBarMovesTheWindow) {
    register_sample();
    FormWindow* window = load_window(kSample);
    auto* frame = find_control<WindowEx>(window, "窗口EX1");
    const QPoint before = window->pos();
    // The press at y = 10 falls on the caption bar, and the 40, 20 drag has to move the window by
    // exactly that amount.
    QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(100, 10));
    QTest::mouseMove(frame, QPoint(140, 30));
    QTest::mouseRelease(frame, Qt::LeftButton, {}, QPoint(140, 30));
    EXPECT_EQ(window->pos(), before + QPoint(40, 20));
}

TEST_F(RuntimeTest, ResizedFollowsEveryChangeOfHeight) {
    register_sample();
    FormWindow* window = load_window(kSample);
    QSignalSpy resized(window, &FormWindow::resized);
    window->set_height(260);
    window->set_height(260);
    window->set_height(145);
    // Heights go 200 to 260, then 260 again (no change), then 145, so only two resized signals are
    // expected.
    EXPECT_EQ(resized.count(), 2);
    EXPECT_EQ(window->height(), 145);
}

TEST_F(RuntimeTest, UnknownWindowIdIsAnError) {
    EXPECT_THROW(load_window(12345), std::runtime_error);
    // Id 902 is registered, but its top-level widget is a QLabel, so loading it must still throw.
    register_layout_data(kSample + 1,
                         QByteArray("<ui version=\"4.0\"><widget class=\"QLabel\"/></ui>"));
    EXPECT_THROW(load_window(kSample + 1), std::runtime_error)
        << "the top level must be a FormWindow";
}

TEST_F(RuntimeTest, ExitRoutinesRunOnceEachLastRegisteredFirst) {
    std::vector<int> order;
    add_exit_routine([&order] { order.push_back(1); });
    add_exit_routine([&order] {
        order.push_back(2);
        // Here the exit code stays 3 and the routines still run once each.
        end_program(9);  // ending again from a routine changes nothing
    });
    end_program(3);
    // A second end_program does not replace the first code, 3.
    end_program(4);
    EXPECT_TRUE(order.empty()) << "the routines wait for the outermost loop to return";
    run_exit_routines();
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    EXPECT_EQ(requested_exit_code(), std::optional<int>(3));
    // The loop returns the requested code, 3, without waiting for any event.
    EXPECT_EQ(run_message_loop(), 3) << "a loop started after the end returns at once";
}

// This entry returns 7 without ending the program, and its routine shows it ran by printing a
// line.
int entry_ends_by_itself() {
    add_exit_routine([] { std::printf("routine ran\n"); });
    return 7;
}

// This entry ends the program with 3 but returns 0; the case expects 3, so the requested code wins
// over the returned value.
int entry_ends_the_program() {
    end_program(3);
    return 0;
}

TEST_F(RuntimeTest, RunProgramGivesTheExitCodeAndRunsTheRoutinesOnce) {
    struct Case {
        int (*entry)();
        int code;
    };
    for (const Case& c : {Case{&entry_ends_by_itself, 7}, Case{&entry_ends_the_program, 3}}) {
        // The reset is needed for each case, because the second entry ends the program and would
        // leave the next iteration already ended.
        reset_ending_for_testing();
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(run_program(c.entry), c.code);
        // Calling run_exit_routines after run_program must still leave exactly one printed line,
        // so the routines run once in total.
        run_exit_routines();
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, c.entry == &entry_ends_by_itself ? "routine ran\n" : "");
    }
}

TEST_F(RuntimeTest, MessageBoxShowsItsTextUnchangedAndIsModal) {
    // The text goes in through the local code page, trailing spaces included, and must come out
    // unchanged as UTF-8.
    const Text text = utf8_to_local("Corvalt提醒 :欢迎使用Pelvaro1      ");
    bool was_modal = false;
    // The callback sees each box the closer handles and checks that it is application-modal.
    testing::ModalBoxCloser closer([&was_modal](QMessageBox& box) {
        was_modal = box.isModal() && box.windowModality() == Qt::ApplicationModal;
    });
    message_box(text);
    ASSERT_EQ(closer.texts().size(), 1);
    EXPECT_EQ(closer.texts()[0], QString::fromUtf8("Corvalt提醒 :欢迎使用Pelvaro1      "));
    EXPECT_TRUE(was_modal);
}

TEST_F(RuntimeTest, PostsFromAWorkerRunOnTheUiThreadInOrder) {
    QObject target;
    // The target is a plain QObject on the UI thread, and the posted closures are delivered
    // through it.
    set_post_target(&target);
    std::vector<int> seen;
    std::atomic<bool> all_on_ui{true};
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i) {
            EXPECT_TRUE(post_to_ui([&, i] {
                if (!on_ui_thread())
                    all_on_ui = false;
                seen.push_back(i);
            }));
        }
        // Because the closures are bound to the UI thread's target, pumping on the worker runs
        // none of them.
        process_pending_events();  // a worker has no event loop: nothing runs here
    });
    worker.join();
    EXPECT_TRUE(seen.empty());
    // One round of event processing on the UI thread delivers all 200 closures, in the order they
    // were posted.
    QCoreApplication::processEvents();
    ASSERT_EQ(seen.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(seen[i], i);
    EXPECT_TRUE(all_on_ui);
}

TEST_F(RuntimeTest, PostsAfterTheTargetIsGoneAreDropped) {
    int runs = 0;
    {
        QObject target;
        set_post_target(&target);
        // This post is queued while the target is alive, and the target is destroyed as the block
        // ends.
        post_to_ui([&runs] { ++runs; });
    }
    // Destroying the target clears it, with no set_post_target(nullptr) call.
    EXPECT_EQ(post_target(), nullptr);
    // Once there is no target, a post from any thread is refused.
    std::thread worker([&runs] { EXPECT_FALSE(post_to_ui([&runs] { ++runs; })); });
    worker.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0) << "a post queued before the target died is dropped with it";
}

// Calling process_pending_events on the UI thread runs closures that were posted there, just as
// the event loop would.
TEST_F(RuntimeTest, PumpHookProcessesTheUiThreadsPendingEvents) {
    QObject target;
    set_post_target(&target);
    int runs = 0;
    post_to_ui([&runs] { ++runs; });
    process_pending_events();  // the web library's routine, through the hook
    EXPECT_EQ(runs, 1);
    set_post_target(nullptr);
}

}  // namespace
}  // namespace pelvaro::kit
