#pragma once

#include <optional>

#include "web/text.h"

namespace pelvaro {

// Taking a URL apart for an HTTP exchange. A URL may start with "http://",
// "https://" or no scheme at all (which counts as http), in any letter case.
// None of these fails: every text, however malformed, gives a result.

// The host in lower case. With `last_two_labels` only the last two
// dot-separated labels stay; with `keep_port` an explicit ":port" stays
// attached. Both are off when omitted.
Text url_host(const Text& url, std::optional<bool> last_two_labels = std::nullopt,
              std::optional<bool> keep_port = std::nullopt);

// The explicit port, or 443 when the URL starts with "https" and 80 otherwise.
// A port text without leading digits gives 0.
int url_port(const Text& url);

// The path with its query (and any fragment) as the URL spells it; "/" when
// the URL has none.
Text url_path(const Text& url);

}  // namespace pelvaro
