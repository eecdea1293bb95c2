#pragma once

#include "web/text.h"

namespace pelvaro {

// The report list's columns: the file page's address (held, not drawn), the name, the
// size and the two action cells.
namespace report_columns {
inline constexpr int kLink = 1;
inline constexpr int kName = 2;
inline constexpr int kSize = 3;
inline constexpr int kDownload = 4;
inline constexpr int kCopy = 5;
}  // namespace report_columns

// The action cells' texts: "下载地址" and "复制外链" in a new row, "正在分析" while a file
// page is being opened and "立即下载" once it is.
const Text& download_cell_text();
const Text& copy_cell_text();
const Text& opening_cell_text();
const Text& opened_cell_text();

}  // namespace pelvaro
