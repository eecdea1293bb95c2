// The program on a desktop of two monitors side by side, 1280x800 each, the left one the
// primary, with the pointer on the right one at start. The welcome box and the main window
// come up centred on the primary monitor, where the main window is shown; once the user
// has dragged the main window onto the right monitor, the notice and the about window
// come up centred on that one.

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <memory>

#include "browser/browse_harness.h"
#include "browser/report_columns.h"
#include "browser/window_ids.h"
#include "kit/menu_ex.h"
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

class TwoMonitorsTest : public BrowseTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(TwoMonitorsFile::written());
        BrowseTest::SetUp();
        ASSERT_EQ(QGuiApplication::screens().size(), 2);
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), kLeft);
    }

    // Starts the program with the pointer on the right monitor; returns where the welcome
    // box came up.
    QRect start_with_pointer_on_the_right() {
        QCursor::setPos(kRight.center());
        QRect box_place;
        set_site_root_for_testing(utf8_to_local(site_.root()));
        ModalBoxCloser closer([&box_place](QMessageBox& box) { box_place = box.geometry(); });
        start_program();
        return box_place;
    }

    test::FakeSite site_{{{"51", "电影视频", 45}}};
};

TEST_F(TwoMonitorsTest, WindowsComeUpCentredOnTheMonitorThatShowsTheMainWindow) {
    const QRect box_place = start_with_pointer_on_the_right();
    EXPECT_TRUE(centred_on(box_place, kLeft)) << "the welcome box";
    EXPECT_EQ(main_window()->geometry(), QRect(265, 150, 750, 500));

    // The user drags the main window by its caption onto the right monitor.
    drag_window(*main_window(), {450, 20}, {1280, 40}, 16);
    EXPECT_EQ(main_window()->pos(), QPoint(1545, 190));

    show_listing_view();
    list_folder(1);
    click_cell(1, report_columns::kCopy);
    ASSERT_TRUE(notice_window()->isVisible());
    EXPECT_TRUE(centred_on(notice_window()->geometry(), kRight)) << "the copy notice";
    click_notice_ok();

    kit::FormWindow* about = open_about_from_menu();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(centred_on(about->geometry(), kRight)) << "the about window";
    EXPECT_EQ(about->pos(), QPoint(1599, 245));
}

}  // namespace
}  // namespace pelvaro::testing
