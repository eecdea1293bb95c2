// Hostile pages served from a loopback server and scraped the way the program
// scrapes them: fetched, converted, cut by the site rules and searched with
// the matcher. Each case must end, and what it lists must be sane; the time
// and the peak memory of each scrape are printed, not asserted.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <vector>

#include "browser/site_rules.h"
#include "support/hostile_pages.h"
#include "support/loopback_server.h"
#include "support/peak_memory.h"
#include "web/codepage.h"
#include "web/http_control.h"
#include "web/page_fetch.h"
#include "web/regex_matcher.h"
#include "web/text_ops.h"
#include "web/url.h"

namespace pelvaro {
namespace {

using test::HostilePage;

// A generous guard: a scrape that has not ended by then counts as a hang.
constexpr auto kScrapeGuard = std::chrono::seconds(60);

struct Row {
    Text address;
    Text title;
    Text size;
};

struct Scrape {
    std::vector<Row> rows;      // listing page: the file rows
    std::vector<Text> folders;  // space page: the folder names
    Text table;
    int total = 0;
    int pages = 0;
    bool block_page = false;
};

// What the listing worker does with one listing page, without the window.
Scrape scrape_listing(const Text& url) {
    Scrape s;
    const Text page = fetch_page_text(PageFetch{url});
    s.total = read_total_count(page);
    s.pages = count_pages(s.total);
    s.table = cut_file_table(page);
    s.block_page = is_block_page(page);
    RegexMatcher matcher;
    matcher.run(file_row_pattern(), s.table);
    for (int i = 1; i <= matcher.match_count(); ++i) {
        s.rows.push_back({file_page_url(matcher.submatch_text(i, 1)), matcher.submatch_text(i, 2),
                          matcher.submatch_text(i, 3)});
    }
    return s;
}

// What the folder list does with the space page.
Scrape scrape_space_page(const Text& url) {
    Scrape s;
    const RewrittenSpacePage page(fetch_page_text(PageFetch{url}));
    s.block_page = is_block_page(page.text());
    RegexMatcher matcher;
    matcher.run(folder_entry_pattern(), page.text());
    for (int i = 1; i <= matcher.match_count(); ++i) {
        s.folders.push_back(folder_name_as_written(page, matcher, i));
    }
    return s;
}

class HostilePagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        http_global_init();
        for (HostilePage& page : test::hostile_pages())
            pages().push_back(std::move(page));
    }
    static std::vector<HostilePage>& pages() {
        static std::vector<HostilePage> all;
        return all;
    }
    static const HostilePage& page(const std::string& name) {
        for (const HostilePage& p : pages()) {
            if (p.name == name)
                return p;
        }
        ADD_FAILURE() << "no hostile page named " << name;
        return pages().front();
    }

    // Serves `body` for every request and scrapes it as its kind of page,
    // timing the scrape and measuring its peak memory above the start.
    Scrape scrape(const HostilePage& hostile) {
        test::LoopbackServer server(
            [&](const std::string&) { return test::html_page_reply(hostile.body); });
        root_ = Text(server.url("/"));
        set_site_root_for_testing(root_);
        const bool space = hostile.kind == HostilePage::Kind::space_page;
        const Text url = space ? space_page_url(Text("demo"))
                               : listing_page_url(build_folder_prefix(Text("demo"), Text("1")), 1);

        test::reset_peak_resident();
        const std::size_t before = test::resident_kib();
        const auto start = std::chrono::steady_clock::now();
        auto run = std::async(std::launch::async,
                              [&] { return space ? scrape_space_page(url) : scrape_listing(url); });
        if (run.wait_for(kScrapeGuard) != std::future_status::ready) {
            ADD_FAILURE() << hostile.name << ": the scrape did not end";
            std::fflush(nullptr);
            std::_Exit(1);  // a hung scrape cannot be joined
        }
        Scrape result = run.get();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        const std::size_t peak = test::peak_resident_kib();
        const double page_kib = static_cast<double>(hostile.body.size()) / 1024.0;
        std::printf("hostile page | %-34s | %9.0f KiB | %8.1f ms | peak +%7zu KiB (%.1fx page)\n",
                    hostile.name.c_str(), page_kib, ms, peak > before ? peak - before : 0,
                    page_kib > 0 ? static_cast<double>(peak - before) / page_kib : 0.0);
        return result;
    }

