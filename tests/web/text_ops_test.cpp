/*
 * Tests the byte-oriented text helpers, which work on code-page-936 text. Positions are 1-based
 * byte offsets, and -1 means not found. Searching, splitting, trimming and replacing only match at
 * character starts, so a trail byte is never taken for an ASCII byte. The cut functions (left,
 * right, middle) count raw bytes and may split a double-byte character. Case folding and space
 * handling touch only ASCII letters, ASCII spaces and the full-width space.
 */
#include "web/text_ops.h"

#include <gtest/gtest.h>

#include "support/text_print.h"

#include <climits>

namespace pelvaro {
namespace {

// Code-page-936 bytes of a few characters used below.
const char* const kZhong = "\xD6\xD0";            // 中
const char* const kFullSpace = "\xA1\xA1";        // ideographic space
const char* const kTrailA = "\x81\x41";           // a character whose trail byte is 'A'

// The text is six bytes long, with the double-byte character at bytes 3 and 4. That makes it easy
// to see where a cut lands inside a character.
TEST(TextCutTest, LeftRightMiddleCountBytes) {
    const Text t("ab\xD6\xD0" "cd");
    EXPECT_EQ(text_left(t, 0), Text());
    // A negative count behaves like zero and gives an empty text.
    EXPECT_EQ(text_left(t, -3), Text());
    EXPECT_EQ(text_left(t, 3), Text("ab\xD6"));  // may cut a character in two
    EXPECT_EQ(text_left(t, 99), t);
    EXPECT_EQ(text_right(t, 2), Text("cd"));
    EXPECT_EQ(text_right(t, 0), Text());
    EXPECT_EQ(text_right(t, 6), t);
    // Starting at byte 3 and taking 2 bytes yields exactly the double-byte character.
    EXPECT_EQ(text_middle(t, 3, 2), Text(kZhong));
    // Position 0 lies before the first byte, so it yields nothing. Position 7 is past the end of
    // the six bytes and also yields nothing.
    EXPECT_EQ(text_middle(t, 0, 2), Text());
    EXPECT_EQ(text_middle(t, 7, 1), Text());
    // A length that runs past the end is clipped: from byte 6, asking for 5 gives just "d".
    EXPECT_EQ(text_middle(t, 6, 5), Text("d"));
    EXPECT_EQ(text_middle(t, 1, 0), Text());
    // The length is the byte count, so the double-byte character counts as 2.
    EXPECT_EQ(text_length(t), 6);
}

// One row of the text_find table. A start of 0 stands for "argument omitted", and expected is a
// 1-based position or -1.
struct FindCase {
    const char* text;
    const char* sought;
    int start;  // 0 = omitted
    bool ignore_case;
    int expected;
};

class TextFindTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(TextFindTest, GivesFirstPositionAtCharacterStarts) {
    const FindCase& c = GetParam();
    // A start of 0 becomes nullopt, so these cases exercise the default-start overload path.
    const std::optional<int> start = c.start == 0 ? std::nullopt : std::optional<int>(c.start);
    EXPECT_EQ(text_find(Text(c.text), Text(c.sought), start, c.ignore_case), c.expected)
        << c.text << " / " << c.sought;
}

// Several rows pin edge rules. A negative start searches from the beginning, as -5 giving 3 shows.
// An empty sought text is found at the start position, so "abc" from 3 gives 1, not 3. A start
// past the end gives -1, and so does an empty text even for an empty sought text.
INSTANTIATE_TEST_SUITE_P(
    Table, TextFindTest,
    ::testing::Values(
        FindCase{"abcabc", "c", 0, false, 3}, FindCase{"abcabc", "c", 4, false, 6},
        FindCase{"abcabc", "c", -5, false, 3}, FindCase{"abc", "c", 4, false, -1},
        FindCase{"abc", "x", 0, false, -1}, FindCase{"", "x", 0, false, -1},
        FindCase{"abc", "", 0, false, 1}, FindCase{"abc", "", 3, false, 1},
        FindCase{"abc", "", 4, false, -1}, FindCase{"", "", 0, false, -1},
        // D6 D0 holds no "\xD0" at a character start.
        FindCase{"\xD6\xD0\xD0", "\xD0", 0, false, 3},
        // The trail byte 0x41 is not the letter A.
        FindCase{"\x81\x41" "A", "A", 0, false, 3}, FindCase{"\x81\x41" "a", "A", 0, true, 3},
        FindCase{"\x81\x61", "\x81\x41", 0, true, -1}, FindCase{"User-Agent: x", "user-agent:", 0, true, 1},
        FindCase{"User-Agent: x", "user-agent:", 0, false, -1},
        // Only ASCII letters fold.
        FindCase{"\xA3\xC1", "\xA3\xE1", 0, true, -1},
        // A lone lead byte at the end.
        FindCase{"ab\xD6", "\xD6", 0, false, 3}, FindCase{"ab\xD6", "b\xD6", 0, false, 2}));

// Only matches that the forward scan accepts count, so the last one found is the last at a
// character start.
TEST(TextFindLastTest, GivesLastOccurrenceOfTheSameScan) {
    EXPECT_EQ(text_find_last(Text("a:b:c"), Text(":")), 4);
    EXPECT_EQ(text_find_last(Text("abc"), Text(":")), -1);
    // The colon follows a lead byte, so it is that character's trail and no match exists.
    EXPECT_EQ(text_find_last(Text("\xD6:"), Text(":")), -1);
    EXPECT_EQ(text_find_last(Text(":\xD6:"), Text(":")), 1);
    // Overlapping candidates are allowed: in "aaa", "aa" starts at both 1 and 2, and the last is
    // 2.
    EXPECT_EQ(text_find_last(Text("aaa"), Text("aa")), 2);
}

TEST(TextStepTest, CharacterWidthAndOccurrenceAtAPosition) {
    const Text t("a\xD6\xD0" "b\xD6");
    // Position 3 holds the trail byte yet still reports width 2. The width is read from the byte
    // at that position and the one after it, not from character boundaries.
    const int widths[] = {1, 2, 2, 1, 1};  // the lone lead byte at the end is one byte
    for (int pos = 1; pos <= 5; ++pos) EXPECT_EQ(text_char_width(t, pos), widths[pos - 1]) << pos;
    // Positions outside 1..length report width 1 rather than failing.
    EXPECT_EQ(text_char_width(t, 0), 1);
    EXPECT_EQ(text_char_width(t, 6), 1);
    EXPECT_TRUE(text_occurs_at(t, Text("\xD6\xD0"), 2));
    // With case folding on, "B" matches the ASCII "b" at byte 4. The next line shows that without
    // folding it does not.
    EXPECT_TRUE(text_occurs_at(t, Text("B"), 4, true));
    EXPECT_FALSE(text_occurs_at(t, Text("B"), 4));
    // The lead byte at 5 is the last byte, so a two-byte pattern cannot fit.
    EXPECT_FALSE(text_occurs_at(t, Text("\xD6\xD0"), 5));  // runs past the end
    EXPECT_FALSE(text_occurs_at(t, Text("a"), 0));
    EXPECT_FALSE(text_occurs_at(t, Text("a"), 6));
}

// Replacing left to right without rescanning: "aaa" becomes "ba", because after "aa" is replaced
// only "a" remains. Inserted text is never searched again, so "(" to "((" does not loop.
TEST(TextReplaceTest, ReplacesLeftToRightWithoutRescanning) {
    EXPECT_EQ(text_replace(Text("aaa"), Text("aa"), Text("b")), Text("ba"));
    EXPECT_EQ(text_replace(Text("(x)"), Text("("), Text("((")), Text("((x)"));
    EXPECT_EQ(text_replace(Text("abc"), Text(""), Text("z")), Text("abc"));
    EXPECT_EQ(text_replace(Text("\xD6\xD0\xD0"), Text("\xD0"), Text("x")), Text("\xD6\xD0x"));
    // With folding, both "Ab" and "AB" match "ab", so each becomes "-".
    EXPECT_EQ(text_replace(Text("AbAB"), Text("ab"), Text("-"), true), Text("--"));
    EXPECT_EQ(text_replace(Text(""), Text("a"), Text("b")), Text());
}

TEST(TextSplitTest, PiecesBetweenSeparators) {
    struct Case {
        const char* text;
        const char* sep;
        std::vector<const char*> pieces;
    };
    // A trailing separator adds no empty last piece: "a;" gives one piece. A lone ";" still gives
    // one empty piece. An empty separator returns the whole text as a single piece.
    const Case cases[] = {
        {"", ";", {}},
        {"a;b", ";", {"a", "b"}},
        {";a", ";", {"", "a"}},
        {"a;;b", ";", {"a", "", "b"}},
        {"a;", ";", {"a"}},
        {";", ";", {""}},
        {"a\r\nb\r\n", "\r\n", {"a", "b"}},
        {"\xD6;x;", ";", {"\xD6;x"}},  // ';' after a lead byte is its trail
        {"abc", "", {"abc"}},
    };
    for (const Case& c : cases) {
        const TextList list = text_split(Text(c.text), Text(c.sep));
        ASSERT_EQ(list.count(), static_cast<int>(c.pieces.size())) << c.text;
        for (int i = 1; i <= list.count(); ++i) EXPECT_EQ(list.at(i), Text(c.pieces[i - 1]));
        // TextList::at is 1-based, and an index outside 1..count yields an empty text instead of
        // failing.
        EXPECT_EQ(list.at(0), Text());
        EXPECT_EQ(list.at(list.count() + 1), Text());
    }
}

TEST(TextSpacesTest, TrimAndRemoveOnlyAsciiAndFullWidthSpaces) {
    const Text full(kFullSpace);
    EXPECT_EQ(text_trim(Text("  a b  ")), Text("a b"));
    EXPECT_EQ(text_trim(full + Text(" x ") + full), Text("x"));
    // Tab, CR and LF are not spaces here, so trimming leaves them in place.
    EXPECT_EQ(text_trim(Text("\tx\r\n")), Text("\tx\r\n"));
    EXPECT_EQ(text_trim(Text("   ")), Text());
    EXPECT_EQ(text_trim(Text("")), Text());
    // B0 A1 is a character; the A1 after it starts no full-width space.
    EXPECT_EQ(text_trim(Text("\xB0\xA1\xA1")), Text("\xB0\xA1\xA1"));
    // Removal is of spaces anywhere, not just at the ends. The tab stays because only ASCII and
    // full-width spaces go.
    EXPECT_EQ(text_remove_spaces(Text(" a = 1 ;") + full + Text("b\t")), Text("a=1;b\t"));
    EXPECT_EQ(text_remove_spaces(Text(" \xB0\xA1 ")), Text("\xB0\xA1"));
}

TEST(TextLowerTest, OnlyAsciiLettersChange) {
    EXPECT_EQ(text_to_lower(Text("HTTP://A.B/Z")), Text("http://a.b/z"));
    EXPECT_EQ(text_to_lower(Text(kTrailA) + Text("A")), Text(kTrailA) + Text("a"));
    EXPECT_EQ(text_to_lower(Text("\xA3\xC1")), Text("\xA3\xC1"));
}

// text_to_int skips leading whitespace (tab, CR, LF, full-width space) and accepts one optional
// sign. It reads digits, including full-width ones, up to the first non-digit, and saturates at
// INT_MIN/INT_MAX. Anything else gives 0.
TEST(TextNumberTest, TextToIntReadsLeadingNumber) {
    struct Case {
        const char* text;
        int value;
    };
    // "1,234" stops at the comma, so it gives 1. "--1" has two signs, so it gives 0. A leading
    // double-byte character that is not a digit gives 0.
    const Case cases[] = {
        {"", 0},
        {"abc", 0},
        {"35", 35},
        {"  35x", 35},
        {"\t\r\n7", 7},
        {"-12", -12},
        {"+12", 12},
        {"--1", 0},
        {"1,234", 1},
        {"\xA3\xB1\xA3\xB2", 12},                 // full-width digits
        {"\xA1\xA1\xA3\xAD\xA3\xB5", -5},         // full-width space and minus
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},                  // beyond the range: saturates
        {"99999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999999999999", INT_MIN},
        {"80x", 80},
        {"\xD6\xD0" "1", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(text_to_int(Text(c.text)), c.value) << c.text;
}

TEST(TextNumberTest, IntToTextHasNoLeadingZeros) {
    EXPECT_EQ(int_to_text(0), Text("0"));
    EXPECT_EQ(int_to_text(3), Text("3"));
    EXPECT_EQ(int_to_text(-45), Text("-45"));
    // INT_MIN has no positive counterpart in int, so this case checks that negation does not
    // overflow.
    EXPECT_EQ(int_to_text(INT_MIN), Text("-2147483648"));
}

// Text is a value type: copying and then appending to the copy leaves the original unchanged.
// Comparison is byte-exact, so case matters.
TEST(TextTypeTest, ValueSemanticsAndZeroBytes) {
    Text a("abc");
    Text b = a;
    b += Text("d");
    EXPECT_EQ(a, Text("abc"));
    EXPECT_NE(a, b);
    EXPECT_NE(Text("A"), Text("a"));
    // Construction keeps bytes only up to the first zero byte, whether given a string_view or a
    // std::string.
    EXPECT_EQ(Text(std::string_view("ab\0cd", 5)), Text("ab"));
    EXPECT_EQ(Text(std::string("ab\0cd", 5)).length(), 2);
}

}  // namespace
}  // namespace pelvaro
