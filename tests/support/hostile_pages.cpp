/*
 * Builds the bodies of malformed and oversized pages for the scraping tests. A listing page is put
 * together from a fixed head carrying the file total, a table head, the row strings and a fixed
 * tail, so each case varies only the rows or what lies between them. A space page is a script of
 * tree entries. hostile_pages gathers every case under a name, with the kind of request it
 * answers.
 */
#include "hostile_pages.h"

#include <string_view>

namespace pelvaro::test {
namespace {

const char* const kListingHead =
    "<html><head><meta charset=\"utf-8\"><title>资料下载</title></head><body>\n"
    "<div class=\"pager\">Total:&nbsp;<b>";
const char* const kTableHead =
    "</b>&nbsp;files</div>\n<table class=\"files\">\n"
    "<tr><td>文件名称</td><td>文件大小</td></tr>\n";
const char* const kListingTail =
    "</table>\n<div style=\"padding-top:10px\">&copy; pan</div>\n</body></html>\n";

// Markup with no anchor and no size cell, as a page's ads and scripts are.
const char* const kFillerLine =
    "<div class=\"ad\"><span>推荐</span><img src=\"/img/banner.gif\" width=\"468\"></div>\n";

// Appends whole filler lines until at least `bytes` are written, so the result may overrun by up
// to one line less a byte; the reserve covers that overrun, and 0 gives an empty string.
std::string filler(std::size_t bytes) {
    std::string out;
    const std::string_view line = kFillerLine;
    out.reserve(bytes + line.size());
    while (out.size() < bytes)
        out.append(line);
    return out;
}

// Pads the number with zeros to four digits, so 7 gives "file-0007.html"; longer numbers get no
// padding, since the min keeps the pad count from going below zero.
std::string file_link(int i) {
    std::string digits = std::to_string(i);
    return "file-" + std::string(4 - std::min<std::size_t>(4, digits.size()), '0') + digits +
           ".html";
}

HostilePage listing(std::string name, std::string body) {
    return {std::move(name), HostilePage::Kind::listing_page, std::move(body)};
}

std::vector<std::string> bad_encoding_rows() {
    // Invalid UTF-8 (a bad continuation, a lone 0xFF, a cut-off sequence, an
    // overlong slash, a surrogate) and raw GBK bytes, among them lone lead
    // bytes right before the closing quote.
    const char* const titles[] = {
        "bad\xC3\x28seq",    "\xFF\xFE\xFD",    "cut\xE4\xB8",
        "over\xC0\xAFlong",  "sur\xED\xA0\x80", "gbk\xD6\xD0raw",
        "lone\xD6",          "lead\xB0",        "\x81",
        "mixed中\xE4文\xD6",
    };
    std::vector<std::string> rows;
    int i = 1;
    for (const char* title : titles)
        rows.push_back(listing_row(file_link(i++), title, "1 KB"));
    return rows;
}

// The strings are joined as they stand: the first has no quote after its link, the second's title
// runs on into the third string, the fifth leaves its size cell open, and the last ends inside a
// title attribute right before the table tail.
std::vector<std::string> unterminated_quote_rows() {
    return {
        "<tr><td><a href=\"file-0001.html target=\"_blank\" title=\"no closing quote>x</a>\n",
        "<tr><td><a href=\"file-0002.html\" target=\"_blank\" title=\"open\n",
        "title continues\">y</a></td>\n<td class=\"txtgray\">2 KB</td></tr>\n",
        "<tr><td><a href=\"file-0003.html\" target=\"_blank\" title=\"ok\">z</a></td>\n"
        "<td class=\"txtgray\">3 KB</td></tr>\n",
        "<tr><td><a href=\"file-0004.html\" target=\"_blank\" title=\"size open\">w</a>\n"
        "<td class=\"txtgray\">4 KB\n",
        "<tr><td><a href=\"file-0005.html\" target=\"_blank\" title=\"",
    };
}

// Two real rows stand around three commented-out ones; the last comment is never closed, so
// everything after it, the table tail included, lies inside it.
std::vector<std::string> comment_rows() {
    return {
        listing_row(file_link(1), "真的.txt", "1 KB"),
        "<!-- " + listing_row("fake-0001.html", "假的.exe", "9 KB") + " -->\n",
        "<!--\n" + listing_row("fake-0002.html", "also fake", "9 KB") + "-->\n",
        listing_row(file_link(2), "also real", "2 KB"),
        "<!-- unterminated comment " + listing_row("fake-0003.html", "fake 3", "9 KB"),
    };
}

std::vector<std::string> odd_link_rows() {
    std::vector<std::string> rows;
    int i = 1;
    for (const std::string& link : odd_links()) {
        rows.push_back(listing_row(link, "odd " + std::to_string(i++), "1 KB"));
    }
    return rows;
}

// Anchors whose size cell never comes: each one makes the row pattern search
// to the end of the table before it gives up.
std::string anchors_without_size_cells(int count) {
    std::string rows;
    // count is also written as the page's total, and i runs from 0, so the first link is
    // file-0000.html.
    for (int i = 0; i < count; ++i) {
        rows += "<tr><td><a href=\"" + file_link(i) +
                "\" target=\"_blank\" title=\"t\">t</a></td><td>no size</td></tr>\n";
    }
    return listing_page_with_rows({rows}, count);
}

}  // namespace

// The title goes into both the title attribute and the anchor text without escaping, which is how
// the hostile titles reach both places.
std::string listing_row(const std::string& link, const std::string& title,
                        const std::string& size) {
    return "<tr><td><a href=\"" + link + "\" target=\"_blank\" title=\"" + title + "\">" + title +
           "</a></td>\n<td class=\"txtgray\">" + size + "</td></tr>\n";
}

std::string listing_page_with_rows(const std::vector<std::string>& rows, int total) {
    std::string page = kListingHead + std::to_string(total) + kTableHead;
    for (const std::string& row : rows)
        page += row;
    return page + kListingTail;
}

std::string big_listing_page(std::size_t size) {
    // Each of the 20 rows is followed by a twentieth of size in filler: 10u << 20 is 10,485,760
    // bytes, so each gap is 524,288, and the page ends slightly above size. The pager claims 45
    // files while the table holds 20.
    const std::size_t between = size / 20;
    std::vector<std::string> rows;
    for (int i = 1; i <= 20; ++i) {
        rows.push_back(listing_row(file_link(i), "大文件" + std::to_string(i) + ".rar", "1 GB"));
        rows.push_back(filler(between));
    }
    return listing_page_with_rows(rows, 45);
}

std::string space_page_with_folders(int count) {
    std::string page =
        "<html><head><meta charset=\"utf-8\"><title>空间首页</title></head><body>\n"
        "<script type=\"text/javascript\">\nvar tr = new Tree();\n";
    // About 48 bytes per entry line plus room for the head and tail; entry i names folder i and
    // links to space_i.html.
    page.reserve(static_cast<std::size_t>(count) * 48 + 256);
    for (int i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        page += "tr.add(" + n + ",0,'文件夹" + n + "','space_" + n + ".html');\n";
    }
    return page + "</script>\n<a href=\"/\">空间首页</a>\n</body></html>\n";
}

std::vector<std::string> odd_links() {
    return {
        "file with spaces.html",
        "quote\"inside.html",
        "single'quote.html",
        "javascript:alert(1)",
        "@evil.example/steal",
        "user@evil.example",
        "//evil.example/x",
        "http://evil.example/x",
        "\\\\evil.example\\x",
        "%0d%0aSet-Cookie:%20x=1",
        "a\tb.html",
        "-flag --another.html",
        "$(touch pwned).html",
        "`id`;&|<>.html",
    };
}

std::vector<HostilePage> hostile_pages() {
    std::vector<HostilePage> pages;
    pages.push_back(listing("10 MB listing page", big_listing_page(10u << 20)));
    pages.push_back(
        {"100,000 folder entries", HostilePage::Kind::space_page, space_page_with_folders(100000)});
    pages.push_back(
        listing("unterminated quotes", listing_page_with_rows(unterminated_quote_rows())));
    pages.push_back(
        listing("invalid UTF-8 and GBK bytes", listing_page_with_rows(bad_encoding_rows())));

    // The NUL bytes are given with an explicit length, since a string built from a plain char
    // pointer would end at the first NUL and be empty.
    std::string zero_in_table = listing_page_with_rows(
        {listing_row(file_link(1), "before zero", "1 KB"), std::string("\0\0", 2),
         listing_row(file_link(2), "after zero", "2 KB")});
    pages.push_back(listing("zero bytes in the table", zero_in_table));
    std::string zero_after_table = listing_page_with_rows({listing_row(file_link(1), "a", "1 KB")});
    zero_after_table += std::string("\0tail\0", 6);
    pages.push_back(listing("zero bytes after the table", zero_after_table));

    pages.push_back(listing("rows inside HTML comments", listing_page_with_rows(comment_rows())));
    std::string long_title;
    // Each character is three bytes in UTF-8, so the title is 30,000 bytes, and listing_row writes
    // it twice.
    for (int i = 0; i < 10000; ++i)
        long_title += "长";
    pages.push_back(listing("title of 10,000 characters", listing_page_with_rows({listing_row(
                                                              file_link(1), long_title, "1 KB")})));
    pages.push_back(listing("odd relative links", listing_page_with_rows(odd_link_rows())));
    pages.push_back(listing("5,000 anchors without size cells", anchors_without_size_cells(5000)));
    return pages;
}

}  // namespace pelvaro::test
