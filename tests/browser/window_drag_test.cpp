// Dragging the program's three windows by their caption bars, the way a user's hand does
// it: a press at a point of the top-level window, the pointer moved with the button held,
// and the release. Where the window system takes the move the frame leaves the window
// alone; where it refuses (as the offscreen platform does) the frame moves the window by
// the drag. A press below the caption bar, or on a caption control, moves nothing.

#include <QMenu>
#include <QToolButton>
#include <QWindow>
#include <functional>
#include <vector>

#include "browser/browse_harness.h"
#include "browser/popup_menu.h"
#include "browser/window_ids.h"
#include "kit/menu_ex.h"

namespace pelvaro::testing {
namespace {

constexpr int kDragSteps = 5;

// Delivers one mouse event to the top-level `handle` with the pointer at `global` on the
// screen; the point in the window follows wherever the window is at that moment.
void send_mouse(QWindow& handle, QPoint global, QEvent::Type type, Qt::MouseButtons buttons,
                Qt::MouseButton button) {
    static int timestamp = 5000000;
    timestamp += 500;  // far apart, so two presses never make a double click
    qt_handleMouseEvent(&handle, handle.mapFromGlobal(global), global, buttons, button, type,
                        Qt::NoModifier, timestamp);
}

// Presses the left button at `from` of the top-level `window`, moves the pointer by `by`
// in `steps` steps with the button held, and releases it there.
void drag_window(QWidget& window, QPoint from, QPoint by, int steps = kDragSteps) {
    QWindow& handle = *window.windowHandle();
    const QPoint start = handle.mapToGlobal(from);
    send_mouse(handle, start, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= steps; ++step) {
        send_mouse(handle, start + by * step / steps, QEvent::MouseMove, Qt::LeftButton,
                   Qt::NoButton);
    }
    send_mouse(handle, start + by, QEvent::MouseButtonRelease, Qt::NoButton, Qt::LeftButton);
    kit::process_pending_events();
}

// Stands in for the window system's move: records the windows a drag is handed to and
// answers as told, or as the platform answers.
class SystemMoveRecorder {
public:
    explicit SystemMoveRecorder(std::function<bool(QWindow&)> answer) {
        kit::set_system_move_for_testing([this, answer](QWindow& window) {
            asked.push_back(&window);
            return answer(window);
        });
    }
    ~SystemMoveRecorder() { kit::set_system_move_for_testing({}); }
    SystemMoveRecorder(const SystemMoveRecorder&) = delete;
    SystemMoveRecorder& operator=(const SystemMoveRecorder&) = delete;

    std::vector<QWindow*> asked;
};

bool platform_answer(QWindow& window) {
    return window.startSystemMove();
}

// One of the program's windows, opened as the user opens it, with a point of its caption
// bar and one below it where the frame itself takes the press.
struct DragCase {
    const char* window;
    std::function<kit::FormWindow*()> open;
    QPoint caption_point;
    QPoint below_caption;
};

kit::WindowEx& frame_of(kit::FormWindow& window) {
    return *kit::find_control<kit::WindowEx>(&window, "窗口EX1");
}

class WindowDragTest : public BrowseTest {
protected:
    void SetUp() override {
        BrowseTest::SetUp();
        start(site_);
    }

    void TearDown() override {
        close_menu();
        BrowseTest::TearDown();
    }

    static QMenu* shown_menu() {
        QMenu* menu = browse_state().popup_menu->shown_menu();
        return menu && menu->isVisible() ? menu : nullptr;
    }

    static void close_menu() {
        if (QMenu* menu = shown_menu())
            menu->hide();
    }

    static kit::FormWindow* open_main() { return main_window(); }

    static kit::FormWindow* open_notice() {
        show_notice(local("标题"), local("正文"));
        return notice_window();
    }

    static kit::FormWindow* open_about() {
        click_caption("menu");
        QMenu* menu = shown_menu();
        if (!menu)
            return nullptr;
        user_choose_menu_item(*menu, QStringLiteral("关于软件"));
        return kit::loaded_window(kAboutWindowId);
    }

    // The main window's caption bar is 61 high, between the toolbar and the caption
    // controls; the notice's and the about window's are 32 high.
    const std::vector<DragCase> cases_ = {
        {"main window", open_main, {450, 20}, {300, 480}},
        {"notice window", open_notice, {150, 16}, {10, 50}},
        {"about window", open_about, {300, 16}, {10, 50}},
    };

