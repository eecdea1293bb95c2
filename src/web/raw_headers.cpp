/*
 * Splits the raw header block into CR LF lines and scans each one for a redirect target and for
 * cookies.
 */
#include "web/raw_headers.h"

#include "web/text_extract.h"
#include "web/text_ops.h"

namespace pelvaro {

void parse_raw_headers(const Text& raw_headers, Text& location, Text& new_cookies) {
    new_cookies.clear();
    for (const Text& line : text_split(raw_headers, "\r\n")) {
        if (text_find(line, "Location:") != -1)
            location = header_value(line);
        if (text_find(line, "Set-Cookie") != -1) {
            new_cookies += text_trim(cut_between(line, "Set-Cookie:", ";")) + "; ";
        }
    }
    // Removes the "; " appended after the last cookie.
    new_cookies = text_left(new_cookies, new_cookies.length() - 2);
}

}  // namespace pelvaro
