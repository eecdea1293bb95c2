// Where the kit places its windows: centred in the available area of the monitor that
// shows the main window, or of the primary monitor before the main window is shown, and at
// the area's edge along an axis where a window does not fit.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "kit/window_placement.h"

namespace pelvaro::kit {
namespace {

// Two side-by-side 1280 by 800 monitors; the right one starts where the left one ends, at x =
// 1280.
const QRect kLeft(0, 0, 1280, 800);
const QRect kRight(1280, 0, 1280, 800);
// The size of the main window, reused as the window to place in most cases.
const QSize kMain(750, 500);

// Each monitor is its full geometry followed by its available area. primary indexes into monitors,
// and an empty main_window means the main window is not shown yet.
struct PlacementCase {
    const char* what;
    std::vector<Monitor> monitors;
    std::size_t primary;
    std::optional<QRect> main_window;
    QSize size;
    QPoint place;
};

// Worked examples: on kLeft, 750 by 500 gives ((1280 - 750) / 2, (800 - 500) / 2) = (265, 150).
// With a panel, y = 40 + (760 - 500) / 2 = 170. A main window at 2200, 600 has its centre (2575,
// 850) off both monitors and overlaps the right one most, so 368 by 145 gives (1280 + 456, 327).
// An area only 440 high pins y to its top, 30. With no monitor the result is (0, 0).
const PlacementCase kCases[] = {
    {"one monitor, before the main window is shown",
     {{kLeft, kLeft}},
     0,
     std::nullopt,
     kMain,
     {265, 150}},
    {"one monitor with a panel along its top: centred below the panel",
     {{kLeft, QRect(0, 40, 1280, 760)}},
     0,
     std::nullopt,
     kMain,
     {265, 170}},
    {"one monitor with a panel along its left",
     {{kLeft, QRect(64, 0, 1216, 800)}},
     0,
     QRect(265, 150, 750, 500),
     QSize(368, 160),
     {488, 320}},
    {"two monitors, before the main window is shown: the primary one",
     {{kLeft, kLeft}, {kRight, kRight}},
     0,
     std::nullopt,
     kMain,
     {265, 150}},
    {"two monitors, the primary on the right, before the main window is shown",
     {{kLeft, kLeft}, {kRight, kRight}},
     1,
     std::nullopt,
     kMain,
     {1545, 150}},
    {"two monitors, the main window on the right one",
     {{kLeft, kLeft}, {kRight, kRight}},
     0,
     QRect(1500, 200, 750, 500),
     QSize(368, 160),
     {1736, 320}},
    {"two monitors, the main window across both, its centre on the right one",
     {{kLeft, kLeft}, {kRight, kRight}},
     0,
     QRect(1000, 100, 750, 500),
     QSize(642, 310),
     {1599, 245}},
    {"two monitors, the main window's centre off both: the one it overlaps most",
     {{kLeft, kLeft}, {kRight, kRight}},
     0,
     QRect(2200, 600, 750, 500),
     QSize(368, 145),
     {1736, 327}},
    {"the main window off every monitor: the primary one",
     {{kLeft, kLeft}, {kRight, kRight}},
     1,
     QRect(-3000, -3000, 750, 500),
     QSize(368, 145),
     {1736, 327}},
    {"a window larger than the area: its top-left corner",
     {{QRect(0, 0, 640, 400), QRect(0, 0, 640, 400)}},
     0,
     std::nullopt,
     kMain,
     {0, 0}},
    {"a window larger than the area below a panel",
     {{kLeft, QRect(0, 30, 1280, 440)}},
     0,
     std::nullopt,
     kMain,
     {265, 30}},
    {"a window wider than the right monitor",
     {{kLeft, kLeft}, {kRight, kRight}},
     0,
     QRect(1500, 200, 750, 500),
     QSize(1500, 300),
     {1280, 250}},
    {"no monitor at all", {}, 0, std::nullopt, kMain, {0, 0}},
};

// placement_area chooses the area, and centred_in positions the window within it; each case checks
// the two together.
TEST(WindowPlacementTest, CentredOnTheMainWindowsMonitorWithinItsAvailableArea) {
    for (const PlacementCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const QRect area = placement_area(c.monitors, c.primary, c.main_window);
        EXPECT_EQ(centred_in(area, c.size), c.place);
    }
}

}  // namespace
}  // namespace pelvaro::kit
