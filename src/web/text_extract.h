#pragma once

#include <optional>

#include "web/text.h"

namespace pelvaro {

// Cutting a piece out of a text and counting a sub-text in it. In the two
// markers of cut_between and text_between the sequence "#引号" stands for one
// double quote. The start position defaults to 1 (below 1 counts as 1); the
// case-sensitive flag defaults to false, which folds the ASCII letters.

// The bytes between the first start marker found from `start` and the first
// end marker after it; empty when either marker is missing.
Text cut_between(const Text& text, const Text& start_marker, const Text& end_marker,
                 std::optional<int> start = std::nullopt,
                 std::optional<bool> case_sensitive = std::nullopt);

// The same cut, made by taking the rest after the start marker and searching
// the end marker in that rest.
Text text_between(const Text& text, const Text& start_marker, const Text& end_marker,
                  std::optional<int> start = std::nullopt,
                  std::optional<bool> case_sensitive = std::nullopt);

// The bytes after the line's first colon, trimmed at both ends; empty when the
// line has no colon.
Text header_value(const Text& line);

// How often `sought` occurs, overlapping occurrences included; processes
// pending events once per occurrence found.
int count_occurrences(const Text& text, const Text& sought,
                      std::optional<bool> case_sensitive = std::nullopt);

}  // namespace pelvaro
