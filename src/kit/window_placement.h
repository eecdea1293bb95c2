#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>
#include <vector>

class QWidget;

namespace pelvaro::kit {

// Where the kit places its windows: centred in the available area (the monitor less its
// panels) of the monitor that shows the program's main window. Before the main window is
// shown that is the primary monitor, where the main window itself comes up, so the
// windows of the start (the main window, the welcome box, an early notice) share one
// monitor. Along an axis where a window is larger than the area it goes to the area's
// left or top edge, so that its caption bar stays on the screen and it can be dragged.

struct Monitor {
    QRect geometry;
    QRect available;
};

// The monitor that shows a window at `window`: the one that holds its centre, else the
// one it overlaps most; null when it overlaps none.
const Monitor* monitor_showing(const std::vector<Monitor>& monitors, const QRect& window);

// The area windows are centred in: the available area of the monitor showing the main
// window (`main_window` when it is shown), else of the monitor `primary`.
QRect placement_area(const std::vector<Monitor>& monitors, std::size_t primary,
                     const std::optional<QRect>& main_window);

// The top-left corner of a window of `size` centred in `area` (integer division), at the
// area's edge along an axis where the window does not fit.
QPoint centred_in(const QRect& area, QSize size);

// Moves the top-level `window` to its place on this desktop by the rule above, for its
// current size.
void move_to_centred_place(QWidget& window);

}  // namespace pelvaro::kit
