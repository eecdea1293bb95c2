/*
 * Builds the replaced text: expand_replacement copies the bytes between matches unchanged and
 * appends each match's expansion. append_expansion makes that expansion by scanning the
 * replacement for '$' references and cutting group texts out of the subject with cut.
 */
#include "web/regex_replace.h"

#include <string>
#include <string_view>

namespace pelvaro {
namespace {

std::string_view cut(std::string_view subject, const RegexResults::Span& span) {
    if (!span.is_set() || span.end > subject.size())
        return {};
    return subject.substr(span.start, span.end - span.start);
}

// Appends the replacement for match `match0`. A '$' or a digit is never the
// trail byte of a double-byte character, so the bytes can be scanned one by one.
void append_expansion(std::string& out, std::string_view subject, const RegexResults& results,
                      int match0, std::string_view replacement) {
    for (std::size_t i = 0; i < replacement.size(); ++i) {
        const char c = replacement[i];
        // '\0' marks the end of the replacement; a Text holds no zero byte, so it never collides
        // with a real byte.
        const char next = i + 1 < replacement.size() ? replacement[i + 1] : '\0';
        if (c != '$') {
            out += c;
        } else if (next == '$') {
            out += '$';
            ++i;
        } else if (next == '&') {
            out += cut(subject, results.span(match0, 0));
            ++i;
        } else if (next >= '1' && next <= '9' && next - '0' <= results.group_count) {
            out += cut(subject, results.span(match0, next - '0'));
            ++i;
        } else {
            out += c;
        }
    }
}

}  // namespace

Text expand_replacement(const Text& subject, const RegexResults& results, const Text& replacement) {
    const std::string_view s = subject.view();
    std::string out;
    out.reserve(s.size());
    std::size_t copied = 0;
    for (int m = 0; m < results.match_count(); ++m) {
        const RegexResults::Span& whole = results.span(m, 0);
        // A match starting before the end of the previous one is skipped, so no subject bytes are
        // copied or replaced twice.
        if (!whole.is_set() || whole.start < copied || whole.end > s.size())
            continue;
        out.append(s.substr(copied, whole.start - copied));
        append_expansion(out, s, results, m, replacement.view());
        copied = whole.end;
    }
    out.append(s.substr(copied));
    return Text(std::move(out));
}

}  // namespace pelvaro
