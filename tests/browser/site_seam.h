#pragma once

// Points the program's site at a loopback server, so that nothing the program fetches
// leaves the machine.

#include <string>

#include "browser/site_rules.h"
#include "web/text.h"

namespace pelvaro::testing {

inline void point_site_at(const std::string& root) {
    set_site_root_for_testing(Text(root));
}

}  // namespace pelvaro::testing