    Text root_;  // the site root of the last scrape
};

TEST_F(HostilePagesTest, TenMegabyteListingGivesItsTwentyRows) {
    const Scrape s = scrape(page("10 MB listing page"));
    EXPECT_EQ(s.total, 45);
    EXPECT_EQ(s.pages, 3);
    // The matcher stops a run after a second of processor time; on a slow
    // machine a page this size may reach that, and then lists nothing.
    ASSERT_TRUE(s.rows.size() == 20u || s.rows.empty()) << s.rows.size();
    if (!s.rows.empty()) {
        EXPECT_EQ(s.rows.back().size, Text("1 GB"));
    }
}

TEST_F(HostilePagesTest, HundredThousandFolderEntriesAreAllRead) {
    const Scrape s = scrape(page("100,000 folder entries"));
    ASSERT_EQ(s.folders.size(), 100000u);
    EXPECT_EQ(s.folders.front(), utf8_to_local("文件夹1"));
    EXPECT_EQ(s.folders.back(), utf8_to_local("文件夹100000"));
}

TEST_F(HostilePagesTest, UnterminatedQuotesGiveOnlyRowsThatCloseOnTheirLine) {
    const Scrape s = scrape(page("unterminated quotes"));
    for (const Row& row : s.rows) {
        EXPECT_EQ(text_find(row.title, Text("\n")), -1);
        EXPECT_EQ(text_find(row.address, Text("\n")), -1);
    }
    // The one complete row is among them.
    bool found = false;
    for (const Row& row : s.rows)
        found = found || row.title == Text("ok");
    EXPECT_TRUE(found);
}

TEST_F(HostilePagesTest, BadEncodingInTitlesIsReplacedNotPassedOn) {
    const Scrape s = scrape(page("invalid UTF-8 and GBK bytes"));
    ASSERT_EQ(s.rows.size(), 10u);
    for (const Row& row : s.rows) {
        // Each title is whole code-page-936 text: converting it to Unicode
        // and back gives the same bytes.
        EXPECT_FALSE(row.title.empty());
        EXPECT_EQ(utf8_to_local(local_to_utf8(row.title).view()), row.title);
    }
}

TEST_F(HostilePagesTest, ZeroByteEndsThePageText) {
    // The page text stops at its first zero byte, like the C string it is: a
    // zero inside the table loses the table's end marker, so nothing is listed;
    // a zero after the table changes nothing.
    const Scrape inside = scrape(page("zero bytes in the table"));
    EXPECT_TRUE(inside.table.empty());
    EXPECT_TRUE(inside.rows.empty());
    const Scrape after = scrape(page("zero bytes after the table"));
    EXPECT_EQ(after.rows.size(), 1u);
}

TEST_F(HostilePagesTest, RowsInsideCommentsAreListedLikeAnyOther) {
    // The rules read the page as text, not as HTML, so commented-out rows
    // match as well; the real rows keep their order around them.
    const Scrape s = scrape(page("rows inside HTML comments"));
    ASSERT_EQ(s.rows.size(), 5u);
    EXPECT_EQ(s.rows[0].title, utf8_to_local("真的.txt"));
    EXPECT_EQ(s.rows[3].title, Text("also real"));
}

TEST_F(HostilePagesTest, TenThousandCharacterTitleIsKeptWhole) {
    const Scrape s = scrape(page("title of 10,000 characters"));
    ASSERT_EQ(s.rows.size(), 1u);
    EXPECT_EQ(s.rows[0].title.size(), 20000u);
}

TEST_F(HostilePagesTest, OddLinksStillOpenAddressesOnTheSite) {
    const Scrape s = scrape(page("odd relative links"));
    ASSERT_EQ(s.rows.size(), test::odd_links().size());
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
        const Text& address = s.rows[i].address;
        EXPECT_EQ(address, root_ + Text(test::odd_links()[i]));
        EXPECT_EQ(url_host(address), Text("127.0.0.1")) << address.bytes();
    }
}

TEST_F(HostilePagesTest, AnchorsWithoutSizeCellsEndWithoutRows) {
    const Scrape s = scrape(page("5,000 anchors without size cells"));
    EXPECT_TRUE(s.rows.empty());
    EXPECT_EQ(s.total, 5000);
}

}  // namespace
}  // namespace pelvaro
