// One page fetch over loopback against a bare libcurl transfer of the same
// URL, side by side: what the exchange's own layer costs.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <string>

#include "support/loopback_server.h"
#include "web/codepage.h"
#include "web/http_control.h"
#include "web/page_fetch.h"

namespace pelvaro {
namespace {

// A 100 KB UTF-8 page: markup with Chinese text in it, as the site sends.
std::string hundred_kilobyte_page() {
    // The loop appends rows until the text reaches 100 * 1024 bytes, and each row carries the
    // page's current size, so no two rows are alike; the last row overshoots, and the substr below
    // trims the page to exactly 100 * 1024 bytes.
    std::string page = "<html><body><table>";
    while (page.size() < 100 * 1024) {
        page += "<tr><td>\xE6\x96\x87\xE4\xBB\xB6\xE5\x90\x8D\xE7\xA7\xB0 file-" +
                std::to_string(page.size()) + ".zip</td><td>1.5 MB</td></tr>\n";
    }
    return page.substr(0, 100 * 1024);
}

// The function-local static starts the server on first use and keeps it for the whole process, so
// every benchmark here fetches the same reply from one server.
test::LoopbackServer& page_server() {
    static test::LoopbackServer server(test::Reply{
        test::http_response("HTTP/1.1 200 OK", {"Content-Type: text/html; charset=utf-8"},
                            hundred_kilobyte_page()),
        test::Reply::Then::close});
    return server;
}

void BM_FetchPageText(benchmark::State& state) {
    // Each benchmark initialises libcurl itself, before its timed loop, because a filter may run
    // any one of them alone.
    http_global_init();
    // The URL is built once outside the loop, so only the fetch is timed.
    const Text url(std::string_view(page_server().url("/page.html")));
    for (auto _ : state) {
        Text page = fetch_page_text({url});
        // SkipWithError marks the run as failed but does not leave the loop.
        if (page.empty())
            state.SkipWithError("empty page");
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_FetchPageText)->Unit(benchmark::kMicrosecond);

// The exchange without the code-page conversion.
void BM_HttpRequest(benchmark::State& state) {
    http_global_init();
    const Text url(std::string_view(page_server().url("/page.html")));
    for (auto _ : state) {
        ByteBuffer body = http_request({url});
        if (body.empty())
            state.SkipWithError("empty body");
        benchmark::DoNotOptimize(body);
    }
}
BENCHMARK(BM_HttpRequest)->Unit(benchmark::kMicrosecond);

// The conversion fetch_page_text adds to the exchange, alone.
void BM_Utf8ToLocalOfThePage(benchmark::State& state) {
    // The page bytes are made once, so only the conversion is timed.
    const ByteBuffer page = bytes_of(hundred_kilobyte_page());
    for (auto _ : state) {
        benchmark::DoNotOptimize(utf8_to_local(page));
    }
}
BENCHMARK(BM_Utf8ToLocalOfThePage)->Unit(benchmark::kMicrosecond);

// libcurl write callback: it appends size * count bytes to the std::string passed as WRITEDATA,
// and returns that count to tell libcurl every byte was taken.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

void BM_BareCurlEasyTransfer(benchmark::State& state) {
    http_global_init();
    const std::string url = page_server().url("/page.html");
    for (auto _ : state) {
        std::string body;
        // A new easy handle each iteration, so handle setup and cleanup are inside the measured
        // time.
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // An empty proxy string makes libcurl ignore proxy environment variables and connect
        // straight to loopback.
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &collect);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
        // The handle is still cleaned up after a failure, so a failed iteration does not leak it.
        if (curl_easy_perform(easy) != CURLE_OK || body.empty())
            state.SkipWithError("failed");
        curl_easy_cleanup(easy);
        benchmark::DoNotOptimize(body);
    }
}
BENCHMARK(BM_BareCurlEasyTransfer)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pelvaro
