// The listing worker and the paging labels against a site on 127.0.0.1.

#include "browser/browse_harness.h"
#include "browser/folder_list.h"

namespace pelvaro::testing {
namespace {

using test::SiteFolder;

// Numbered from 1 so each value equals the folder's position in the folder list; `expect_files`
// subtracts 1 to index the site's folders.
enum Folder { kThreePages = 1, kOnePage, kEmpty, kHuge, kNoSizes };

// The file counts set the page counts at 20 files a page: 45 files give pages of 20, 20 and 5, and
// 2,000 files give 100 pages.
std::vector<SiteFolder> site_folders() {
    return {
        {"1001", "电影视频", 45},      {"1002", "实用工具", 7},
        {"1003", "空文件夹", 0},       {"1004", "大合集", 2000, true, 2000},
        {"1005", "无大小", 20, false},
    };
}

class ListingTest : public BrowseTest {
protected:
    // Every test starts with the program running against this site and the listing view open,
    // before any folder is clicked.
    void SetUp() override {
        BrowseTest::SetUp();
        start(site_);
        show_listing_view();
    }

    // Expects rows 1.. to be files first.. of `folder`, in the site's order.
    void expect_files(Folder folder, int first, int count) {
        const SiteFolder& site_folder = site_.folders()[folder - 1];
        ASSERT_EQ(report().row_count(), count);
        for (int row = 1; row <= count; ++row) {
            // For example, first 21 and row 1 give file 21, the first file of page 2.
            const int file = first + row - 1;
            SCOPED_TRACE(row);
            // Column 1 holds the full address, the site root followed by the file's link; the main
            // window keeps this column hidden.
            EXPECT_EQ(cell(row, 1),
                      QString::fromStdString(site_.root() + test::file_link(site_folder, file)));
            EXPECT_EQ(cell(row, 2), QString::fromStdString(test::file_title(site_folder, file)));
            EXPECT_EQ(cell(row, 3), QString::fromStdString(test::file_size(file)));
            EXPECT_EQ(cell(row, 4), QStringLiteral("下载地址"));
            EXPECT_EQ(cell(row, 5), QStringLiteral("复制外链"));
        }
    }

