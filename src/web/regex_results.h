#pragma once

#include <cstdint>
#include <vector>

namespace pelvaro {

// What one execution of a regular expression found: for each match, in the
// order of their position in the subject, the byte span of the whole match and
// of each parenthesised group. Spans are 0-based byte offsets into the subject
// the execution ran over, so texts are cut from its original bytes.
struct RegexResults {
    static constexpr std::uint32_t kUnset = 0xFFFFFFFFu;

    struct Span {
        std::uint32_t start = kUnset;
        std::uint32_t end = kUnset;
        bool is_set() const { return start != kUnset && end != kUnset && start <= end; }
    };

    int group_count = 0;
    // (group_count + 1) spans a match, the whole match first.
    std::vector<Span> spans;

    int match_count() const {
        return static_cast<int>(spans.size() / static_cast<std::size_t>(group_count + 1));
    }
    // Group `group` (0 = the whole match) of match `match0` (0-based); the
    // caller keeps both in range.
    const Span& span(int match0, int group) const {
        return spans[static_cast<std::size_t>(match0) * static_cast<std::size_t>(group_count + 1) +
                     static_cast<std::size_t>(group)];
    }
};

}  // namespace pelvaro
