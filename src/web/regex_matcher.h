#pragma once

#include <memory>
#include <optional>

#include "web/regex_engine.h"
#include "web/regex_results.h"
#include "web/text.h"

namespace pelvaro {

// The program's regular-expression object: it runs one pattern over one
// code-page-936 subject at a time and keeps the results of its last run, so
// that the owner can read the matches and their groups later by 1-based
// indices. Matching works on characters, so a double-byte character is never
// split (see RegexEngine for the rules and limits).
//
// A run replaces engine, results and subject together; the subject is copied
// at the run. A copy shares engine and results with its source and holds its
// own copy of the subject; a later run on either replaces only that instance's
// references. Nothing is reported on failure: reads give 0 or empty text. An
// instance belongs to one thread; instances on different threads share nothing
// mutable.
class RegexMatcher {
public:
    // Runs init().
    RegexMatcher();
    // Runs destroy().
    ~RegexMatcher();
    RegexMatcher(RegexMatcher&&) noexcept;
    RegexMatcher& operator=(RegexMatcher&&) noexcept;
    RegexMatcher(const RegexMatcher&) = delete;
    RegexMatcher& operator=(const RegexMatcher&) = delete;

    // Drops the results, then runs release().
    void destroy();
    // A new matcher sharing this one's engine and results, with its own copy of
    // the subject.
    RegexMatcher copy() const;
    // Runs `pattern` over `subject`. Letter case is ignored unless
    // `case_sensitive` is true; multiline and global are on unless given as
    // false. True when the execution gave results (possibly no match); false
    // for a pattern the engine rejects or an execution stopped by a limit,
    // which leaves no results.
    bool run(const Text& pattern, const Text& subject, std::optional<bool> case_sensitive = {},
             std::optional<bool> multiline = {}, std::optional<bool> global = {});
    // Does nothing.
    void reserved();
    // The pattern of the last run; empty when there is no engine.
    Text pattern() const;
    // The stored subject with the last run's matches replaced (every match when
    // the run was global, else the first); "$1".."$9", "$&" and "$$" are
    // expanded. Empty when there is no engine or the last run gave no results.
    Text replace(const Text& replacement) const;
    // The number of matches of the last run; 0 when there are no results.
    int match_count() const;
    // The whole text of match `match_index` (1-based); empty when out of range.
    Text match_text(int match_index) const;
    // The text of group `submatch_index` of match `match_index` (both
    // 1-based); empty when out of range or when the group did not participate.
    Text submatch_text(int match_index, int submatch_index) const;
    // Where the bytes submatch_text gives lie in the subject: 0-based offsets,
    // end exclusive. Nothing when submatch_text would be empty for want of a
    // group (out of range, or the group did not participate).
    std::optional<RegexResults::Span> submatch_span(int match_index, int submatch_index) const;
    // The number of groups of the first match; 0 when there is no match.
    int submatch_count() const;
    // Sets up a new instance: no engine, no results, an empty subject.
    void init();
    // Drops the engine and empties the subject.
    void release();

private:
    const RegexResults::Span* find_span(int match_index, int group) const;

    std::shared_ptr<const RegexEngine> engine_;
    std::shared_ptr<const RegexResults> results_;
    Text subject_;
    // Scratch space for this instance's executions, made at its first run.
    std::unique_ptr<MatchWorkspace> workspace_;
};

}  // namespace pelvaro
