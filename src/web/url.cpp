#include "web/url.h"

#include "web/text_extract.h"
#include "web/text_ops.h"

namespace pelvaro {
namespace {

// "a.b.c" becomes "b.c"; a host of one label (or none) stays as it is.
Text keep_last_two_labels(const Text& host) {
    const TextList labels = text_split(host, ".");
    if (labels.count() <= 1)
        return host;
    return labels.at(labels.count() - 1) + "." + labels.at(labels.count());
}

// The host with any ":port" after it; the copy is lower-cased and ends in "/"
// so that the host always has an end marker.
Text host_with_port(const Text& url) {
    Text copy = text_to_lower(url);
    if (text_right(copy, 1) != "/")
        copy += "/";
    if (text_left(copy, 8) == "https://")
        return cut_between(copy, "https://", "/");
    if (text_find(copy, "http://") == -1)
        copy = Text("http://") + copy;
    return cut_between(copy, "http://", "/");
}

}  // namespace

Text url_host(const Text& url, std::optional<bool> last_two_labels, std::optional<bool> keep_port) {
    Text host = host_with_port(url);
    // The reduction runs first, so it sees a port still attached to the last label.
    if (last_two_labels.value_or(false))
        host = keep_last_two_labels(host);
    const int colon = text_find(host, ":");
    if (!keep_port.value_or(false) && colon != -1)
        return text_left(host, colon - 1);
    return host;
}

int url_port(const Text& url) {
    const Text host = url_host(url, false, true);
    const int colon = text_find_last(host, ":");
    if (colon == -1)
        return text_left(text_to_lower(url), 5) == "https" ? 443 : 80;
    return text_to_int(text_middle(host, colon + 1, host.length() - colon));
}

Text url_path(const Text& url) {
    const Text host = url_host(url);
    const int host_at = text_find(url, host, std::nullopt, true);
    const int slash =
        text_find(url, "/", host_at == -1 ? std::nullopt : std::optional<int>(host_at));
    if (slash == -1)
        return "/";
    return text_middle(url, slash, url.length() - slash + 1);
}

}  // namespace pelvaro
