#include "web/page_fetch.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "web/codepage.h"
#include "web/cookies.h"
#include "web/http_layer.h"
#include "web/optional_arg.h"
#include "web/raw_headers.h"
#include "web/text_extract.h"
#include "web/text_ops.h"
#include "web/url.h"

namespace pelvaro {

const char* const kDefaultUserAgent =
    "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1; Zelk; .NET CLR 2.0.50727; "
    ".NET CLR 3.0.04506.648; .NET CLR 3.5.21022)";

namespace {

bool is_https(const Text& url) {
    return text_left(text_to_lower(url), 5) == "https";
}

// A User-Agent line in the header lines names the agent; its value runs to
// the line's end, or, when that gives nothing, is what follows the first colon
// of the whole header text.
Text choose_agent(const Text& header_lines) {
    if (text_find(header_lines, "User-Agent:", std::nullopt, true) == -1)
        return kDefaultUserAgent;
    const Text agent = text_trim(cut_between(header_lines, "User-Agent:", "\r\n"));
    return agent.empty() ? header_value(header_lines) : agent;
}

std::uint32_t request_flags(const Text& url, bool no_redirect) {
    std::uint32_t flags = kRequestReload | kRequestNeedFile | kRequestNoCookies;
    if (no_redirect)
        flags |= kRequestNoAutoRedirect;
    flags |= is_https(url) ? kRequestSecure : kRequestIgnoreRedirectToHttps;
    return flags;
}

// Appends `line` unless `name` already occurs in the header lines (a
// case-sensitive search anywhere in the text).
void add_default_line(Text& header_lines, const Text& name, const Text& line) {
    if (text_find(header_lines, name) != -1)
        return;
    header_lines += header_lines.empty() ? line : Text("\r\n") + line;
}

void complete_header_lines(Text& header_lines, const Text& url, const Text& cookies) {
    add_default_line(header_lines, "Referer:", Text("Referer: ") + url);
    add_default_line(header_lines, "Accept:", "Accept: */*");
    add_default_line(header_lines, "Accept-Language:", "Accept-Language: zh-cn");
    add_default_line(header_lines,
                     "Content-Type:", "Content-Type: application/x-www-form-urlencoded");
    if (!cookies.empty())
        header_lines += Text("\r\nCookie: ") + cookies;
}

// Pieces gather in a buffer kept per thread, so that a page's body does not
// grow through a chain of fresh allocations on every fetch; the body returned
// is one allocation of its exact size.
ByteBuffer read_body(HttpRequest& request) {
    constexpr std::size_t kKeptGatherBytes = 4 * 1024 * 1024;
    thread_local ByteBuffer gathered;
    gathered.clear();
    std::array<std::uint8_t, kReadPiece> piece;
    while (gathered.size() < kBodyLimit) {
        piece.fill(0);
        const std::size_t count = request.read(piece.data(), piece.size());
        if (count == 0)
            break;
        gathered.insert(gathered.end(), piece.begin(),
                        piece.begin() + std::min(count, kBodyLimit - gathered.size()));
    }
    ByteBuffer body(gathered.begin(), gathered.end());
    if (gathered.capacity() > kKeptGatherBytes)
        ByteBuffer().swap(gathered);
    return body;
}

// The header block when it fits with its NUL, else the 5000 spaces it replaced.
Text query_raw_headers(HttpRequest& request) {
    std::string buffer(kRawHeaderCapacity, ' ');
    request.query_raw_headers(buffer.data(), buffer.size());
    return Text(std::string_view(buffer));
}

}  // namespace

ByteBuffer http_request(const PageFetch& fetch) {
    const int method = fetch.method.value_or(0);
    const Text verb = method == 1 ? "POST" : "GET";
    OutArg<Text> header_lines(fetch.header_lines);
    const Text agent = choose_agent(*header_lines);

    auto session = HttpSession::open(agent, fetch.proxy);
    if (!session)
        return {};
    auto connection = HttpConnection::open(*session, url_host(fetch.url), url_port(fetch.url));
    if (!connection)
        return {};
    const std::uint32_t flags = request_flags(fetch.url, fetch.no_redirect.value_or(false));
    auto request = HttpRequest::open(*connection, verb, url_path(fetch.url), "HTTP/1.1", flags);
    if (!request)
        return {};

    OutArg<Text> cookies(fetch.cookies);
    complete_header_lines(*header_lines, fetch.url, *cookies);
    if (method == 0) {
        request->send(*header_lines, nullptr);
    } else {
        OutArg<ByteBuffer> payload_bytes(fetch.payload_bytes);
        if (payload_bytes->empty())
            *payload_bytes = bytes_of(fetch.payload_text.value_or("").view());
        request->send(*header_lines, &*payload_bytes);
    }
    ByteBuffer body = read_body(*request);
    OutArg<Text> raw_headers(fetch.raw_headers);
    *raw_headers = query_raw_headers(*request);
    // A response the deadline cut off is a failed fetch, not a short page.
    if (request->ran_out_of_time())
        body.clear();
    request.reset();
    connection.reset();
    session.reset();

    OutArg<Text> location(fetch.location);
    OutArg<Text> new_cookies(fetch.new_cookies);
    parse_raw_headers(*raw_headers, *location, *new_cookies);
    merge_cookies(*cookies, *new_cookies);
    return body;
}

Text fetch_page_text(const PageFetch& fetch) {
    const ByteBuffer body = http_request(fetch);
    if (body.empty())
        return Text();
    return utf8_to_local(body);
}

}  // namespace pelvaro
