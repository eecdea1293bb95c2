#pragma once

#include <memory>
#include <optional>

#include "web/regex_results.h"
#include "web/text.h"

namespace pelvaro {

struct RegexOptions {
    bool ignore_case = true;
    bool multiline = true;
    bool global = true;
};

// Scratch space for executions: a match context with the run's limits and a
// JIT stack of its own. Each matcher owns one, so two matchers on two threads
// never share anything mutable.
class MatchWorkspace {
public:
    MatchWorkspace();
    ~MatchWorkspace();
    MatchWorkspace(const MatchWorkspace&) = delete;
    MatchWorkspace& operator=(const MatchWorkspace&) = delete;

private:
    friend class RegexEngine;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// One pattern compiled with PCRE2 for matching code-page-936 text by
// characters. It never changes after construction, so copies of a matcher
// share it, and executions on other threads may use it with their own
// workspace.
//
// Matching follows the rules the program's patterns rely on: `.` never matches
// a line feed, letter case folds beyond ASCII when ignored, `^` and `$` work
// per line in multiline mode, and a global execution moves on by one character
// after an empty match, as ECMAScript does. An execution is bounded: each
// match attempt has a step limit, the JIT a stack limit, and the whole
// execution a budget of about a second of processor time; hitting any of them
// fails the execution.
class RegexEngine {
public:
    RegexEngine(const Text& pattern, const RegexOptions& options);
    ~RegexEngine();
    RegexEngine(const RegexEngine&) = delete;
    RegexEngine& operator=(const RegexEngine&) = delete;

    const Text& pattern() const { return pattern_; }
    const RegexOptions& options() const { return options_; }
    // False when PCRE2 rejected the pattern.
    bool compiled() const;
    int group_count() const { return group_count_; }

    // Every match in `subject` (the first only when not global); no value when
    // the pattern was rejected or the execution failed or hit a limit.
    std::optional<RegexResults> execute(const Text& subject, MatchWorkspace& workspace) const;

private:
    struct Compiled;
    Text pattern_;
    RegexOptions options_;
    int group_count_ = 0;
    std::unique_ptr<Compiled> compiled_;
};

}  // namespace pelvaro
