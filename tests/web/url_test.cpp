/*
 * Tests the URL splitters url_host, url_port and url_path against a table of well-formed and
 * malformed inputs, then against random texts. The table records current behaviour, including
 * oddities: the host is searched for from the URL's first byte, only "/" ends the host, and an
 * unknown scheme is not stripped. The random test checks rules that must hold for any input. Each
 * call leaves its argument unchanged.
 */
#include "web/url.h"

#include <gtest/gtest.h>

#include "support/text_print.h"
#include "web/text_ops.h"

#include <iterator>
#include <random>

namespace pelvaro {
namespace {

// host is url_host with both flags off, and host_with_port is the result with the port kept. port
// is the value url_port gives.
struct UrlCase {
    const char* url;
    const char* host;
    const char* host_with_port;
    int port;
    const char* path;
};

// Lets googletest print a case as its URL in failure messages and test names.
void PrintTo(const UrlCase& c, std::ostream* os) {
    PrintTo(Text(c.url), os);
}

class UrlSplitTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlSplitTest, GivesHostPortAndPath) {
    const UrlCase& c = GetParam();
    const Text url(c.url);
    EXPECT_EQ(url_host(url), Text(c.host));
    // The third argument keeps the ":port" part, and the second (last two labels only) is off.
    EXPECT_EQ(url_host(url, false, true), Text(c.host_with_port));
    EXPECT_EQ(url_port(url), c.port);
    EXPECT_EQ(url_path(url), Text(c.path));
    // The splitters take the URL by value or reference but must not alter it, so it is compared
    // with a fresh copy.
    EXPECT_EQ(url, Text(c.url)) << "the URL is not changed";
}

// Port rules shown here: the default is 80, or 443 after "https". A port that is not a number
// gives 0, as in "xyz" and an empty port. "80x" reads its leading number, 80. With two colons,
// "81:82" gives 82.
INSTANTIATE_TEST_SUITE_P(
    Table, UrlSplitTest,
    ::testing::Values(UrlCase{"a.b/c/d", "a.b", "a.b", 80, "/c/d"},
                      UrlCase{"a.b:8080", "a.b", "a.b:8080", 8080, "/"},
                      UrlCase{"https://a.b/p?q=1", "a.b", "a.b", 443, "/p?q=1"},
                      UrlCase{"http://a.b:8080/p", "a.b", "a.b:8080", 8080, "/p"},
                      UrlCase{"http://a.b", "a.b", "a.b", 80, "/"},
                      // Only "/" ends the host, so a query without a path stays in it.
                      UrlCase{"http://a.b?q=1", "a.b?q=1", "a.b?q=1", 80, "/"},
                      UrlCase{"http://a.b#f", "a.b#f", "a.b#f", 80, "/"},
                      UrlCase{"HTTP://A.B/C/D", "a.b", "a.b", 80, "/C/D"},
                      UrlCase{"HTTPS://A.B", "a.b", "a.b", 443, "/"},
                      // The host is sought from the first byte, so it may match in the scheme.
                      UrlCase{"http://h/x", "h", "h", 80, "//h/x"},
                      UrlCase{"https://s/x", "s", "s", 443, "//s/x"},
                      UrlCase{"a.b/?u=http://c.d/e", "c.d", "c.d", 80, "/e"},
                      UrlCase{"httpsa.b/p", "httpsa.b", "httpsa.b", 443, "/p"},
                      UrlCase{"http://a.b:xyz/", "a.b", "a.b:xyz", 0, "/"},
                      UrlCase{"http://a.b:/", "a.b", "a.b:", 0, "/"},
                      UrlCase{"http://a.b:80x/", "a.b", "a.b:80x", 80, "/"},
                      UrlCase{"http://a.b:81:82/", "a.b", "a.b:81:82", 82, "/"},
                      UrlCase{"", "", "", 80, "/"}, UrlCase{"http://", "", "", 80, "//"},
                      UrlCase{"ftp://a.b/p", "ftp", "ftp:", 0, "//a.b/p"},
                      // The path keeps the URL's own bytes: letter case, query and fragment.
                      UrlCase{"http://a.b/P%20q?X=Y#Z", "a.b", "a.b", 80, "/P%20q?X=Y#Z"},
                      // A double-byte character in the path passes through untouched.
                      UrlCase{"http://a.b/\xD6\xD0/x", "a.b", "a.b", 80, "/\xD6\xD0/x"}));

// keep_port controls whether ":port" stays on the shortened host. host is the expected url_host
// result with last-two-labels on.
struct LabelsCase {
    const char* url;
    bool keep_port;
    const char* host;
};

void PrintTo(const LabelsCase& c, std::ostream* os) {
    PrintTo(Text(c.url), os);
    *os << (c.keep_port ? " keeping the port" : "");
}

class UrlLastTwoLabelsTest : public ::testing::TestWithParam<LabelsCase> {};

TEST_P(UrlLastTwoLabelsTest, KeepsTheLastTwoLabels) {
    const LabelsCase& c = GetParam();
    // A single label stays whole. A trailing dot is dropped before labels are counted, so "a.b."
    // gives "a.b". An empty label counts, so "a..b" keeps ".b".
    EXPECT_EQ(url_host(Text(c.url), true, c.keep_port), Text(c.host));
}

INSTANTIATE_TEST_SUITE_P(Table, UrlLastTwoLabelsTest,
                         ::testing::Values(LabelsCase{"http://a.b.c.d/", false, "c.d"},
                                           LabelsCase{"http://10.1.2.3/", false, "2.3"},
                                           LabelsCase{"http://a.b.c:81/", false, "b.c"},
                                           LabelsCase{"http://a.b.c:81/", true, "b.c:81"},
                                           LabelsCase{"http://local/", false, "local"},
                                           LabelsCase{"http://a.b./", false, "a.b"},
                                           LabelsCase{"http://a..b/", false, ".b"},
                                           LabelsCase{"", false, ""}));

// Passing std::nullopt for the first flag behaves like false.
TEST(UrlHostTest, OmittedFlagsAreOff) {
    EXPECT_EQ(url_host("http://x.a.b:81/"), Text("x.a.b"));
    EXPECT_EQ(url_host("http://x.a.b:81/", std::nullopt, true), Text("x.a.b:81"));
    EXPECT_EQ(url_host("http://x.a.b:81/", true), Text("a.b"));
}

}  // namespace
}  // namespace pelvaro

