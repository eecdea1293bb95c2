// No window of the program can be resized, and each says so to the window system: its
// smallest and largest size are both the size it has, so a tiling window manager keeps
// it as it is instead of stretching it. That holds for every window as the program loads
// it, for the notice after its height follows a new text, and for the kit's message box.

#include <QMessageBox>
#include <QWindow>
#include <functional>
#include <memory>

#include "browser/browse_harness.h"
#include "browser/notice_heights.h"
#include "kit/layout_loader.h"

namespace pelvaro::testing {
namespace {

QString describe(QSize size) {
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// Whether `window` has `size` and tells the window system that it is its smallest and its
// largest size.
::testing::AssertionResult fixed_at(const QWidget& window, QSize size) {
    const QWindow* handle = window.windowHandle();
    if (!handle)
        return ::testing::AssertionFailure() << "no native window";
    const QSize told_min = handle->minimumSize();
    const QSize told_max = handle->maximumSize();
    if (window.size() == size && window.minimumSize() == size && window.maximumSize() == size &&
        told_min == size && told_max == size) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "wanted " << describe(size).toStdString() << " fixed; the window is "
           << describe(window.size()).toStdString() << ", from "
           << describe(window.minimumSize()).toStdString() << " to "
           << describe(window.maximumSize()).toStdString() << "; the window system is told from "
           << describe(told_min).toStdString() << " to " << describe(told_max).toStdString();
}

// The size a layout stores for its window.
QSize stored_size(const char* layout) {
    kit::LayoutLoader loader;
    const std::unique_ptr<kit::FormWindow> window(
        loader.build(kit::read_layout(QString::fromUtf8(layout))));
    return window->size();
}

class FixedWindowSizeTest : public BrowseTest {
protected:
    void SetUp() override {
        BrowseTest::SetUp();
        start(site_);
    }

    test::FakeSite site_{{{"51", "电影视频", 45}}};
};

// Each window the program registers, opened the way the program opens it.
TEST_F(FixedWindowSizeTest, EveryWindowIsFixedAtItsStoredSize) {
    const struct {
        const char* window;
        const char* layout;
        std::function<kit::FormWindow*()> open;
    } cases[] = {
        {"main window", ":/layouts/main_window.ui", [] { return main_window(); }},
        {"notice with a one-line text", ":/layouts/notice_window.ui",
         [] {
             show_notice(local("标题"), local("正文"));
             return notice_window();
         }},
        {"about window", ":/layouts/about_window.ui", [] { return open_about_from_menu(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        kit::FormWindow* window = c.open();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible());
        EXPECT_TRUE(fixed_at(*window, stored_size(c.layout)));
    }
}

// The notice's height follows its text, up and down; the window stays fixed at each
// height, also when a text comes while it is shown.
TEST_F(FixedWindowSizeTest, TheNoticeIsFixedAtTheHeightItsTextGivesIt) {
    const int width = stored_size(":/layouts/notice_window.ui").width();
    for (const std::string& text : notice_texts_of_every_height()) {
        SCOPED_TRACE(text);
        show_notice(local("标题"), Text(text));
        ASSERT_TRUE(notice_window()->isVisible());
        EXPECT_TRUE(fixed_at(*notice_window(), QSize(width, notice_height(Text(text)))));
    }
}

// Qt's message box fixes its own size as it is shown; the kit's box keeps that.
TEST_F(FixedWindowSizeTest, TheKitsMessageBoxIsFixedAtItsSize) {
    for (const char* text : {"请稍候", "第一行\n第二行\n第三行，比前两行长得多的一行文字"}) {
        SCOPED_TRACE(text);
        bool inspected = false;
        ModalBoxCloser closer([&inspected](QMessageBox& box) {
            inspected = true;
            EXPECT_FALSE(box.size().isEmpty());
            EXPECT_TRUE(fixed_at(box, box.size()));
        });
        kit::message_box(local(text));
        EXPECT_TRUE(inspected);
    }
}

}  // namespace
}  // namespace pelvaro::testing
