#pragma once

#include "web/text.h"

namespace pelvaro {

// Fills the folder list from the uploader's space page, then adds the chat item. A page
// that comes back empty is fetched again, at most kFolderListAttempts times about a
// second apart, with waiting input let through meanwhile; the list is filled once, from
// the last attempt. When every attempt came back empty, a notice says that the site
// could not be reached.
void load_folder_list();
// Appends an item with the folder icon to the folder list.
void add_folder_item(const Text& title);
// The folder list's item event (1-based index): the chat item hands the chat link to its
// handler; a folder lists its first page, unless a listing is loading.
void folder_item_click(int index);

// The last item's title, "联系作者".
const Text& chat_item_title();

inline constexpr int kFolderListAttempts = 3;

}  // namespace pelvaro
