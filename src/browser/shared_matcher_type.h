#pragma once

// The shared matcher is the web library's RegexMatcher. Builds that do not hold the
// matcher yet get an empty stand-in, so the rest of the program builds and runs without
// it; nothing in these files runs a pattern.
#if __has_include("web/regex_matcher.h")
#include "web/regex_matcher.h"
#else
namespace pelvaro {
class RegexMatcher {};
}  // namespace pelvaro
#endif
