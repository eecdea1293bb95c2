#pragma once

#include <string>
#include <vector>

namespace pelvaro::test {

// Pages a broken or hostile site might serve, as UTF-8 bodies (any bytes),
// for running the program's scraping over them. Each answers one of the two
// requests the program makes: the uploader's space page or a folder's
// listing page.
struct HostilePage {
    enum class Kind { space_page, listing_page };
    std::string name;
    Kind kind;
    std::string body;
};

// A listing page of about `size` bytes: the total, the file table with 20
// rows spread through it, and filler markup between the rows.
std::string big_listing_page(std::size_t size);
// A space page with `count` folder entries, one script line each.
std::string space_page_with_folders(int count);
// A listing page whose rows are made of the given anchors and size cells.
std::string listing_page_with_rows(const std::vector<std::string>& rows, int total = 20);
// One well-formed row with the anchor and its size cell on separate lines.
std::string listing_row(const std::string& link, const std::string& title, const std::string& size);

// Every hostile case, the big ones included.
std::vector<HostilePage> hostile_pages();

// The links of the odd-links case, as the page writes them.
std::vector<std::string> odd_links();

}  // namespace pelvaro::test
