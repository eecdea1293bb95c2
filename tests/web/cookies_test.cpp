/*
 * Checks the cookie helpers with a table of cases and with random input. merge_cookies takes an
 * old and a new cookie text. It must leave the merged text both in its first argument and in its
 * return value, and it rewrites its second argument with the spaces after each ';' removed.
 * cookie_name and cookie_list_has are checked on single texts and on lists split at ';'.
 */
#include "web/cookies.h"

#include <gtest/gtest.h>

#include "support/text_print.h"
#include "web/text_ops.h"

#include <iterator>
#include <random>

namespace pelvaro {
namespace {

// One row of the merge table. merged is checked twice, against the rewritten first argument and
// against the return value.
struct MergeCase {
    const char* old_cookies;
    const char* new_cookies;
    const char* merged;
    const char* new_after;  // the new-cookies argument afterwards
};

// Names a failing row by its two inputs, "old + new", instead of printing the struct's raw pointer
// fields.
void PrintTo(const MergeCase& c, std::ostream* os) {
    PrintTo(Text(c.old_cookies), os);
    *os << " + ";
    PrintTo(Text(c.new_cookies), os);
}

class MergeCookiesTest : public ::testing::TestWithParam<MergeCase> {};

// Worked row: old "a=1; b=2; c=3" with new "b=9; d=4" gives the new items first, then the old a
// and c, and drops the old b because its name is already present.
TEST_P(MergeCookiesTest, MergesNewBeforeOld) {
    const MergeCase& c = GetParam();
    Text cookies(c.old_cookies);
    Text new_cookies(c.new_cookies);
    const Text result = merge_cookies(cookies, new_cookies);
    EXPECT_EQ(cookies, Text(c.merged));
    EXPECT_EQ(result, Text(c.merged));
    EXPECT_EQ(new_cookies, Text(c.new_after));
}

// The rows also pin down these rules. Names compare case-sensitively, so "A=1" survives "a=2". An
// old repeated name keeps only its first item. Only a lowercase "deleted" value removes an item. A
// bare name counts as an item. Empty items between separators stay as "; ; ", but a trailing one
// is dropped.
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

// A text with no '=' is entirely the name, and a leading '=' gives an empty name.
TEST(CookieNameTest, IsTheTrimmedTextBeforeTheFirstEquals) {
    EXPECT_EQ(cookie_name(" a =1=2"), Text("a"));
    EXPECT_EQ(cookie_name(" x "), Text("x"));
    EXPECT_EQ(cookie_name("=1"), Text(""));
    EXPECT_EQ(cookie_name(""), Text(""));
}

// Each item is matched by its name, not its whole text, so "a=1" is found as no name at all.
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

namespace pelvaro {
namespace {

// Merging the same new cookies a second time changes nothing, and a merged
// text holds no space but the one after each ";". (Texts here hold no empty
// item: one of those at the end is dropped by the next split.)
TEST(MergeCookiesRandomTest, MergeIsIdempotentAndSpaceFree) {
    // Each item starts with "a" or "b" so that names collide often, and the tail pieces add '=',
    // spaces, the deleted value and two-byte sequences.
    const char* const pieces[] = {"a", "b", "=", "1", " ", "=deleted", "\xA1\xA1", "\xD6\xD0"};
    // A fixed seed makes any failure reproduce with the same inputs.
    std::mt19937 random(1214);
    std::uniform_int_distribution<int> piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> count(0, 4);
    const auto random_item = [&] {
        Text item(random() % 2 ? "a" : "b");
        for (int n = count(random); n > 0; --n)
            item += pieces[piece(random)];
        return item;
    };
    const auto random_text = [&] {
        Text text;
        for (int n = count(random); n > 0; --n)
            text += (text.empty() ? "" : ";") + random_item();
        return text;
    };
    for (int round = 0; round < 20000; ++round) {
        const Text old_cookies = random_text();
        const Text fresh = random_text();
        SCOPED_TRACE(old_cookies.bytes() + " + " + fresh.bytes());
        Text cookies = old_cookies;
        Text new_cookies = fresh;
        const Text once = merge_cookies(cookies, new_cookies);
        // A fresh copy is needed because the first call rewrote new_cookies.
        Text again_new = fresh;
        ASSERT_EQ(merge_cookies(cookies, again_new), once);
        // After every "; " is collapsed, no space may be left anywhere.
        ASSERT_EQ(text_find(text_replace(once, "; ", ";"), " "), -1);
        ASSERT_EQ(text_find(once, "\xA1\xA1"), -1);
    }
}

}  // namespace
}  // namespace pelvaro
