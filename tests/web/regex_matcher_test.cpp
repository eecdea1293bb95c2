/*
 * Tests RegexMatcher from the outside. A parameterised table runs patterns over subjects and
 * compares run's return value and every match and group against the expected rows. Single tests
 * then cover reads before any run, reads after a rejected pattern, out-of-range indices, byte
 * spans, copies, moves and destroy. A second table checks how replace expands $ references. A
 * seeded random test checks that one-character matches tile any byte string, and the limit and
 * thread tests check that runaway patterns fail and that separate instances on two threads do not
 * disturb each other.
 */
#include "web/regex_matcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/run_guard.h"
#include "support/text_print.h"

namespace pelvaro {
namespace {

// Code-page-936 bytes of the characters used below.
#define ZHONG "\xD6\xD0"       // 中
#define WEN "\xCE\xC4"         // 文
#define ALPHA_UP "\xA6\xA1"    // Greek capital alpha
#define ALPHA_LOW "\xA6\xC1"   // Greek small alpha
#define CYR_A_UP "\xA7\xA1"    // Cyrillic capital a
#define CYR_A_LOW "\xA7\xD1"   // Cyrillic small a
#define FULL_A_UP "\xA3\xC1"   // full-width capital A
#define FULL_A_LOW "\xA3\xE1"  // full-width small a
#define TRAIL_A "\x81\x41"     // a character whose trail byte is 'A'

using Groups = std::vector<std::string>;  // the whole match, then each group

// One row of the engine table. Each option left as kOmit lets run pick its own default; the rows
// show those defaults are ignore case, multiline and global. run_result is what run must return,
// and matches holds, for each match, the whole match followed by every group.
struct MatchCase {
    const char* name;
    const char* pattern;
    std::string subject;
    std::optional<bool> case_sensitive;
    std::optional<bool> multiline;
    std::optional<bool> global;
    bool run_result;
    std::vector<Groups> matches;
};

// googletest prints a parameter with this operator when a case fails, so a failure report shows
// the row's name instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const MatchCase& c) {
    return os << c.name;
}

// Turns a matcher's results into nested strings so that a whole run compares with one EXPECT_EQ.
// Matches and groups are numbered from 1, so both loops run up to and including their counts.
// submatch_count is asked once per matcher, not per match, so every row has the same length. A
// group that did not take part reads as an empty string and still holds its place, as in {"b", "",
// "b"}.
std::vector<Groups> read_all(const RegexMatcher& m) {
    std::vector<Groups> all;
    for (int i = 1; i <= m.match_count(); ++i) {
        Groups g{m.match_text(i).bytes()};
        for (int j = 1; j <= m.submatch_count(); ++j)
            g.push_back(m.submatch_text(i, j).bytes());
        all.push_back(g);
    }
    return all;
}

class EngineRulesTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(EngineRulesTest, FindsTheMatchesTheRulesGive) {
    const MatchCase& c = GetParam();
    RegexMatcher m;
    // Both the return value and the results are checked, so a rejected pattern must return false
    // and also leave no matches behind.
    EXPECT_EQ(m.run(Text(c.pattern), Text(c.subject), c.case_sensitive, c.multiline, c.global),
              c.run_result);
    EXPECT_EQ(read_all(m), c.matches);
}

// Named so that table rows show plainly which options are left to run's defaults.
const std::nullopt_t kOmit = std::nullopt;

// The lambda at the end names each instance after its row, so every name must be unique and usable
// as a test name. Worked example from the rows: "x*" over "axx" finds an empty match before 'a',
// then "xx", then an empty match at the end. The search steps one whole character past an empty
// match, so 'a' itself is never part of a match.
INSTANTIATE_TEST_SUITE_P(
    Table, EngineRulesTest,
    ::testing::Values(
        MatchCase{"DefaultsIgnoreCaseAndAreGlobal",
                  "ab",
                  "xAByab",
                  kOmit,
                  kOmit,
                  kOmit,
                  true,
                  {{"AB"}, {"ab"}}},
        MatchCase{"CaseSensitive", "ab", "xAByab", true, kOmit, kOmit, true, {{"ab"}}},
        MatchCase{"GlobalOffGivesFirst", "ab", "xAByab", kOmit, kOmit, false, true, {{"AB"}}},
        MatchCase{"NothingFoundIsStillARun", "q", "abc", kOmit, kOmit, kOmit, true, {}},
        MatchCase{"EmptySubject", "a*", "", kOmit, kOmit, kOmit, true, {{""}}},
        MatchCase{"DotStopsAtLineFeed", "a(.*?)b", "a\nb", kOmit, kOmit, kOmit, true, {}},
        MatchCase{"BracketClassSpansLines",
                  "a([\\s|\\S]*?)b",
                  "a\nb",
                  kOmit,
                  kOmit,
                  kOmit,
                  true,
                  {{"a\nb", "\n"}}},
        MatchCase{"BarInBracketsIsLiteral", "[|]", "a|b", kOmit, kOmit, kOmit, true, {{"|"}}},
        MatchCase{
            "Lazy", "'(.*?)'", "'x' 'y'", kOmit, kOmit, kOmit, true, {{"'x'", "x"}, {"'y'", "y"}}},
        MatchCase{"Greedy", "'(.*)'", "'x' 'y'", kOmit, kOmit, kOmit, true, {{"'x' 'y'", "x' 'y"}}},
        MatchCase{"LeftmostAlternative", "a|ab", "ab", kOmit, kOmit, kOmit, true, {{"a"}}},
        MatchCase{"ChineseCharacterIsOne",
                  "x(.)y",
                  "x" ZHONG "y",
                  kOmit,
                  kOmit,
                  kOmit,
                  true,
                  {{"x" ZHONG "y", ZHONG}}},
        MatchCase{"ChineseCharacterIsNotTwo", "x..y", "x" ZHONG "y", kOmit, kOmit, kOmit, true, {}},
        MatchCase{"LiteralChinese",
                  WEN "(.)",
                  ZHONG WEN ZHONG,
                  kOmit,
                  kOmit,
                  kOmit,
                  true,
                  {{WEN ZHONG, ZHONG}}},
        MatchCase{"TrailByteIsNotALetter", "a", TRAIL_A "A", kOmit, kOmit, kOmit, true, {{"A"}}},
        MatchCase{
            "NegatedClassTakesWholeCharacter", "[^x]", ZHONG, kOmit, kOmit, kOmit, true, {{ZHONG}}},
        MatchCase{"EuroIsOneCharacter", "x.y", "x\x80y", kOmit, kOmit, kOmit, true, {{"x\x80y"}}},
        MatchCase{"LeadBeforeLineFeedKeepsTheLineFeed",
                  "a(.*?)b",
                  "a\xD6\nb",
                  kOmit,
                  kOmit,
                  kOmit,
                  true,
                  {}},
        MatchCase{"LeadBeforeLineFeedIsOwnCharacter",
                  "a(.)\n",
                  "a\xD6\nb",
                  kOmit,
                  kOmit,
                  kOmit,
                  true,
                  {{"a\xD6\n", "\xD6"}}},
        MatchCase{
            "LoneLeadAtEnd", "a(.)", "xa\xD6", kOmit, kOmit, kOmit, true, {{"a\xD6", "\xD6"}}},
        MatchCase{"LoneLeadInPatternMatchesNoWholeCharacter",
                  "\xD6",
                  ZHONG,
                  kOmit,
                  kOmit,
                  kOmit,
                  true,
                  {}},
        MatchCase{"GreekFoldsIgnoringCase",
                  ALPHA_LOW,
                  "x" ALPHA_UP,
                  kOmit,
                  kOmit,
                  kOmit,
                  true,
                  {{ALPHA_UP}}},
        MatchCase{
            "GreekKeepsCaseWhenSensitive", ALPHA_LOW, "x" ALPHA_UP, true, kOmit, kOmit, true, {}},
        MatchCase{"CyrillicFoldsIgnoringCase",
                  CYR_A_UP,
                  CYR_A_LOW,
                  kOmit,
                  kOmit,
                  kOmit,
                  true,
                  {{CYR_A_LOW}}},
        MatchCase{"FullWidthFoldsIgnoringCase",
                  FULL_A_LOW "+",
                  FULL_A_UP FULL_A_LOW,
                  kOmit,
                  kOmit,
                  kOmit,
                  true,
                  {{FULL_A_UP FULL_A_LOW}}},
        MatchCase{"GroupThatDidNotParticipateIsEmpty",
                  "(a)|(b)",
                  "b",
                  kOmit,
                  kOmit,
                  kOmit,
                  true,
                  {{"b", "", "b"}}},
        // A possessively repeated group the match backtracked past did not
        // participate, wherever the match ends and however the quantifier is
        // written; one the match keeps holds its last repetition.
        MatchCase{"PossessiveGroupBacktrackedPastIsEmpty",
                  "(a)*+b|",
                  "aa",
                  kOmit,
                  kOmit,
                  kOmit,
                  true,
                  {{"", ""}, {"", ""}, {"", ""}}},
        MatchCase{"PossessiveGroupBacktrackedPastInsideTheMatch",
                  "(a)*+b|a+",
                  "aa",
                  kOmit,
                  kOmit,
                  kOmit,
                  true,
                  {{"aa", ""}}},
        MatchCase{"PossessiveGroupOfDoubleByteText",
                  "(" ZHONG "+)*+" WEN "|",
                  ZHONG ZHONG,
                  kOmit,
                  kOmit,
                  kOmit,
                  true,
                  {{"", ""}, {"", ""}, {"", ""}}},
        MatchCase{"PossessiveRepeatAfterAComment",
                  "(a)(?#x)*+b|a+",
                  "aa",
                  kOmit,
                  kOmit,
                  kOmit,
                  true,
                  {{"aa", ""}}},
        MatchCase{"PossessiveRepeatSpreadOutInExtendedMode",
                  "(?x)(a) * # x\n + b|a+",
                  "aa",
                  kOmit,
                  kOmit,
                  kOmit,
                  true,
                  {{"aa", ""}}},
        MatchCase{"PossessiveGroupInAPatternThatCompilesLarge",
                  "(?:xy){50000}|(a)*+b|",
                  "aa",
                  kOmit,
                  kOmit,
                  kOmit,
                  true,
                  {{"", ""}, {"", ""}, {"", ""}}},
        MatchCase{"PossessiveGroupTheMatchKeeps",
                  "(a)*+b",
                  "xaab",
                  kOmit,
                  kOmit,
                  kOmit,
                  true,
                  {{"aab", "a"}}},
        // The engine's look for possessive groups reads every item PCRE2
        // reports; the end of a pattern that ends in an option setting comes
        // with a length reaching past the pattern.
        MatchCase{"RepeatedGroupBeforeAnEmptyOptionSettingAtTheEnd",
                  "(a)+b|(?)",
                  "ab",
                  kOmit,
                  kOmit,
                  kOmit,
                  true,
                  {{"ab", "a"}, {"", ""}}},
        MatchCase{"EmptyMatchMovesOnOneCharacter",
                  "x*",
                  "axx",
                  kOmit,
                  kOmit,
                  kOmit,
                  true,
                  {{""}, {"xx"}, {""}}},
        MatchCase{"LazyEmptyMatchesAsECMAScript",
                  "a*?",
                  "aa",
                  kOmit,
                  kOmit,
                  kOmit,
                  true,
                  {{""}, {""}, {""}}},
        MatchCase{"MultilineCaret", "^b", "a\nb", kOmit, kOmit, kOmit, true, {{"b"}}},
        MatchCase{"CaretWithoutMultiline", "^b", "a\nb", kOmit, false, kOmit, true, {}},
        MatchCase{"MultilineDollar", "a$", "a\nb", kOmit, kOmit, kOmit, true, {{"a"}}},
        MatchCase{"DollarWithoutMultilineIsEndOnly", "b$", "a\nb\n", kOmit, false, kOmit, true, {}},
        MatchCase{"UnicodeEscape", "\\u4E2D", "a" ZHONG, kOmit, kOmit, kOmit, true, {{ZHONG}}},
        MatchCase{"UserDefinedAreaAsWindowsMapsIt",
                  "\\uE000",
                  "a\xAA\xA1",
                  kOmit,
                  kOmit,
                  kOmit,
                  true,
                  {{"\xAA\xA1"}}},
        MatchCase{
            "QuotedToTheEndOfThePattern", "\\Qa)b", "xa)b", kOmit, kOmit, kOmit, true, {{"a)b"}}},
        MatchCase{"TopLevelAlternativesAsAWhole", "b|c", "abc", kOmit, kOmit, false, true, {{"b"}}},
        MatchCase{"UnparsablePattern", "a(b", "ab", kOmit, kOmit, kOmit, false, {}},
        MatchCase{"UnbalancedClosingParenthesis", "a)(b", "a)(b", kOmit, kOmit, kOmit, false, {}}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

// Before any run, every read gives empty text. replace also gives empty text, not its argument and
// not a subject.
TEST(RegexMatcherTest, BeforeAnyRunEveryReadIsEmpty) {
    RegexMatcher m;
    EXPECT_EQ(m.match_count(), 0);
    EXPECT_EQ(m.submatch_count(), 0);
    EXPECT_EQ(m.match_text(1), Text());
    EXPECT_EQ(m.submatch_text(1, 1), Text());
    EXPECT_EQ(m.pattern(), Text());
    EXPECT_EQ(m.replace(Text("x")), Text());
}

// A rejected pattern clears the earlier run's matches and groups, and replace gives empty text.
// pattern() still reports the rejected pattern rather than the last good one.
TEST(RegexMatcherTest, RejectedPatternDropsThePreviousResults) {
    RegexMatcher m;
    ASSERT_TRUE(m.run(Text("(b)"), Text("abc")));
    ASSERT_EQ(m.match_count(), 1);
    EXPECT_FALSE(m.run(Text("a(b"), Text("ab")));
    EXPECT_EQ(m.match_count(), 0);
    EXPECT_EQ(m.submatch_count(), 0);
    EXPECT_EQ(m.match_text(1), Text());
    EXPECT_EQ(m.pattern(), Text("a(b"));
    EXPECT_EQ(m.replace(Text("x")), Text());
}

// Any index outside 1..count, on either axis, gives empty text, down to the INT32_MIN and
// INT32_MAX pair.
TEST(RegexMatcherTest, IndicesOutOfRangeGiveEmptyText) {
    RegexMatcher m;
    // "a ab" gives two matches, "a" and "ab". The optional second group takes part only in the
    // second match.
    ASSERT_TRUE(m.run(Text("(a)(b)?"), Text("a ab")));
    ASSERT_EQ(m.match_count(), 2);
    ASSERT_EQ(m.submatch_count(), 2);
    struct Case {
        int match;
        int group;
    };
    for (const Case& c : {Case{0, 1}, Case{-1, 1}, Case{3, 1}, Case{1, 0}, Case{1, 3}, Case{2, -1},
                          Case{INT32_MIN, INT32_MAX}}) {
        EXPECT_EQ(m.submatch_text(c.match, c.group), Text()) << c.match << "," << c.group;
    }
    for (int i : {0, -1, 3})
        EXPECT_EQ(m.match_text(i), Text()) << i;
    EXPECT_EQ(m.submatch_text(1, 2), Text());  // the optional group did not participate
    EXPECT_EQ(m.submatch_text(2, 2), Text("b"));
}

// The span of a group covers exactly the bytes submatch_text cuts, counted in
// bytes of the subject (a double-byte character takes two); a group that is out
// of range or did not participate has none, while an empty group has one.
TEST(RegexMatcherTest, SubmatchSpansAreByteOffsetsOfTheSubject) {
    // Byte offsets in this subject: 'a' 0, the first double-byte character 1–2, '(' 3, the next
    // one 4–5, 'b' 6, ')' 7. So group 1 spans 4 to 7 with the end excluded. The empty group 3 sits
    // at 8 to 8, and group 2, which did not take part, has no span.
    RegexMatcher m;
    const Text subject("a" ZHONG "(" WEN "b)" ZHONG "z");
    ASSERT_TRUE(m.run(Text("\\((.*?)\\)(x)?(y*)"), subject));
    ASSERT_EQ(m.match_count(), 1);
    struct Case {
        int match;
        int group;
        bool present;
        std::uint32_t start;
        std::uint32_t end;
    };
    for (const Case& c : {Case{1, 1, true, 4, 7}, Case{1, 3, true, 8, 8}, Case{1, 2, false, 0, 0},
                          Case{1, 0, false, 0, 0}, Case{1, 4, false, 0, 0}, Case{2, 1, false, 0, 0},
                          Case{0, 1, false, 0, 0}}) {
        const auto span = m.submatch_span(c.match, c.group);
        ASSERT_EQ(span.has_value(), c.present) << c.match << "," << c.group;
        if (!span)
            continue;
        EXPECT_EQ(span->start, c.start) << c.group;
        EXPECT_EQ(span->end, c.end) << c.group;
        // Cutting end minus start bytes from start must give exactly what submatch_text returns,
        // which ties the spans to the text reads.
        EXPECT_EQ(Text(subject.view().substr(span->start, span->end - span->start)),
                  m.submatch_text(c.match, c.group));
    }
    // destroy drops the spans along with everything else.
    m.destroy();
    EXPECT_FALSE(m.submatch_span(1, 1).has_value());
}

// submatch_count is zero both when a pattern with groups finds nothing and when a pattern that
// finds a match has no groups.
TEST(RegexMatcherTest, SubmatchCountIsZeroWithoutAMatch) {
    RegexMatcher m;
    ASSERT_TRUE(m.run(Text("(x)(y)"), Text("abc")));
    EXPECT_EQ(m.submatch_count(), 0);
    ASSERT_TRUE(m.run(Text("abc"), Text("abc")));
    EXPECT_EQ(m.submatch_count(), 0);
}

// The first run leaves three matches with two groups. The second run must leave no trace of them:
// match 2 reads empty and the group count falls to 0.
TEST(RegexMatcherTest, SecondRunReplacesTheFirstRunsResults) {
    RegexMatcher m;
    ASSERT_TRUE(m.run(Text("(a)(x)?"), Text("aaa")));
    ASSERT_EQ(m.match_count(), 3);
    ASSERT_TRUE(m.run(Text("b"), Text("abc")));
    EXPECT_EQ(m.match_count(), 1);
    EXPECT_EQ(m.match_text(1), Text("b"));
    EXPECT_EQ(m.submatch_count(), 0);
    EXPECT_EQ(m.match_text(2), Text());
    EXPECT_EQ(m.pattern(), Text("b"));
}

// The copy holds its own results. Running the copy changes nothing in the source, whose replace
// still works on its own subject: "a1b2" becomes "a<1>b<2>".
TEST(RegexMatcherTest, RunOnACopyLeavesTheSourceAlone) {
    RegexMatcher source;
    ASSERT_TRUE(source.run(Text("(\\d)"), Text("a1b2")));
    RegexMatcher copy = source.copy();
    EXPECT_EQ(read_all(copy), read_all(source));
    EXPECT_EQ(copy.pattern(), Text("(\\d)"));
    ASSERT_TRUE(copy.run(Text("z"), Text("zz")));
    EXPECT_EQ(copy.match_count(), 2);
    EXPECT_EQ(read_all(source), (std::vector<Groups>{{"1", "1"}, {"2", "2"}}));
    EXPECT_EQ(source.replace(Text("<$1>")), Text("a<1>b<2>"));
}

// Destroying the source before reading the copy shows that the copy's subject, matches and groups
// do not rest on the source's storage.
TEST(RegexMatcherTest, CopyOutlivesItsSource) {
    auto source = std::make_unique<RegexMatcher>();
    ASSERT_TRUE(source->run(Text("(" ZHONG ")"), Text("a" ZHONG "b")));
    RegexMatcher copy = source->copy();
    source.reset();
    EXPECT_EQ(copy.match_count(), 1);
    EXPECT_EQ(copy.submatch_text(1, 1), Text(ZHONG));
    EXPECT_EQ(copy.replace(Text("-")), Text("a-b"));
}

// After destroy, reads are as empty as on a new instance. reserved is called before the next run,
// and the test only checks that run works again after both calls.
TEST(RegexMatcherTest, DestroyEmptiesTheInstance) {
    RegexMatcher m;
    ASSERT_TRUE(m.run(Text("a"), Text("a")));
    m.destroy();
    EXPECT_EQ(m.match_count(), 0);
    EXPECT_EQ(m.pattern(), Text());
    EXPECT_EQ(m.replace(Text("x")), Text());
    m.reserved();
    ASSERT_TRUE(m.run(Text("b"), Text("bb")));  // usable again afterwards
    EXPECT_EQ(m.match_count(), 2);
}

// Reassigning the caller's Text after the run leaves the matches and replace untouched. Replacing
// each "o" in "one two" with "0" gives "0ne tw0".
TEST(RegexMatcherTest, SubjectIsCopiedAtTheRun) {
    RegexMatcher m;
    Text subject("one two");
    ASSERT_TRUE(m.run(Text("(o)"), subject));
    subject = Text("xxxxxxx");
    EXPECT_EQ(m.match_text(1), Text("o"));
    EXPECT_EQ(m.replace(Text("0")), Text("0ne tw0"));
}

// A move-constructed matcher carries over the results of the run made on the one it came from.
TEST(RegexMatcherTest, MovedMatcherKeepsItsResults) {
    RegexMatcher m;
    ASSERT_TRUE(m.run(Text("b+"), Text("abbc")));
    RegexMatcher moved(std::move(m));
    EXPECT_EQ(moved.match_text(1), Text("bb"));
}

// One replace row. A global value left empty lets run default to replacing every match.
struct ReplaceCase {
    const char* pattern;
    const char* subject;
    const char* replacement;
    std::optional<bool> global;
    const char* expected;
};

class RegexReplaceTest : public ::testing::TestWithParam<ReplaceCase> {};

// Case and multiline are left to run's defaults, so only the global flag varies between rows.
TEST_P(RegexReplaceTest, ExpandsReferencesAsVBScriptDoes) {
    const ReplaceCase& c = GetParam();
    RegexMatcher m;
    ASSERT_TRUE(m.run(Text(c.pattern), Text(c.subject), std::nullopt, std::nullopt, c.global));
    EXPECT_EQ(m.replace(Text(c.replacement)), Text(c.expected));
}

// Worked rows: with one group, "$0$2$" stays literal because $0, a group number past the count and
// a lone trailing $ are not references. "$$" gives one "$". A group that did not take part expands
// to nothing, so "(a)|(b)" gives "<a><b>". The empty pattern inserts "-" at each character
// boundary but never between the two bytes of a double-byte character.
INSTANTIATE_TEST_SUITE_P(
    Table, RegexReplaceTest,
    ::testing::Values(
        ReplaceCase{"(\\w+)@(\\w+)", "a@b c@d", "$2@$1", kOmit, "b@a d@c"},
        ReplaceCase{"b", "abcb", "[$&]", kOmit, "a[b]c[b]"},
        ReplaceCase{"b", "abcb", "$$", kOmit, "a$c$"}, ReplaceCase{"b", "abcb", "x", false, "axcb"},
        ReplaceCase{"q", "abc", "x", kOmit, "abc"},
        ReplaceCase{"(b)", "abc", "$0$2$", kOmit, "a$0$2$c"},
        ReplaceCase{"(a)|(b)", "ab", "<$1$2>", kOmit, "<a><b>"},
        ReplaceCase{"(1)(2)(3)(4)(5)(6)(7)(8)(9)", "123456789", "$9$8$1", kOmit, "981"},
        ReplaceCase{"", ZHONG "a", "-", kOmit, "-" ZHONG "-a-"},
        ReplaceCase{"(" ZHONG ")", "a" ZHONG "b", WEN "$1" WEN, kOmit, "a" WEN ZHONG WEN "b"},
        ReplaceCase{"B", "abB", "", kOmit, "a"}));

// Every character of any byte string is matched whole by "[\s|\S]": the
// matches put together give the subject back, and none starts inside a
// double-byte character.
TEST(RegexMatcherPropertyTest, CharacterMatchesTileAnySubject) {
    // The bytes mix ASCII, line ends and high bytes, so random subjects hold double-byte
    // characters, lone high bytes and line feeds in many orders.
    const std::vector<unsigned char> alphabet = {'a',  'A',  '\n', '\r', ' ',  0x40, 0x7F, 0x80,
                                                 0x81, 0xA1, 0xD6, 0xD0, 0xFE, 0xFF, 0x30};
    // A fixed seed makes every run check the same 3000 subjects, so a failure can be reproduced.
    std::mt19937 random(4);
    RegexMatcher m;
    for (int round = 0; round < 3000; ++round) {
        // Lengths run from 0 to 23, so the empty subject is among the cases.
        std::string subject(random() % 24, 'a');
        for (char& c : subject)
            c = static_cast<char>(alphabet[random() % alphabet.size()]);
        ASSERT_TRUE(m.run(Text("[\\s|\\S]"), Text(subject)));
        std::string joined;
        for (int i = 1; i <= m.match_count(); ++i) {
            const Text one = m.match_text(i);
            // Each match is one character, so one or two bytes. A two-byte match must begin with a
            // byte of at least 0x81, and joining all the matches must give the subject back byte
            // for byte.
            ASSERT_TRUE(one.size() == 1 || one.size() == 2)
                << ::testing::PrintToString(Text(subject));
            if (one.size() == 2) {
                ASSERT_GE(one.byte(0), 0x81);
            }
            joined += one.bytes();
        }
        ASSERT_EQ(Text(joined), Text(subject));
        // "." takes the same characters except line feeds.
        ASSERT_TRUE(m.run(Text("."), Text(subject)));
        std::string dots;
        for (int i = 1; i <= m.match_count(); ++i)
            dots += m.match_text(i).bytes();
        std::string without_lf;
        for (char c : subject)
            if (c != '\n')
                without_lf += c;
        ASSERT_EQ(Text(dots), Text(without_lf));
    }
}

// For each pattern, ran must come out false within the time bound, and no matches may remain
// inside the lambda. A run that hits the matcher's limits therefore reports failure and keeps
// nothing.
TEST(RegexMatcherLimitTest, CatastrophicBacktrackingFailsTheRun) {
    struct Case {
        const char* pattern;
        std::string subject;
    };
    std::string blocks;
    for (int i = 0; i < 2000; ++i)
        blocks += std::string(28, 'a') + "!";
    // In the first case "$" can never match after the a's, so the alternation tries every way to
    // split them before giving up. In the third case the nested ".*" repeats give a similar
    // blow-up.
    const std::vector<Case> cases = {
        {"(a|aa)+$", std::string(60, 'a') + "b"},
        {"(a|aa)+b", blocks + "b"},  // many slow attempts, each below the step limit
        {"(.*a){12}b", "b" + std::string(3000, 'a')},
    };
    for (const Case& c : cases) {
        const bool ran = finish_within(std::chrono::seconds(30), [&] {
            RegexMatcher m;
            const bool ok = m.run(Text(c.pattern), Text(c.subject));
            EXPECT_EQ(m.match_count(), 0);
            return ok;
        });
        EXPECT_FALSE(ran) << c.pattern;
    }
}

// The group is repeated once per byte of a subject four million bytes long. The run must end with
// false within the bound rather than bring down the process.
TEST(RegexMatcherLimitTest, DeeplyNestedRepeatFailsInsteadOfOverflowing) {
    const Text subject(std::string(4'000'000, 'a') + "c");
    const bool ran = finish_within(std::chrono::seconds(30), [&] {
        RegexMatcher m;
        return m.run(Text("(a|b)*c"), subject, std::nullopt, std::nullopt, false);
    });
    EXPECT_FALSE(ran);
}

// Each thread creates its own matchers on a shared, read-only subject. Items are numbered from 0
// while matches count from 1, so match 1234 must hold "1233". Every one of the 20 rounds on both
// threads must come out right.
TEST(RegexMatcherThreadTest, InstancesOnTwoThreadsDoNotMeet) {
    std::string subject;
    for (int i = 0; i < 2000; ++i)
        subject += "<i>" + std::to_string(i) + "</i>";
    auto count_items = [&] {
        int good = 0;
        for (int round = 0; round < 20; ++round) {
            RegexMatcher m;
            m.run(Text("<i>(\\d+)</i>"), Text(subject));
            if (m.match_count() == 2000 && m.submatch_text(1234, 1) == Text("1233"))
                ++good;
        }
        return good;
    };
    int a = 0;
    int b = 0;
    // The main thread counts while the other thread runs, so runs on the two threads overlap, and
    // join comes before a and b are read.
    std::thread other([&] { a = count_items(); });
    b = count_items();
    other.join();
    EXPECT_EQ(a, 20);
    EXPECT_EQ(b, 20);
}

}  // namespace
}  // namespace pelvaro
