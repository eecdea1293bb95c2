#pragma once

#include "web/text.h"

namespace pelvaro {

// The notice that tells the user the site could not be reached: shown once when the
// space page could not be fetched in any attempt, and once a listing run whose every
// attempt failed. A page that arrives empty of files, or the site's block page, is no
// such failure.
const Text& unreachable_notice_title();  // "连接失败："
const Text& unreachable_notice_text();

// show_notice of the two; callable from any thread.
void show_unreachable_notice();

}  // namespace pelvaro
