#include "web/text_extract.h"

#include <vector>

#include "web/pump.h"
#include "web/text_ops.h"

namespace pelvaro {
namespace {

// "#引号" in code page 936: '#' followed by the bytes of 引 (D2 FD) and 号 (BA C5).
// A marker can hold it where a double quote would be awkward to write.
const Text& quote_word() {
    static const Text word("#\xD2\xFD\xBA\xC5");
    return word;
}

Text with_quotes(const Text& marker) {
    return text_replace(marker, quote_word(), Text("\""));
}

bool ignores_case(std::optional<bool> case_sensitive) {
    return !case_sensitive.value_or(false);
}

}  // namespace

Text cut_between(const Text& text, const Text& start_marker, const Text& end_marker,
                 std::optional<int> start, std::optional<bool> case_sensitive) {
    const bool ignore_case = ignores_case(case_sensitive);
    const Text opening = with_quotes(start_marker);
    const Text closing = with_quotes(end_marker);
    const int found = text_find(text, opening, start, ignore_case);
    if (found == -1)
        return Text();
    const int piece_start = found + opening.length();
    const int piece_end = text_find(text, closing, piece_start, ignore_case);
    if (piece_end == -1)
        return Text();
    return text_middle(text, piece_start, piece_end - piece_start);
}

// The end marker is searched from the first byte of the rest whether or not a
// start position was given, so both cuts agree for every start position.
Text text_between(const Text& text, const Text& start_marker, const Text& end_marker,
                  std::optional<int> start, std::optional<bool> case_sensitive) {
    const bool ignore_case = ignores_case(case_sensitive);
    const Text opening = with_quotes(start_marker);
    const Text closing = with_quotes(end_marker);
    const int found = text_find(text, opening, start, ignore_case);
    if (found == -1)
        return Text();
    const Text rest = text_right(text, text.length() - found - opening.length() + 1);
    const int end = text_find(rest, closing, std::nullopt, ignore_case);
    if (end == -1)
        return Text();
    return text_left(rest, end - 1);
}

Text header_value(const Text& line) {
    const int colon = text_find(line, Text(":"));
    if (colon == -1)
        return Text();
    return text_trim(text_right(line, line.length() - colon));
}

namespace {

// find's search from a position, for many searches over one text. A search
// that finds nothing walked a chain of character starts to the end; every
// position on it is marked, and a later search that steps onto a marked
// position stops there, so repeated failing searches cost no more than one.
//
// It keeps its own copies of both texts: the counting loop lets pending events
// through, and a handler run there may replace the caller's text, which would
// leave the marks sized for another text.
class HitFinder {
public:
    HitFinder(const Text& text, const Text& sought, bool ignore_case)
        : text_(text),
          sought_(sought),
          ignore_case_(ignore_case),
          dead_(static_cast<std::size_t>(text.length()) + 2, false) {}

    // The first occurrence at or after `from` on find's stepping, or -1.
    int find(int from) {
        if (from < 1)
            from = 1;
        int pos = from;
        for (; pos <= text_.length() && !dead_[static_cast<std::size_t>(pos)];
             pos += text_char_width(text_, pos)) {
            if (text_occurs_at(text_, sought_, pos, ignore_case_))
                return pos;
        }
        for (int i = from; i < pos; i += text_char_width(text_, i)) {
            dead_[static_cast<std::size_t>(i)] = true;
        }
        return -1;
    }

private:
    const Text text_;
    const Text sought_;
    bool ignore_case_;
    std::vector<bool> dead_;  // by position: no occurrence from here to the end
};

}  // namespace

// Each later hit is searched from one byte past the previous one, and from two
// bytes past it only when that finds nothing, so overlapping hits all count.
// An empty sought text counts 0: it names nothing to count.
int count_occurrences(const Text& text, const Text& sought, std::optional<bool> case_sensitive) {
    if (sought.empty())
        return 0;
    HitFinder finder(text, sought, ignores_case(case_sensitive));
    int hit = finder.find(1);
    if (hit == -1)
        return 0;
    int count = 1;
    while (hit != -1) {
        const int previous = hit;
        hit = finder.find(previous + 1);
        if (hit == -1)
            hit = finder.find(previous + 2);
        if (hit != -1)
            ++count;
        process_pending_events();
    }
    return count;
}

}  // namespace pelvaro
