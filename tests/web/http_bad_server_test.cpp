/*
 * Runs the page fetcher against loopback servers that misbehave and checks the body, the raw
 * header block and the new-cookie text that come back. The servers close, reset, stall, trickle,
 * stream forever, send non-HTTP bytes or send oversized headers. Most exchanges go through
 * exchange_with_guard, which runs one fetch on its own thread and, if it overruns, records a
 * failure and pulls the cancel switch. rearm_exchanges follows every guarded exchange before the
 * next one starts. The fixture restores the stall time-out and the exchange deadline after each
 * test, because several tests shorten them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "support/loopback_server.h"
#include "support/text_print.h"
#include "web/http_control.h"
#include "web/page_fetch.h"

namespace pelvaro {
namespace {

using namespace std::chrono_literals;
using test::http_response;
using test::LoopbackServer;
using test::Reply;

// What raw_headers holds after a fetch that captured no header block: a text of kRawHeaderCapacity
// spaces.
const Text kNoHeaderBlock(std::string(kRawHeaderCapacity, ' '));

struct Outcome {
    ByteBuffer body;
    Text raw_headers;
    Text new_cookies;
};

// Runs one exchange against the server's "/" and fails the test, instead of
// hanging, when it has not ended after `guard`; the cancel switch then frees it.
Outcome exchange_with_guard(const LoopbackServer& server, std::chrono::seconds guard = 30s) {
    auto result = std::async(std::launch::async, [&server] {
        Outcome outcome;
        // Seeded with "stale" so that a test can see the fetch overwrote it, for example with an
        // empty text when no header block arrived.
        outcome.new_cookies = "stale";
        PageFetch fetch{Text(std::string_view(server.url("/")))};
        fetch.raw_headers = &outcome.raw_headers;
        fetch.new_cookies = &outcome.new_cookies;
        outcome.body = http_request(fetch);
        return outcome;
    });
    // Without the cancel, get() below would block for as long as the fetch hangs.
    if (result.wait_for(guard) != std::future_status::ready) {
        ADD_FAILURE() << "the exchange did not end";
        cancel_all_exchanges();
    }
    Outcome outcome = result.get();
    // Called on every path, cancelled or not, so that the next exchange starts with the switch
    // rearmed.
    rearm_exchanges();
    return outcome;
}

// A body of `size` bytes that is not one byte repeated, so that lost or
// reordered pieces show.
std::string patterned(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 1024) & 0xFF);
    return bytes;
}

class BadServerTest : public ::testing::Test {
protected:
    void SetUp() override { http_global_init(); }
    void TearDown() override {
        // Tests below shorten these limits, and they would otherwise leak into later tests.
        set_stall_timeout_for_tests(kDefaultStallTimeout);
        set_exchange_deadline_for_tests(kDefaultExchangeDeadline);
    }
};

// The header promises 100 bytes but fewer arrive before the close. The partial body is kept, and
// the header block is captured exactly as sent.
TEST_F(BadServerTest, ClosedMidBodyKeepsTheBytesRead) {
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n";
    LoopbackServer server(
        Reply{head + "forty bytes of a body that stops early..", Reply::Then::close});
    const Outcome outcome = exchange_with_guard(server);
    EXPECT_EQ(view_of(outcome.body), "forty bytes of a body that stops early..");
    EXPECT_EQ(outcome.raw_headers, Text(std::string_view(head)));
}

TEST_F(BadServerTest, ResetBeforeAnyHeaderGivesNothing) {
    LoopbackServer server(Reply{"", Reply::Then::reset});
    const Outcome outcome = exchange_with_guard(server);
    EXPECT_TRUE(outcome.body.empty());
    EXPECT_EQ(outcome.raw_headers, kNoHeaderBlock);
    EXPECT_EQ(outcome.new_cookies, Text(""));
}

// A Set-Cookie line arrived, but the block never ended, so neither a header block nor any cookie
// is reported.
TEST_F(BadServerTest, ResetInsideTheHeaderBlockLeavesNoBlock) {
    LoopbackServer server(
        Reply{"HTTP/1.1 200 OK\r\nSet-Cookie: a=1; x\r\nX-Half", Reply::Then::reset});
    const Outcome outcome = exchange_with_guard(server);
    EXPECT_TRUE(outcome.body.empty());
    EXPECT_EQ(outcome.raw_headers, kNoHeaderBlock);
    EXPECT_EQ(outcome.new_cookies, Text(""));
}

// Header blocks far past the capacity are not captured; libcurl itself
// refuses blocks beyond a few hundred kilobytes, and then no body comes.
TEST_F(BadServerTest, HugeHeaderBlocksAreNotCaptured) {
    for (const std::size_t size : {std::size_t{100} << 10, std::size_t{1} << 20}) {
        SCOPED_TRACE(size);
        std::vector<std::string> headers{"Set-Cookie: a=1; x"};
        // Each filler line is about 1000 bytes (its name, 980 'f' and a line end), so the loop
        // adds roughly size/1000 lines after the cookie line.
        for (std::size_t total = 0; total < size; total += 1000) {
            headers.push_back("X-Filler-" + std::to_string(total) + ": " + std::string(980, 'f'));
        }
        LoopbackServer server(
            Reply{http_response("HTTP/1.1 200 OK", headers, "body"), Reply::Then::close});
        const Outcome outcome = exchange_with_guard(server);
        EXPECT_EQ(outcome.raw_headers, kNoHeaderBlock);
        EXPECT_EQ(outcome.new_cookies, Text(""));
        // Only the 100 KiB case is expected to deliver its body.
        if (size < (std::size_t{300} << 10)) {
            EXPECT_EQ(view_of(outcome.body), "body");
        }
    }
}

TEST_F(BadServerTest, EndlessBodyEndsAtTheLimit) {
    LoopbackServer server(
        Reply{"HTTP/1.1 200 OK\r\n\r\n", Reply::Then::stream_forever, patterned(65536)});
    // The longer guard allows for streaming a full kBodyLimit of data.
    const Outcome outcome = exchange_with_guard(server, 120s);
    ASSERT_EQ(outcome.body.size(), kBodyLimit);
    const std::string piece = patterned(65536);
    // The tail must be an intact copy of the piece, which shows that nothing near the cut was lost
    // or reordered.
    EXPECT_EQ(view_of(outcome.body).substr(kBodyLimit - 65536), piece);
    EXPECT_EQ(outcome.raw_headers, Text("HTTP/1.1 200 OK\r\n\r\n"));
}

TEST_F(BadServerTest, SilentServerEndsAfterTheStallTimeout) {
    // Each case sends its bytes and then falls silent, so the fetch ends only through the 2 s
    // stall time-out. The body read before the silence is what comes back.
    set_stall_timeout_for_tests(2s);
    struct Case {
        const char* name;
        std::string bytes;
        const char* body;
    };
    for (const Case& c :
         {Case{"after part of the body", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nten bytes.",
               "ten bytes."},
          Case{"after the headers", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n", ""},
          Case{"before anything", "", ""}}) {
        SCOPED_TRACE(c.name);
        LoopbackServer server(Reply{c.bytes, Reply::Then::stall});
        const Outcome outcome = exchange_with_guard(server);
        EXPECT_EQ(view_of(outcome.body), c.body);
    }
}

// A server that sends a byte every 200 ms never trips the stall time-out. The
// deadline ends the exchange about when it falls due, and a response it cut
// off counts as a failed fetch: nothing of it is returned. A slow response
// that ends before the deadline is kept whole.
TEST_F(BadServerTest, TricklingServerEndsAtTheDeadlineWithAnEmptyBody) {
    struct Case {
        const char* name;
        std::string head;
        std::string trickled;
        std::chrono::milliseconds deadline;
        const char* body;
    };
    const std::string long_body = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";
    for (const Case& c :
         {Case{"in the body", long_body + "first bytes", "x", 1500ms, ""},
          Case{"in the header block", "HTTP/1.1 200 OK\r\nX-Slow: ", "y", 1500ms, ""},
          Case{"in chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", "1\r\nz\r\n",
               1500ms, ""},
          Case{"ending before the deadline", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n",
               "slow.", 4000ms, "slow."}}) {
        SCOPED_TRACE(c.name);
        set_exchange_deadline_for_tests(c.deadline);
        LoopbackServer server(Reply{c.head, Reply::Then::trickle, c.trickled});
        const auto started = std::chrono::steady_clock::now();
        const Outcome outcome = exchange_with_guard(server);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - started);
        // One second of slack past the deadline for the exchange to wind down.
        EXPECT_LE(took.count(), (c.deadline + 1s).count());
        EXPECT_EQ(view_of(outcome.body), c.body);
    }
    // The same trickling reply through fetch_page_text, which must likewise yield an empty text.
    set_exchange_deadline_for_tests(1500ms);
    LoopbackServer server(Reply{long_body + "first bytes", Reply::Then::trickle, "x"});
    auto text = std::async(std::launch::async, [&server] {
        return fetch_page_text({Text(std::string_view(server.url("/")))});
    });
    if (text.wait_for(30s) != std::future_status::ready) {
        ADD_FAILURE() << "the exchange did not end";
        cancel_all_exchanges();
    }
    EXPECT_EQ(text.get(), Text(""));
    rearm_exchanges();
}

TEST_F(BadServerTest, BrokenChunkedEncodingKeepsTheGoodChunks) {
    LoopbackServer server(Reply{
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\nZZ\r\nnot a chunk\r\n",
        Reply::Then::stall});
    const Outcome outcome = exchange_with_guard(server);
    EXPECT_EQ(view_of(outcome.body), "hello");
}

TEST_F(BadServerTest, ChunkTrailersStayOutOfTheHeaderBlock) {
    LoopbackServer server(
        Reply{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\nSet-Cookie: "
              "t=1; x\r\n\r\n",
              Reply::Then::close});
    const Outcome outcome = exchange_with_guard(server);
    EXPECT_EQ(view_of(outcome.body), "ok");
    EXPECT_EQ(outcome.raw_headers, Text("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"));
    EXPECT_EQ(outcome.new_cookies, Text(""));
}

TEST_F(BadServerTest, ReplyThatIsNotHttpGivesNothing) {
    // Replies with no valid status line, including one whose status code is not numeric, give
    // neither a body nor a header block.
    for (const char* reply : {"SSH-2.0-OpenSSH_9.2\r\n", "<html>no status line</html>",
                              "HTTP/1.1 abc\r\n\r\nbody", "\x16\x03\x01\x02\x00"}) {
        SCOPED_TRACE(reply);
        LoopbackServer server(Reply{reply, Reply::Then::close});
        const Outcome outcome = exchange_with_guard(server);
        EXPECT_TRUE(outcome.body.empty());
        EXPECT_EQ(outcome.raw_headers, kNoHeaderBlock);
    }
}

TEST_F(BadServerTest, TenMegabyteBodyArrivesWhole) {
    const std::string body = patterned(10 << 20);
    LoopbackServer server(Reply{http_response("HTTP/1.1 200 OK", {}, body), Reply::Then::close});
    const Outcome outcome = exchange_with_guard(server);
    // The comparison is made with EXPECT_TRUE so that a failure does not print megabytes, and the
    // size check then reports the lengths.
    EXPECT_TRUE(view_of(outcome.body) == body);
    EXPECT_EQ(outcome.body.size(), body.size());
}

TEST_F(BadServerTest, CancelSwitchEndsAStalledExchange) {
    LoopbackServer server(
        Reply{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nsome", Reply::Then::stall});
    auto result = std::async(std::launch::async, [&server] {
        return http_request({Text(std::string_view(server.url("/")))});
    });
    // The cancel must come after the request reached the server, so that it hits an exchange that
    // has really started.
    while (server.requests().empty())
        std::this_thread::sleep_for(10ms);
    cancel_all_exchanges();
    ASSERT_EQ(result.wait_for(10s), std::future_status::ready)
        << "the cancel switch did not end it";
    // The switch may come before the reply's bytes were read; what was read is kept.
    const ByteBuffer body = result.get();
    EXPECT_TRUE(view_of(body) == "some" || body.empty()) << view_of(body);
    rearm_exchanges();
    // After rearming, a new exchange must work again.
    LoopbackServer after(Reply{http_response("HTTP/1.1 200 OK", {}, "again"), Reply::Then::close});
    EXPECT_EQ(view_of(http_request({Text(std::string_view(after.url("/")))})), "again");
}

// An https URL speaks TLS from the first byte, even to a server that does
// not; with no TLS reply the exchange ends after the stall time-out. A given
// proxy serves http only, so it sees nothing of an https request.
TEST_F(BadServerTest, HttpsUrlNeverSendsPlainText) {
    set_stall_timeout_for_tests(2s);
    LoopbackServer server(Reply{http_response("HTTP/1.1 200 OK", {}, "plain"), Reply::Then::close});
    LoopbackServer proxy(Reply{http_response("HTTP/1.1 200 OK", {}, "proxy"), Reply::Then::close});
    for (const char* scheme : {"https://", "HTTPS://"}) {
        SCOPED_TRACE(scheme);
        Text raw_headers;
        PageFetch fetch{Text(std::string_view(scheme + server.url("/").substr(7)))};
        fetch.proxy = Text(std::string_view("127.0.0.1:" + std::to_string(proxy.port())));
        fetch.raw_headers = &raw_headers;
        auto result = std::async(std::launch::async, [&fetch] { return http_request(fetch); });
        ASSERT_EQ(result.wait_for(30s), std::future_status::ready);
        EXPECT_TRUE(result.get().empty());
        EXPECT_EQ(raw_headers, kNoHeaderBlock);
    }
    // One connection per scheme, but no request line was ever parsed, and the proxy was never
    // contacted.
    EXPECT_EQ(server.connections(), 2);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(proxy.connections(), 0);
}

// A redirect from http to https is followed: a second connection is made for
// it (which then finds no TLS and stalls).
TEST_F(BadServerTest, RedirectFromHttpToHttpsIsFollowed) {
    set_stall_timeout_for_tests(2s);
    std::atomic<int> port{0};
    // The handler runs on the server's thread and needs the port, which is known only once the
    // server exists, so the port is shared through an atomic.
    LoopbackServer server([&port](const std::string&) {
        const std::string target = "https://127.0.0.1:" + std::to_string(port) + "/secure";
        return Reply{http_response("HTTP/1.1 302 Found", {"Location: " + target}, ""),
                     Reply::Then::keep_alive};
    });
    port = server.port();
    const Outcome outcome = exchange_with_guard(server);
    EXPECT_TRUE(outcome.body.empty());
    // Only the first, plain request was parsed. The second connection is the redirect's https
    // attempt.
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.connections(), 2);
}

TEST_F(BadServerTest, ExchangesOnSeveralThreadsAtOnce) {
    LoopbackServer server(
        Reply{http_response("HTTP/1.1 200 OK", {}, patterned(300000)), Reply::Then::close});
    std::vector<std::future<ByteBuffer>> results;
    for (int i = 0; i < 4; ++i) {
        // Four concurrent fetches of a 300000-byte body must each receive it whole and in order.
        results.push_back(std::async(std::launch::async, [&server] {
            return http_request({Text(std::string_view(server.url("/")))});
        }));
    }
    for (auto& result : results) {
        ASSERT_EQ(result.wait_for(30s), std::future_status::ready);
        EXPECT_TRUE(view_of(result.get()) == patterned(300000));
    }
}

}  // namespace
}  // namespace pelvaro
