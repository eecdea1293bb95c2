// The listing worker's hand-over to the UI thread under pressure: many paging
// clicks in quick succession, and the main window closed again and again while
// a listing loads or hands its rows over. Run in the AddressSanitizer build, a
// step that reached a control after its window was gone would stop the test.
#include <QTimer>

#include "browser/browse_harness.h"
#include "browser/main_window.h"
#include "browser/views.h"

namespace pelvaro::testing {
namespace {

using test::SiteFolder;

enum Folder { kThreePages = 1, kHuge };

std::vector<SiteFolder> site_folders() {
    return {{"2001", "三页", 45}, {"2002", "大合集", 2000, true, 2000}};
}

class ListingStressTest : public BrowseTest {
protected:
    void SetUp() override {
        BrowseTest::SetUp();
        start(site_);
        show_listing_view();
    }

    test::FakeSite site_{site_folders()};
};

// After any run the window shows one page whole: the page label, the paging
// labels and the rows all belong to the page number the run read at its end.
TEST_F(ListingStressTest, HundredRapidPagingClicksLeaveAConsistentPage) {
    list_folder(kThreePages);
    int clicks = 0;
    for (int i = 0; i < 100; ++i) {
        // Click whichever label is enabled, as a user hammering them would,
        // without waiting for the run the last click started.
        const bool forward = (i / 7) % 2 == 0;
        if (forward && !next_disabled()) {
            click_label(main_controls::kNextPageLabel);
            ++clicks;
        } else if (!forward && !prev_disabled()) {
            click_label(main_controls::kPrevPageLabel);
            ++clicks;
        }
        settle(std::chrono::milliseconds(i % 5));
    }
    ASSERT_TRUE(wait_for_listing());
    settle();
    const int page = browse_state().page_number;
    ASSERT_GE(page, 1);
    ASSERT_LE(page, 3);
    EXPECT_EQ(page_label(), QStringLiteral("%1/3").arg(page));
    EXPECT_EQ(report().row_count(), page == 3 ? 5 : 20);
    EXPECT_EQ(cell(1, 2),
              QString::fromStdString(test::file_title(site_.folders()[0], (page - 1) * 20 + 1)));
    EXPECT_EQ(prev_disabled(), page == 1);
    EXPECT_EQ(next_disabled(), page == 3);
    expect_run_ended();
    // Most clicks come while the last one's run still loads, and are ignored;
    // the rest each started a run of their own.
    EXPECT_GT(site_.listing_requests(), 10);
    RecordProperty("clicks", clicks);
    RecordProperty("runs", site_.listing_requests());
}

// Closing the window tears the listing down: whatever step the worker is at,
// nothing touches the closed window and the next start works as the first.
TEST_F(ListingStressTest, FiftyClosesDuringAListing) {
    int closed_while_loading = 0;
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        if (i > 0) {
            start(site_);
            show_listing_view();
        }
        // Alternate between a listing held unanswered, one whose 2,000 rows are
        // being handed over, and one just started.
        site_.set_hold_listings(i % 3 == 0);
        click_folder(i % 3 == 1 ? kHuge : kThreePages);
        if (i % 3 == 1) {
            wait_until([] { return report().row_count() > 0 || !listing_run_active(); });
        } else {
            settle(std::chrono::milliseconds(i % 7));
        }
        ASSERT_NE(main_window(), nullptr);
        if (listing_run_active())
            ++closed_while_loading;
        click_caption("close");
        end_program_for_test();
        EXPECT_FALSE(listing_run_active());
        settle(std::chrono::milliseconds(5));
    }
    EXPECT_GE(closed_while_loading, 34);  // every held and every 2,000-row listing
    RecordProperty("closed_while_loading", closed_while_loading);
    site_.set_hold_listings(false);
    start(site_);
    show_listing_view();
    list_folder(kThreePages);
    EXPECT_EQ(report().row_count(), 20);
    EXPECT_EQ(page_label(), QStringLiteral("1/3"));
}

}  // namespace
}  // namespace pelvaro::testing
