#include "browser/browse_state.h"
#include "browser/listing_worker.h"
#include "browser/main_window.h"
#include "kit/label_ex.h"
#include "web/text_ops.h"

namespace pelvaro {
namespace {

void set_label_disabled(const char* name, bool disabled) {
    if (auto* label = main_control<kit::LabelEx>(name))
        label->set_disabled(disabled);
}

// Steps the page number and lists that page. A click while a run loads is ignored and
// leaves the page number alone, so the run's labels match the page it lists.
void step_page(int delta) {
    if (listing_run_active())
        return;
    browse_state().page_number += delta;
    start_listing_worker();
}

}  // namespace

// Both labels are set at the end of every run, so neither keeps a state from an earlier
// folder: a next-page label left enabled by a longer folder would page past the end.
void update_paging_labels(int page, int count) {
    using namespace main_controls;
    set_label_disabled(kPrevPageLabel, page <= 1);
    set_label_disabled(kNextPageLabel, page >= count);
}

Text page_label_text(int page, int count) {
    return int_to_text(page) + Text("/") + int_to_text(count);
}

void prev_page_click() {
    step_page(-1);
}

void next_page_click() {
    step_page(+1);
}

}  // namespace pelvaro
