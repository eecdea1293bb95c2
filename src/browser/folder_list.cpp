#include "browser/folder_list.h"

namespace pelvaro {

void load_folder_list() {}

void add_folder_item(const Text&) {}

void folder_item_click(int) {}

}  // namespace pelvaro
