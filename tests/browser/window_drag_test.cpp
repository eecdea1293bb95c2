// Dragging the program's three windows by their caption bars, the way a user's hand does
// it: a press at a point of the top-level window, the pointer moved with the button held,
// and the release, each step played in turn or queued together as the events of a hand
// that moved while the program was busy. A press becomes a drag only once the pointer has
// moved the start-drag distance with the button held; the grabbed point then stays under
// the pointer, and once the button is up nothing moves the window. Where the frame places
// its window (X11, offscreen) it moves it by the drag; where only the window system may
// place windows (Wayland) the move is handed to it, once, and the frame moves nothing. A
// press below the caption bar, or on a caption control, moves nothing.

#include <QApplication>
#include <QMenu>
#include <QToolButton>
#include <QWindow>
#include <functional>
#include <vector>

#include "browser/browse_harness.h"
#include "browser/popup_menu.h"
#include "browser/window_ids.h"
#include "kit/menu_ex.h"
#include "support/mouse_gestures.h"

namespace pelvaro::testing {
namespace {

// Stands in for the window system: says whether only it may place windows (as on
// Wayland) or the frame may (as on X11), records the windows a drag is handed to, and
// answers whether it took the move.
class SystemMoveRecorder {
public:
    enum Places { frame_places_windows, only_window_system_places };

    SystemMoveRecorder(Places places, bool takes_moves) {
        kit::set_window_system_for_testing(kit::WindowSystemStandIn{
            places == only_window_system_places, [this, takes_moves](QWindow& window) {
                asked.push_back(&window);
                return takes_moves;
            }});
    }
    ~SystemMoveRecorder() { kit::set_window_system_for_testing(std::nullopt); }
    SystemMoveRecorder(const SystemMoveRecorder&) = delete;
    SystemMoveRecorder& operator=(const SystemMoveRecorder&) = delete;

    std::vector<QWindow*> asked;
};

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

