/*
 * Tests that switching between the home and listing views shows exactly that view's controls,
 * selects only the matching toolbar button, hides the loading picture and puts the home controls
 * back in place, and that any other view number hides them all. Each check compares whole sets of
 * visible control names, so a stray shown control fails it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "browser/main_window.h"
#include "browser/views.h"
#include "kit/control_ex.h"
#include "kit/toolbar_ex.h"
#include "started_program.h"
#include "support/user_clicks.h"

namespace pelvaro {
namespace {

using namespace main_controls;

// The loading picture is in neither expected set, so if it were left shown, every comparison would
// fail.
const char* const kViewControls[] = {kReportList,     kProgressBar, kDividerPicture, kFolderList,
                                     kLoadingPicture, kPageLabel,   kPrevPageLabel,  kNextPageLabel,
                                     kBannerPicture,  kIconList};
const std::set<std::string> kListing = {kReportList, kProgressBar,   kDividerPicture, kFolderList,
                                        kPageLabel,  kPrevPageLabel, kNextPageLabel};
const std::set<std::string> kHome = {kBannerPicture, kIconList};

std::set<std::string> visible_view_controls() {
    std::set<std::string> shown;
    for (const char* name : kViewControls) {
        if (main_control<kit::ControlEx>(name)->visible())
            shown.insert(name);
    }
    return shown;
}

using ViewsTest = testing::StartedProgram;

TEST_F(ViewsTest, ToolbarButtonsSwitchViewsAndSelectThemselvesAlone) {
    struct Case {
        std::vector<int> presses;
        std::set<std::string> shown;
        int selected;
    };
    // For example, {2, 1, 2, 1} ends on button 1, so the listing is shown, button 1 is selected
    // and button 2 is not.
    const Case cases[] = {
        {{1}, kListing, 1}, {{1, 2}, kHome, 2},          {{1, 1}, kListing, 1},
        {{2, 2}, kHome, 2}, {{2, 1, 2, 1}, kListing, 1},
    };
    auto* toolbar = main_control<kit::ToolbarEx>(kToolbar);
    for (const Case& c : cases) {
        // Each case starts from the home view, so it does not depend on the case before it.
        toolbar_button_click(2);  // the start state
        for (int button : c.presses)
            toolbar_button_click(button);
        EXPECT_EQ(visible_view_controls(), c.shown) << "after " << c.presses.size() << " presses";
        EXPECT_TRUE(toolbar->is_selected(c.selected));
        // 3 - selected names the other of buttons 1 and 2.
        EXPECT_FALSE(toolbar->is_selected(3 - c.selected));
    }
}

TEST_F(ViewsTest, HomeViewPutsBannerAndIconListBackInPlace) {
    auto* banner = main_control<kit::ControlEx>(kBannerPicture);
    // The banner is moved away first, so the check proves the home view sets its geometry.
    banner->setGeometry(616, 344, 133, 56);
    switch_view(kListingView);
    switch_view(kHomeView);
    EXPECT_EQ(banner->geometry(), QRect(1, 61, 748, 64));
    EXPECT_EQ(main_control<kit::ControlEx>(kIconList)->geometry(), QRect(1, 126, 748, 337));
}

TEST_F(ViewsTest, OtherViewNumbersLeaveEveryViewControlHidden) {
    for (int view : {0, 3, -1, 100}) {
        // Each number is reached from a view with its controls shown.
        switch_view(kListingView);
        switch_view(view);
        EXPECT_TRUE(visible_view_controls().empty()) << view;
    }
}

TEST_F(ViewsTest, SwitchingHidesTheLoadingPicture) {
    auto* loading = main_control<kit::ControlEx>(kLoadingPicture);
    for (int view : {kListingView, kHomeView}) {
        // The picture is shown before each switch, so the switch itself must hide it.
        loading->set_visible(true);
        switch_view(view);
        EXPECT_FALSE(loading->visible()) << view;
    }
}

TEST_F(ViewsTest, ClickOnAToolbarButtonSwitchesTheView) {
    auto* toolbar = main_control<kit::ToolbarEx>(kToolbar);
    // This is a user's click rather than the direct press used above.
    testing::user_click_toolbar_button(*toolbar, 1);
    EXPECT_EQ(visible_view_controls(), kListing);
    EXPECT_EQ(toolbar->selected_button(), 1);
}

}  // namespace
}  // namespace pelvaro
