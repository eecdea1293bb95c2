#pragma once

#include "web/text.h"

namespace pelvaro {

// Reads a raw response header block: `location` becomes the value of the last
// line that holds "Location:" (untouched when none does), and `new_cookies`
// the text between "Set-Cookie:" and the first ";" of each line that holds
// "Set-Cookie", trimmed and joined by "; ". Both searches are case-sensitive.
void parse_raw_headers(const Text& raw_headers, Text& location, Text& new_cookies);

}  // namespace pelvaro
