#pragma once

// The shared matcher of BrowseState is the web library's RegexMatcher.
#include "web/regex_matcher.h"
