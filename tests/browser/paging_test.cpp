// The paging labels' rules and the page label's text.

#include <algorithm>
#include <array>
#include <cstdlib>

#include "browser/browse_harness.h"

namespace pelvaro::testing {
namespace {

using test::SiteFolder;

struct LabelCase {
    int page;
    int count;
    const char* label;
    bool prev_disabled;
    bool next_disabled;
};

// Page number and page count at the end of a run, and the labels they leave: the
// previous page exists from page 2 on, the next one up to the last page.
const LabelCase kLabelCases[] = {
    {1, 1, "1/1", true, true},      {1, 3, "1/3", true, false}, {2, 3, "2/3", false, false},
    {3, 3, "3/3", false, true},     {1, 0, "1/0", true, true},  {2, 1, "2/1", false, true},
    {4, 3, "4/3", false, true},     {0, 0, "0/0", true, true},  {-1, 2, "-1/2", true, false},
    {20, 20, "20/20", false, true}, {1, 2, "1/2", true, false},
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
        // From every earlier state: no label keeps one from an earlier run.
        for (const bool prev_before : {false, true}) {
            for (const bool next_before : {false, true}) {
                set_labels(prev_before, next_before);
                update_paging_labels(c.page, c.count);
                EXPECT_EQ(prev_disabled(), c.prev_disabled);
                EXPECT_EQ(next_disabled(), c.next_disabled);
            }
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

// Folders of several pages, of none and of one, listed in every order the way a user
// does it: a click on the folder, then clicks on "下一页" while it is enabled.
enum Folder { kThreePages = 1, kEmpty, kOnePage };

std::vector<SiteFolder> sequence_folders() {
    return {{"31", "多页", 45}, {"32", "空文件夹", 0}, {"33", "单页", 7}};
}

int page_count_of(Folder folder) {
    return (sequence_folders()[folder - 1].files + 19) / 20;
}

class PagingSequenceTest : public BrowseTest {
protected:
    void SetUp() override {
        BrowseTest::SetUp();
        start(site_);
        show_listing_view();
    }

    // Clicks "下一页" through the window; true when that started a run.
    bool click_next_label() {
        const int requests = site_.listing_requests();
        click_label(main_controls::kNextPageLabel);
        if (!wait_for_listing())
            return false;
        return site_.listing_requests() > requests;
    }

    // Both labels agree with the page label after a run.
    static void expect_labels_match(int page, int count) {
        EXPECT_EQ(page_label(), QStringLiteral("%1/%2").arg(page).arg(count));
        EXPECT_EQ(prev_disabled(), page <= 1);
        EXPECT_EQ(next_disabled(), page >= count);
    }

    // No listing request asked for a page past the folder's last one (page 1 of a folder
    // without files is where every folder starts).
    void expect_no_request_past_the_end() {
        for (const std::string& path : site_.requested_paths()) {
            if (path.rfind("/space.php?", 0) != 0)
                continue;
            const std::string id = test::query_value(path, "folder_id");
            const int page = std::atoi(test::query_value(path, "pg").c_str());
            for (const SiteFolder& folder : sequence_folders()) {
                if (folder.id == id) {
                    EXPECT_LE(page, std::max(1, (folder.files + 19) / 20)) << path;
                }
            }
        }
    }

    test::FakeSite site_{sequence_folders()};
};

TEST_F(PagingSequenceTest, LabelsAfterEveryRunInEveryOrderOfFolders) {
    std::array<Folder, 3> order = {kThreePages, kEmpty, kOnePage};
    std::sort(order.begin(), order.end());
    do {
        for (const Folder folder : order) {
            SCOPED_TRACE(folder);
            list_folder(folder);
            const int count = page_count_of(folder);
            expect_labels_match(1, count);
            int page = 1;
            while (!next_disabled()) {
                ASSERT_TRUE(click_next_label());
                ++page;
                expect_labels_match(page, count);
            }
            EXPECT_EQ(page, std::max(1, count));
            EXPECT_FALSE(click_next_label()) << "a disabled next-page label started a run";
        }
    } while (std::next_permutation(order.begin(), order.end()));
    expect_no_request_past_the_end();
}

}  // namespace
}  // namespace pelvaro::testing
