/*
 * Tests the demo site by fetching its pages over HTTP as the program does and reading them with
 * the program's own site rules, then comparing what comes back with the demo data. Each fixture
 * test loads the default data file, starts a site with port 0 and points the program's site root
 * at it; TearDown puts back the root that was there before and stops the site. Further tests cover
 * odd page numbers, switches that spoil the next few requests, the control and request-log
 * addresses, a page hook, port clashes and the data file's line format.
 */
#include "demo_site.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "browser/site_rules.h"
#include "support/file_rows.h"
#include "support/text_print.h"
#include "web/codepage.h"
#include "web/page_fetch.h"
#include "web/regex_matcher.h"
#include "web/text_ops.h"

namespace pelvaro {
namespace {

using demo::DemoData;
using demo::DemoFile;
using demo::DemoFolder;
using demo::DemoSite;

// The account as the program puts it into addresses: "张三", URL-encoded.
const Text kAccount("%E5%BC%A0%E4%B8%89");

// Expected values are converted to code page 936 so they compare byte for byte with what is
// scraped from the pages.
Text local(const std::string& utf8) {
    return utf8_to_local(std::string_view(utf8));
}

// A page as the program fetches it: the body as code-page-936 text, empty
// when the exchange failed.
Text fetch(const Text& url) {
    PageFetch request;
    request.url = url;
    return fetch_page_text(request);
}

using Row = testing::FileRow;

// The rows of one listing page, read as the listing worker reads them.
std::vector<Row> scrape_rows(const Text& page) {
    return testing::scrape_file_rows(cut_file_table(page));
}

// What the rows of `page` of `folder` should read.
std::vector<Row> expected_rows(const DemoFolder& folder, int page) {
    std::vector<Row> rows;
    // Page p holds files (p-1)*20 up to p*20-1, clipped to the folder's size: 45 files on page 3
    // give indices 40 to 44, five rows, and a page past the end gives none.
    for (std::size_t i = (page - 1) * 20; i < folder.files.size() && i < page * 20u; ++i) {
        const DemoFile& file = folder.files[i];
        // The link is the relative "file-<id>.html" as it stands in the listing, not the full file
        // page address.
        rows.push_back({"file-" + std::to_string(file.id) + ".html", local(file.title).bytes(),
                        local(file.size).bytes()});
    }
    return rows;
}

class DemoSiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        std::optional<DemoData> data = demo::load_demo_data(demo::default_data_path(), &error);
        ASSERT_TRUE(data) << error;
        EXPECT_EQ(error, "");
        site_ = std::make_unique<DemoSite>(std::move(*data));
        ASSERT_TRUE(site_->start(0));
        // The program's root is saved before it is replaced, so TearDown can restore it for the
        // tests that follow.
        saved_root_ = site_root();
        set_site_root_for_testing(Text(site_->root()));
    }
    void TearDown() override {
        set_site_root_for_testing(saved_root_);
        site_->stop();
    }

    // Only top-level folders count, and the first one of exactly that size is taken, so the demo
    // data must hold one folder for each size a test asks for.
    const DemoFolder& folder_with(std::size_t files) const {
        for (const DemoFolder& folder : site_->data().folders) {
            if (folder.files.size() == files && folder.parent == "0")
                return folder;
        }
        // The test is marked failed but still gets a folder, so the caller's reference stays
        // usable.
        ADD_FAILURE() << "no folder of " << files << " files in the demo data";
        return site_->data().folders.front();
    }

    Text listing(const DemoFolder& folder, int page) const {
        // The address is the account's folder prefix for this folder with the page number
        // appended.
        return fetch(listing_page_url(build_folder_prefix(kAccount, Text(folder.id)), page));
    }

    std::unique_ptr<DemoSite> site_;
    Text saved_root_;
};

TEST_F(DemoSiteTest, FoldersOfTheSpacePageEqualTheData) {
    const Text fetched = fetch(space_page_url(kAccount));
    ASSERT_FALSE(fetched.empty());
    EXPECT_FALSE(is_block_page(fetched));
    const RewrittenSpacePage page(fetched);
    RegexMatcher m;
    m.run(folder_entry_pattern(), page.text());

    std::vector<std::pair<std::string, std::string>> expected;
    for (const DemoFolder& folder : site_->data().folders) {
        // Folders inside another folder are not entries of the top level.
        if (folder.parent != "0")
            continue;
        expected.emplace_back(folder.id, local(folder.name).bytes());
    }
    std::vector<std::pair<std::string, std::string>> found;
    // Matches are numbered from 1; submatch 1 is the folder id.
    for (int i = 1; i <= m.match_count(); ++i) {
        found.emplace_back(m.submatch_text(i, 1).bytes(),
                           folder_name_as_written(page, m, i).bytes());
    }
    EXPECT_EQ(found, expected);
    // A name with parentheses must come back unchanged through folder_name_as_written.
    EXPECT_NE(
        std::find_if(found.begin(), found.end(),
                     [](const auto& f) { return f.second == local("学习资料(第1辑)").bytes(); }),
        found.end());
}

