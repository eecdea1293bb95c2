#pragma once

#include "browser/site_rules.h"
#include "fuzz_input.h"
#include "web/codepage.h"
#include "web/text_ops.h"
#include "web/url.h"

namespace pelvaro::fuzz {

// A page as the program gets it: raw bytes read as a UTF-8 body and converted,
// or (for finer control of the bytes) taken as code-page-936 text directly.
inline Text page_from(std::string_view raw, bool as_utf8_body) {
    return as_utf8_body ? utf8_to_local(bytes_of(raw)) : Text(raw);
}

// An address built from scraped pieces still names the site's own host, so a
// page can never send a request, or the browser, anywhere else.
inline void check_site_address(const Text& address) {
    FUZZ_CHECK(text_left(address, site_root().length()) == site_root());
    FUZZ_CHECK(url_host(address) == url_host(site_root()));
    FUZZ_CHECK(url_port(address) == url_port(site_root()));
}

}  // namespace pelvaro::fuzz
