/*
 * Switches the main window between its listing and home views: every control either view uses is
 * hidden first, then the chosen view's set is shown. The toolbar's click handler runs this switch
 * and marks its button as the only one selected.
 */
#include "browser/views.h"

#include "browser/main_window.h"
#include "kit/control_ex.h"
#include "kit/toolbar_ex.h"

namespace pelvaro {
namespace {

using namespace main_controls;

// The controls switch_view hides, in order.
const char* const kAllViewControls[] = {
    kReportList, kProgressBar,   kDividerPicture, kFolderList,    kLoadingPicture,
    kPageLabel,  kPrevPageLabel, kNextPageLabel,  kBannerPicture, kIconList};

// The listing view's controls, in the order they are shown.
const char* const kListingControls[] = {kReportList, kProgressBar,   kDividerPicture, kFolderList,
                                        kPageLabel,  kPrevPageLabel, kNextPageLabel};

// Shows a control at a fixed place in the client area. The home view's controls get their geometry
// here; the listing view's keep the geometry they already have.
void show_at(const char* name, int left, int top, int width, int height) {
    auto* control = main_control<kit::ControlEx>(name);
    control->set_visible(true);
    control->set_left(left);
    control->set_top(top);
    control->set_width(width);
    control->set_height(height);
}

}  // namespace

void switch_view(int view) {
    for (const char* name : kAllViewControls)
        main_control<kit::ControlEx>(name)->set_visible(false);
    if (view == kListingView) {
        for (const char* name : kListingControls) {
            main_control<kit::ControlEx>(name)->set_visible(true);
        }
    } else if (view == kHomeView) {
        show_at(kBannerPicture, 1, 61, 748, 64);
        show_at(kIconList, 1, 126, 748, 337);
    }
}

void toolbar_button_click(int button) {
    // Toolbar button numbers serve directly as view numbers, so button 1 shows the listing view
    // and button 2 the home view.
    switch_view(button);
    main_control<kit::ToolbarEx>(kToolbar)->select_only(button);
}

void toolbar_other_event(int) {}

}  // namespace pelvaro
