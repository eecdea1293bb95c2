/*
 * Builds the demo site's HTML pages as strings. Each page is made of a shared head (stylesheet,
 * tree script, escaped title), a top bar naming the account, a body and a fixed footer. space_page
 * writes the folder tree as script calls. listing_page writes one page of a folder's file table.
 * file_page, block_page and not_found_page are standalone. escape_html is the one escaper the
 * builders use for text taken from data or requests.
 */
#include "demo_pages.h"

#include <algorithm>

namespace pelvaro::demo {
namespace {

// The title is escaped here, so callers pass it raw.
std::string head(const std::string& title) {
    return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" +
           escape_html(title) +
           "</title>\n<link rel=\"stylesheet\" href=\"/css/space.css\" type=\"text/css\">\n"
           "<script type=\"text/javascript\" src=\"/js/tree.js\"></script>\n</head>\n";
}

// account is inserted unescaped, so callers must escape it first, as space_page and listing_page
// do.
std::string top_bar(const std::string& account) {
    return "<body>\n<div id=\"top\"><a href=\"/\">网盘首页</a> | <a href=\"/help.html\">帮助</a>"
           " | 欢迎来到 <b>" +
           account + "</b> 的共享空间</div>\n";
}

const std::string kFooter =
    "<div id=\"footer\">Copyright &copy; demo site, for testing only</div>\n</body>\n</html>\n";

// Emits tr.add(id,parent,'name','space_<account>_<id>.html'). account arrives already escaped from
// space_page.
std::string folder_entry(const DemoFolder& folder, const std::string& account) {
    return "tr.add(" + folder.id + "," + folder.parent + ",'" + folder.name + "','space_" +
           account + "_" + folder.id + ".html');\n";
}

// Each cell sits on its own line, and the link points to file-<id>.html, which serve_site answers.
// The day of the month is id % 28 + 1, which always falls in 1..28. For example, id 1001 gives
// 1001 % 28 = 21, so day 22.
std::string file_row(const DemoFile& file) {
    const std::string title = escape_html(file.title);
    const std::string id = std::to_string(file.id);
    return "<tr onmouseover=\"this.className='over'\" onmouseout=\"this.className=''\">\n"
           "<td class=\"fname\"><img src=\"/images/filetype.gif\" align=\"absmiddle\" border=\"0\">"
           "&nbsp;<a href=\"file-" +
           id + ".html\" target=\"_blank\" title=\"" + title + "\">" + title +
           "</a></td>\n<td class=\"ftime\">2024-03-" + std::to_string(file.id % 28 + 1) +
           "</td>\n<td class=\"txtgray\">" + escape_html(file.size) + "</td>\n</tr>\n";
}

}  // namespace

// Replaces the five characters that end HTML text, attributes or single-quoted script strings, and
// copies every other byte as is. Multi-byte UTF-8 sequences pass through unchanged, because none
// of their bytes is one of the five.
std::string escape_html(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string space_page(const DemoData& data, const std::string& raw_account) {
    // account is escaped once for the links and top bar. The raw form goes to head, which escapes
    // the title itself, so nothing is escaped twice.
    const std::string account = escape_html(raw_account);
    std::string page = head(raw_account + " 的共享空间") + top_bar(account);
    page += "<div id=\"left\">\n<script type=\"text/javascript\">\n<!--\n";
    page += "var tr = new Tree('tr');\n";
    // The root node has id 0 and parent -1. Folders whose parent is "0" hang under it.
    page += "tr.add(0,-1,'空间首页','space_" + account + ".html');\n";
    for (const DemoFolder& folder : data.folders)
        page += folder_entry(folder, account);
    page += "document.write(tr);\n//-->\n</script>\n</div>\n";
    // Counts all folders, nested ones included.
    page += "<div id=\"main\"><p>共有 " + std::to_string(data.folders.size()) +
            " 个文件夹，点击左侧目录查看文件。</p></div>\n";
    return page + kFooter;
}

std::string listing_page(const DemoData& data, const std::string& raw_account,
                         const std::string& folder_id, int page) {
    const std::string account = escape_html(raw_account);
    const DemoFolder* folder = data.find_folder(folder_id);
    static const std::vector<DemoFile> kNoFiles;
    // An unknown folder_id lists as an empty folder rather than failing.
    const std::vector<DemoFile>& files = folder ? folder->files : kNoFiles;
    const int total = static_cast<int>(files.size());
    // Ceiling division: 41 files give (41 + 19) / 20 = 3 pages, and 0 files give 0 pages.
    const int pages = (total + kRowsPerPage - 1) / kRowsPerPage;
    // Page 0 or a negative page is shown as page 1. A page past the last still prints its number,
    // with an empty table.
    page = std::max(page, 1);

    std::string html = head((folder ? folder->name : std::string("文件夹")) + " - " + raw_account) +
                       top_bar(account);
    html += "<div id=\"main\">\n<div class=\"path\">当前位置：<a href=\"space_" + account +
            ".html\">空间首页</a> &gt; " + escape_html(folder ? folder->name : "") + "</div>\n";
    html += "<table class=\"filelist\" width=\"100%\" cellspacing=\"0\" cellpadding=\"4\">\n";
    html += "<tr class=\"head\"><th>文件名</th><th>上传日期</th><th>文件大小</th></tr>\n";
    // Counted wide, so that any page number a request names stays in range.
    const long long first = (static_cast<long long>(page) - 1) * kRowsPerPage;
    // With 45 files and page 3, first is 40 and rows 40..44 are written. With page 4, first is 60,
    // which is at or above total, so the loop writes nothing.
    for (long long i = first; i < std::min<long long>(total, first + kRowsPerPage); ++i)
        html += file_row(files[i]);
    html += "</table>\n<div class=\"pager\" style=\"padding-top:10px\">Total:&nbsp;<b>" +
            std::to_string(total) + "</b>&nbsp;files, page " + std::to_string(page) + "/" +
            std::to_string(pages) + "</div>\n</div>\n";
    return html + kFooter;
}

std::string file_page(const DemoFile& file) {
    return head(file.title) + "<body>\n<div id=\"file\">\n<h1>" + escape_html(file.title) +
           "</h1>\n<p>文件大小：" + escape_html(file.size) +
           "</p>\n<p><a class=\"button\" href=\"#download\">普通下载</a></p>\n</div>\n" + kFooter;
}

// The marker is inserted unescaped three times: as the host of an image URL, as a link URL and as
// the link text.
std::string block_page(const std::string& marker) {
    return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>访问受限</title>\n"
           "</head>\n<body>\n<div style=\"text-align:center\">\n<img src=\"http://" +
           marker +
           "/static/busy.gif\">\n<p>您的请求过于频繁，请稍后再试。</p>\n<p><a href=\"http://" +
           marker + "/\">" + marker + "</a></p>\n</div>\n</body>\n</html>\n";
}

// Served with status 404 by serve_site for any path it does not know.
std::string not_found_page() {
    return "<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"><title>404</title></head>\n"
           "<body><p>页面不存在</p></body>\n</html>\n";
}

}  // namespace pelvaro::demo
