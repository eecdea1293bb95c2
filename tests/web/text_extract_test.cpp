#include "web/text_extract.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>

#include "support/text_print.h"
#include "web/pump.h"
#include "web/text_ops.h"

namespace pelvaro {
namespace {

// "#引号" as the program holds it in code page 936.
const char* const kQuoteWord = "#\xD2\xFD\xBA\xC5";

struct CutCase {
    const char* text;
    const char* start_marker;
    const char* end_marker;
    std::optional<int> start;
    std::optional<bool> case_sensitive;
    const char* expected;
};

class CutTest : public ::testing::TestWithParam<CutCase> {};

// Both cuts agree on every case: the end marker is searched right after the
// start marker either way.
TEST_P(CutTest, CutBetweenAndTextBetweenGiveTheSamePiece) {
    const CutCase& c = GetParam();
    const Text text(c.text);
    EXPECT_EQ(
        cut_between(text, Text(c.start_marker), Text(c.end_marker), c.start, c.case_sensitive),
        Text(c.expected));
    EXPECT_EQ(
        text_between(text, Text(c.start_marker), Text(c.end_marker), c.start, c.case_sensitive),
        Text(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CutTest,
    ::testing::Values(
        CutCase{"<b>x</b>", "<b>", "</b>", {}, {}, "x"},
        CutCase{"<b></b>", "<b>", "</b>", {}, {}, ""},  // end follows at once
        CutCase{"a<b>", "<b>", "<", {}, {}, ""},        // start marker ends the text
        CutCase{"<b>x", "<b>", "</b>", {}, {}, ""},     // end marker missing
        CutCase{"x</b>", "<b>", "</b>", {}, {}, ""},    // start marker missing
        CutCase{"", "<b>", "</b>", {}, {}, ""},
        CutCase{"[1][2]", "[", "]", 2, {}, "2"},  // search from a position
        CutCase{"[1][2]", "[", "]", 0, {}, "1"},  // below 1 counts as 1
        CutCase{"[1][2]", "[", "]", -7, {}, "1"},
        CutCase{"[1][2]", "[", "]", 7, {}, ""},  // beyond the last byte
        CutCase{"User-Agent: x\r\n", "user-agent:", "\r\n", {}, {}, " x"},
        CutCase{"User-Agent: x\r\n", "user-agent:", "\r\n", {}, false, " x"},
        CutCase{"User-Agent: x\r\n", "user-agent:", "\r\n", {}, true, ""},
        CutCase{"<B>x</B>", "<b>", "</b>", {}, {}, "x"},  // the end marker folds too
        CutCase{"<B>x</B>", "<B>", "</b>", {}, true, ""},
        // "#引号" in a marker stands for a double quote.
        CutCase{
            "<a href=\"/f/1\">", "<a href=#\xD2\xFD\xBA\xC5", "#\xD2\xFD\xBA\xC5", {}, {}, "/f/1"},
        // ...but a text that holds "#引号" itself does not match it.
        CutCase{"k=#\xD2\xFD\xBA\xC5v#\xD2\xFD\xBA\xC5", "k=#\xD2\xFD\xBA\xC5", "#", {}, {}, ""},
        // The ";" after the lead byte 0x81 is that character's trail, not a marker.
        CutCase{"\x81;1;2;", ";", ";", {}, {}, "2"},
        // A double-byte marker and a double-byte piece.
        CutCase{"\xD6\xD0[\xCE\xC4]\xD6\xD0", "[", "]", {}, {}, "\xCE\xC4"},
        // Only ASCII letters fold: A3 C1 (full-width A) does not find A3 E1.
        CutCase{"\xA3\xC1x;", "\xA3\xE1", ";", {}, {}, ""}));

TEST(HeaderValueTest, ValueAfterTheFirstColonTrimmed) {
    const struct {
        const char* line;
        const char* value;
    } cases[] = {
        {"Host: a:b", "a:b"},
        {"Host:a", "a"},
        {"no colon here", ""},
        {"", ""},
        {"Empty:", ""},
        {"Empty:   ", ""},
        {"Tab:\tv\t", "\tv\t"},            // only spaces are trimmed
        {"Wide:\xA1\xA1v\xA1\xA1 ", "v"},  // full-width spaces too
        {": leading", "leading"},
        {"X:  a b  ", "a b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(header_value(Text(c.line)), Text(c.value)) << c.line;
}

struct CountCase {
    const char* text;
    const char* sought;
    std::optional<bool> case_sensitive;
    int expected;
};

class CountTest : public ::testing::TestWithParam<CountCase> {};

std::atomic<int> pump_calls{0};
void count_pump() {
    ++pump_calls;
}

TEST_P(CountTest, CountsOverlappingHitsAndPumpsOncePerHit) {
    const CountCase& c = GetParam();
    pump_calls = 0;
    set_pump_hook(&count_pump);
    const int count = count_occurrences(Text(c.text), Text(c.sought), c.case_sensitive);
    set_pump_hook(nullptr);
    EXPECT_EQ(count, c.expected);
    EXPECT_EQ(pump_calls.load(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CountTest,
    ::testing::Values(CountCase{"aaa", "aa", {}, 2}, CountCase{"abc", "x", {}, 0},
                      CountCase{"a\r\nb\r\nc\r\n", "\r\n", {}, 3}, CountCase{"aaaa", "a", {}, 4},
                      CountCase{"", "a", {}, 0}, CountCase{"abc", "", {}, 0},  // nothing to count
                      CountCase{"AbAB", "ab", {}, 2}, CountCase{"AbAB", "ab", true, 0},
                      CountCase{"abab", "ab", true, 2},
                      // 中中: the search one byte on starts at a trail byte and
                      // finds nothing, the one two bytes on finds the second.
                      CountCase{"\xD6\xD0\xD6\xD0", "\xD6\xD0", {}, 2},
                      // D6 D0 holds no character D0 at a character start.
                      CountCase{"\xD6\xD0", "\xD0", {}, 0},
                      CountCase{"\xD6\xD0\xD6\xD0\xD6\xD0", "\xD0\xD6", {}, 0}));

TEST(ExtractBadInputTest, AnyBytesAreTakenWithoutHarm) {
    const std::string odd[] = {
        "\x81",         "\xFE",      "ab\xD6",        "\xD6\xD6\xD6", std::string(1000, '\xFF'),
        "\x80\x80\x80", "#\xD2\xFD", "#\xD2\xFD\xBA",
    };
    for (const std::string& bytes : odd) {
        const Text text(bytes);
        for (const Text& marker : {Text("\xD6"), Text(""), Text(kQuoteWord), Text("\x81")}) {
            cut_between(text, marker, marker);
            text_between(text, marker, marker, 2);
            count_occurrences(text, marker);
        }
        header_value(text);
    }
}

TEST(ExtractBadInputTest, HugeTexts) {
    std::string big;
    for (int i = 0; i < 500000; ++i)
        big += "<td>\xCE\xC4</td>\r\n";  // about 7 MB
    const Text text(big);
    EXPECT_EQ(count_occurrences(text, Text("\r\n")), 500000);
    EXPECT_EQ(cut_between(text, Text("<td>"), Text("</td>")), Text("\xCE\xC4"));
    EXPECT_EQ(text_between(text, Text("\r\n<td>"), Text("</TD>")), Text("\xCE\xC4"));
    EXPECT_EQ(cut_between(text, Text("<td>"), Text("nowhere")), Text());
}

// The count as the rule states it, one find after another over the whole text.
int counted_by_finds(const Text& text, const Text& sought, bool ignore_case) {
    int hit = text_find(text, sought, 1, ignore_case);
    if (hit == -1)
        return 0;
    int count = 1;
    while (hit != -1) {
        const int previous = hit;
        hit = text_find(text, sought, previous + 1, ignore_case);
        if (hit == -1)
            hit = text_find(text, sought, previous + 2, ignore_case);
        if (hit != -1)
            ++count;
    }
    return count;
}

// Random texts over a few bytes that make double-byte characters, letters and
// misaligned matches likely.
TEST(CountTest, AgreesWithRepeatedFindsOnRandomTexts) {
    const char alphabet[] = {'a', 'A', 'b', '\xD6', '\xD0', '\x81', '\r', '\n'};
    std::mt19937 rng(42);
    auto random_text = [&](std::size_t max_size) {
        std::string s(rng() % (max_size + 1), 'a');
        for (char& c : s)
            c = alphabet[rng() % sizeof alphabet];
        return Text(s);
    };
    for (int round = 0; round < 20000; ++round) {
        const Text text = random_text(24);
        const Text sought = random_text(3);
        if (sought.empty())
            continue;
        for (const bool case_sensitive : {false, true}) {
            ASSERT_EQ(count_occurrences(text, sought, case_sensitive),
                      counted_by_finds(text, sought, !case_sensitive))
                << ::testing::PrintToString(text) << " / " << ::testing::PrintToString(sought);
        }
    }
}

// 中中中...: every search one byte past a hit starts on a trail byte and finds
// nothing; the count still ends, one hit per character.
TEST(CountTest, RunsOfDoubleByteHitsCountInOnePass) {
    std::string many;
    for (int i = 0; i < 1000000; ++i)
        many += "\xD6\xD0";
    EXPECT_EQ(count_occurrences(Text(many), Text("\xD6\xD0")), 1000000);
}

}  // namespace
}  // namespace pelvaro