TEST_F(DemoSiteTest, RowsOfListingPagesEqualTheData) {
    struct Case {
        std::size_t files;
        int page;
    };
    // The sizes straddle the 20-row page: 20 files fill one page, 21 spill one row onto page 2,
    // and page 11 of 205 holds the last 5.
    for (const Case& c : {Case{1, 1}, Case{20, 1}, Case{21, 1}, Case{21, 2}, Case{45, 3},
                          Case{205, 5}, Case{205, 11}}) {
        const DemoFolder& folder = folder_with(c.files);
        const Text page = listing(folder, c.page);
        EXPECT_FALSE(is_block_page(page));
        EXPECT_EQ(read_total_count(page), static_cast<int>(c.files)) << folder.id;
        // The page count rounds up: 205 files give (205+19)/20 = 11 pages.
        EXPECT_EQ(count_pages(read_total_count(page)), static_cast<int>((c.files + 19) / 20));
        EXPECT_EQ(scrape_rows(page), expected_rows(folder, c.page))
            << folder.id << " page " << c.page;
    }
}

TEST_F(DemoSiteTest, OddPageNumbersAndFolders) {
    const DemoFolder& folder = folder_with(45);
    const Text prefix = build_folder_prefix(kAccount, Text(folder.id));
    struct Case {
        Text url;
        int total;
        std::vector<Row> rows;
    };
    // A page past the end keeps the total but lists no rows; a page number that is too large to
    // parse, negative or not a number falls back to page 1; an unknown folder or a bare space.php
    // lists nothing and has total 0.
    const std::vector<Case> cases = {
        {prefix + Text("2147483647"), 45, {}},
        {prefix + Text("99999999999999999999"), 45, expected_rows(folder, 1)},
        {prefix + Text("-5"), 45, expected_rows(folder, 1)},
        {prefix + Text("x"), 45, expected_rows(folder, 1)},
        {build_folder_prefix(kAccount, Text("nosuchfolder")) + Text("1"), 0, {}},
        {Text(site_->root() + "space.php"), 0, {}},
    };
    for (const Case& c : cases) {
        const Text page = fetch(c.url);
        EXPECT_EQ(read_total_count(page), c.total) << c.url.bytes();
        EXPECT_EQ(scrape_rows(page), c.rows) << c.url.bytes();
    }
}

TEST_F(DemoSiteTest, EmptyFolderHasATableWithoutRows) {
    // An empty folder still has a file table, so a listing with no rows can be told apart from a
    // page that has no table at all.
    const Text page = listing(folder_with(0), 1);
    EXPECT_EQ(read_total_count(page), 0);
    EXPECT_EQ(count_pages(0), 0);
    EXPECT_FALSE(cut_file_table(page).empty());
    EXPECT_TRUE(scrape_rows(page).empty());
}

TEST_F(DemoSiteTest, FileLinksLeadToTheFilesPages) {
    const DemoFolder& folder = folder_with(21);
    const std::vector<Row> rows = scrape_rows(listing(folder, 2));
    ASSERT_EQ(rows.size(), 1u);
    const Text page = fetch(file_page_url(Text(rows[0].link)));
    EXPECT_NE(text_find(page, Text(rows[0].title)), -1);
    // An unknown file id still gets an answer: a page that says the page does not exist.
    EXPECT_NE(text_find(fetch(file_page_url(Text("file-999999.html"))), local("页面不存在")), -1);
}

TEST_F(DemoSiteTest, SwitchesAnswerTheNextRequests) {
    const Text url = space_page_url(kAccount);
    // Each switch counts down over the next requests and then stops, so only the first two fetches
    // come back empty.
    site_->serve_empty(2);
    EXPECT_TRUE(fetch(url).empty());
    EXPECT_TRUE(fetch(url).empty());
    EXPECT_FALSE(fetch(url).empty());

    site_->serve_block(1);
    EXPECT_TRUE(is_block_page(fetch(url)));
    EXPECT_FALSE(is_block_page(fetch(url)));

    site_->drop_connections(1);
    EXPECT_TRUE(fetch(url).empty());
    EXPECT_FALSE(fetch(url).empty());
}

