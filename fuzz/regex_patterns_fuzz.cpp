// The program's two patterns over random subjects. Besides the rules of
// regex_check.h, every match has the shape its pattern spells, each lazy
// group at a pattern's end stops at the first place it can, no group spans a
// line, and over short ASCII subjects the matches are those of an ECMAScript
// engine (std::regex) given the same pattern.
#include <regex>
#include <string>
#include <vector>

#include "browser/site_rules.h"
#include "fuzz_input.h"
#include "regex_check.h"
#include "web/regex_matcher.h"

namespace pelvaro::fuzz {
namespace {

char fold(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

bool starts_with(std::string_view s, std::string_view start) {
    return s.size() >= start.size() && same_ignoring_case(s.substr(0, start.size()), start);
}

bool ends_with(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && same_ignoring_case(s.substr(s.size() - end.size()), end);
}

// Whether `sought` occurs anywhere, ASCII letters folded. The texts sought
// here start with an ASCII punctuation byte that can never be the second byte
// of a double-byte character, so every such occurrence is one the engine sees.
bool holds(std::string_view s, std::string_view sought) {
    for (std::size_t i = 0; i + sought.size() <= s.size(); ++i) {
        if (same_ignoring_case(s.substr(i, sought.size()), sought))
            return true;
    }
    return false;
}

bool has_line_feed(const Text& t) {
    return t.view().find('\n') != std::string_view::npos;
}

// tr?addA<id>,0,'<name>','space_
void check_folder_entry(const Text& match, const Text& id, const Text& name) {
    FUZZ_CHECK(!has_line_feed(match));
    const std::string tail = ",0,'" + name.bytes() + "','space_";
    FUZZ_CHECK(ends_with(match.view(), tail));
    std::string_view head = match.view().substr(0, match.size() - tail.size());
    FUZZ_CHECK(head.size() >= id.size() && head.substr(head.size() - id.size()) == id.view());
    head.remove_suffix(id.size());
    FUZZ_CHECK(head.size() == 7 || head.size() == 8);  // one character after "tr"
    FUZZ_CHECK(starts_with(head, "tr") && ends_with(head, "addA"));
    FUZZ_CHECK(!holds(name.view(), "','space_"));
}

// <a href="<link>" target="_blank" title="<title>">...</a>...class="txtgray"><size></td>
void check_file_row(const Text& match, const Text& link, const Text& title, const Text& size) {
    FUZZ_CHECK(!has_line_feed(link) && !has_line_feed(title) && !has_line_feed(size));
    const std::string head =
        "<a href=\"" + link.bytes() + "\" target=\"_blank\" title=\"" + title.bytes() + "\">";
    const std::string tail = "class=\"txtgray\">" + size.bytes() + "</td>";
    FUZZ_CHECK(starts_with(match.view(), head) && ends_with(match.view(), tail));
    FUZZ_CHECK(match.size() >= head.size() + 4 + tail.size());
    const std::string_view middle =
        match.view().substr(head.size(), match.size() - head.size() - tail.size());
    const std::size_t close = [&] {
        for (std::size_t i = 0; i + 4 <= middle.size(); ++i) {
            if (same_ignoring_case(middle.substr(i, 4), "</a>"))
                return i;
        }
        return std::string_view::npos;
    }();
    FUZZ_CHECK(close != std::string_view::npos);
    FUZZ_CHECK(!holds(size.view(), "</td>"));
}

// Over ASCII without carriage returns the engine must agree with ECMAScript,
// case ignored, on every match and group.
void compare_with_ecmascript(const RegexMatcher& matcher, const Text& pattern,
                             const Text& subject) {
    for (unsigned char c : subject.view()) {
        if (c >= 0x80 || c == '\r')
            return;
    }
    const std::regex re(pattern.bytes(), std::regex::ECMAScript | std::regex::icase);
    const std::string& s = subject.bytes();
    int i = 0;
    for (auto it = std::sregex_iterator(s.begin(), s.end(), re); it != std::sregex_iterator();
         ++it) {
        ++i;
        FUZZ_CHECK(i <= matcher.match_count());
        FUZZ_CHECK(matcher.match_text(i).bytes() == it->str(0));
        for (std::size_t j = 1; j < it->size(); ++j) {
            FUZZ_CHECK(matcher.submatch_text(i, static_cast<int>(j)).bytes() == it->str(j));
        }
    }
    FUZZ_CHECK(i == matcher.match_count());
}

void check_pattern(const Text& pattern, const Text& subject, bool folders) {
    RegexMatcher matcher;
    const bool ran = matcher.run(pattern, subject);
    check_results(matcher, subject, ran);
    if (!ran)
        return;  // an execution stopped by its time limit leaves no results
    for (int i = 1; i <= matcher.match_count(); ++i) {
        if (folders) {
            check_folder_entry(matcher.match_text(i), matcher.submatch_text(i, 1),
                               matcher.submatch_text(i, 2));
        } else {
            check_file_row(matcher.match_text(i), matcher.submatch_text(i, 1),
                           matcher.submatch_text(i, 2), matcher.submatch_text(i, 3));
        }
    }
    // std::regex backtracks by recursion: keep its subjects short.
    if (subject.size() <= 512)
        compare_with_ecmascript(matcher, pattern, subject);
}

}  // namespace
}  // namespace pelvaro::fuzz

// Input: one subject; both patterns run over it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pelvaro;
    using namespace pelvaro::fuzz;
    FuzzInput in(data, size);
    const Text subject = in.text();
    check_pattern(folder_entry_pattern(), subject, true);
    check_pattern(file_row_pattern(), subject, false);
    return 0;
}
