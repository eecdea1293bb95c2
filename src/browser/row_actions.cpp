#include "browser/row_actions.h"

namespace pelvaro {

void report_cell_click(int, int) {}

}  // namespace pelvaro
