/*
 * Tests the three-level HTTP layer (session, connection, request) and the HeaderBlock collector.
 * An exchange opens a session with an agent, then a connection to a port, then a request on that
 * connection. The request must be sent before read or query_raw_headers give anything. read hands
 * out at most the asked bytes and then 0, and query_raw_headers copies the final response's header
 * block only if it fits with its NUL. HeaderBlock is fed one line at a time and keeps the last
 * complete block, with CR LF line ends.
 */
#include "web/http_layer.h"

#include <gtest/gtest.h>

#include <string>

#include "support/loopback_server.h"
#include "web/header_block.h"
#include "web/http_control.h"

namespace pelvaro {
namespace {

using test::http_response;
using test::LoopbackServer;
using test::Reply;

constexpr std::uint32_t kPlainFlags =
    kRequestReload | kRequestNeedFile | kRequestNoCookies | kRequestIgnoreRedirectToHttps;

// The three handles of one exchange against a loopback server's "/".
struct OpenExchange {
    std::unique_ptr<HttpSession> session;
    std::unique_ptr<HttpConnection> connection;
    std::unique_ptr<HttpRequest> request;

    // Each open uses the handle made just before it, so the order is fixed. http_global_init comes
    // first.
    OpenExchange(const LoopbackServer& server, const Text& agent = "agent") {
        http_global_init();
        session = HttpSession::open(agent, std::nullopt);
        connection = HttpConnection::open(*session, "127.0.0.1", server.port());
        request = HttpRequest::open(*connection, "GET", "/", "HTTP/1.1", kPlainFlags);
    }
};

TEST(HttpRequestTest, ReadsGiveAtMostTheAskedBytesThenZero) {
    // A 5000-byte body whose first and last bytes differ from the rest, so truncation at either
    // end shows. It is read in pieces of at most 1024 bytes until read returns 0, and read stays
    // at 0 after that.
    std::string body(5000, 'b');
    body[0] = 'a';
    body[4999] = 'z';
    LoopbackServer server(Reply{http_response("HTTP/1.1 200 OK", {}, body), Reply::Then::close});
    OpenExchange exchange(server);
    ASSERT_TRUE(exchange.request);
    exchange.request->send("Accept: */*", nullptr);

    std::string received;
    std::uint8_t piece[1024];
    for (std::size_t count; (count = exchange.request->read(piece, sizeof piece)) != 0;) {
        ASSERT_LE(count, sizeof piece);
        received.append(reinterpret_cast<const char*>(piece), count);
    }
    EXPECT_EQ(received, body);
    EXPECT_EQ(exchange.request->read(piece, sizeof piece), 0u);
}

// Opening the three handles sends nothing. Before send, read gives 0, query_raw_headers fails
// without touching the buffer, and the server has seen no request.
TEST(HttpRequestTest, NothingIsReadBeforeTheRequestIsSent) {
    LoopbackServer server(Reply{http_response("HTTP/1.1 200 OK", {}, "x"), Reply::Then::close});
    OpenExchange exchange(server);
    std::uint8_t piece[16];
    EXPECT_EQ(exchange.request->read(piece, sizeof piece), 0u);
    char buffer[8] = "unused";
    EXPECT_FALSE(exchange.request->query_raw_headers(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "unused");
    EXPECT_TRUE(server.requests().empty());
}

TEST(HttpRequestTest, HeaderBlockIsWrittenOnlyWhenItFitsWithItsNul) {
    // The response uses bare LF line ends, and the captured block has CR LF. A buffer exactly the
    // block's length is refused and left untouched, while one more byte gets the block plus its
    // NUL.
    const std::string response = "HTTP/1.1 200 OK\nX-Bare: lf\nContent-Length: 2\n\nok";
    const std::string block = "HTTP/1.1 200 OK\r\nX-Bare: lf\r\nContent-Length: 2\r\n\r\n";
    LoopbackServer server(Reply{response, Reply::Then::close});
    OpenExchange exchange(server);
    exchange.request->send("", nullptr);
    std::uint8_t piece[1024];
    while (exchange.request->read(piece, sizeof piece) != 0) {
    }
    std::string buffer(block.size(), '#');
    EXPECT_FALSE(exchange.request->query_raw_headers(buffer.data(), buffer.size()));
    EXPECT_EQ(buffer, std::string(block.size(), '#'));
    buffer.assign(block.size() + 1, '#');
    EXPECT_TRUE(exchange.request->query_raw_headers(buffer.data(), buffer.size()));
    EXPECT_EQ(buffer, block + '\0');
}

TEST(HttpRequestTest, InterimResponseGivesWayToTheFinalOne) {
    // The headers of the 100 Continue response are not kept, and read yields only the final body.
    LoopbackServer server(Reply{"HTTP/1.1 100 Continue\r\nX-Interim: 1\r\n\r\n" +
                                    http_response("HTTP/1.1 200 OK", {}, "final"),
                                Reply::Then::close});
    OpenExchange exchange(server);
    exchange.request->send("", nullptr);
    std::uint8_t piece[1024];
    const std::size_t count = exchange.request->read(piece, sizeof piece);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(piece), count), "final");
    char buffer[200];
    ASSERT_TRUE(exchange.request->query_raw_headers(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n");
}

// An agent is a header value: line breaks in it must not start new lines.
TEST(HttpSessionTest, AgentStaysOnOneLine) {
    LoopbackServer server(Reply{http_response("HTTP/1.1 200 OK", {}, ""), Reply::Then::close});
    OpenExchange exchange(server, "tool/1\r\nX-Injected: 1");
    exchange.request->send("", nullptr);
    std::uint8_t piece[16];
    while (exchange.request->read(piece, sizeof piece) != 0) {
    }
    // Everything in the agent from the line break on is dropped, so no extra header line reaches
    // the server.
    EXPECT_EQ(server.last_request(),
              "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                  "\r\nUser-Agent: tool/1\r\n\r\n");
}

TEST(HttpConnectionTest, PortsOutsideTheTcpRangeCannotBeOpened) {
    http_global_init();
    const auto session = HttpSession::open("agent", std::nullopt);
    ASSERT_TRUE(session);
    // Accepted ports run from 0 through 65535. The host "h" is evidently not looked up at open
    // time, since opening it succeeds.
    for (int port : {-1, 65536, 70000})
        EXPECT_FALSE(HttpConnection::open(*session, "h", port));
    for (int port : {0, 1, 80, 65535})
        EXPECT_TRUE(HttpConnection::open(*session, "h", port));
}

// Header lines arrive one at a time; the block of the last complete response
// is kept, with CR LF line ends.
struct BlockCase {
    const char* name;
    std::vector<std::string> lines;
    std::size_t limit;
    bool complete;
    bool too_long;
    const char* text;
};

void PrintTo(const BlockCase& c, std::ostream* os) {
    *os << c.name;
}

class HeaderBlockTest : public ::testing::TestWithParam<BlockCase> {};

TEST_P(HeaderBlockTest, KeepsTheLastCompleteBlock) {
    const BlockCase& c = GetParam();
    HeaderBlock block(c.limit);
    for (const std::string& line : c.lines)
        block.add_line(line);
    EXPECT_EQ(block.complete(), c.complete);
    EXPECT_EQ(block.too_long(), c.too_long);
    EXPECT_EQ(block.text(), c.text);
}

// "exactly the limit": 17 + 6 + 2 = 25 bytes fit a limit of 25, and a limit of 24 sets too_long
// and keeps nothing. An overlong block is forgotten once a later block completes within the limit.
// A final block that breaks off leaves no text, even after a complete earlier one. Lines after a
// complete block are ignored as trailers.
INSTANTIATE_TEST_SUITE_P(
    Table, HeaderBlockTest,
    ::testing::Values(
        BlockCase{"one block",
                  {"HTTP/1.1 200 OK\r\n", "A: 1\r\n", "\r\n"},
                  100,
                  true,
                  false,
                  "HTTP/1.1 200 OK\r\nA: 1\r\n\r\n"},
        BlockCase{"bare line feeds",
                  {"HTTP/1.0 200 OK\n", "A: 1\n", "\n"},
                  100,
                  true,
                  false,
                  "HTTP/1.0 200 OK\r\nA: 1\r\n\r\n"},
        BlockCase{"unfinished", {"HTTP/1.1 200 OK\r\n", "A: 1\r\n"}, 100, false, false, ""},
        BlockCase{
            "redirect then final",
            {"HTTP/1.1 302 Found\r\n", "Location: /x\r\n", "\r\n", "HTTP/1.1 200 OK\r\n", "\r\n"},
            100,
            true,
            false,
            "HTTP/1.1 200 OK\r\n\r\n"},
        BlockCase{"final breaks off",
                  {"HTTP/1.1 302 Found\r\n", "\r\n", "HTTP/1.1 200 OK\r\n", "B: 2\r\n"},
                  100,
                  false,
                  false,
                  ""},
        BlockCase{"trailers ignored",
                  {"HTTP/1.1 200 OK\r\n", "\r\n", "Trailer-A: 1\r\n", "\r\n"},
                  100,
                  true,
                  false,
                  "HTTP/1.1 200 OK\r\n\r\n"},
        BlockCase{"exactly the limit",
                  {"HTTP/1.1 200 OK\r\n", "A: 1\r\n", "\r\n"},
                  25,
                  true,
                  false,
                  "HTTP/1.1 200 OK\r\nA: 1\r\n\r\n"},
        BlockCase{"one byte over", {"HTTP/1.1 200 OK\r\n", "A: 1\r\n", "\r\n"}, 24, true, true, ""},
        BlockCase{"too long, then a short final",
                  {"HTTP/1.1 302 Found\r\n", "X: " + std::string(200, 'x') + "\r\n", "\r\n",
                   "HTTP/1.1 200 OK\r\n", "\r\n"},
                  100,
                  true,
                  false,
                  "HTTP/1.1 200 OK\r\n\r\n"}));

}  // namespace
}  // namespace pelvaro
