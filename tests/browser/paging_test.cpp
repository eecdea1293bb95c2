// The paging labels' rules and the page label's text.

#include "browser/browse_harness.h"

namespace pelvaro::testing {
namespace {

struct LabelCase {
    int page;
    int count;
    const char* label;
    // -1: the label keeps the state it had before.
    int prev_disabled;
    int next_disabled;
};

// Page number and page count at the end of a run, and the labels they leave.
const LabelCase kLabelCases[] = {
    {1, 1, "1/1", 1, -1},   {1, 3, "1/3", 1, 0},     {2, 3, "2/3", 0, 0}, {3, 3, "3/3", 0, 1},
    {1, 0, "1/0", 1, -1},   {2, 1, "2/1", 0, -1},    {4, 3, "4/3", 0, 0}, {0, 0, "0/0", 0, 1},
    {-1, 2, "-1/2", -1, 0}, {20, 20, "20/20", 0, 1},
};

class PagingTest : public BrowseTest {
protected:
    void SetUp() override {
        BrowseTest::SetUp();
        start(site_);
    }

    static void set_labels(bool prev_disabled, bool next_disabled) {
        label(main_controls::kPrevPageLabel).set_disabled(prev_disabled);
        label(main_controls::kNextPageLabel).set_disabled(next_disabled);
    }

    test::FakeSite site_{{}};
};

TEST_F(PagingTest, LabelsFollowThePageAndThePageCount) {
    for (const LabelCase& c : kLabelCases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(unicode(page_label_text(c.page, c.count)), QString::fromUtf8(c.label));
        // From both earlier states, so that "keeps" shows as keeping either.
        for (const bool before : {false, true}) {
            set_labels(before, before);
            update_paging_labels(c.page, c.count);
            EXPECT_EQ(prev_disabled(), c.prev_disabled < 0 ? before : c.prev_disabled == 1);
            EXPECT_EQ(next_disabled(), c.next_disabled < 0 ? before : c.next_disabled == 1);
        }
    }
}

TEST_F(PagingTest, LabelsStartDisabledAndTheirClicksRunNothing) {
    EXPECT_TRUE(prev_disabled());
    EXPECT_TRUE(next_disabled());
    EXPECT_EQ(page_label(), QStringLiteral("1/1"));
    const int page = browse_state().page_number;
    show_listing_view();
    click_label(main_controls::kPrevPageLabel);
    click_label(main_controls::kNextPageLabel);
    settle();
    EXPECT_FALSE(listing_run_active());
    EXPECT_EQ(site_.listing_requests(), 0);
    EXPECT_EQ(browse_state().page_number, page);
}

}  // namespace
}  // namespace pelvaro::testing
