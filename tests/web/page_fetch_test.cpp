/*
 * Tests http_request and fetch_page_text against a loopback server, checking both the exact bytes
 * the server received and what the call wrote back into the caller's arguments. Each test builds a
 * PageFetch whose optional fields point at local Text or ByteBuffer objects, runs one exchange,
 * then compares the server's captured request with one built by wire_request and reads the
 * written-back locals. The tables cover header completion, request bodies, response headers, the
 * raw header block's size limit and redirects. The fixture's SetUp calls http_global_init before
 * every test. A test that calls cancel_all_exchanges calls rearm_exchanges afterwards, so later
 * exchanges can still run.
 */
#include "web/page_fetch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/loopback_server.h"
#include "support/text_print.h"
#include "web/http_control.h"
#include "web/text_ops.h"

namespace pelvaro {
namespace {

using test::http_response;
using test::LoopbackServer;
using test::Reply;

// The agent line the layer adds when the header text names no agent of its own.
const std::string kDefaultAgentLine = std::string("User-Agent: ") + kDefaultUserAgent;
// The lines completion appends after the Referer line when the caller gives none of them. The
// leading CRLF lets it follow "Referer: " + url directly.
const std::string kDefaultTail =
    "\r\nAccept: */*\r\nAccept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded";

// The reply closes the connection after answering, so every exchange opens a fresh connection.
Reply ok_reply(const std::string& body = "ok", const std::vector<std::string>& headers = {}) {
    return Reply{http_response("HTTP/1.1 200 OK", headers, body), Reply::Then::close, ""};
}

// Hands over the whole std::string as a string_view rather than as a C string.
Text text_of(const std::string& s) {
    return Text(std::string_view(s));
}

// The bytes a request must arrive as: request line, Host, the agent line the
// layer adds (none when empty), the header text's lines, then the body.
std::string wire_request(const std::string& request_line, const std::string& host,
                         const std::string& agent_line, const std::string& header_text,
                         const std::string& body = "", bool has_body = false) {
    std::string request = request_line + "\r\nHost: " + host + "\r\n";
    if (!agent_line.empty())
        request += agent_line + "\r\n";
    if (!header_text.empty())
        request += header_text + "\r\n";
    // This flag is kept apart from the body's emptiness, so that an empty POST still expects
    // "Content-Length: 0".
    if (has_body)
        request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return request + "\r\n" + body;
}

class PageFetchTest : public ::testing::Test {
protected:
    void SetUp() override { http_global_init(); }
    // The Host line carries the loopback address and the server's port, so the expected Host
    // matches whatever port the server took.
    std::string host_of(const LoopbackServer& server) const {
        return "127.0.0.1:" + std::to_string(server.port());
    }
};

// With nothing but a URL, the Referer line repeats the URL itself, and exactly one request reaches
// the server.
TEST_F(PageFetchTest, DefaultsSendExactlyTheDefaultHeaderText) {
    LoopbackServer server(ok_reply("hello"));
    const std::string url = server.url("/dir/page?x=1&y=2");
    const ByteBuffer body = http_request({text_of(url)});
    EXPECT_EQ(view_of(body), "hello");
    EXPECT_EQ(server.last_request(),
              wire_request("GET /dir/page?x=1&y=2 HTTP/1.1", host_of(server), kDefaultAgentLine,
                           "Referer: " + url + kDefaultTail));
    EXPECT_EQ(server.requests().size(), 1u);
}

// Header completion: each row gives the caller's header lines and cookies, the
// completed header text, and the agent line the layer adds ("" when the header
// text brings its own User-Agent line). "{U}" in a text stands for the URL.
struct HeaderCase {
    const char* name;
    // A nullptr means the fetch's header_lines pointer is left unset, so there is nothing to write
    // the completed text back into.
    const char* header_lines;  // nullptr: omitted
    const char* cookies;       // nullptr: omitted
    // The completed text expected both on the wire and written back into the caller's header
    // lines. It may contain the {U} placeholder.
    const char* completed;
    // kDefaultAgent here is a marker that the test turns into kDefaultAgentLine. An empty string
    // means no agent line is added.
    const char* agent_line;
};

std::string with_url(const char* pattern, const std::string& url) {
    std::string s(pattern);
    for (std::size_t at = s.find("{U}"); at != std::string::npos; at = s.find("{U}", at)) {
        s.replace(at, 3, url);
    }
    return s;
}

void PrintTo(const HeaderCase& c, std::ostream* os) {
    *os << c.name;
}

class HeaderCompletionTest : public PageFetchTest,
                             public ::testing::WithParamInterface<HeaderCase> {};

const char* const kTail =
    "\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n"
    "Content-Type: application/x-www-form-urlencoded";
// Marker compared at the agent-line step below. It is not itself a header value.
const char* const kDefaultAgent = "default";

TEST_P(HeaderCompletionTest, CompletesInPlaceAndSendsEveryLine) {
    const HeaderCase& c = GetParam();
    LoopbackServer server(ok_reply());
    const std::string url = server.url("/p");
    // The locals exist in every case, but the fetch points at them only when the row gives them.
    Text header_lines(c.header_lines ? c.header_lines : "");
    Text cookies(c.cookies ? c.cookies : "");
    PageFetch fetch{text_of(url)};
    if (c.header_lines)
        fetch.header_lines = &header_lines;
    if (c.cookies)
        fetch.cookies = &cookies;

    EXPECT_EQ(view_of(http_request(fetch)), "ok");

    const std::string completed = with_url(c.completed, url);
    // Only a given header text can be checked for write-back, because otherwise the layer was
    // never handed this local.
    if (c.header_lines) {
        EXPECT_EQ(header_lines, text_of(completed));
    }
    const std::string agent_line =
        std::string(c.agent_line) == kDefaultAgent ? kDefaultAgentLine : c.agent_line;
    // The completed text goes onto the wire exactly as it is written back, between the agent line
    // and the blank line.
    EXPECT_EQ(server.last_request(),
              wire_request("GET /p HTTP/1.1", host_of(server), agent_line, completed));
}

// Completion keeps the caller's lines first, in their order. It then adds whichever of Referer,
// Accept, Accept-Language and Content-Type are missing, in that order. A Cookie line built from
// the cookies comes last, even when the caller's lines already hold one. The header names are
// matched without regard to case.
INSTANTIATE_TEST_SUITE_P(
    Table, HeaderCompletionTest,
    ::testing::Values(
        HeaderCase{"omitted", nullptr, nullptr,
                   "Referer: {U}\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n"
                   "Content-Type: application/x-www-form-urlencoded",
                   kDefaultAgent},
        HeaderCase{"given empty", "", nullptr,
                   "Referer: {U}\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n"
                   "Content-Type: application/x-www-form-urlencoded",
                   kDefaultAgent},
        // A User-Agent line of the caller's is sent once, in its place.
        HeaderCase{"lower-case agent line", "user-agent: X", nullptr,
                   "user-agent: X\r\nReferer: {U}\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n"
                   "Content-Type: application/x-www-form-urlencoded",
                   ""},
        HeaderCase{"agent line alone", "User-Agent: X", nullptr,
                   "User-Agent: X\r\nReferer: {U}\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n"
                   "Content-Type: application/x-www-form-urlencoded",
                   ""},
        // "User-Agent:" inside another line names the agent, which the layer sends.
        HeaderCase{"agent named inside a line", "X-Note: User-Agent: Y\r\nX-B: 2", nullptr,
                   "X-Note: User-Agent: Y\r\nX-B: 2\r\nReferer: {U}\r\nAccept: */*\r\n"
                   "Accept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded",
                   "User-Agent: Y"},
        // With nothing between "User-Agent:" and the line's end, the agent is
        // what follows the header text's first colon, kept to one line.
        HeaderCase{"empty agent falls back to the first colon",
                   "X-A: 1\r\nX-Note: User-Agent:", nullptr,
                   "X-A: 1\r\nX-Note: User-Agent:\r\nReferer: {U}\r\nAccept: */*\r\n"
                   "Accept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded",
                   "User-Agent: 1"},
        HeaderCase{"lower-case referer", "referer: r", nullptr,
                   "referer: r\r\nReferer: {U}\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n"
                   "Content-Type: application/x-www-form-urlencoded",
                   kDefaultAgent},
        // The tests search anywhere in the text, so "X-Referer:" counts.
        HeaderCase{"referer inside another name", "X-Referer: q", nullptr,
                   "X-Referer: q\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n"
                   "Content-Type: application/x-www-form-urlencoded",
                   kDefaultAgent},
        HeaderCase{"accept-language given", "Accept-Language: en", nullptr,
                   "Accept-Language: en\r\nReferer: {U}\r\nAccept: */*\r\n"
                   "Content-Type: application/x-www-form-urlencoded",
                   kDefaultAgent},
        HeaderCase{"accept given", "Accept: text/html", nullptr,
                   "Accept: text/html\r\nReferer: {U}\r\nAccept-Language: zh-cn\r\n"
                   "Content-Type: application/x-www-form-urlencoded",
                   kDefaultAgent},
        HeaderCase{"all given", "Referer: r\r\nAccept: a\r\nAccept-Language: l\r\nContent-Type: c",
                   nullptr, "Referer: r\r\nAccept: a\r\nAccept-Language: l\r\nContent-Type: c",
                   kDefaultAgent},
        HeaderCase{"cookies", nullptr, "a=1; b=2",
                   "Referer: {U}\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n"
                   "Content-Type: application/x-www-form-urlencoded\r\nCookie: a=1; b=2",
                   kDefaultAgent},
        HeaderCase{"second cookie line", "Cookie: z=9", "a=1",
                   "Cookie: z=9\r\nReferer: {U}\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n"
                   "Content-Type: application/x-www-form-urlencoded\r\nCookie: a=1",
                   kDefaultAgent},
        // Duplicates stay, in their order, and an empty value is sent empty.
        HeaderCase{"duplicates and an empty value", "X-A: 1\r\nX-A: 2\r\nX-Empty:", nullptr,
                   "X-A: 1\r\nX-A: 2\r\nX-Empty:\r\nReferer: {U}\r\nAccept: */*\r\n"
                   "Accept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded",
                   kDefaultAgent}));

// Bodies: `method`, the payload given as text and as bytes, and what goes out.
struct BodyCase {
    const char* name;
    std::optional<int> method;
    // A nullptr leaves payload_text unset.
    const char* payload_text;  // nullptr: omitted
    // The fetch always points at this buffer. When it is non-empty, its bytes are sent instead of
    // payload_text.
    std::string payload_bytes;
    const char* verb;
    bool has_body;
    // When nothing is sent, the buffer is expected to keep its original payload_bytes instead.
    std::string body;  // as sent, and in payload_bytes afterwards
};

void PrintTo(const BodyCase& c, std::ostream* os) {
    *os << c.name;
}

class BodyTest : public PageFetchTest, public ::testing::WithParamInterface<BodyCase> {};

// For example, "bytes win over text" sends "b=2" with "Content-Length: 3" and leaves "b=2" in the
// buffer. "method 0 leaves the bytes" sends a bare GET and leaves "b=2" untouched.
TEST_P(BodyTest, SendsThePayloadForEveryMethodButZero) {
    const BodyCase& c = GetParam();
    LoopbackServer server(ok_reply());
    const std::string url = server.url("/form");
    ByteBuffer payload_bytes = bytes_of(c.payload_bytes);
    PageFetch fetch{text_of(url)};
    fetch.method = c.method;
    if (c.payload_text)
        fetch.payload_text = Text(c.payload_text);
    fetch.payload_bytes = &payload_bytes;

    EXPECT_EQ(view_of(http_request(fetch)), "ok");

    EXPECT_EQ(
        server.last_request(),
        wire_request(std::string(c.verb) + " /form HTTP/1.1", host_of(server), kDefaultAgentLine,
                     "Referer: " + url + kDefaultTail, c.body, c.has_body));
    // After a body goes out, the buffer holds exactly what was sent, so a body taken from
    // payload_text is copied into it.
    EXPECT_EQ(view_of(payload_bytes), c.has_body ? c.body : c.payload_bytes);
}

// The method decides the verb and whether a body is sent. Omitted or 0 sends a GET with no body,
// and 1 sends a POST. Every other value in the table, 2, 3 and -1 among them, sends a GET that
// carries a body. A POST with no payload still sends Content-Length 0.
INSTANTIATE_TEST_SUITE_P(
    Table, BodyTest,
    ::testing::Values(BodyCase{"method omitted", std::nullopt, "a=1", "", "GET", false, ""},
                      BodyCase{"method 0 leaves the bytes", 0, "a=1", "b=2", "GET", false, ""},
                      BodyCase{"POST from the text", 1, "a=1", "", "POST", true, "a=1"},
                      BodyCase{"POST of nothing", 1, nullptr, "", "POST", true, ""},
                      BodyCase{"bytes win over text", 1, "a=1", "b=2", "POST", true, "b=2"},
                      BodyCase{"method 2 is GET with a body", 2, "a=1", "", "GET", true, "a=1"},
                      BodyCase{"method 3 is GET with a body", 3, nullptr, "q", "GET", true, "q"},
                      BodyCase{"negative method", -1, "a=1", "", "GET", true, "a=1"},
                      BodyCase{"binary bytes", 1, nullptr, std::string("\0\x01\xFF\r\n", 5), "POST",
                               true, std::string("\0\x01\xFF\r\n", 5)},
                      // A large body goes out at once: no "Expect: 100-continue" wait.
                      BodyCase{"two megabytes", 1, nullptr, std::string(2 << 20, 'z'), "POST", true,
                               std::string(2 << 20, 'z')}));

// The response header block, its Location and Set-Cookie lines.
struct ResponseCase {
    const char* name;
    std::vector<std::string> headers;
    // The caller's cookie text before the exchange. The expectation after the merge follows below.
    const char* cookies_before;
    const char* cookies_after;
    // Only the cookies this response set, joined by ";" with no space.
    const char* new_cookies;
    // "keep" is also the value the test puts in the location beforehand, so it shows that no
    // Location-type line was taken.
    const char* location;  // "keep" when the caller's value stays
};

void PrintTo(const ResponseCase& c, std::ostream* os) {
    *os << c.name;
}

class ResponseHeaderTest : public PageFetchTest,
                           public ::testing::WithParamInterface<ResponseCase> {};

TEST_P(ResponseHeaderTest, CapturesLocationAndCookiesAndMerges) {
    const ResponseCase& c = GetParam();
    const std::string response = http_response("HTTP/1.1 200 OK", c.headers, "body");
    LoopbackServer server(Reply{response, Reply::Then::close, ""});
    Text cookies(c.cookies_before);
    // The stale values show whether the layer overwrites an argument or leaves it alone.
    Text new_cookies("stale");
    Text location("keep");
    Text raw_headers("stale");
    PageFetch fetch{text_of(server.url("/"))};
    fetch.cookies = &cookies;
    fetch.new_cookies = &new_cookies;
    fetch.location = &location;
    fetch.raw_headers = &raw_headers;

    EXPECT_EQ(view_of(http_request(fetch)), "body");
    // Dropping the last four bytes removes the body "body", so raw_headers must equal everything
    // the server sent before the body.
    EXPECT_EQ(raw_headers, text_of(response.substr(0, response.size() - 4)));
    EXPECT_EQ(cookies, Text(c.cookies_after));
    EXPECT_EQ(new_cookies, Text(c.new_cookies));
    EXPECT_EQ(location, Text(c.location));
}

// Merged cookies list the response's cookies first, then the caller's cookies they did not
// replace. A value of "deleted" removes the cookie, and spaces are dropped, so "a = 1" becomes
// "a=1". "Set-Cookie", "Location" and "Content-Location" are matched with their case as written.
// Of two location lines, the later one is kept.
INSTANTIATE_TEST_SUITE_P(
    Table, ResponseHeaderTest,
    ::testing::Values(
        ResponseCase{"no cookies", {"X-A: 1"}, "a = 1", "a=1", "", "keep"},
        ResponseCase{"two cookies",
                     {"Set-Cookie: a=1; path=/", "Set-Cookie: b=2; path=/"},
                     "",
                     "a=1; b=2",
                     "a=1;b=2",
                     "keep"},
        ResponseCase{
            "replace and keep", {"Set-Cookie: b=9; path=/"}, "a=1; b=2", "b=9; a=1", "b=9", "keep"},
        ResponseCase{
            "deleted", {"Set-Cookie: a=deleted; path=/"}, "a=1; b=2", "b=2", "a=deleted", "keep"},
        // Without a ";" the item is empty; a lower-case name is not seen.
        ResponseCase{"no semicolon", {"Set-Cookie: c=3"}, "x=1", "x=1", "", "keep"},
        ResponseCase{"lower-case name", {"set-cookie: c=3; path=/"}, "", "", "", "keep"},
        ResponseCase{"spaces go", {"Set-Cookie: s = x y ; path=/"}, "", "s=xy", "s=xy", "keep"},
        // Any line holding "Set-Cookie" adds an item, empty when it has no "Set-Cookie:".
        ResponseCase{"look-alike line",
                     {"Set-Cookie: a=1; path=/", "X-Set-Cookie-Note: z"},
                     "",
                     "a=1",
                     "a=1;",
                     "keep"},
        ResponseCase{"location", {"Location: /next"}, "", "", "", "/next"},
        ResponseCase{"content-location", {"Content-Location: /x"}, "", "", "", "/x"},
        ResponseCase{
            "last location wins", {"Location: /a", "Content-Location: /b"}, "", "", "", "/b"},
        ResponseCase{"lower-case location", {"location: /a"}, "", "", "", "keep"}));

// A header block of 4999 bytes fits with its NUL; one of 5000 does not, and
// then nothing of it is read, not even its cookies. The body is unaffected.
class RawHeaderCapacityTest : public PageFetchTest,
                              public ::testing::WithParamInterface<std::size_t> {};

TEST_P(RawHeaderCapacityTest, CapturesBlocksBelowFiveThousandBytes) {
    const std::size_t block_size = GetParam();
    const std::string bare =
        http_response("HTTP/1.1 200 OK", {"Set-Cookie: a=1; x", "X-Pad: "}, "full body");
    // The nine bytes taken off are the body "full body", so what remains is the header block's
    // size when the pad is empty.
    const std::size_t bare_block = bare.size() - 9;
    ASSERT_LT(bare_block, block_size);
    // Each pad byte lengthens the X-Pad value, and so the block, by one. For example, a bare block
    // of 80 bytes and a target of 4998 takes 4918 'p' bytes.
    const std::string pad(block_size - bare_block, 'p');
    const std::string response =
        http_response("HTTP/1.1 200 OK", {"Set-Cookie: a=1; x", "X-Pad: " + pad}, "full body");
    const std::string block = response.substr(0, response.size() - 9);
    ASSERT_EQ(block.size(), block_size);
    LoopbackServer server(Reply{response, Reply::Then::close, ""});
    Text raw_headers;
    Text new_cookies;
    PageFetch fetch{text_of(server.url("/"))};
    fetch.raw_headers = &raw_headers;
    fetch.new_cookies = &new_cookies;

    EXPECT_EQ(view_of(http_request(fetch)), "full body");
    // The block is captured only when it and a terminating NUL fit. With the 5000-byte capacity
    // the header comment gives, 4999 fits and 5000 does not.
    if (block_size + 1 <= kRawHeaderCapacity) {
        EXPECT_EQ(raw_headers, text_of(block));
        EXPECT_EQ(new_cookies, Text("a=1"));
    } else {
        // An oversized block leaves raw_headers as kRawHeaderCapacity spaces and yields no
        // cookies, though its Set-Cookie line precedes the padding.
        EXPECT_EQ(raw_headers, text_of(std::string(kRawHeaderCapacity, ' ')));
        EXPECT_EQ(new_cookies, Text(""));
    }
}

// The values sit on both sides of the limit: 4998 and 4999 are captured, while 5000, 5001 and
// 60000 are not.
INSTANTIATE_TEST_SUITE_P(Boundary, RawHeaderCapacityTest,
                         ::testing::Values(4998, 4999, 5000, 5001, 60000));

// A refused connection still completes the header text. Its Cookie line keeps the caller's spacing
// ("a = 1"), while the cookies argument comes back without spaces. new_cookies is cleared,
// location is untouched, and raw_headers becomes all spaces.
TEST_F(PageFetchTest, ClosedPortGivesEmptyBodyAndCompletedArguments) {
    const std::string url =
        "http://127.0.0.1:" + std::to_string(test::closed_loopback_port()) + "/x";
    Text header_lines;
    Text cookies("a = 1");
    Text new_cookies("stale");
    Text location("keep");
    Text raw_headers;
    PageFetch fetch{text_of(url)};
    fetch.header_lines = &header_lines;
    fetch.cookies = &cookies;
    fetch.new_cookies = &new_cookies;
    fetch.location = &location;
    fetch.raw_headers = &raw_headers;

    EXPECT_TRUE(http_request(fetch).empty());
    EXPECT_EQ(header_lines, text_of("Referer: " + url + kDefaultTail + "\r\nCookie: a = 1"));
    EXPECT_EQ(raw_headers, text_of(std::string(kRawHeaderCapacity, ' ')));
    EXPECT_EQ(new_cookies, Text(""));
    EXPECT_EQ(cookies, Text("a=1"));
    EXPECT_EQ(location, Text("keep"));
    // Fetching the same arguments again as text gives empty text.
    EXPECT_EQ(fetch_page_text(fetch), Text(""));
}

// When the exchange cannot open its handles nothing is sent and no argument
// changes: here because every exchange was cancelled, or the port cannot be.
TEST_F(PageFetchTest, UnopenedExchangeChangesNoArgument) {
    LoopbackServer server(ok_reply());
    struct Attempt {
        std::string url;
        bool cancelled;
    };
    for (const Attempt& attempt :
         {Attempt{server.url("/"), true}, Attempt{"http://127.0.0.1:70000/", false}}) {
        SCOPED_TRACE(attempt.url);
        Text header_lines("X: 1");
        Text cookies("a = 1");
        Text new_cookies("n");
        Text location("l");
        Text raw_headers("r");
        ByteBuffer payload_bytes;
        PageFetch fetch{text_of(attempt.url)};
        fetch.method = 1;
        fetch.payload_text = Text("p=1");
        fetch.header_lines = &header_lines;
        fetch.cookies = &cookies;
        fetch.new_cookies = &new_cookies;
        fetch.location = &location;
        fetch.raw_headers = &raw_headers;
        fetch.payload_bytes = &payload_bytes;
        // The switch is thrown before the call, so the exchange is cancelled before it opens. It
        // is rearmed straight after, so the next attempt and later tests can run.
        if (attempt.cancelled)
            cancel_all_exchanges();
        const ByteBuffer body = http_request(fetch);
        rearm_exchanges();

        EXPECT_TRUE(body.empty());
        EXPECT_EQ(header_lines, Text("X: 1"));
        EXPECT_EQ(cookies, Text("a = 1"));
        EXPECT_EQ(new_cookies, Text("n"));
        EXPECT_EQ(location, Text("l"));
        EXPECT_EQ(raw_headers, Text("r"));
        // Although the method is 1 and payload_text is given, nothing is copied into the payload
        // buffer when the exchange never opens.
        EXPECT_TRUE(payload_bytes.empty());
    }
    EXPECT_TRUE(server.requests().empty());
}

// A site that redirects /start to /final, setting a cookie on each answer.
Reply redirecting_site(const std::string& request) {
    // rfind with position 0 tests for a prefix. The trailing space keeps "/start" from matching
    // longer paths.
    if (request.rfind("GET /start ", 0) == 0) {
        return Reply{http_response("HTTP/1.1 302 Found",
                                   {"Location: /final", "Set-Cookie: r=1; path=/"}, "moved"),
                     Reply::Then::keep_alive, ""};
    }
    if (request.rfind("GET /final ", 0) == 0) {
        return ok_reply("final page", {"Set-Cookie: f=2; path=/"});
    }
    // Every other path, /loop included, redirects to /loop, which leads back here without end.
    return Reply{http_response("HTTP/1.1 302 Found", {"Location: /loop"}, ""),
                 Reply::Then::keep_alive, ""};
}

struct RedirectCase {
    const char* path;
    bool no_redirect;
    const char* body;
    const char* location;
    const char* status_line;  // the first line of raw_headers; "" for none
    const char* new_cookies;
    // How many requests the server received, redirected ones included.
    std::size_t requests;
};

void PrintTo(const RedirectCase& c, std::ostream* os) {
    *os << c.path << (c.no_redirect ? " not followed" : " followed");
}

class RedirectTest : public PageFetchTest, public ::testing::WithParamInterface<RedirectCase> {};

TEST_P(RedirectTest, DeliversTheRightResponse) {
    const RedirectCase& c = GetParam();
    LoopbackServer server(redirecting_site);
    Text location("keep");
    Text raw_headers;
    Text new_cookies;
    PageFetch fetch{text_of(server.url(c.path))};
    fetch.no_redirect = c.no_redirect;
    fetch.location = &location;
    fetch.raw_headers = &raw_headers;
    fetch.new_cookies = &new_cookies;

    EXPECT_EQ(view_of(http_request(fetch)), c.body);
    EXPECT_EQ(location, Text(c.location));
    EXPECT_EQ(text_split(raw_headers, "\r\n").at(1), Text(c.status_line));
    EXPECT_EQ(new_cookies, Text(c.new_cookies));
    EXPECT_EQ(server.requests().size(), c.requests);
}

// A followed redirect returns only the last response's body and cookies and leaves location alone.
// An unfollowed one returns the 302 response as it is. The loop row expects 11 requests, the first
// plus ten redirects.
INSTANTIATE_TEST_SUITE_P(Table, RedirectTest,
                         ::testing::Values(RedirectCase{"/start", false, "final page", "keep",
                                                        "HTTP/1.1 200 OK", "f=2", 2},
                                           RedirectCase{"/start", true, "moved", "/final",
                                                        "HTTP/1.1 302 Found", "r=1", 1},
                                           // A loop ends after ten redirects, with no body.
                                           RedirectCase{"/loop", false, "", "/loop",
                                                        "HTTP/1.1 302 Found", "", 11}));

// The caller's header lines are sent again on the redirected request. The Referer there is still
// the first URL, not the /start response's.
TEST_F(PageFetchTest, FollowedRedirectKeepsTheHeaderLines) {
    LoopbackServer server(redirecting_site);
    const std::string url = server.url("/start");
    Text header_lines("X-A: 1");
    PageFetch fetch{text_of(url)};
    fetch.header_lines = &header_lines;
    EXPECT_EQ(view_of(http_request(fetch)), "final page");
    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1], wire_request("GET /final HTTP/1.1", host_of(server), kDefaultAgentLine,
                                        "X-A: 1\r\nReferer: " + url + kDefaultTail));
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // Overwrites any existing value. The destructor then removes the variable rather than
    // restoring an earlier value.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() { ::unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do here.
    const char* name_;
};

