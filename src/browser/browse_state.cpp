/*
 * Holds the one process-wide BrowseState, made on the first call to browse_state(), and
 * GuardedText's accessors, where get returns a copy taken under the lock.
 */
#include "browser/browse_state.h"

#include "kit/groupphoto_ex.h"
#include "kit/menu_ex.h"
#include "web/regex_matcher.h"

namespace pelvaro {

Text GuardedText::get() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return value_;
}

void GuardedText::set(Text value) {
    std::lock_guard<std::mutex> lock(mutex_);
    value_ = std::move(value);
}

BrowseState::BrowseState() = default;
BrowseState::~BrowseState() = default;

BrowseState& browse_state() {
    static BrowseState state;
    return state;
}

}  // namespace pelvaro