    test::FakeSite site_{site_folders()};
};

// Page 3 starts at file 41 and holds only files 41 to 45.
TEST_F(ListingTest, PagesThroughAThreePageFolder) {
    list_folder(kThreePages);
    expect_files(kThreePages, 1, 20);
    expect_run_ended();
    EXPECT_EQ(progress().position(), 100);
    EXPECT_EQ(page_label(), QStringLiteral("1/3"));
    EXPECT_TRUE(prev_disabled());
    EXPECT_FALSE(next_disabled());

    click_next();
    expect_files(kThreePages, 21, 20);
    EXPECT_EQ(page_label(), QStringLiteral("2/3"));
    EXPECT_FALSE(prev_disabled());
    EXPECT_FALSE(next_disabled());

    click_next();
    expect_files(kThreePages, 41, 5);
    EXPECT_EQ(page_label(), QStringLiteral("3/3"));
    EXPECT_FALSE(prev_disabled());
    EXPECT_TRUE(next_disabled());

    // Going back from page 3 lists page 2 again, the same 20 files as before.
    click_prev();
    expect_files(kThreePages, 21, 20);
    EXPECT_EQ(page_label(), QStringLiteral("2/3"));
    expect_run_ended();
}

// The next-page label that a longer folder enabled does not stay enabled for a folder of
// one page, so a click on it pages nowhere.
TEST_F(ListingTest, OnePageFolderAfterAThreePageFolderHasNoNextPage) {
    // Listing the longer folder first enables the next-page label, so the one-page folder must
    // disable it again.
    list_folder(kThreePages);
    list_folder(kOnePage);
    expect_files(kOnePage, 1, 7);
    EXPECT_EQ(page_label(), QStringLiteral("1/1"));
    EXPECT_TRUE(prev_disabled());
    EXPECT_TRUE(next_disabled());

    // The request count before the click shows that a click on the disabled label starts no
    // listing at all.
    const int requests = site_.listing_requests();
    click_label(main_controls::kNextPageLabel);
    settle();
    EXPECT_EQ(site_.listing_requests(), requests);
    EXPECT_EQ(page_label(), QStringLiteral("1/1"));
    expect_run_ended();
}

TEST_F(ListingTest, ChoosingAFolderAlwaysListsItsFirstPage) {
    list_folder(kThreePages);
    // Leaves the page number at 2, so relisting the folder must reset it to 1.
    click_next();
    list_folder(kThreePages);
    expect_files(kThreePages, 1, 20);
    EXPECT_EQ(page_label(), QStringLiteral("1/3"));
    EXPECT_EQ(browse_state().page_number, 1);
}

TEST_F(ListingTest, EmptyFolderShowsPageOneOfZero) {
    list_folder(kEmpty);
    EXPECT_EQ(report().row_count(), 0);
    // Zero files give zero pages, while the page number still reads 1.
    EXPECT_EQ(page_label(), QStringLiteral("1/0"));
    EXPECT_TRUE(prev_disabled());
    EXPECT_TRUE(next_disabled());
    expect_run_ended();
}

TEST_F(ListingTest, EmptyResponsesAreFetchedAgainAndTheRowsStillCome) {
    // One fewer empty response than there are attempts, so the last attempt gets the real page.
    site_.set_empty_responses(kListingAttempts - 1);
    list_folder(kThreePages);
    EXPECT_EQ(site_.listing_requests(), kListingAttempts);
    expect_files(kThreePages, 1, 20);
    EXPECT_EQ(page_label(), QStringLiteral("1/3"));
    expect_run_ended();
}

TEST_F(ListingTest, AttemptsEndAfterTheLastEmptyResponse) {
    // More empty responses than attempts: the run stops after kListingAttempts requests and shows
    // zero pages.
    site_.set_empty_responses(kListingAttempts + 5);
    list_folder(kThreePages);
    EXPECT_EQ(site_.listing_requests(), kListingAttempts);
    EXPECT_EQ(report().row_count(), 0);
    EXPECT_EQ(page_label(), QStringLiteral("1/0"));
    expect_run_ended();
}

TEST_F(ListingTest, BlockPageShowsTheNoticeOnceARun) {
    // Every request gets the block page, and each counts as a failed attempt, so all
    // kListingAttempts requests are made while the notice shows once.
    site_.set_every_page(test::block_page(local_to_utf8(block_page_marker()).bytes()));
    list_folder(kThreePages);
    ASSERT_NE(notice_window(), nullptr);
    EXPECT_TRUE(notice_window()->visible());
    EXPECT_EQ(browse_state().notice_title, block_notice_title());
    EXPECT_EQ(browse_state().notice_text, block_notice_text());
    EXPECT_EQ(notice_window()->height(), 145);
    EXPECT_EQ(site_.listing_requests(), kListingAttempts);
    EXPECT_EQ(report().row_count(), 0);
    expect_run_ended();
}

TEST_F(ListingTest, AServerThatGoesDownBetweenPagesEndsTheRunWithAnEmptyList) {
    list_folder(kThreePages);
    site_.go_down();
    click_next();
    EXPECT_EQ(report().row_count(), 0);
    // The page number already moved to 2 when the request failed, and the page count falls to 0.
    EXPECT_EQ(page_label(), QStringLiteral("2/0"));
    expect_run_ended();
}

TEST_F(ListingTest, APageOfTwoThousandRowsIsListedInFull) {
    list_folder(kHuge);
    expect_files(kHuge, 1, 2000);
    // The page count still counts 20 files a page.
    EXPECT_EQ(page_label(), QStringLiteral("1/100"));
    expect_run_ended();
}

TEST_F(ListingTest, RowsWithoutTheirSizeCellListNothingAndEndTheRun) {
    list_folder(kNoSizes);
    EXPECT_EQ(report().row_count(), 0);
    // One page is still counted from the folder's 20 files, though no row is listed.
    EXPECT_EQ(page_label(), QStringLiteral("1/1"));
    expect_run_ended();
}

// While a run loads, folder and paging choices are ignored: the page number and the
// folder stay those of the run, and no second request goes out.
TEST_F(ListingTest, ChoicesWhileARunLoadsAreIgnored) {
    list_folder(kThreePages);
    site_.set_hold_listings(true);
    const int requests_before = site_.listing_requests();
    click_label(main_controls::kNextPageLabel);
    // Waits until the held request has reached the site, so the run is really loading when the
    // handlers are called below.
    ASSERT_TRUE(wait_until([&] { return site_.listing_requests() == requests_before + 1; }));
    ASSERT_TRUE(wait_until([] { return loading_shown(); }));
    // Copied now so the check below can show that the folder click did not change the run's
    // folder.
    const Text prefix = browse_state().folder_prefix.get();

    // The handlers themselves: through the window the disabled folder list and
    // previous-page label would swallow these clicks before a handler saw them.
    next_page_click();
    prev_page_click();
    folder_item_click(kOnePage);
    settle();
    EXPECT_TRUE(listing_run_active());
    // Page 2 comes from the one next-page click that got through before the run began loading.
    EXPECT_EQ(browse_state().page_number, 2);
    EXPECT_EQ(browse_state().folder_prefix.get(), prefix);
    EXPECT_TRUE(folders().disabled());
    EXPECT_FALSE(report().visible());

    stop_listing_worker();
    EXPECT_FALSE(listing_run_active());
    // Exactly one request went out for the whole run, so none of the three ignored choices sent
    // another.
    EXPECT_EQ(site_.listing_requests(), requests_before + 1);
}

// A run stopped while it loads hands nothing more to the windows.
TEST_F(ListingTest, AStoppedRunChangesNoControlAfterwards) {
    site_.set_hold_listings(true);
    click_folder(kThreePages);
    ASSERT_TRUE(wait_until([] { return loading_shown(); }));
    stop_listing_worker();
    settle();
    // Stopping leaves the loading picture shown and the folder list disabled, since nothing more
    // is handed to the window.
    EXPECT_TRUE(loading_shown());
    EXPECT_TRUE(folders().disabled());
    EXPECT_EQ(report().row_count(), 0);
}

TEST_F(ListingTest, ClosingTheMainWindowWhileARunLoadsEndsTheRun) {
    site_.set_hold_listings(true);
    click_folder(kThreePages);
    ASSERT_TRUE(wait_until([] { return loading_shown(); }));
    main_window()->close();
    // Closing the main window asks for exit code 0; finish_program then has to leave no listing
    // run active.
    EXPECT_EQ(kit::requested_exit_code(), 0);
    kit::finish_program();
    EXPECT_FALSE(listing_run_active());
    settle();
}

}  // namespace
}  // namespace pelvaro::testing
