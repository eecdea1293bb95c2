#pragma once

// Points the program's site at a loopback server, so that nothing the program fetches
// leaves the machine. Builds without the site rules have nothing to point.

#include <string>

#include "web/text.h"

#if __has_include("browser/site_rules.h")
#include "browser/site_rules.h"
#endif

namespace pelvaro::testing {

inline void point_site_at(const std::string& root) {
#if __has_include("browser/site_rules.h")
    set_site_root_for_testing(Text(root));
#else
    (void)root;
#endif
}

}  // namespace pelvaro::testing
