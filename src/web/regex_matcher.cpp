/*
 * Builds the matcher on RegexEngine and expand_replacement. run makes a fresh engine from the
 * resolved options, stores a copy of the subject and executes over that stored copy with the
 * instance's lazily made workspace. The results sit behind shared pointers that copy() hands on
 * unchanged. Every read goes through find_span, which checks the 1-based indices against the
 * results and the span against the stored subject before any bytes are cut.
 */
#include "web/regex_matcher.h"

#include <utility>

#include "web/regex_replace.h"

namespace pelvaro {

RegexMatcher::RegexMatcher() {
    init();
}

RegexMatcher::~RegexMatcher() {
    destroy();
}

RegexMatcher::RegexMatcher(RegexMatcher&&) noexcept = default;
RegexMatcher& RegexMatcher::operator=(RegexMatcher&&) noexcept = default;

void RegexMatcher::destroy() {
    results_.reset();
    release();
}

RegexMatcher RegexMatcher::copy() const {
    // Starts from init(), so the copy has no workspace; it makes its own at its first run instead
    // of sharing this one's.
    RegexMatcher other;
    other.engine_ = engine_;
    other.results_ = results_;
    other.subject_ = subject_;
    return other;
}

bool RegexMatcher::run(const Text& pattern, const Text& subject, std::optional<bool> case_sensitive,
                       std::optional<bool> multiline, std::optional<bool> global) {
    RegexOptions options;
    options.ignore_case = !case_sensitive.value_or(false);
    options.multiline = multiline.value_or(true);
    options.global = global.value_or(true);

    // Old engine and results go first, so a rejected pattern or a failed execution leaves no
    // results from an earlier run, and reads then give 0 or empty text.
    engine_.reset();
    results_.reset();
    auto engine = std::make_shared<const RegexEngine>(pattern, options);
    engine_ = engine;
    // Stored before the execution and executed over this copy, so the spans index the same bytes
    // that later reads cut from.
    subject_ = subject;
    if (!workspace_)
        workspace_ = std::make_unique<MatchWorkspace>();
    std::optional<RegexResults> found = engine->execute(subject_, *workspace_);
    if (found)
        results_ = std::make_shared<const RegexResults>(std::move(*found));
    // A run that finds no match still stores results, so it returns true with match_count() 0.
    return results_ != nullptr;
}

void RegexMatcher::reserved() {}

Text RegexMatcher::pattern() const {
    return engine_ ? engine_->pattern() : Text();
}

Text RegexMatcher::replace(const Text& replacement) const {
    if (!engine_ || !results_)
        return Text();
    return expand_replacement(subject_, *results_, replacement);
}

int RegexMatcher::match_count() const {
    return results_ ? results_->match_count() : 0;
}

Text RegexMatcher::match_text(int match_index) const {
    const RegexResults::Span* span = find_span(match_index, 0);
    return span ? Text(subject_.view().substr(span->start, span->end - span->start)) : Text();
}

Text RegexMatcher::submatch_text(int match_index, int submatch_index) const {
    // Group 0 is the whole match, which only match_text gives.
    if (submatch_index < 1)
        return Text();
    const RegexResults::Span* span = find_span(match_index, submatch_index);
    return span ? Text(subject_.view().substr(span->start, span->end - span->start)) : Text();
}

std::optional<RegexResults::Span> RegexMatcher::submatch_span(int match_index,
                                                              int submatch_index) const {
    if (submatch_index < 1)
        return std::nullopt;
    const RegexResults::Span* span = find_span(match_index, submatch_index);
    return span ? std::optional<RegexResults::Span>(*span) : std::nullopt;
}

int RegexMatcher::submatch_count() const {
    // match_count() above 0 implies results_ is set; every match has the same group_count.
    return match_count() > 0 ? results_->group_count : 0;
}

void RegexMatcher::init() {
    engine_.reset();
    results_.reset();
    subject_.clear();
}

void RegexMatcher::release() {
    engine_.reset();
    subject_.clear();
}

// The span of `group` in match `match_index` (1-based), or null when either is
// out of range, the group did not participate, or the span lies outside the
// subject.
const RegexResults::Span* RegexMatcher::find_span(int match_index, int group) const {
    if (!results_ || match_index < 1 || match_index > results_->match_count())
        return nullptr;
    if (group < 0 || group > results_->group_count)
        return nullptr;
    // Index converted to 0-based: match 2, group 1 with 3 groups reads spans[1 * 4 + 1], that is
    // spans[5].
    const RegexResults::Span& span = results_->span(match_index - 1, group);
    if (!span.is_set() || span.end > subject_.size())
        return nullptr;
    return &span;
}

}  // namespace pelvaro
