#pragma once

#include <string_view>

#include "fuzz_input.h"
#include "web/regex_matcher.h"

namespace pelvaro::fuzz {

// Rules every run's results keep, whatever the pattern: the matches are
// successive, non-overlapping pieces of the subject; each group lies inside
// its match; indices out of range read as empty; replacing each match by
// itself gives the subject back, and replacing it by nothing removes exactly
// the matched bytes.
inline void check_results(const RegexMatcher& matcher, const Text& subject, bool ran) {
    const int count = matcher.match_count();
    if (!ran) {
        FUZZ_CHECK(count == 0 && matcher.submatch_count() == 0);
        FUZZ_CHECK(matcher.match_text(1).empty() && matcher.replace(Text("x")).empty());
        return;
    }
    const std::string_view s = subject.view();
    const int groups = matcher.submatch_count();
    FUZZ_CHECK(groups >= 0 && (count > 0 || groups == 0));
    std::size_t from = 0;
    std::size_t matched_bytes = 0;
    for (int i = 1; i <= count; ++i) {
        const Text match = matcher.match_text(i);
        const std::size_t at = s.find(match.view(), from);
        FUZZ_CHECK(at != std::string_view::npos);
        from = at + match.size();
        matched_bytes += match.size();
        for (int j = 1; j <= groups; ++j) {
            FUZZ_CHECK(match.view().find(matcher.submatch_text(i, j).view()) !=
                       std::string_view::npos);
        }
        FUZZ_CHECK(matcher.submatch_text(i, 0).empty());
        FUZZ_CHECK(matcher.submatch_text(i, groups + 1).empty());
        FUZZ_CHECK(matcher.submatch_text(i, -1).empty());
    }
    FUZZ_CHECK(matcher.match_text(0).empty() && matcher.match_text(-1).empty());
    FUZZ_CHECK(matcher.match_text(count + 1).empty());
    FUZZ_CHECK(matcher.submatch_text(count + 1, 1).empty());
    FUZZ_CHECK(matcher.replace(Text("$&")) == subject);
    FUZZ_CHECK(matcher.replace(Text()).size() == subject.size() - matched_bytes);
}

}  // namespace pelvaro::fuzz
