// The program on a desktop of two monitors side by side, 1280x800 each, the left one the
// primary. The welcome box and the main window come up centred on the primary monitor,
// where the main window is shown, with the pointer on the right one; once the user has
// dragged the main window onto the right monitor, a box, the notice (shown on the left one
// before) and the about window come up centred on that one, with the pointer on the left
// one. Each window is checked where the window system shows it, its native window, and
// where the widget has it once the window system's events are handled.

#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <functional>
#include <memory>

#include "browser/browse_harness.h"
#include "browser/report_columns.h"
#include "browser/window_ids.h"
#include "kit/menu_ex.h"
#include "kit/runtime.h"
#include "support/mouse_gestures.h"

namespace pelvaro::testing {
namespace {

const QRect kLeft(0, 0, 1280, 800);
const QRect kRight(1280, 0, 1280, 800);

// Qt's offscreen platform takes its monitors from a file named on its platform line; the
// line must be set before the application object is made. The file's folder is removed when
// the tests end, not by a static destructor: a Qt object made at exit, once Qt 6.8 has freed
// the main thread's own data, makes that data again, and it is never freed.
class TwoMonitorsFile : public ::testing::Environment {
public:
    void SetUp() override {
        folder_ = std::make_unique<QTemporaryDir>();
        const QString path = folder_->filePath(QStringLiteral("two-monitors.json"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(R"({"screens": [
            {"name": "left", "x": 0, "y": 0, "width": 1280, "height": 800,
             "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
            {"name": "right", "x": 1280, "y": 0, "width": 1280, "height": 800,
             "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        file.close();
        written_ = qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + path.toLocal8Bit());
    }
    void TearDown() override { folder_.reset(); }

    static bool written() { return written_; }

private:
    std::unique_ptr<QTemporaryDir> folder_;
    static inline bool written_ = false;
};

const auto* const kTwoMonitorsFile = ::testing::AddGlobalTestEnvironment(new TwoMonitorsFile);

// Whether `window` (its place on the desktop) lies within `monitor` with its centre at the
// monitor's centre, give or take the pixel that integer division and a frame's margins
// take.
::testing::AssertionResult centred_on(const QRect& window, const QRect& monitor) {
    const QPoint off = window.center() - monitor.center();
    if (monitor.contains(window) && std::abs(off.x()) <= 2 && std::abs(off.y()) <= 2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the window at (" << window.x() << ", " << window.y() << ") " << window.width() << "x"
           << window.height() << " is not centred on the monitor at (" << monitor.x() << ", "
           << monitor.y() << ")";
}

// Where the window system shows `window`: the place of its native window.
QRect shown_place(const QWidget& window) {
    return window.windowHandle() ? window.windowHandle()->geometry() : QRect();
}

// A window's place as the window system shows it, and as the widget has it once the
// events waiting for it have been handled.
struct Place {
    QRect shown;
    QRect widget;
};

Place place_of(const QWidget& window) {
    const QRect shown = shown_place(window);
    QCoreApplication::processEvents();
    return {shown, window.geometry()};
}

void expect_centred(const Place& place, const QRect& monitor, const char* what) {
    EXPECT_TRUE(centred_on(place.shown, monitor)) << what << ", as shown";
    EXPECT_TRUE(centred_on(place.widget, monitor)) << what << ", as the widget has it";
}

// A kit box, opened by `open`: where it came up and where the pointer was meanwhile.
struct BoxSeen {
    Place place;
    QPoint pointer;
};

BoxSeen see_box(const std::function<void()>& open) {
    BoxSeen seen;
    ModalBoxCloser closer([&seen](QMessageBox& box) {
        seen.pointer = QCursor::pos();
        seen.place = place_of(box);
    });
    open();
    EXPECT_EQ(closer.texts().size(), 1);
    return seen;
}

class TwoMonitorsTest : public BrowseTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(TwoMonitorsFile::written());
        BrowseTest::SetUp();
        ASSERT_EQ(QGuiApplication::screens().size(), 2);
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), kLeft);
    }

    // Starts the program with the pointer on the right monitor; returns what was seen of
    // the welcome box.
    BoxSeen start_with_pointer_on_the_right() {
        QCursor::setPos(kRight.center());
        set_site_root_for_testing(utf8_to_local(site_.root()));
        return see_box([] { start_program(); });
    }

    void copy_and_close_notice(const QRect& monitor, const char* what) {
        click_cell(1, report_columns::kCopy);
        ASSERT_TRUE(notice_window()->isVisible());
        expect_centred(place_of(*notice_window()), monitor, what);
        click_notice_ok();
    }

    test::FakeSite site_{{{"51", "电影视频", 45}}};
};

TEST_F(TwoMonitorsTest, WindowsComeUpCentredOnTheMonitorThatShowsTheMainWindow) {
    const BoxSeen welcome = start_with_pointer_on_the_right();
    ASSERT_TRUE(kRight.contains(welcome.pointer)) << "the pointer was not on the right monitor";
    expect_centred(welcome.place, kLeft, "the welcome box");
    EXPECT_EQ(main_window()->geometry(), QRect(265, 150, 750, 500));

    show_listing_view();
    list_folder(1);
    copy_and_close_notice(kLeft, "the copy notice before the drag");

    // The user drags the main window by its caption onto the right monitor.
    drag_window(*main_window(), {450, 20}, {1280, 40}, 16);
    EXPECT_EQ(main_window()->pos(), QPoint(1545, 190));
    EXPECT_EQ(shown_place(*main_window()).topLeft(), QPoint(1545, 190));

    QCursor::setPos(kLeft.center());
    const BoxSeen box = see_box([] { kit::message_box(local("请稍候")); });
    ASSERT_TRUE(kLeft.contains(box.pointer)) << "the pointer was not on the left monitor";
    expect_centred(box.place, kRight, "a box");

    copy_and_close_notice(kRight, "the copy notice after the drag");

    kit::FormWindow* about = open_about_from_menu();
    ASSERT_NE(about, nullptr);
    expect_centred(place_of(*about), kRight, "the about window");
    EXPECT_EQ(about->pos(), QPoint(1599, 245));
}

}  // namespace
}  // namespace pelvaro::testing
