#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace pelvaro::fuzz {

// A plain, slow restatement of how searches walk code-page-936 text, kept
// separate from the library so that the fuzz targets can compare the two.

inline bool is_lead(unsigned char b) {
    return b >= 0x80;
}

// Whether each byte index is a character start when walking from index from0:
// two bytes at a byte of 0x80 or above (when a byte follows), one otherwise.
inline std::vector<bool> character_starts(std::string_view s, std::size_t from0) {
    std::vector<bool> starts(s.size() + 1, false);
    for (std::size_t i = from0; i < s.size();) {
        starts[i] = true;
        i += (is_lead(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
    }
    return starts;
}

inline unsigned char fold(unsigned char b) {
    return (b >= 'A' && b <= 'Z') ? b + 32 : b;
}

// Whether `sought` occurs at index i; with ignore_case the ASCII letters fold,
// but only where the text's byte is a single-byte character of its own.
inline bool occurs_at(std::string_view s, std::size_t i, std::string_view sought,
                      bool ignore_case) {
    if (i > s.size() || sought.size() > s.size() - i)
        return false;
    bool in_double = false;
    for (std::size_t j = 0; j < sought.size(); ++j) {
        const auto a = static_cast<unsigned char>(s[i + j]);
        const auto b = static_cast<unsigned char>(sought[j]);
        const bool single = !in_double && !is_lead(a);
        if ((single && ignore_case) ? fold(a) != fold(b) : a != b)
            return false;
        in_double = !in_double && is_lead(a);
    }
    return true;
}

// 1-based positions of every occurrence that a walk from position `from`
// meets at a character start.
inline std::vector<int> occurrences(std::string_view s, std::string_view sought, int from,
                                    bool ignore_case) {
    std::vector<int> found;
    if (from < 1)
        from = 1;
    if (static_cast<std::size_t>(from) > s.size())
        return found;
    const auto starts = character_starts(s, static_cast<std::size_t>(from - 1));
    for (std::size_t i = static_cast<std::size_t>(from - 1); i < s.size(); ++i) {
        if (starts[i] && occurs_at(s, i, sought, ignore_case)) {
            found.push_back(static_cast<int>(i) + 1);
        }
    }
    return found;
}

// The first occurrence at or after `from`, as find must give it.
inline int first_occurrence(std::string_view s, std::string_view sought, int from,
                            bool ignore_case) {
    if (from < 1)
        from = 1;
    if (static_cast<std::size_t>(from) > s.size())
        return -1;
    if (sought.empty())
        return 1;
    const auto found = occurrences(s, sought, from, ignore_case);
    return found.empty() ? -1 : found.front();
}

}  // namespace pelvaro::fuzz
