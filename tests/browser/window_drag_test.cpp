// Dragging the program's three windows by their caption bars, the way a user's hand does
// it: a press at a point of the top-level window, the pointer moved with the button held,
// and the release, played by a slow hand, delivered in one go or queued while the program
// was busy (support/mouse_gestures.h). Once the button is up nothing moves the window.
//
// Where the frame places its window (X11, offscreen) a press becomes a drag only once the
// pointer has moved the start-drag distance with the button held; the frame then keeps
// the grabbed point under the pointer, and never hands a move to the window system. Where
// only the window system may place windows (Wayland) the frame moves nothing: the move is
// handed to the window system right after the press, once the input that came with the
// press has been delivered, and only while the button is still held. A press below the
// caption bar, or on a caption control, moves nothing.

#include <QApplication>
#include <QMenu>
#include <QToolButton>
#include <QWindow>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "browser/browse_harness.h"
#include "browser/popup_menu.h"
#include "browser/window_ids.h"
#include "kit/menu_ex.h"
#include "kit/window_system.h"
#include "support/mouse_gestures.h"

namespace pelvaro::testing {
namespace {

// Stands in for the window system: says whether only it may place windows (as on
// Wayland) or the frame may (as on X11), records each move it is handed, with how many
// steps of the hand's gesture the program had been given by then, and answers whether it
// took the move.
class SystemMoveRecorder {
public:
    enum Places { frame_places_windows, only_window_system_places };

    struct HandOver {
        QWindow* window;
        int after_steps;
        bool operator==(const HandOver& other) const {
            return window == other.window && after_steps == other.after_steps;
        }
    };

    SystemMoveRecorder(Places places, bool takes_moves) {
        kit::WindowSystemStandIn stand_in;
        stand_in.places_windows = places == only_window_system_places;
        stand_in.move = [this, takes_moves](QWindow& window) {
            asked.push_back({&window, hand_steps_delivered() - steps_before_});
            return takes_moves;
        };
        kit::set_window_system_for_testing(stand_in);
    }
    ~SystemMoveRecorder() { kit::set_window_system_for_testing(std::nullopt); }
    SystemMoveRecorder(const SystemMoveRecorder&) = delete;
    SystemMoveRecorder& operator=(const SystemMoveRecorder&) = delete;

    // Forgets the moves asked for so far and counts the steps of the gesture that follows.
    void start_gesture() {
        asked.clear();
        steps_before_ = hand_steps_delivered();
    }

    // The one move of `window` handed over after `steps` steps, or none.
    static std::vector<HandOver> handed(QWindow* window, std::optional<int> steps) {
        if (!steps)
            return {};
        return {{window, *steps}};
    }