namespace pelvaro {
namespace {

// Rules that hold for every text, however malformed: the path is never empty
// and starts with "/", the host is lower case and holds no "/", and the
// default port is 80 or 443.
TEST(UrlRandomTest, RulesHoldForRandomUrls) {
    // Fragments chosen to hit the splitters' edge cases: schemes in both cases, separators, a port
    // number, a double-byte character and a lone lead byte.
    const char* const pieces[] = {"http://",  "https://", "HTTPS://", "h", "a.b", ".",
                                  ":",        "/",        "?",        "#", "80",  "x",
                                  "\xD6\xD0", "\x81",     "s",        "%"};
    // A fixed seed makes every run build the same 20000 URLs, so a failure can be reproduced.
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> piece(0, std::size(pieces) - 1);
    // Up to 8 pieces, and 0 gives an empty URL.
    std::uniform_int_distribution<int> length(0, 8);
    for (int round = 0; round < 20000; ++round) {
        Text url;
        for (int n = length(random); n > 0; --n)
            url += pieces[piece(random)];
        // On failure, the raw bytes of the URL that broke a rule are printed.
        SCOPED_TRACE(url.bytes());
        const Text host = url_host(url);
        const Text path = url_path(url);
        ASSERT_FALSE(path.empty());
        ASSERT_EQ(path.byte(0), '/');
        ASSERT_EQ(text_find(host, "/"), -1);
        ASSERT_EQ(host, text_to_lower(host));
        ASSERT_EQ(text_find(host, ":"), -1);
        // The port rule applies only when the host carries no port. An explicit port such as
        // ":xyz" may give any value, including 0.
        if (text_find(url_host(url, false, true), ":") == -1) {
            ASSERT_TRUE(url_port(url) == 80 || url_port(url) == 443);
        }
    }
}

}  // namespace
}  // namespace pelvaro
