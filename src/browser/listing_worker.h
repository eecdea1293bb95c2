#pragma once

#include "web/text.h"

namespace pelvaro {

// Starts a listing run of page_number of folder_prefix on a worker thread. At most one
// run loads at a time: while one is loading, or once the program is ending, this does
// nothing.
void start_listing_worker();
// Whether a run has started and has not yet ended on the UI thread. Folder and paging
// choices made meanwhile are ignored, so that a run's page number never changes under it.
bool listing_run_active();
// Ends a run that is still loading: exchanges in flight are cancelled, a pause between
// attempts ends at once, and the worker is joined; its steps not yet shown are dropped.
// The program runs it at exit, before the windows go; tests run it between cases.
void stop_listing_worker();

// The worker thread's routine: one run of list_folder_page.
void listing_thread();
// One listing run (worker thread): fetches the page, hands the rows, the paging labels
// and the page label to the UI thread in the order of its steps.
void list_folder_page();

// Sets the paging labels' own disabled states for page `page` of `count` pages: the
// previous-page label is enabled exactly when a page comes before this one, the
// next-page label exactly when one comes after it (UI thread).
void update_paging_labels(int page, int count);
// "page/count", e.g. "2/5".
Text page_label_text(int page, int count);

// The paging labels' click events: one page back or on, unless a run is loading.
void prev_page_click();
void next_page_click();

// A run makes at most this many attempts when the page comes back without a file table.
inline constexpr int kListingAttempts = 3;

}  // namespace pelvaro
