// Random patterns over short subjects with random options: a run either
// fails cleanly or gives results that keep the rules of regex_check.h, and
// copies keep their own results.
#include "fuzz_input.h"
#include "regex_check.h"
#include "web/regex_matcher.h"

namespace {
// Random patterns can backtrack without end; short subjects keep each run
// quick, so that the fuzzer explores patterns rather than waiting.
constexpr std::size_t kMaxPattern = 128;
constexpr std::size_t kMaxSubject = 256;

std::optional<bool> option(std::uint8_t flags, int given_bit, int value_bit) {
    if (!((flags >> given_bit) & 1))
        return std::nullopt;
    return ((flags >> value_bit) & 1) != 0;
}
}  // namespace

// Input: flags (bits 0-5: case-sensitive, multiline and global, each given and
// its value), then the pattern and the subject.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pelvaro;
    using namespace pelvaro::fuzz;
    FuzzInput in(data, size);
    const std::uint8_t flags = in.byte();
    const Text pattern = in.text();
    const Text subject = in.text();
    if (pattern.size() > kMaxPattern || subject.size() > kMaxSubject)
        return 0;

    RegexMatcher matcher;
    const bool ran = matcher.run(pattern, subject, option(flags, 0, 1), option(flags, 2, 3),
                                 option(flags, 4, 5));
    FUZZ_CHECK(matcher.pattern() == pattern);
    check_results(matcher, subject, ran);
    if (!option(flags, 4, 5).value_or(true))
        FUZZ_CHECK(matcher.match_count() <= 1);

    // A copy reads the same results; a run on it leaves the source alone.
    RegexMatcher copy = matcher.copy();
    FUZZ_CHECK(copy.match_count() == matcher.match_count());
    FUZZ_CHECK(copy.match_text(1) == matcher.match_text(1));
    const int count = matcher.match_count();
    const Text first = matcher.match_text(1);
    copy.run(Text("x"), Text("xx"));
    FUZZ_CHECK(matcher.match_count() == count && matcher.match_text(1) == first);
    return 0;
}
