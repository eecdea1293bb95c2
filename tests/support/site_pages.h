#pragma once

#include <string>
#include <vector>

namespace pelvaro::test {

// Pages shaped like the file-sharing site's, in UTF-8 as the site serves them.

// One shared folder of the uploader's space.
struct SiteFolder {
    std::string id;
    std::string name;
    int files = 0;
    // False: the rows carry no size cell.
    bool size_cells = true;
    // Rows on one listing page; the site itself lists 20.
    int page_size = 20;
};

// The uploader's space page: one "tr.add(id,0,'name','space_id.html');" entry per folder.
std::string space_page(const std::vector<SiteFolder>& folders);
// Page `page` (from 1) of a folder's listing: the total, then the file table with the
// page's rows between its two markers. A page past the last one has a table without rows.
std::string listing_page(const SiteFolder& folder, int page);
// A file's relative link, title and size as the listing shows them (file from 1).
std::string file_link(const SiteFolder& folder, int file);
std::string file_title(const SiteFolder& folder, int file);
std::string file_size(int file);
// The site's rate-limit page, carrying `marker` (the block page's host name).
std::string block_page(const std::string& marker);

}  // namespace pelvaro::test
