#include "web/cookies.h"

#include "web/text_ops.h"

namespace pelvaro {
namespace {

// The server sets a cookie's value to "deleted" to remove it.
bool is_deleted(const Text& item) {
    return text_right(item, 8) == "=deleted";
}

}  // namespace

Text merge_cookies(Text& cookies, Text& new_cookies) {
    cookies = text_remove_spaces(cookies);
    new_cookies = text_remove_spaces(new_cookies);
    const TextList old_items = text_split(cookies, ";");
    TextList merged = text_split(new_cookies, ";");
    // Each test sees the items appended so far, so of several old items with
    // one name only the first survives.
    for (const Text& item : old_items) {
        if (!cookie_list_has(merged, cookie_name(item)))
            merged.append(item);
    }
    cookies.clear();
    for (const Text& item : merged) {
        if (!is_deleted(item))
            cookies += item + "; ";
    }
    cookies = text_left(cookies, cookies.length() - 2);
    return cookies;
}

Text cookie_name(const Text& item) {
    const int equals = text_find(item, "=");
    return text_trim(equals == -1 ? item : text_left(item, equals - 1));
}

bool cookie_list_has(const TextList& items, const Text& name) {
    for (const Text& item : items) {
        if (cookie_name(item) == name)
            return true;
    }
    return false;
}

}  // namespace pelvaro
