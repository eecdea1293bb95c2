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

void update_paging_labels(int page, int count) {
    using namespace main_controls;
    // Four rules in this order, a later one overriding an earlier one.
    if (page == 1)
        set_label_disabled(kPrevPageLabel, true);
    if (count > 1)
        set_label_disabled(kNextPageLabel, false);
    if (page > 1)
        set_label_disabled(kPrevPageLabel, false);
    if (count != 1 && page == count) {
        set_label_disabled(kPrevPageLabel, false);
        set_label_disabled(kNextPageLabel, true);
    }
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
