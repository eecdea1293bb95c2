#pragma once

#include "web/text.h"

namespace pelvaro {

// The report list's cell-click event (1-based row and column): the download cell opens
// the file's page in the default web browser, the copy cell puts the file's name and
// address on the clipboard and shows them in a notice. A row without a link does nothing.
void report_cell_click(int row, int column);

// The copy cell's clipboard text and notice, for a file's name and address.
Text copied_clipboard_text(const Text& name, const Text& link);  // one line break
Text copied_notice_text(const Text& name, const Text& link);     // a blank line between
const Text& copied_notice_title();                               // "温馨提醒："

}  // namespace pelvaro
