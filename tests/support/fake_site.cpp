/*
 * Answers the fake site's requests from the handler given to the loopback server, while the test
 * thread may flip the fault switches at any time. answer records each path, then replies by a
 * fixed precedence: a pending empty response, then the every-page text, then the space page, then
 * a listing (after the gate, or stalled when held), else 404. mutex_ guards the paths, the
 * every-page text and the gate flag; the empty-reply count and the hold switch are atomics read
 * without it.
 */
#include "fake_site.h"

#include <algorithm>
#include <cstdlib>

namespace pelvaro::test {
namespace {

const char kHtml[] = "Content-Type: text/html; charset=utf-8";

Reply not_found() {
    return Reply{http_response("HTTP/1.1 404 Not Found", {kHtml}, "<html>404</html>")};
}

// The request line's path: "GET /space.php?x=1 HTTP/1.1" gives "/space.php?x=1".
std::string request_path(const std::string& request) {
    const std::size_t start = request.find(' ');
    if (start == std::string::npos)
        return {};
    const std::size_t end = request.find(' ', start + 1);
    return request.substr(start + 1, end == std::string::npos ? end : end - start - 1);
}

bool starts_with(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// Returns the value of the first '&'-separated pair that starts with key and '=':
// "/space.php?folder_id=7&pg=2" with key "pg" gives "2", while a pair "xpg=2" does not match.
std::string query_value(const std::string& path, const std::string& key) {
    const std::size_t query = path.find('?');
    if (query == std::string::npos)
        return {};
    std::size_t at = query + 1;
    while (at < path.size()) {
        const std::size_t end = std::min(path.find('&', at), path.size());
        const std::string pair = path.substr(at, end - at);
        if (starts_with(pair, key + "="))
            return pair.substr(key.size() + 1);
        at = end + 1;
    }
    return {};
}

FakeSite::FakeSite(std::vector<SiteFolder> folders)
    : folders_(std::move(folders)),
      server_(std::make_unique<LoopbackServer>(
          [this](const std::string& request) { return answer(request); })) {
    // The port is kept apart from the server so root() still works after go_down has destroyed it.
    port_ = server_->port();
}

FakeSite::~FakeSite() {
    go_down();
}

std::string FakeSite::root() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

void FakeSite::set_every_page(const std::string& html) {
    std::lock_guard<std::mutex> lock(mutex_);
    every_page_ = html;
}

void FakeSite::set_listings_gated(bool gated) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        listings_gated_ = gated;
    }
    gate_opened_.notify_all();
}

void FakeSite::wait_for_gate() {
    std::unique_lock<std::mutex> lock(mutex_);
    gate_opened_.wait(lock, [this] { return !listings_gated_; });
}

void FakeSite::go_down() {
    // A request waiting at the gate would keep the server from stopping.
    set_listings_gated(false);
    std::unique_ptr<LoopbackServer> server;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The server is destroyed outside the lock, because answer, the server's handler, takes
        // mutex_ too.
        server = std::move(server_);
    }
    server.reset();
}

std::vector<std::string> FakeSite::requested_paths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return paths_;
}

int FakeSite::listing_requests() const {
    int count = 0;
    for (const std::string& path : requested_paths())
        count += starts_with(path, "/space.php?") ? 1 : 0;
    return count;
}

Reply FakeSite::answer(const std::string& request) {
    const std::string path = request_path(request);
    std::string every_page;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        paths_.push_back(path);
        every_page = every_page_;
    }
    // Claims one pending empty response: a failed compare_exchange_weak reloads empty_left, so
    // with a count of 1 and two requests at once only one of them gets the empty body.
    int empty_left = empty_left_.load();
    while (empty_left > 0 && !empty_left_.compare_exchange_weak(empty_left, empty_left - 1)) {
    }
    if (empty_left > 0)
        return html_page_reply("");
    if (!every_page.empty())
        return html_page_reply(every_page);
    if (starts_with(path, "/space_") && path.find(".html") != std::string::npos)
        return html_page_reply(space_page(folders_));
    // A held listing stalls only once the gate is open.
    if (starts_with(path, "/space.php?")) {
        wait_for_gate();
        if (hold_listings_)
            return Reply{"", Reply::Then::stall};
        return listing_reply(path);
    }
    return not_found();
}

Reply FakeSite::listing_reply(const std::string& path) const {
    const std::string id = query_value(path, "folder_id");
    // atoi gives 0 when pg is absent; an unknown folder_id gets the 404 page.
    const int page = std::atoi(query_value(path, "pg").c_str());
    for (const SiteFolder& folder : folders_) {
        if (folder.id == id)
            return html_page_reply(listing_page(folder, page));
    }
    return not_found();
}

}  // namespace pelvaro::test