    test::FakeSite site_{{{"51", "电影视频", 45}}};
};

// Opens the case's window and checks that a press at `point` reaches its frame.
kit::FormWindow* open_with_frame_at(const DragCase& c, QPoint point) {
    kit::FormWindow* window = c.open();
    if (!window || !window->isVisible()) {
        ADD_FAILURE() << c.window << " is not shown";
        return nullptr;
    }
    EXPECT_TRUE(reaches(frame_of(*window), point));
    return window;
}

TEST_F(WindowDragTest, WhereThePlatformRefusesTheFrameMovesEachWindowByTheDrag) {
    SystemMoveRecorder system(platform_answer);
    for (const DragCase& c : cases_) {
        SCOPED_TRACE(c.window);
        kit::FormWindow* window = open_with_frame_at(c, c.caption_point);
        ASSERT_NE(window, nullptr);
        system.asked.clear();
        const QPoint before = window->pos();
        drag_window(*window, c.caption_point, {120, 70});
        EXPECT_EQ(window->pos(), before + QPoint(120, 70));
        EXPECT_EQ(system.asked, std::vector<QWindow*>{window->windowHandle()})
            << "the drag is first offered to the window system, for the top-level window";
        drag_window(*window, c.caption_point, {-30, -45});
        EXPECT_EQ(window->pos(), before + QPoint(90, 25)) << "a second drag starts afresh";
    }
}

// Gestures after which the window stays where it is as far as the frame goes: the window
// system has the drag, or there is no drag to hand it.
struct StillGesture {
    const char* what;
    bool system_takes_moves;
    bool below_caption;
    QPoint by;
    int steps;
    bool handed_over;
};

const StillGesture kStillGestures[] = {
    {"a caption drag the window system takes", true, false, {120, 70}, kDragSteps, true},
    // A window system handed the move of a click whose release has already come would
    // follow the pointer after it.
    {"a click on the caption bar", true, false, {0, 0}, 0, false},
    {"a drag below the caption bar", false, true, {120, 70}, kDragSteps, false},
};

TEST_F(WindowDragTest, TheFrameMovesNothingWhenTheWindowSystemHasTheDragOrThereIsNone) {
    for (const StillGesture& gesture : kStillGestures) {
        SystemMoveRecorder system([&gesture](QWindow& window) {
            return gesture.system_takes_moves || platform_answer(window);
        });
        for (const DragCase& c : cases_) {
            SCOPED_TRACE(std::string(gesture.what) + ", " + c.window);
            const QPoint point = gesture.below_caption ? c.below_caption : c.caption_point;
            kit::FormWindow* window = open_with_frame_at(c, point);
            ASSERT_NE(window, nullptr);
            system.asked.clear();
            const QPoint before = window->pos();
            drag_window(*window, point, gesture.by, gesture.steps);
            EXPECT_EQ(window->pos(), before);
            const std::vector<QWindow*> handed = gesture.handed_over
                                                     ? std::vector<QWindow*>{window->windowHandle()}
                                                     : std::vector<QWindow*>{};
            EXPECT_EQ(system.asked, handed);
        }
    }
}

// The pointer leaves the control with the button held, so the release clicks nothing: the
// press and the move do nothing at all.
TEST_F(WindowDragTest, APressOnACaptionControlStartsNoDrag) {
    SystemMoveRecorder system(platform_answer);
    for (const DragCase& c : cases_) {
        kit::FormWindow* window = c.open();
        ASSERT_NE(window, nullptr) << c.window;
        for (QToolButton* control : frame_of(*window).findChildren<QToolButton*>()) {
            SCOPED_TRACE(std::string(c.window) + ", caption control " +
                         control->objectName().toStdString());
            ASSERT_TRUE(reaches(*control, window_point(*control)));
            system.asked.clear();
            const QPoint before = window->pos();
            drag_window(*window, window_point(*control), {40, 20});
            EXPECT_EQ(window->pos(), before);
            EXPECT_TRUE(system.asked.empty());
            EXPECT_TRUE(window->isVisible());
            EXPECT_FALSE(window->isMinimized());
            EXPECT_EQ(shown_menu(), nullptr);
        }
    }
}

// A click on a caption control does what the control does, and never moves its window.
TEST_F(WindowDragTest, AClickOnACaptionControlDoesOnlyWhatTheControlDoes) {
    SystemMoveRecorder system(platform_answer);
    const struct {
        const char* what;
        std::function<kit::FormWindow*()> open;
        const char* control;
        std::function<bool(kit::FormWindow&)> done;
    } cases[] = {
        {"the main window's menu opens the popup menu", open_main, "menu",
         [](kit::FormWindow&) { return shown_menu() != nullptr; }},
        {"the main window's minimise minimises it", open_main, "minimise",
         [](kit::FormWindow& window) { return window.isMinimized(); }},
        {"the notice's close hides it", open_notice, "close",
         [](kit::FormWindow& window) { return !window.isVisible(); }},
        {"the about window's minimise minimises it", open_about, "minimise",
         [](kit::FormWindow& window) { return window.isMinimized(); }},
        {"the about window's close closes it", open_about, "close",
         [](kit::FormWindow& window) { return !window.isVisible(); }},
        {"the main window's close ends the program", open_main, "close",
         [](kit::FormWindow&) { return kit::program_ending(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kit::FormWindow* window = c.open();
        ASSERT_NE(window, nullptr);
        if (window->isMinimized())
            window->showNormal();
        system.asked.clear();
        const QPoint before = window->pos();
        user_click_caption(frame_of(*window), c.control);
        EXPECT_TRUE(c.done(*window));
        EXPECT_EQ(window->pos(), before);
        EXPECT_TRUE(system.asked.empty());
        close_menu();
    }
}

}  // namespace
}  // namespace pelvaro::testing
