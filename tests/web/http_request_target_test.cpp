// The request target a server receives for paths holding the odd bytes that a
// scraped folder identifier may bring into a listing address.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/loopback_server.h"
#include "web/http_control.h"
#include "web/page_fetch.h"

namespace pelvaro {
namespace {

struct TargetCase {
    const char* path;
    const char* target;  // as the request line carries it
};

void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.path; }

class HttpRequestTargetTest : public ::testing::TestWithParam<TargetCase> {};

std::string request_line(const std::string& request) {
    return request.substr(0, request.find("\r\n"));
}

TEST_P(HttpRequestTargetTest, ServerReceivesThePathItWasGiven) {
    http_global_init();
    const TargetCase& c = GetParam();
    test::LoopbackServer server(test::Reply{test::http_response("HTTP/1.1 200 OK", {}, "ok")});
    const Text body = fetch_page_text(PageFetch{Text(server.url(c.path))});
    EXPECT_EQ(body, Text("ok"));
    EXPECT_EQ(request_line(server.last_request()), std::string("GET ") + c.target + " HTTP/1.1");
}

INSTANTIATE_TEST_SUITE_P(
    Table, HttpRequestTargetTest,
    ::testing::Values(
        // A space would make libcurl refuse the URL and send nothing at all.
        TargetCase{"/space.php?username=a&folder_id=1 2&pg=1",
                   "/space.php?username=a&folder_id=1%202&pg=1"},
        // A "#" would start a fragment and the page number after it would be lost.
        TargetCase{"/space.php?folder_id=a#b&pg=2", "/space.php?folder_id=a%23b&pg=2"},
        TargetCase{"/x# #", "/x%23%20%23"},
        // Every other byte goes as it is.
        TargetCase{"/space.php?folder_id=a\"b&pg=1", "/space.php?folder_id=a\"b&pg=1"},
        TargetCase{"/p?q=%zz%20", "/p?q=%zz%20"}, TargetCase{"/p?id=\xD6\xD0", "/p?id=\xD6\xD0"},
        TargetCase{"/p?id=a\\b{c}|^`<>", "/p?id=a\\b{c}|^`<>"},
        TargetCase{"/a/../b/./c", "/a/../b/./c"}));

}  // namespace
}  // namespace pelvaro