// The NO_PROXY variables ask that no host use a proxy, yet the request must reach the given proxy.
// There the request line carries the absolute URL and Host names the target. The .invalid host
// cannot resolve, so only the proxy can answer.
TEST_F(PageFetchTest, ProxyServesHttpUrlsWhateverTheEnvironmentSays) {
    LoopbackServer proxy(ok_reply("via proxy"));
    const ScopedEnv no_proxy("no_proxy", "*");
    const ScopedEnv upper_no_proxy("NO_PROXY", "*");
    const std::string url = "http://pelvaro.invalid/a/b?c=1";
    PageFetch fetch{text_of(url)};
    fetch.proxy = text_of("127.0.0.1:" + std::to_string(proxy.port()));

    EXPECT_EQ(view_of(http_request(fetch)), "via proxy");
    EXPECT_EQ(proxy.last_request(),
              wire_request("GET " + url + " HTTP/1.1", "pelvaro.invalid", kDefaultAgentLine,
                           "Referer: " + url + kDefaultTail));
}

// Both proxy variables point at a closed port, so the exchange would fail if it obeyed them.
// Reaching the server shows they were ignored.
TEST_F(PageFetchTest, WithoutProxyTheProxyEnvironmentIsIgnored) {
    LoopbackServer server(ok_reply("direct"));
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(test::closed_loopback_port());
    const ScopedEnv http_proxy("http_proxy", nowhere);
    const ScopedEnv all_proxy("ALL_PROXY", nowhere);
    EXPECT_EQ(view_of(http_request({text_of(server.url("/d"))})), "direct");
    EXPECT_EQ(server.last_request().rfind("GET /d HTTP/1.1\r\n", 0), 0u);
}

