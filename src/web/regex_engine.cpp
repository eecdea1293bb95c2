#include "web/regex_engine.h"

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

#include "web/local_chars.h"

namespace pelvaro {
namespace {

// Steps one match attempt may take. With the JIT a step costs a few
// nanoseconds, without it about fifteen; either way one attempt ends within a
// quarter of a second, while a lazy span over a 10 MB page (a step a
// character) stays far below the limit.
constexpr std::uint32_t kJitMatchLimit = 50'000'000;
constexpr std::uint32_t kInterpreterMatchLimit = 20'000'000;
// Nesting and memory of the interpreter's backtracking, used when the JIT is
// not available.
constexpr std::uint32_t kDepthLimit = 1'000'000;
constexpr std::uint32_t kHeapLimitKib = 256 * 1024;
// The JIT runs on PCRE2's small default stack (32 KiB, on the machine
// stack), which the program's patterns never outgrow at any subject length,
// as they keep no backtracking state per character. A pattern that needs more
// gets a JIT stack of the matcher's own, made when first needed, and fails
// once that is used up instead of overflowing.
constexpr std::size_t kJitStackStart = 64 * 1024;
constexpr std::size_t kJitStackMax = 16 * 1024 * 1024;
// Processor time one execution may use, checked at each match attempt and
// between matches, so that many slow attempts in a row still end.
constexpr long kTimeBudgetMillis = 1000;

// Compiled code up to this size is compiled once more to look for groups the
// JIT cannot repeat possessively (see repeats_group_possessively); the
// program's patterns compile to a few kilobytes.
constexpr std::size_t kMaxCodeToScan = 1024 * 1024;

// A callout at the start of the pattern reaches check_time_budget at every
// match attempt.
constexpr char32_t kBudgetPrefix[] = U"(?C1)(?:";
constexpr char32_t kBudgetSuffix[] = U")";

using CodePoints = std::vector<std::uint32_t>;

long millis_of(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return ts.tv_sec * 1000L + ts.tv_nsec / 1'000'000L;
}

// The coarse wall clock costs a few nanoseconds and is read at every check;
// the thread's processor clock, dearer, only once the wall clock says the
// budget may be spent. So a run on a busy machine, which gets less of the
// processor, is not cut short for time it did not have.
class TimeBudget {
public:
    TimeBudget()
        : cpu_start_(millis_of(CLOCK_THREAD_CPUTIME_ID)),
          wall_deadline_(millis_of(CLOCK_MONOTONIC_COARSE) + kTimeBudgetMillis) {}