    std::vector<HandOver> asked;

private:
    int steps_before_ = 0;
};

void PrintTo(const SystemMoveRecorder::HandOver& handed, std::ostream* out) {
    *out << "handed over after " << handed.after_steps << " steps";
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

// How the user's hand moves on a caption bar, from the press point, and how far the window
// moves where the frame places it. Every gesture starts with a press.
struct DragSequence {
    const char* what;
    Gesture gesture;
    QPoint moved;
};

Gesture with_first_motion(QPoint first) {
    return {{Hand::press, {}},           {Hand::move_held, first},     {Hand::move_held, {40, 15}},
            {Hand::move_held, {90, 35}}, {Hand::move_held, {150, 60}}, {Hand::release, {150, 60}}};
}

// The start-drag distance these rows assume is Qt's own, 10 pixels.
const DragSequence kDragSequences[] = {
    {"a click with a one-pixel jiggle",
     {{Hand::press, {}}, {Hand::move_held, {1, 0}}, {Hand::release, {1, 0}}},
     {0, 0}},
    {"a press that moves less than the start-drag distance",
     {{Hand::press, {}},
      {Hand::move_held, {5, 4}},
      {Hand::move_held, {-4, 5}},
      {Hand::release, {-4, 5}}},
     {0, 0}},
    // Qt delivers the motion first, with the button still held: a one-step drag.
    {"a release that comes with the first motion",
     {{Hand::press, {}}, {Hand::release, {25, 10}}},
     {25, 10}},
    {"a first motion of 1 pixel", with_first_motion({1, 0}), {150, 60}},
    {"a first motion of 10 pixels", with_first_motion({10, 0}), {150, 60}},
    {"a first motion of 25 pixels", with_first_motion({25, 10}), {150, 60}},
    {"a one-step drag, then the pointer moved with no button held",
     {{Hand::press, {}},
      {Hand::move_held, {25, 10}},
      {Hand::release, {25, 10}},
      {Hand::move_free, {90, 40}},
      {Hand::move_free, {180, 80}}},
     {25, 10}},
    {"a click, then the pointer moved with no button held",
     {{Hand::press, {}},
      {Hand::release, {}},
      {Hand::move_free, {60, 30}},
      {Hand::move_free, {120, 70}}},
     {0, 0}},
    // A release the frame never got: the pointer is then moved with no button held.
    {"a press whose release went astray",
     {{Hand::press, {}}, {Hand::move_free, {30, 10}}, {Hand::move_free, {60, 20}}},
     {0, 0}},
};

void queue_and_handle_gesture(QWidget& window, QPoint from, const Gesture& gesture) {
    queue_gesture(window, from, gesture);
    let_program_idle();
}

// How a gesture reaches the program, and what comes of it where only the window system
// places windows: after how many steps the move is handed over, or never. Where the frame
// places its windows every delivery gives the same: each row's `moved`, and no hand-over.
struct Delivery {
    const char* what;
    void (*deliver)(QWidget& window, QPoint from, const Gesture& gesture);
    std::optional<int> handed_over_after;
};

const Delivery kDeliveries[] = {
    // The program handles the press, and the hand-over it schedules, before the hand moves
    // on: the button is held then in every row, so the move is handed over right after the
    // press, before any motion.
    {"played by a slow hand", &play_gesture, 1},
    // The release (or, where it went astray, a motion without the button) reaches the
    // program before the hand-over runs, which then finds the button up.
    {"delivered in one go", &deliver_gesture_in_one_go, std::nullopt},
    {"queued together", &queue_and_handle_gesture, std::nullopt},
};

// Delivers every sequence each way to each window, and has `check` look at what came of
// it from the window's place before.
void deliver_every_sequence(const std::vector<DragCase>& cases, SystemMoveRecorder& system,
                            const std::function<void(const DragSequence&, const Delivery&,
                                                     kit::FormWindow&, QPoint before)>& check) {
    for (const DragCase& c : cases) {
        kit::FormWindow* window = open_with_frame_at(c, c.caption_point);
        ASSERT_NE(window, nullptr) << c.window;
        for (const Delivery& how : kDeliveries) {
            for (const DragSequence& sequence : kDragSequences) {
                SCOPED_TRACE(std::string(c.window) + ", " + sequence.what + ", " + how.what);
                system.start_gesture();
                const QPoint before = window->pos();
                how.deliver(*window, c.caption_point, sequence.gesture);
                check(sequence, how, *window, before);
            }
        }
    }
}

// The window system would take the move, but the frame keeps it: a window manager handed
// a move whose button is already up would go on following the free pointer.
TEST_F(WindowDragTest, WhereTheFramePlacesItsWindowTheGrabbedPointStaysUnderThePointer) {
    ASSERT_EQ(QApplication::startDragDistance(), 10);
    SystemMoveRecorder system(SystemMoveRecorder::frame_places_windows, true);
    deliver_every_sequence(cases_, system,
                           [&system](const DragSequence& sequence, const Delivery&,
                                     kit::FormWindow& window, QPoint before) {
                               EXPECT_EQ(window.pos() - before, sequence.moved);
                               EXPECT_TRUE(system.asked.empty());
                           });
}

// The window system gets the move while the button is held, so it keeps the grabbed point
// from the press; a press whose release came before the hand-over is never handed over.
TEST_F(WindowDragTest, WhereOnlyTheWindowSystemPlacesWindowsItIsHandedTheMoveAtThePress) {
    SystemMoveRecorder system(SystemMoveRecorder::only_window_system_places, true);
    deliver_every_sequence(
        cases_, system,
        [&system](const DragSequence&, const Delivery& how, kit::FormWindow& window,
                  QPoint before) {
            EXPECT_EQ(window.pos(), before);
            EXPECT_EQ(system.asked,
                      SystemMoveRecorder::handed(window.windowHandle(), how.handed_over_after));
        });
}

// A press below the caption bar is the frame's too, but hands nothing over.
TEST_F(WindowDragTest, WhereOnlyTheWindowSystemPlacesWindowsAPressBelowTheCaptionBarMovesNothing) {
    SystemMoveRecorder system(SystemMoveRecorder::only_window_system_places, true);
    for (const DragCase& c : cases_) {
        SCOPED_TRACE(c.window);
        kit::FormWindow* window = open_with_frame_at(c, c.below_caption);
        ASSERT_NE(window, nullptr);
        system.start_gesture();
        const QPoint before = window->pos();
        drag_window(*window, c.below_caption, {-30, -45});
        EXPECT_EQ(window->pos(), before);
        EXPECT_TRUE(system.asked.empty());
    }
}

// A program busy while the press and the first motions came handles them all before the
// hand-over; the button is still held then, so the move is handed over, once.
TEST_F(WindowDragTest, APressHandledLateIsHandedOverIfTheButtonIsStillHeld) {
    SystemMoveRecorder system(SystemMoveRecorder::only_window_system_places, true);
    for (const DragCase& c : cases_) {
        SCOPED_TRACE(c.window);
        kit::FormWindow* window = open_with_frame_at(c, c.caption_point);
        ASSERT_NE(window, nullptr);
        system.start_gesture();
        const QPoint before = window->pos();
        queue_and_handle_gesture(
            *window, c.caption_point,
            {{Hand::press, {}}, {Hand::move_held, {1, 0}}, {Hand::move_held, {30, 12}}});
        play_gesture(*window, c.caption_point,
                     {{Hand::move_held, {90, 35}}, {Hand::release, {90, 35}}});
        EXPECT_EQ(window->pos(), before);
        EXPECT_EQ(system.asked, SystemMoveRecorder::handed(window->windowHandle(), 3));
    }
}

// The platform has read the release, and holds it in its queue, when the hand-over comes
// to run: the release goes first, so no move is asked for with the button up. (A move
// asked for then would carry the release's serial, and a compositor that takes it would
// tie the window to the free pointer.) The hand-over runs before the platform's queue is
// delivered, as it may in an event-loop pass, or in the loop's own order.
TEST_F(WindowDragTest, AReleaseThePlatformHasReadComesBeforeTheHandOver) {
    SystemMoveRecorder system(SystemMoveRecorder::only_window_system_places, true);
    const struct {
        const char* what;
        std::function<void()> run_events;
    } orders[] = {
        {"posted calls first",
         [] {
             QCoreApplication::sendPostedEvents();
             let_program_idle();
         }},
        {"the event loop's own order", &let_program_idle},
    };
    for (const DragCase& c : cases_) {
        kit::FormWindow* window = open_with_frame_at(c, c.caption_point);
        ASSERT_NE(window, nullptr) << c.window;
        for (const auto& order : orders) {
            SCOPED_TRACE(std::string(c.window) + ", " + order.what);
            system.start_gesture();
            const QPoint before = window->pos();
            deliver_step(*window, c.caption_point, {Hand::press, {}});
            leave_in_platform_queue(*window, c.caption_point, {Hand::release, {}});
            ASSERT_GT(QWindowSystemInterface::windowSystemEventsQueued(), 0);
            order.run_events();
            EXPECT_EQ(QWindowSystemInterface::windowSystemEventsQueued(), 0);
            EXPECT_TRUE(system.asked.empty());
            EXPECT_EQ(window->pos(), before);
        }
    }
}

// A window system that refuses the move (a compositor without it) is asked at the press,
// and leaves the move to the frame, which drags the window as where it places its windows.
TEST_F(WindowDragTest, AMoveTheWindowSystemRefusesIsLeftToTheFrame) {
    SystemMoveRecorder system(SystemMoveRecorder::only_window_system_places, false);
    for (const DragCase& c : cases_) {
        kit::FormWindow* window = open_with_frame_at(c, c.caption_point);
        ASSERT_NE(window, nullptr) << c.window;
        for (const DragSequence& sequence : kDragSequences) {
            SCOPED_TRACE(std::string(c.window) + ", " + sequence.what);
            system.start_gesture();
            const QPoint before = window->pos();
            play_gesture(*window, c.caption_point, sequence.gesture);
            EXPECT_EQ(window->pos() - before, sequence.moved);
            EXPECT_EQ(system.asked, SystemMoveRecorder::handed(window->windowHandle(), 1));
        }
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
            system.start_gesture();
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
        QToolButton* control = caption_control(frame_of(*window), c.control);
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(reaches(*control, window_point(*control)));
        system.start_gesture();
        const QPoint before = window->pos();
        // A slow hand: a press the frame took would be handed over before the release.
        play_gesture(*window, window_point(*control), {{Hand::press, {}}, {Hand::release, {}}});
        EXPECT_TRUE(c.done(*window));
        EXPECT_EQ(window->pos(), before);
        EXPECT_TRUE(system.asked.empty());
        close_menu();
    }
}

}  // namespace
}  // namespace pelvaro::testing
