#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "web/text.h"

namespace pelvaro {

class RegexMatcher;
namespace kit {
class MenuEx;
class GroupphotoEx;
}  // namespace kit

// A text that one thread writes and another reads: every access takes the lock.
class GuardedText {
public:
    Text get() const;
    void set(Text value);

private:
    mutable std::mutex mutex_;
    Text value_;
};

// The program's process-wide state, shared by the handlers of the three windows and the
// listing worker. One instance lives from program_entry to the end of free_globals.
//
// page_number and folder_prefix are written on the UI thread just before a listing
// worker starts and read by the worker, so they are an atomic and a guarded text. Every
// other field belongs to the UI thread.
struct BrowseState {
    BrowseState();
    ~BrowseState();

    std::atomic<int> page_number{0};
    GuardedText folder_prefix;
    Text notice_title;
    Text notice_text;
    std::unique_ptr<kit::MenuEx> popup_menu;
    Text chat_account;
    Text encoded_account;
    std::unique_ptr<RegexMatcher> shared_matcher;
    std::unique_ptr<kit::GroupphotoEx> image_group;
    int folder_icon_index = 0;
};

BrowseState& browse_state();

}  // namespace pelvaro
