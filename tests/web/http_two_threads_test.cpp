// The HTTP layer and the code-page conversions used on two threads at once,
// as the UI thread and a listing worker use them. Run under
// ThreadSanitizer by tools/tsan.sh; in the other builds it checks that each
// thread gets its own page back intact.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "support/loopback_server.h"
#include "web/codepage.h"
#include "web/http_control.h"
#include "web/page_fetch.h"
#include "web/text_extract.h"
#include "web/text_ops.h"

namespace pelvaro {
namespace {

// A page naming its path in Chinese and ASCII, so that each thread can tell
// its own page from the other's after conversion.
std::string page_for(const std::string& path) {
    std::string body = "<html><body><p>页面 " + path + "</p>\n";
    for (int i = 0; i < 40; ++i) {
        body += "<a href=\"" + path + "-" + std::to_string(i) + "\">文件" + std::to_string(i) +
                "</a>\n";
    }
    return body + "</body></html>\n";
}

std::string request_path(const std::string& request) {
    const std::size_t start = request.find(' ') + 1;
    return request.substr(start, request.find(' ', start) - start);
}

// Fetches its own pages again and again and reads their links.
int fetch_and_read(const test::LoopbackServer& server, const std::string& name, int rounds) {
    int good = 0;
    for (int round = 0; round < rounds; ++round) {
        const std::string path = "/" + name + std::to_string(round);
        const Text page = fetch_page_text(PageFetch{Text(server.url(path))});
        const bool own = text_find(page, utf8_to_local("页面 " + path)) != -1;
        const Text last_link = text_between(page, Text(path + "-39\">"), Text("</a>"));
        if (own && count_occurrences(page, Text("<a href=")) == 40 &&
            last_link == utf8_to_local("文件39")) {
            ++good;
        }
    }
    return good;
}

TEST(HttpTwoThreadsTest, EachThreadGetsItsOwnPagesWhole) {
    http_global_init();
    test::LoopbackServer server([](const std::string& request) {
        return test::Reply{test::http_response("HTTP/1.1 200 OK",
                                               {"Content-Type: text/html; charset=utf-8"},
                                               page_for(request_path(request)))};
    });
    constexpr int kRounds = 25;
    auto worker =
        std::async(std::launch::async, [&] { return fetch_and_read(server, "w", kRounds); });
    const int ui_good = fetch_and_read(server, "u", kRounds);
    ASSERT_EQ(worker.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(ui_good, kRounds);
    EXPECT_EQ(worker.get(), kRounds);
}

TEST(HttpTwoThreadsTest, CancelEndsStalledExchangesOnBothThreads) {
    http_global_init();
    test::LoopbackServer server(test::Reply{
        "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\npartial", test::Reply::Then::stall});
    std::atomic<int> ended{0};
    auto fetch = [&] {
        const Text page = fetch_page_text(PageFetch{Text(server.url("/stall"))});
        ++ended;
        return page;
    };
    auto first = std::async(std::launch::async, fetch);
    auto second = std::async(std::launch::async, fetch);
    // Cancel once both requests are in and their first bytes have come back.
    for (int i = 0; i < 1000 && server.requests().size() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cancel_all_exchanges();
    EXPECT_EQ(first.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(second.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // The body read before the switch, if its first bytes were in by then.
    for (const Text& page : {first.get(), second.get()}) {
        EXPECT_TRUE(page == Text("partial") || page.empty()) << page.bytes();
    }
    EXPECT_EQ(ended.load(), 2);
    rearm_exchanges();
}

}  // namespace
}  // namespace pelvaro