    bool expired() {
        const long now = millis_of(CLOCK_MONOTONIC_COARSE);
        if (now <= wall_deadline_)
            return false;
        const long used = millis_of(CLOCK_THREAD_CPUTIME_ID) - cpu_start_;
        if (used >= kTimeBudgetMillis)
            return true;
        wall_deadline_ = now + (kTimeBudgetMillis - used);
        return false;
    }

private:
    long cpu_start_;
    long wall_deadline_;
};

int check_time_budget(pcre2_callout_block* /*block*/, void* data) {
    return static_cast<TimeBudget*>(data)->expired() ? PCRE2_ERROR_CALLOUT : 0;
}

std::uint32_t compile_options(const RegexOptions& options) {
    std::uint32_t flags =
        PCRE2_UTF | PCRE2_NO_UTF_CHECK | PCRE2_ALT_BSUX | PCRE2_MATCH_UNSET_BACKREF;
    if (options.ignore_case)
        flags |= PCRE2_CASELESS;
    if (options.multiline) {
        flags |= PCRE2_MULTILINE;
    } else {
        flags |= PCRE2_DOLLAR_ENDONLY;
    }
    return flags;
}

pcre2_code* compile(const CodePoints& pattern, std::uint32_t flags) {
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    if (!context)
        return nullptr;
    pcre2_set_newline(context, PCRE2_NEWLINE_LF);
    int error = 0;
    PCRE2_SIZE error_offset = 0;
    static const std::uint32_t empty = 0;
    const PCRE2_SPTR units = pattern.empty() ? &empty : pattern.data();
    pcre2_code* code = pcre2_compile(units, pattern.size(), flags, &error, &error_offset, context);
    pcre2_compile_context_free(context);
    return code;
}

CodePoints with_budget_callout(const CodePoints& pattern) {
    CodePoints wrapped(std::begin(kBudgetPrefix), std::end(kBudgetPrefix) - 1);
    wrapped.insert(wrapped.end(), pattern.begin(), pattern.end());
    wrapped.insert(wrapped.end(), std::begin(kBudgetSuffix), std::end(kBudgetSuffix) - 1);
    return wrapped;
}

// Whether the text after a group's closing parenthesis, as PCRE2 reports it,
// is a possessive quantifier. That text holds the quantifier itself and what
// PCRE2 skips around it: white space and "#" comments in extended mode,
// "(?#...)" comments and empty "\Q\E" quotes. The comments go first, as they
// may hold any character; of the rest only the quantifier's own characters
// count. A quantifier longer than one character that ends in "+" is
// possessive ("*+", "++", "?+", "{2,}+"), while a lone "+" is a plain repeat.
bool is_possessive_quantifier(const std::uint32_t* text, std::size_t length) {
    std::u32string quantifier;
    for (std::size_t i = 0; i < length; ++i) {
        const char32_t c = text[i];
        if (c == U'(' && i + 2 < length && text[i + 1] == U'?' && text[i + 2] == U'#') {
            while (i < length && text[i] != U')')
                ++i;
        } else if (c == U'#') {
            while (i < length && text[i] != U'\n')
                ++i;
        } else if (c == U'*' || c == U'+' || c == U'?' || c == U'{' || c == U'}' || c == U',' ||
                   (c >= U'0' && c <= U'9')) {
            quantifier += c;
        }
    }
    return quantifier.size() > 1 && quantifier.back() == U'+';
}

struct ItemScan {
    const CodePoints* pattern = nullptr;
    bool found = false;
};

int look_for_possessive_group(pcre2_callout_enumerate_block* block, void* data) {
    auto* scan = static_cast<ItemScan*>(data);
    const std::size_t size = scan->pattern->size();
    const std::size_t at = block->pattern_position;
    // Only the part of the item inside the pattern counts: the callout at the
    // end of a pattern that ends in an option setting such as "(?x)" gives
    // the setting's length again, reaching past the end.
    const std::size_t length = at < size ? std::min(block->next_item_length, size - at) : 0;
    const std::uint32_t* item = scan->pattern->data() + at;
    if (length > 1 && item[0] == U')' && is_possessive_quantifier(item + 1, length - 1)) {
        scan->found = true;
        return 1;  // stops the enumeration
    }
    return 0;
}

// Whether the pattern repeats a group possessively, as in "(a)*+". PCRE2's JIT
// (10.42, the version Debian 12 ships) keeps the captures made inside such a
// group after the match backtracks past it: "(a)*+b|" over "aa" gives an
// empty match whose group reads "a", where the interpreter leaves the group
// unset. Such a pattern runs on the interpreter.
//
// PCRE2 itself finds the groups: compiled with a callout before every item,
// each callout names the pattern text of the item after it, and a closing
// parenthesis comes as one item with its quantifier, however extended mode,
// comments or quoting spread them out. The callouts make the compiled code a
// few times larger, and PCRE2 copies a group once for each repetition a count
// demands, so that a short pattern such as "((ab){1000}){1000}" already
// compiles to 36 MB; a pattern whose compiled code (`code_size` bytes) is
// larger than kMaxCodeToScan is not compiled again. Such a pattern, and one
// that cannot be compiled with the callouts, counts as repeating a group
// possessively.
bool repeats_group_possessively(const CodePoints& pattern, std::uint32_t flags,
                                std::size_t code_size) {
    if (std::find(pattern.begin(), pattern.end(), U'+') == pattern.end())
        return false;
    if (code_size > kMaxCodeToScan)
        return true;
    pcre2_code* code = compile(pattern, flags | PCRE2_AUTO_CALLOUT);
    if (!code)
        return true;
    ItemScan scan;
    scan.pattern = &pattern;
    pcre2_callout_enumerate(code, look_for_possessive_group, &scan);
    pcre2_code_free(code);
    return scan.found;
}

}  // namespace

struct MatchWorkspace::Impl {
    pcre2_match_context* context = nullptr;
    pcre2_jit_stack* jit_stack = nullptr;

    Impl() {
        context = pcre2_match_context_create(nullptr);
        if (context) {
            pcre2_set_depth_limit(context, kDepthLimit);
            pcre2_set_heap_limit(context, kHeapLimitKib);
        }
    }
    // Gives the JIT the large stack; false when it has it already.
    bool grow_jit_stack() {
        if (jit_stack)
            return false;
        jit_stack = pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr);
        if (!jit_stack)
            return false;
        pcre2_jit_stack_assign(context, nullptr, jit_stack);
        return true;
    }
    ~Impl() {
        pcre2_jit_stack_free(jit_stack);
        pcre2_match_context_free(context);
    }
};

MatchWorkspace::MatchWorkspace() : impl_(std::make_unique<Impl>()) {}
MatchWorkspace::~MatchWorkspace() = default;

struct RegexEngine::Compiled {
    pcre2_code* code = nullptr;
    bool jit = false;
    bool has_budget_callout = false;

