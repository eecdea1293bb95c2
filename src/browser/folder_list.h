#pragma once

#include "web/text.h"

namespace pelvaro {

// Fills the folder list from the uploader's space page, then adds the chat item.
void load_folder_list();
// Appends an item with the folder icon to the folder list.
void add_folder_item(const Text& title);
// The folder list's item event (1-based index).
void folder_item_click(int index);

}  // namespace pelvaro