    static kit::FormWindow* open_about() { return open_about_from_menu(); }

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

// How the user's hand moves on a caption bar, from the press point, and what comes of
// it: how far the window moves where the frame places it, and whether the move is handed
// to the window system where only it places windows.
struct DragSequence {
    const char* what;
    Gesture gesture;
    QPoint moved;
    bool handed_over;
};

Gesture with_first_motion(QPoint first) {
    return {{Hand::press, {}},           {Hand::move_held, first},     {Hand::move_held, {40, 15}},
            {Hand::move_held, {90, 35}}, {Hand::move_held, {150, 60}}, {Hand::release, {150, 60}}};
}

// The start-drag distance these rows assume is Qt's own, 10 pixels.
const DragSequence kDragSequences[] = {
    {"a click with a one-pixel jiggle",
     {{Hand::press, {}}, {Hand::move_held, {1, 0}}, {Hand::release, {1, 0}}},
     {0, 0},
     false},
    {"a press that moves less than the start-drag distance",
     {{Hand::press, {}},
      {Hand::move_held, {5, 4}},
      {Hand::move_held, {-4, 5}},
      {Hand::release, {-4, 5}}},
     {0, 0},
     false},
    // Qt delivers the motion first, with the button still held: a one-step drag.
    {"a release that comes with the first motion",
     {{Hand::press, {}}, {Hand::release, {25, 10}}},
     {25, 10},
     true},
    {"a first motion of 1 pixel", with_first_motion({1, 0}), {150, 60}, true},
    {"a first motion of 10 pixels", with_first_motion({10, 0}), {150, 60}, true},
    {"a first motion of 25 pixels", with_first_motion({25, 10}), {150, 60}, true},
    {"a one-step drag, then the pointer moved with no button held",
     {{Hand::press, {}},
      {Hand::move_held, {25, 10}},
      {Hand::release, {25, 10}},
      {Hand::move_free, {90, 40}},
      {Hand::move_free, {180, 80}}},
     {25, 10},
     true},
    {"a click, then the pointer moved with no button held",
     {{Hand::press, {}},
      {Hand::release, {}},
      {Hand::move_free, {60, 30}},
      {Hand::move_free, {120, 70}}},
     {0, 0},
     false},
    // A release the frame never got: the pointer is then moved with no button held.
    {"a press whose release went astray",
     {{Hand::press, {}}, {Hand::move_free, {30, 10}}, {Hand::move_free, {60, 20}}},
     {0, 0},
     false},
};

// How a gesture reaches the window: each event handled in turn, or all of them queued
// while the program was busy and handled in one go.
struct Delivery {
    const char* what;
    bool queued;
};

const Delivery kDeliveries[] = {{"played in turn", false}, {"queued together", true}};

void deliver(kit::FormWindow& window, QPoint from, const Gesture& gesture, const Delivery& how) {
    if (!how.queued) {
        play_gesture(window, from, gesture);
        return;
    }
    queue_gesture(window, from, gesture);
    kit::process_pending_events();
}

// Delivers every sequence each way to each window, and has `check` look at what came of
// it from the window's place before.
void deliver_every_sequence(
    const std::vector<DragCase>& cases, SystemMoveRecorder& system,
    const std::function<void(const DragSequence&, kit::FormWindow&, QPoint before)>& check) {
    for (const DragCase& c : cases) {
        kit::FormWindow* window = open_with_frame_at(c, c.caption_point);
        ASSERT_NE(window, nullptr) << c.window;
        for (const Delivery& how : kDeliveries) {
            for (const DragSequence& sequence : kDragSequences) {
                SCOPED_TRACE(std::string(c.window) + ", " + sequence.what + ", " + how.what);
                system.asked.clear();
                const QPoint before = window->pos();
                deliver(*window, c.caption_point, sequence.gesture, how);
                check(sequence, *window, before);
            }
        }
    }
}

// The window system would take the move, but the frame keeps it: a window manager handed
// a move whose button is already up would go on following the free pointer.
TEST_F(WindowDragTest, WhereTheFramePlacesItsWindowTheGrabbedPointStaysUnderThePointer) {
    ASSERT_EQ(QApplication::startDragDistance(), 10);
    SystemMoveRecorder system(SystemMoveRecorder::frame_places_windows, true);
    deliver_every_sequence(
        cases_, system,
        [&system](const DragSequence& sequence, kit::FormWindow& window, QPoint before) {
            EXPECT_EQ(window.pos() - before, sequence.moved);
            EXPECT_TRUE(system.asked.empty());
        });
}

TEST_F(WindowDragTest, WhereOnlyTheWindowSystemPlacesWindowsItIsHandedEachDragOnce) {
    SystemMoveRecorder system(SystemMoveRecorder::only_window_system_places, true);
    deliver_every_sequence(
        cases_, system,
        [&system](const DragSequence& sequence, kit::FormWindow& window, QPoint before) {
            EXPECT_EQ(window.pos(), before);
            const std::vector<QWindow*> handed = sequence.handed_over
                                                     ? std::vector<QWindow*>{window.windowHandle()}
                                                     : std::vector<QWindow*>{};
            EXPECT_EQ(system.asked, handed);
        });
}

// A window system that refuses the move (a compositor without it) leaves it to the frame.
TEST_F(WindowDragTest, AMoveTheWindowSystemRefusesIsLeftToTheFrame) {
    SystemMoveRecorder system(SystemMoveRecorder::only_window_system_places, false);
    for (const DragCase& c : cases_) {
        SCOPED_TRACE(c.window);
        kit::FormWindow* window = open_with_frame_at(c, c.caption_point);
        ASSERT_NE(window, nullptr);
        system.asked.clear();
        const QPoint before = window->pos();
        drag_window(*window, c.caption_point, {120, 70});
        EXPECT_EQ(window->pos(), before + QPoint(120, 70));
        EXPECT_EQ(system.asked, std::vector<QWindow*>{window->windowHandle()});
    }
}

// Without a stand-in the platform decides: the offscreen platform lets the frame place
// its windows, so the frame moves them, and no drag below the caption bar moves anything.
TEST_F(WindowDragTest, OnThisPlatformTheFrameMovesEachWindowByACaptionDragAlone) {
    for (const DragCase& c : cases_) {
        SCOPED_TRACE(c.window);
        kit::FormWindow* window = open_with_frame_at(c, c.caption_point);
        ASSERT_NE(window, nullptr);
        const QPoint before = window->pos();
        drag_window(*window, c.caption_point, {120, 70});
        EXPECT_EQ(window->pos(), before + QPoint(120, 70));
        ASSERT_TRUE(reaches(frame_of(*window), c.below_caption));
        drag_window(*window, c.below_caption, {-30, -45});
        EXPECT_EQ(window->pos(), before + QPoint(120, 70));
    }
}

// The pointer leaves the control with the button held, so the release clicks nothing: the
// press and the move do nothing at all.
TEST_F(WindowDragTest, APressOnACaptionControlStartsNoDrag) {
    SystemMoveRecorder system(SystemMoveRecorder::only_window_system_places, true);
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
    SystemMoveRecorder system(SystemMoveRecorder::only_window_system_places, true);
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
