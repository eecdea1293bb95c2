// Exchanges whose host name takes long to look up: the cancel switch and the
// connect time-out must end them on time, however long the lookup goes on,
// and the exchanges after them must work. The lookup is the test executable's
// own (slow_lookup.h), so nothing leaves the machine.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>

#include "slow_lookup.h"
#include "support/loopback_server.h"
#include "support/text_print.h"
#include "web/http_control.h"
#include "web/page_fetch.h"

namespace pelvaro {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::http_response;
using test::LoopbackServer;
using test::Reply;

std::string slow_host_url(const LoopbackServer& server) {
    return "http://" + std::string(test::kSlowHost) + ":" + std::to_string(server.port()) + "/";
}

std::future<ByteBuffer> start_exchange(const std::string& url) {
    return std::async(std::launch::async,
                      [url] { return http_request({Text(std::string_view(url))}); });
}

// Waits for an exchange, failing the test instead of hanging when it has not
// ended after `guard`; the cancel switch then frees it.
ByteBuffer finish_exchange(std::future<ByteBuffer>& result, std::chrono::seconds guard = 30s) {
    if (result.wait_for(guard) != std::future_status::ready) {
        ADD_FAILURE() << "the exchange did not end";
        cancel_all_exchanges();
    }
    return result.get();
}

void wait_for_lookups_started(int count) {
    const auto give_up = Clock::now() + 30s;
    while (test::slow_lookups_started() < count && Clock::now() < give_up)
        std::this_thread::sleep_for(5ms);
    ASSERT_GE(test::slow_lookups_started(), count) << "libcurl did not use the test's lookup";
}

long long milliseconds_since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class SlowLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        http_global_init();
        test::set_slow_lookup_delay(0ms);
    }
    void TearDown() override {
        test::release_slow_lookups();
        set_connect_timeout_for_tests(kConnectTimeout);
        rearm_exchanges();
    }

    LoopbackServer server_{Reply{http_response("HTTP/1.1 200 OK", {}, "page"), Reply::Then::close}};
};

// The other cases rely on this: the slow host's lookup goes through the test's
// own getaddrinfo and leads to the loopback server.
TEST_F(SlowLookupTest, TheSlowHostLeadsToTheLoopbackServer) {
    const int before = test::slow_lookups_started();
    auto result = start_exchange(slow_host_url(server_));
    EXPECT_EQ(view_of(finish_exchange(result)), "page");
    EXPECT_EQ(test::slow_lookups_started(), before + 1);
    EXPECT_EQ(server_.requests().size(), 1u);
}

// Closing the program cancels every exchange; one still looking up its host
// must end as promptly as any other, and later exchanges must work, also
// while the abandoned lookup still runs.
TEST_F(SlowLookupTest, CancelEndsAnExchangeWhileItsHostIsLookedUp) {
    test::set_slow_lookup_delay(8s);
    const int before = test::slow_lookups_started();
    auto result = start_exchange(slow_host_url(server_));
    ASSERT_NO_FATAL_FAILURE(wait_for_lookups_started(before + 1));
    std::this_thread::sleep_for(200ms);
    const auto cancelled_at = Clock::now();
    cancel_all_exchanges();
    const ByteBuffer body = finish_exchange(result);
    const long long took = milliseconds_since(cancelled_at);
    std::printf("cancel during an 8 s lookup ended the exchange after %lld ms\n", took);
    EXPECT_LE(took, 1000) << "the exchange waited for its lookup";
    EXPECT_TRUE(body.empty());
    EXPECT_TRUE(server_.requests().empty());

    rearm_exchanges();
    EXPECT_EQ(view_of(http_request({Text(std::string_view(server_.url("/")))})), "page");
    test::set_slow_lookup_delay(0ms);
    auto again = start_exchange(slow_host_url(server_));
    EXPECT_EQ(view_of(finish_exchange(again)), "page");
}

// The connect time-out counts from the start of the exchange, the lookup
// included.
TEST_F(SlowLookupTest, ConnectTimeOutEndsAnExchangeWhoseLookupTakesLonger) {
    set_connect_timeout_for_tests(1s);
    test::set_slow_lookup_delay(5s);
    const int before = test::slow_lookups_started();
    Text raw_headers;
    const auto started_at = Clock::now();
    auto result = std::async(std::launch::async, [this, &raw_headers] {
        PageFetch fetch{Text(std::string_view(slow_host_url(server_)))};
        fetch.raw_headers = &raw_headers;
        return http_request(fetch);
    });
    const ByteBuffer body = finish_exchange(result);
    const long long took = milliseconds_since(started_at);
    std::printf("a 1 s connect time-out ended a 5 s lookup after %lld ms\n", took);
    EXPECT_EQ(test::slow_lookups_started(), before + 1);
    EXPECT_LE(took, 2000) << "the exchange waited for its lookup";
    EXPECT_TRUE(body.empty());
    EXPECT_EQ(raw_headers, Text(std::string(kRawHeaderCapacity, ' ')));
    EXPECT_TRUE(server_.requests().empty());

    set_connect_timeout_for_tests(kConnectTimeout);
    EXPECT_EQ(view_of(http_request({Text(std::string_view(server_.url("/")))})), "page");
}

}  // namespace
}  // namespace pelvaro
