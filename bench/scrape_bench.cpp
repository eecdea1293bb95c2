// Scraping one listing page end to end, as the listing worker does it: the
// UTF-8 body to code page 936, the total count, the page count, the file table
// and every row with its three sub-matches. The same steps with std::regex
// (ECMAScript, case ignored) in place of the matcher run beside it.
#include <benchmark/benchmark.h>

#include <regex>
#include <string>

#include "browser/site_rules.h"
#include "web/codepage.h"
#include "web/regex_matcher.h"

namespace pelvaro {
namespace {

// Builds one file row from its number i. The size cell is (i % 97 + 1) followed by ".5 MB", so i =
// 100 gives "4.5 MB".
std::string row(int i) {
    const std::string n = std::to_string(i);
    return "<tr onmouseover=\"this.className='over'\" onmouseout=\"this.className=''\">\n"
           "<td class=\"fname\"><img src=\"/images/rar.gif\" align=\"absmiddle\">&nbsp;"
           "<a href=\"file-" +
           n + ".html\" target=\"_blank\" title=\"课程资料第" + n + "讲.rar\">课程资料第" + n +
           "讲.rar</a></td>\n<td class=\"ftime\">2024-03-05</td>\n<td class=\"txtgray\">" +
           std::to_string(i % 97 + 1) + ".5 MB</td>\n</tr>\n";
}

// A listing page of `rows` rows, padded with the scripts, styles and
// navigation a real page carries until it is about `bytes` long.
ByteBuffer listing_page(int rows, std::size_t bytes) {
    // The table is built first because the padding loop below needs its size.
    std::string table;
    for (int i = 1; i <= rows; ++i)
        table += row(i);
    std::string page =
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>共享空间</title>\n"
        "<style type=\"text/css\">\n";
    // The total count is ten times the row count, so 20 rows give "Total: 200", more files than
    // the page itself lists.
    const std::string tail =
        "</table>\n<div class=\"pager\" style=\"padding-top:10px\">"
        "Total:&nbsp;<b>" +
        std::to_string(rows * 10) + "</b>&nbsp;files</div>\n</body>\n</html>\n";
    const std::string head_end =
        "</style>\n</head>\n<body>\n<div id=\"top\">网盘首页 | 帮助</div>\n"
        "<table class=\"filelist\">\n<tr><th>文件名</th><th>日期</th>"
        "<th>文件大小</th></tr>\n";
    // Adds one style rule per pass until head, padding, table and tail would reach `bytes`. The
    // last rule may overshoot. When the table alone passes `bytes`, no padding is added.
    for (int i = 0; page.size() + head_end.size() + table.size() + tail.size() < bytes; ++i) {
        page += ".nav-item-" + std::to_string(i) +
                " { margin: 0 4px; color: #336699; background: url(/img/bg.png) no-repeat; }\n";
    }
    page += head_end + table + tail;
    return ByteBuffer(page.begin(), page.end());
}

// Both pages are built once, on first call. Any argument other than 20 gets the 2,000-row page.
const ByteBuffer& page_of(int rows) {
    static const ByteBuffer small = listing_page(20, 70 * 1024);
    static const ByteBuffer big = listing_page(2000, 740 * 1024);
    return rows == 20 ? small : big;
}

// The steps before the row scan, shared by both variants.
struct Prepared {
    int total;
    int pages;
    Text table;
};

// The order is conversion to the local code page, then the total read from the converted text, the
// page count from that total, and the file table cut from the same text.
Prepared prepare(const ByteBuffer& body) {
    const Text page = utf8_to_local(body);
    const int total = read_total_count(page);
    return {total, count_pages(total), cut_file_table(page)};
}

// Each iteration repeats the whole scrape, conversion included, on the page chosen by the
// benchmark argument.
void BM_ScrapeListing(benchmark::State& state) {
    const ByteBuffer& body = page_of(static_cast<int>(state.range(0)));
    int rows = 0;
    for (auto _ : state) {
        Prepared prepared = prepare(body);
        RegexMatcher matcher;
        matcher.run(file_row_pattern(), prepared.table);
        rows = matcher.match_count();
        std::size_t read = 0;
        // Sub-match indices start at 1 for both rows and groups. Every row's three sub-matches are
        // read, so the cost of extracting them is timed too.
        for (int i = 1; i <= rows; ++i) {
            for (int j = 1; j <= 3; ++j)
                read += matcher.submatch_text(i, j).size();
        }
        benchmark::DoNotOptimize(read);
        benchmark::DoNotOptimize(prepared.pages);
    }
    // The counter reports the row count from the last iteration.
    state.counters["rows"] = rows;
    // Throughput is counted over the whole page body.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}

void BM_ScrapeListingStdRegex(benchmark::State& state) {
    const ByteBuffer& body = page_of(static_cast<int>(state.range(0)));
    // The std::regex is compiled once outside the loop from the pattern's raw bytes, so
    // compilation is not timed.
    const std::regex pattern(file_row_pattern().bytes(),
                             std::regex::ECMAScript | std::regex::icase);
    int rows = 0;
    for (auto _ : state) {
        Prepared prepared = prepare(body);
        // std::regex walks the code-page bytes one char at a time.
        const std::string& table = prepared.table.bytes();
        // Reset each iteration, so the counter reports one page's rows.
        rows = 0;
        std::size_t read = 0;
        for (std::sregex_iterator it(table.begin(), table.end(), pattern), end; it != end; ++it) {
            ++rows;
            for (int j = 1; j <= 3; ++j)
                read += Text((*it)[j].str()).size();
        }
        benchmark::DoNotOptimize(read);
        benchmark::DoNotOptimize(prepared.pages);
    }
    state.counters["rows"] = rows;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}

// The row scan alone, over the file table cut out beforehand: the one step in
// which the two variants differ.
void BM_RowScan(benchmark::State& state) {
    const ByteBuffer& body = page_of(static_cast<int>(state.range(0)));
    // The table is cut once before the loop, so only the scan is timed.
    const Text table = prepare(body).table;
    for (auto _ : state) {
        RegexMatcher matcher;
        matcher.run(file_row_pattern(), table);
        std::size_t read = 0;
        for (int i = 1; i <= matcher.match_count(); ++i) {
            for (int j = 1; j <= 3; ++j)
                read += matcher.submatch_text(i, j).size();
        }
        benchmark::DoNotOptimize(read);
    }
    // Throughput is counted over the table alone, so these figures are not comparable with the
    // whole-page rates of the full scrape.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * table.size()));
}

void BM_RowScanStdRegex(benchmark::State& state) {
    const ByteBuffer& body = page_of(static_cast<int>(state.range(0)));
    // prepare returns a temporary, so the table bytes are copied here rather than bound by
    // reference; the iterators below need them alive for the whole run.
    const std::string table = prepare(body).table.bytes();
    const std::regex pattern(file_row_pattern().bytes(),
                             std::regex::ECMAScript | std::regex::icase);
    for (auto _ : state) {
        std::size_t read = 0;
        for (std::sregex_iterator it(table.begin(), table.end(), pattern), end; it != end; ++it) {
            for (int j = 1; j <= 3; ++j)
                read += Text((*it)[j].str()).size();
        }
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * table.size()));
}

// Each variant runs at 20 and 2000 rows, the two sizes page_of provides.
BENCHMARK(BM_ScrapeListing)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrapeListingStdRegex)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RowScan)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RowScanStdRegex)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pelvaro
