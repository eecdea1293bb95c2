#pragma once

#include <string>

#include "demo_data.h"

namespace pelvaro::demo {

// The site lists this many files on one listing page.
constexpr int kRowsPerPage = 20;

// The pages of the demo site, as UTF-8 HTML in the forms the program's
// scraping rules read. Each builder is a pure function of its arguments.

// The uploader's space page: the folder tree as the site's script lines,
// tr.add(id,parent,'name','space_...').
std::string space_page(const DemoData& data, const std::string& account);
// One listing page of a folder: the total file count, and the file table with
// the anchor and the size cell of each row on different lines. An unknown
// folder lists no files; a page beyond the last gives an empty table.
std::string listing_page(const DemoData& data, const std::string& account,
                         const std::string& folder_id, int page);
// The page a file link leads to.
std::string file_page(const DemoFile& file);
// The rate-limit block page, carrying the block-page marker.
std::string block_page(const std::string& marker);
std::string not_found_page();

// Text made safe inside HTML text, quoted attributes and the script's quoted
// strings.
std::string escape_html(const std::string& text);

}  // namespace pelvaro::demo
