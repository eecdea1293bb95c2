// Cutting between markers, header values and occurrence counts over random
// texts, markers, start positions and case flags.
#include "fuzz_input.h"
#include "text_oracle.h"
#include "web/text_extract.h"
#include "web/text_ops.h"

namespace pelvaro::fuzz {
namespace {

Text with_quotes(const Text& marker) {
    return text_replace(marker, Text("#\xD2\xFD\xBA\xC5"), Text("\""));  // "#引号"
}

// The cut as it must come out: the bytes between the end of the first start
// marker found from `start` and the first end marker found after it.
Text expected_cut(const Text& text, const Text& start_marker, const Text& end_marker, int start,
                  bool ignore_case) {
    const Text opening = with_quotes(start_marker);
    const Text closing = with_quotes(end_marker);
    const int found = first_occurrence(text.view(), opening.view(), start, ignore_case);
    if (found == -1)
        return Text();
    const int piece_start = found + opening.length();
    const int piece_end = first_occurrence(text.view(), closing.view(), piece_start, ignore_case);
    if (piece_end == -1 || piece_end <= piece_start)
        return Text();
    return Text(text.view().substr(piece_start - 1, piece_end - piece_start));
}

// Counting as the site's texts are counted: each later hit searched from one
// byte past the previous one, then from two bytes past it.
int expected_count(const Text& text, const Text& sought, bool ignore_case) {
    const std::string_view s = text.view();
    int hit = first_occurrence(s, sought.view(), 1, ignore_case);
    if (hit == -1)
        return 0;
    int count = 1;
    while (hit != -1) {
        const int previous = hit;
        hit = first_occurrence(s, sought.view(), previous + 1, ignore_case);
        if (hit == -1)
            hit = first_occurrence(s, sought.view(), previous + 2, ignore_case);
        if (hit != -1)
            ++count;
    }
    return count;
}

bool is_piece_of(const Text& piece, const Text& whole) {
    return whole.view().find(piece.view()) != std::string_view::npos;
}

void check_cuts(const Text& text, const Text& opening, const Text& closing, int start,
                bool start_given, std::optional<bool> case_sensitive) {
    const std::optional<int> from = start_given ? std::optional<int>(start) : std::nullopt;
    const Text cut = cut_between(text, opening, closing, from, case_sensitive);
    const Text between = text_between(text, opening, closing, from, case_sensitive);
    const bool ignore_case = !case_sensitive.value_or(false);
    FUZZ_CHECK(cut == expected_cut(text, opening, closing, start_given ? start : 1, ignore_case));
    FUZZ_CHECK(is_piece_of(cut, text) && is_piece_of(between, text));
    FUZZ_CHECK(cut.length() < text.length() || cut.empty());
    if (!start_given)
        FUZZ_CHECK(between == cut);
}

}  // namespace
}  // namespace pelvaro::fuzz

// Input: flags (bit 0 start given, bit 1 case flag given, bit 2 its value),
// start, then the text, the start marker and the end marker.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pelvaro;
    using namespace pelvaro::fuzz;
    FuzzInput in(data, size);
    const std::uint8_t flags = in.byte();
    const int start = in.small_int();
    const Text text = in.text();
    const Text opening = in.text();
    const Text closing = in.text();
    const std::optional<bool> case_sensitive =
        in.flag(flags, 1) ? std::optional<bool>(in.flag(flags, 2)) : std::nullopt;

    check_cuts(text, opening, closing, start, in.flag(flags, 0), case_sensitive);

    const Text value = header_value(text);
    const int colon = first_occurrence(text.view(), ":", 1, false);
    FUZZ_CHECK(value == (colon == -1 ? Text() : text_trim(Text(text.view().substr(colon)))));
    FUZZ_CHECK(is_piece_of(value, text));

    const bool ignore_case = !case_sensitive.value_or(false);
    const int count = count_occurrences(text, opening, case_sensitive);
    if (!opening.empty())
        FUZZ_CHECK(count == expected_count(text, opening, ignore_case));
    FUZZ_CHECK(count >= 0 && count <= text.length());
    return 0;
}
