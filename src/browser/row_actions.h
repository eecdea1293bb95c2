#pragma once

namespace pelvaro {

// The report list's cell-click event (1-based row and column).
void report_cell_click(int row, int column);

}  // namespace pelvaro