TEST_F(PageFetchTest, FetchPageTextConvertsUtf8AndForwardsTheArguments) {
    LoopbackServer server(ok_reply("\xE4\xB8\xAD-text", {"Set-Cookie: s=1; path=/"}));
    Text cookies("a=1");
    Text header_lines;
    PageFetch fetch{text_of(server.url("/"))};
    fetch.cookies = &cookies;
    fetch.header_lines = &header_lines;

    // The UTF-8 body is converted to the local code page; the three-byte sequence becomes the two
    // bytes expected here.
    EXPECT_EQ(fetch_page_text(fetch), Text("\xD6\xD0-text"));
    // The response's cookie comes first, ahead of the caller's own.
    EXPECT_EQ(cookies, Text("s=1; a=1"));
    // The needle "\r\nCookie: a=1" is 13 bytes long. If text_find counts positions from one, a
    // result of length minus 12 places the Cookie line at the very end.
    EXPECT_EQ(text_find(header_lines, "\r\nCookie: a=1"), header_lines.length() - 12);
}

// A URL is outside input; line breaks in it must not reach the wire as
// header lines of their own (through the request line or the Referer line).
TEST_F(PageFetchTest, LineBreaksInTheUrlSendNothing) {
    LoopbackServer server(ok_reply());
    // Covers CRLF, LF alone and CR alone. Each one must stop the exchange before anything is sent.
    for (const char* tail : {"/a\r\nX-Evil: 1", "/a\nX-Evil: 1", "/a b\rX-Evil: 1"}) {
        SCOPED_TRACE(tail);
        EXPECT_TRUE(http_request({text_of(server.url(tail))}).empty());
    }
    EXPECT_TRUE(server.requests().empty());
    // A count of zero shows the exchange did not even connect, so the check rejected the URL
    // beforehand.
    EXPECT_EQ(server.connections(), 0);
}

// A 200 response with an empty body still counts as one request and gives empty text.
TEST_F(PageFetchTest, EmptyBodyGivesEmptyText) {
    LoopbackServer server(ok_reply(""));
    EXPECT_EQ(fetch_page_text({text_of(server.url("/"))}), Text(""));
    EXPECT_EQ(server.requests().size(), 1u);
}

}  // namespace
}  // namespace pelvaro
