#pragma once

#include "web/text.h"

namespace pelvaro {

// Cookie texts are items separated by ";" (written back separated by "; "),
// each item normally name=value. Spaces are 0x20 and the full-width space.

// Merges the cookies a response set into the caller's cookie text. Both
// arguments lose every space. The cookie text becomes the new cookies in their
// order, then the old ones whose names are not among them, leaving out items
// ending in "=deleted". Returns a copy of the merged text.
Text merge_cookies(Text& cookies, Text& new_cookies);

// The part of an item before its first "=" (all of it when there is none),
// trimmed of spaces.
Text cookie_name(const Text& item);

// Whether some item's name equals `name` exactly (letter case counts).
bool cookie_list_has(const TextList& items, const Text& name);

}  // namespace pelvaro
