#pragma once

namespace pelvaro {

// Starts a listing run of page_number of folder_prefix on a worker thread.
void start_listing_worker();
// The paging labels' click events.
void prev_page_click();
void next_page_click();

}  // namespace pelvaro
