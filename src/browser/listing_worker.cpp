#include "browser/listing_worker.h"

namespace pelvaro {

void start_listing_worker() {}

void prev_page_click() {}

void next_page_click() {}

}  // namespace pelvaro
