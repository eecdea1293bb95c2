#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "loopback_server.h"
#include "site_pages.h"

namespace pelvaro::test {

// The file-sharing site on 127.0.0.1 (ephemeral port), serving the space page (any
// space_*.html) and the listing pages of its folders, with switches for the faults the
// program must live with.
class FakeSite {
public:
    explicit FakeSite(std::vector<SiteFolder> folders);
    ~FakeSite();

    // "http://127.0.0.1:<port>/".
    std::string root() const;
    const std::vector<SiteFolder>& folders() const { return folders_; }

    // The next `count` requests get a response with an empty body.
    void set_empty_responses(int count) { empty_left_ = count; }
    // Every page becomes this page (empty: the normal pages again).
    void set_every_page(const std::string& html);
    // Listing requests get no answer and are held open (until the site goes down).
    void set_hold_listings(bool hold) { hold_listings_ = hold; }
    // While gated, listing requests wait unanswered; opening the gate lets each get its
    // page, so a listing is seen loading for as long as a test likes and then ends.
    void set_listings_gated(bool gated);
    // Stops listening: every later request is refused.
    void go_down();

    // The paths (with queries) requested so far, in order.
    std::vector<std::string> requested_paths() const;
    int listing_requests() const;

private:
    Reply answer(const std::string& request);
    Reply listing_reply(const std::string& path) const;
    void wait_for_gate();

    std::vector<SiteFolder> folders_;
    std::atomic<int> empty_left_{0};
    std::atomic<bool> hold_listings_{false};
    mutable std::mutex mutex_;
    std::condition_variable gate_opened_;
    bool listings_gated_ = false;
    std::string every_page_;
    std::vector<std::string> paths_;
    int port_ = 0;
    std::unique_ptr<LoopbackServer> server_;
};

// The value of `key` in a URL's query ("" when absent).
std::string query_value(const std::string& path, const std::string& key);

}  // namespace pelvaro::test