    ~Compiled() { pcre2_code_free(code); }
};

RegexEngine::RegexEngine(const Text& pattern, const RegexOptions& options)
    : pattern_(pattern), options_(options) {
    const CodePoints units = decode_local_chars(pattern.view()).code_points;
    const std::uint32_t flags = compile_options(options);
    // The plain pattern decides whether it is valid and how many groups it
    // has; the wrapped one, which matches the same, is what runs.
    pcre2_code* plain = compile(units, flags);
    if (!plain)
        return;
    std::uint32_t groups = 0;
    pcre2_pattern_info(plain, PCRE2_INFO_CAPTURECOUNT, &groups);
    group_count_ = static_cast<int>(groups);
    compiled_ = std::make_unique<Compiled>();
    // A pattern the wrapper would change (one that quotes or comments out the
    // closing parenthesis, or starts with a start-of-pattern item) runs as it
    // is, bounded by its step limits alone.
    pcre2_code* wrapped = compile(with_budget_callout(units), flags);
    std::uint32_t wrapped_groups = 0;
    if (wrapped)
        pcre2_pattern_info(wrapped, PCRE2_INFO_CAPTURECOUNT, &wrapped_groups);
    if (wrapped && wrapped_groups == groups) {
        pcre2_code_free(plain);
        compiled_->code = wrapped;
        compiled_->has_budget_callout = true;
    } else {
        pcre2_code_free(wrapped);
        compiled_->code = plain;
    }
    std::size_t code_size = 0;
    pcre2_pattern_info(compiled_->code, PCRE2_INFO_SIZE, &code_size);
    compiled_->jit = !repeats_group_possessively(units, flags, code_size) &&
                     pcre2_jit_compile(compiled_->code, PCRE2_JIT_COMPLETE) == 0;
}

RegexEngine::~RegexEngine() = default;

bool RegexEngine::compiled() const {
    return compiled_ != nullptr;
}

std::optional<RegexResults> RegexEngine::execute(const Text& subject,
                                                 MatchWorkspace& workspace) const {
    pcre2_match_context* context = workspace.impl_->context;
    if (!compiled_ || !context)
        return std::nullopt;
    const LocalChars chars = decode_local_chars(subject.view());
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(compiled_->code, nullptr);
    if (!data)
        return std::nullopt;

    TimeBudget budget;
    pcre2_set_match_limit(context, compiled_->jit ? kJitMatchLimit : kInterpreterMatchLimit);
    pcre2_set_callout(context, compiled_->has_budget_callout ? check_time_budget : nullptr,
                      &budget);

    RegexResults results;
    results.group_count = group_count_;
    static const std::uint32_t empty = 0;
    const PCRE2_SPTR units = chars.code_points.empty() ? &empty : chars.code_points.data();
    const PCRE2_SIZE length = chars.code_points.size();
    // The decoded subject holds only valid code points by construction, so
    // PCRE2 never checks it: each call costs what its match costs, and a run
    // stays linear in the subject's length.
    const std::uint32_t match_flags = PCRE2_NO_UTF_CHECK;
    PCRE2_SIZE start = 0;
    bool failed = false;
    while (start <= length) {
        int rc = pcre2_match(compiled_->code, units, length, start, match_flags, data, context);
        if (rc == PCRE2_ERROR_JIT_STACKLIMIT && workspace.impl_->grow_jit_stack())
            rc = pcre2_match(compiled_->code, units, length, start, match_flags, data, context);
        if (rc == PCRE2_ERROR_NOMATCH)
            break;
        if (rc <= 0) {
            failed = true;
            break;
        }
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
        for (int g = 0; g <= group_count_; ++g) {
            RegexResults::Span span;
            const PCRE2_SIZE a = ovector[2 * g];
            const PCRE2_SIZE b = ovector[2 * g + 1];
            if (g < rc && a != PCRE2_UNSET && b != PCRE2_UNSET && a <= length && b <= length) {
                span.start = static_cast<std::uint32_t>(byte_offset_of(chars, subject.view(), a));
                span.end = static_cast<std::uint32_t>(byte_offset_of(chars, subject.view(), b));
            }
            results.spans.push_back(span);
        }
        if (!options_.global)
            break;
        // ECMAScript: the next search starts where this match ended, one
        // character further when the match was empty.
        PCRE2_SIZE next = ovector[1] > ovector[0] ? ovector[1] : ovector[1] + 1;
        if (next <= start)
            next = start + 1;
        start = next;
        if (budget.expired()) {
            failed = true;
            break;
        }
    }
    pcre2_set_callout(context, nullptr, nullptr);
    pcre2_match_data_free(data);
    if (failed)
        return std::nullopt;
    return results;
}

}  // namespace pelvaro