TEST_F(DemoSiteTest, ControlAddressSetsTheSwitches) {
    // The control reply echoes all three switch counts, including the ones this request left at
    // zero.
    const Text reply = fetch(Text(site_->root() + "_control?empty=1&block=1"));
    EXPECT_EQ(reply, Text("empty=1 block=1 drop=0\n"));
    const Text url = space_page_url(kAccount);
    EXPECT_TRUE(fetch(url).empty());  // an empty body comes before the block page
    EXPECT_TRUE(is_block_page(fetch(url)));
    EXPECT_FALSE(is_block_page(fetch(url)));
    const std::vector<std::string> requests = site_->requests();
    ASSERT_EQ(requests.size(), 3u);  // the control request is not among them
    EXPECT_EQ(requests[0], "/space_%E5%BC%A0%E4%B8%89.html");
}

TEST_F(DemoSiteTest, RequestsAddressListsTheLogOneALine) {
    const DemoFolder& folder = folder_with(45);
    listing(folder, 3);
    fetch(space_page_url(kAccount));
    fetch(Text(site_->root() + "_control?block=0"));
    // The log should hold the listing request, whatever its exact path, then the space page, and
    // no entry for the control request.
    const std::string expected =
        site_->requests().at(0) + "\n" + "/space_%E5%BC%A0%E4%B8%89.html\n";
    EXPECT_NE(site_->requests().at(0).find("pg=3"), std::string::npos);
    // Neither the control request nor the listing of the log itself is logged.
    EXPECT_EQ(fetch(Text(site_->root() + "_requests")), Text(expected));
    EXPECT_EQ(fetch(Text(site_->root() + "_requests")), Text(expected));
}

TEST_F(DemoSiteTest, PageHookServesCustomBodies) {
    // The hook replaces the body only where it returns a value; nullopt leaves the normal page, so
    // page 1 of the listing stays untouched.
    site_->set_page_hook(
        [](const std::string& path, const std::string& query) -> std::optional<std::string> {
            if (path == "/space.php" && query.find("pg=2") != std::string::npos)
                return "<b>custom</b>";
            return std::nullopt;
        });
    const DemoFolder& folder = folder_with(45);
    EXPECT_EQ(listing(folder, 2), Text("<b>custom</b>"));
    EXPECT_EQ(read_total_count(listing(folder, 1)), 45);
}

TEST(DemoSitePortTest, PortInUseFailsToStart) {
    // Empty data is enough here, because only binding the port is tested.
    DemoSite first(DemoData{});
    ASSERT_TRUE(first.start(0));
    EXPECT_GT(first.port(), 0);
    DemoSite second(DemoData{});
    // A second site cannot bind the port the first is already using.
    EXPECT_FALSE(second.start(first.port()));
    EXPECT_FALSE(first.start(0));  // running already
    first.stop();
    // A second stop must be harmless.
    first.stop();
}

TEST(DemoDataTest, ParsesTheLineFormat) {
    // A folder line is id, name and an optional parent that defaults to "0"; file lines go into
    // the folder above them; "files|3|b{n}.txt|{n}0 KB" expands {n} from 1 to 3; spaces around
    // fields are trimmed.
    std::istringstream in(
        "# comment\n\n"
        "folder|1|甲\n"
        "file|1 KB|a.txt\n"
        "files|3|b{n}.txt|{n}0 KB\n"
        "folder | 2 | 乙 | 1 \n"
        "file|2 KB|c.txt\n"
        "nonsense line\n"
        "files|many|x|y\n");
    std::string error;
    const DemoData data = demo::parse_demo_data(in, &error);
    ASSERT_EQ(data.folders.size(), 2u);
    EXPECT_EQ(data.folders[0].name, "甲");
    EXPECT_EQ(data.folders[0].parent, "0");
    ASSERT_EQ(data.folders[0].files.size(), 4u);
    // File ids run from 1001 across every folder: 甲 takes 1001 to 1004, so c.txt in 乙 is 1005.
    EXPECT_EQ(data.folders[0].files[0].id, 1001);
    EXPECT_EQ(data.folders[0].files[3].title, "b3.txt");
    EXPECT_EQ(data.folders[0].files[3].size, "30 KB");
    EXPECT_EQ(data.folders[1].parent, "1");
    EXPECT_EQ(data.folders[1].files[0].id, 1005);
    ASSERT_NE(data.find_file(1005), nullptr);
    EXPECT_EQ(data.find_file(1005)->title, "c.txt");
    // The line with a count of "many" adds no file, since no file 1006 exists.
    EXPECT_EQ(data.find_file(1006), nullptr);
    EXPECT_EQ(error, "line 8 not understood: nonsense line");
    // A data file that cannot be read gives no data at all.
    EXPECT_FALSE(demo::load_demo_data("/nonexistent/site-data.txt"));
}

}  // namespace
}  // namespace pelvaro
