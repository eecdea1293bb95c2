/*
 * Builds UTF-8 HTML shaped like the site's space page, folder listings and rate-limit page. A
 * listing row's link, title and size come from the same helpers a test can call, so its
 * expectations match the page exactly.
 */
#include "site_pages.h"

#include <algorithm>

namespace pelvaro::test {

std::string space_page(const std::vector<SiteFolder>& folders) {
    std::string page =
        "<html><head><meta charset=\"utf-8\"><title>空间首页</title></head><body>\n"
        "<script type=\"text/javascript\">\nvar tr = new Tree();\n";
    for (const SiteFolder& folder : folders) {
        // Each folder's id is written unquoted as the first argument, and its name inside single
        // quotes.
        page +=
            "tr.add(" + folder.id + ",0,'" + folder.name + "','space_" + folder.id + ".html');\n";
    }
    page += "document.write(tr);\n</script>\n</body></html>\n";
    return page;
}

std::string file_link(const SiteFolder& folder, int file) {
    return "file/" + folder.id + "-" + std::to_string(file) + ".html";
}

std::string file_title(const SiteFolder& folder, int file) {
    return "资源 " + folder.id + " 第" + std::to_string(file) + "个.zip";
}

std::string file_size(int file) {
    // The size depends only on the file number and repeats every 900: file 1 gives "2.5 MB", and
    // file 899 and file 1799 both give "900.5 MB".
    return std::to_string(file % 900 + 1) + ".5 MB";
}

std::string listing_page(const SiteFolder& folder, int page) {
    std::string html =
        "<html><head><meta charset=\"utf-8\"></head><body>\n<div class=\"total\">"
        "Total:&nbsp;<b>" +
        std::to_string(folder.files) +
        "</b></div>\n<table>\n<tr><td>文件名称</td><td>文件大小</td></tr>\n";
    // Example: 45 files and page_size 20 give rows 21 to 40 on page 2 and 41 to 45 on page 3; page
    // 4 gives first 61 and last 45, so no rows.
    const int first = (page - 1) * folder.page_size + 1;
    const int last = std::min(folder.files, page * folder.page_size);
    // For page 0 or less, first is below 1, so the loop starts at file 1; last is then 0 or less,
    // so no rows are written.
    for (int file = std::max(first, 1); file <= last; ++file) {
        const std::string title = file_title(folder, file);
        html += "<tr><td class=\"name\"><a href=\"" + file_link(folder, file) +
                "\" target=\"_blank\" title=\"" + title + "\">" + title + "</a></td>\n";
        if (folder.size_cells)
            html += "<td class=\"txtgray\">" + file_size(file) + "</td>";
        html += "</tr>\n";
    }
    html += "</table>\n<div style=\"padding-top:8px\">第" + std::to_string(page) +
            "页</div>\n</body></html>\n";
    return html;
}

std::string block_page(const std::string& marker) {
    return "<html><head><meta charset=\"utf-8\"></head><body>\n<p>您的请求过于频繁。</p>\n"
           "<img src=\"http://" +
           marker + "/busy.png\">\n</body></html>\n";
}

}  // namespace pelvaro::test
