#include "web/cookies.h"

#include <gtest/gtest.h>

#include "support/text_print.h"
#include "web/text_ops.h"

namespace pelvaro {
namespace {

struct MergeCase {
    const char* old_cookies;
    const char* new_cookies;
    const char* merged;
    const char* new_after;  // the new-cookies argument afterwards
};

void PrintTo(const MergeCase& c, std::ostream* os) {
    PrintTo(Text(c.old_cookies), os);
    *os << " + ";
    PrintTo(Text(c.new_cookies), os);
}

class MergeCookiesTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeCookiesTest, MergesNewBeforeOld) {
    const MergeCase& c = GetParam();
    Text cookies(c.old_cookies);
    Text new_cookies(c.new_cookies);
    const Text result = merge_cookies(cookies, new_cookies);
    EXPECT_EQ(cookies, Text(c.merged));
    EXPECT_EQ(result, Text(c.merged));
    EXPECT_EQ(new_cookies, Text(c.new_after));
}

INSTANTIATE_TEST_SUITE_P(
    Table, MergeCookiesTest,
    ::testing::Values(MergeCase{"", "", "", ""}, MergeCase{"a=1; b=2", "", "a=1; b=2", ""},
                      MergeCase{"", "a=1; b=2", "a=1; b=2", "a=1;b=2"},
                      MergeCase{"a=1; b=2; c=3", "b=9; d=4", "b=9; d=4; a=1; c=3", "b=9;d=4"},
                      MergeCase{"a=1", "a=2; a=3", "a=2; a=3", "a=2;a=3"},
                      MergeCase{"a=1; a=2", "", "a=1", ""},
                      MergeCase{"a=1; b=2", "a=deleted", "b=2", "a=deleted"},
                      MergeCase{"a=deleted; b=2", "", "b=2", ""},
                      MergeCase{"a=DELETED", "", "a=DELETED", ""}, MergeCase{"x=1", "x", "x", "x"},
                      MergeCase{"a=1; x", "x; y", "x; y; a=1", "x;y"},
                      MergeCase{"A=1", "a=2", "a=2; A=1", "a=2"},
                      MergeCase{"a = 1 ; b = x y", "", "a=1; b=xy", ""},
                      // Full-width spaces go as well; tabs stay.
                      MergeCase{"a\xA1\xA1=1;\tb=2", "", "a=1; \tb=2", ""},
                      MergeCase{"a=1;;b=2", "", "a=1; ; b=2", ""},
                      MergeCase{"a=1;", ";b=2", "; b=2; a=1", ";b=2"},
                      MergeCase{"a=1;", "", "a=1", ""}, MergeCase{";", "", "", ""},
                      // A value holding a double-byte character whose trail byte is ';' is
                      // not split there.
                      MergeCase{"a=\x81;1", "", "a=\x81;1", ""}));

TEST(CookieNameTest, IsTheTrimmedTextBeforeTheFirstEquals) {
    EXPECT_EQ(cookie_name(" a =1=2"), Text("a"));
    EXPECT_EQ(cookie_name(" x "), Text("x"));
    EXPECT_EQ(cookie_name("=1"), Text(""));
    EXPECT_EQ(cookie_name(""), Text(""));
}

TEST(CookieListHasTest, ComparesNamesExactly) {
    const TextList items = text_split("a=1; B=2; c", ";");
    EXPECT_TRUE(cookie_list_has(items, "a"));
    EXPECT_TRUE(cookie_list_has(items, "B"));
    EXPECT_TRUE(cookie_list_has(items, "c"));
    EXPECT_FALSE(cookie_list_has(items, "b"));
    EXPECT_FALSE(cookie_list_has(items, "a=1"));
    EXPECT_FALSE(cookie_list_has(TextList(), ""));
}

}  // namespace
}  // namespace pelvaro
