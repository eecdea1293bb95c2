#pragma once

#include "web/regex_results.h"
#include "web/text.h"

namespace pelvaro {

// `subject` with each match of `results` replaced by `replacement`, whose
// references are expanded as VBScript's Replace does: "$1" to "$9" give the
// text of that group (empty when it did not participate), "$&" the whole match
// and "$$" one dollar sign; any other "$", including a group number beyond the
// pattern's groups, stays as it is. `results` must come from an execution over
// this same subject.
Text expand_replacement(const Text& subject, const RegexResults& results, const Text& replacement);

}  // namespace pelvaro
