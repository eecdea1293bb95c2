#pragma once

#include <cstddef>
#include <optional>

#include "web/text.h"

namespace pelvaro {

// The arguments and results of one HTTP exchange. Optional inputs are
// std::optional (empty: omitted, the default applies); in/out and out
// arguments are pointers, null when omitted.
struct PageFetch {
    // The absolute URL requested; also the value of the Referer line.
    Text url{};
    // 1 uses the verb POST and every other value GET; every value but 0 sends
    // the payload as the body. Default 0.
    std::optional<int> method{};
    // The body as text, used when a body is sent and payload_bytes is empty.
    std::optional<Text> payload_text{};
    // In/out: "name=value; ..." sent in a Cookie line, then replaced by the
    // merged cookies.
    Text* cookies = nullptr;
    // Out: the cookies this response set, without spaces.
    Text* new_cookies = nullptr;
    // In/out: extra request header lines separated by CR LF, completed in
    // place with the default lines.
    Text* header_lines = nullptr;
    // Out: the value of the response's (last) Location line.
    Text* location = nullptr;
    // True: a redirect response is delivered instead of being followed.
    std::optional<bool> no_redirect{};
    // In/out: the body as bytes; filled from payload_text when a body is sent
    // and it is empty.
    ByteBuffer* payload_bytes = nullptr;
    // An HTTP proxy for http URLs; omitted: direct access.
    std::optional<Text> proxy{};
    // Out: the raw response header block, or 5000 spaces when there is none
    // or it did not fit.
    Text* raw_headers = nullptr;
};

// The User-Agent sent when the header lines name none.
extern const char* const kDefaultUserAgent;
// The raw header block is captured only when it fits in this many bytes with
// a terminating NUL.
constexpr std::size_t kRawHeaderCapacity = 5000;
// The body is read in pieces of at most this many bytes.
constexpr std::size_t kReadPiece = 1024;
// A body is cut off after this many bytes, so that an endless one cannot use
// up the memory.
constexpr std::size_t kBodyLimit = 64 * 1024 * 1024;

// Performs one complete exchange synchronously and returns the response body;
// every failure shows as an empty body.
ByteBuffer http_request(const PageFetch& fetch);

// The same exchange, its UTF-8 body as code-page-936 text.
Text fetch_page_text(const PageFetch& fetch);

}  // namespace pelvaro
