#include "demo_site.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <regex>
#include <thread>

#include "browser/site_rules.h"
#include "demo_pages.h"
#include "web/codepage.h"

namespace pelvaro::demo {
namespace {

// Every page is sent as UTF-8 HTML, matching the meta charset the page builders write.
const char* const kHtml = "text/html; charset=utf-8";
// Binds only to the loopback address, so the site is reachable only from this machine.
const char* const kHost = "127.0.0.1";
// The request log keeps this many of the latest requests.
constexpr std::size_t kLogLimit = 10000;

// A count of requests still to be answered in a special way.
class Switch {
public:
    // Negative counts are stored as 0, so the switch is simply off.
    void set(int n) { left_.store(n > 0 ? n : 0); }
    int left() const { return left_.load(); }
    // True, and one fewer left, when the switch is on.
    bool take() {
        // The compare-exchange loop lets concurrent requests each take at most one of the
        // remaining count. On failure, n is reloaded and the loop stops once n reaches 0.
        int n = left_.load();
        while (n > 0) {
            if (left_.compare_exchange_weak(n, n - 1))
                return true;
        }
        return false;
    }

private:
    std::atomic<int> left_{0};
};

// Any text std::stoi rejects, including out-of-range numbers, gives fallback. Leading digits are
// read, so "3x" gives 3.
int to_int(const std::string& text, int fallback) {
    try {
        return std::stoi(text);
    } catch (const std::exception&) {
        return fallback;
    }
}

}  // namespace

// Holds everything the server thread touches, so DemoSite can expose a small interface. data is
// const and read without locking.
struct DemoSite::Impl {
    explicit Impl(DemoData d) : data(std::move(d)) {}

    void handle(const httplib::Request& req, httplib::Response& res);
    void control(const httplib::Request& req, httplib::Response& res);
    void list_requests(httplib::Response& res) const;
    bool serve_switched(httplib::Response& res);
    void serve_site(const httplib::Request& req, httplib::Response& res);

    const DemoData data;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    Switch empty;
    Switch block;
    Switch drop;
    mutable std::mutex lock;  // guards hook and log
    PageHook hook;
    std::deque<std::string> log;
};

// The two control paths skip the log and the switches, so driving the site never consumes a switch
// or shows up in requests().
void DemoSite::Impl::handle(const httplib::Request& req, httplib::Response& res) {
    if (req.path == "/_control")
        return control(req, res);
    if (req.path == "/_requests")
        return list_requests(res);
    // The hook is copied under the lock and called after releasing it. That way a slow hook does
    // not block set_page_hook or other requests' logging.
    PageHook current;
    {
        std::lock_guard<std::mutex> guard(lock);
        // req.target holds the path together with its query. Once the log exceeds kLogLimit, the
        // oldest entry is dropped.
        log.push_back(req.target);
        if (log.size() > kLogLimit)
            log.pop_front();
        current = hook;
    }
    // Switched answers come after logging, so dropped, empty and blocked requests still appear in
    // the log.
    if (serve_switched(res))
        return;
    if (current) {
        const auto query_at = req.target.find('?');
        // The hook receives the raw query text after "?", or "" when there is none.
        const std::string query =
            query_at == std::string::npos ? std::string() : req.target.substr(query_at + 1);
        // A hook that returns nullopt lets the request fall through to the normal pages.
        if (std::optional<std::string> body = current(req.path, query)) {
            res.set_content(*body, kHtml);
            return;
        }
    }
    serve_site(req, res);
}

// Each given parameter replaces its count. A value that is not a number turns that switch off. The
// reply reports all three remaining counts.
void DemoSite::Impl::control(const httplib::Request& req, httplib::Response& res) {
    if (req.has_param("empty"))
        empty.set(to_int(req.get_param_value("empty"), 0));
    if (req.has_param("block"))
        block.set(to_int(req.get_param_value("block"), 0));
    if (req.has_param("drop"))
        drop.set(to_int(req.get_param_value("drop"), 0));
    res.set_content("empty=" + std::to_string(empty.left()) +
                        " block=" + std::to_string(block.left()) +
                        " drop=" + std::to_string(drop.left()) + "\n",
                    "text/plain; charset=utf-8");
}

// The request log, a request a line, for whoever drives the site from outside.
void DemoSite::Impl::list_requests(httplib::Response& res) const {
    // The lock is held only while copying. The response is set after it is released.
    std::string lines;
    {
        std::lock_guard<std::mutex> guard(lock);
        for (const std::string& target : log)
            lines += target + "\n";
    }
    res.set_content(lines, "text/plain; charset=utf-8");
}

// When more than one switch is on, drop is served first, then empty, then block. Each request
// consumes at most one count.
bool DemoSite::Impl::serve_switched(httplib::Response& res) {
    if (drop.take()) {
        // Headers promise a body that never comes: the connection closes first.
        res.set_content_provider(
            4096, kHtml, [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        return true;
    }
    // A 200 response with an empty body.
    if (empty.take()) {
        res.set_content("", kHtml);
        return true;
    }
    if (block.take()) {
        // The marker from block_page_marker is passed through local_to_utf8 before it goes into
        // the UTF-8 page.
        res.set_content(block_page(local_to_utf8(block_page_marker()).bytes()), kHtml);
        return true;
    }
    return false;
}

void DemoSite::Impl::serve_site(const httplib::Request& req, httplib::Response& res) {
    // The greedy group takes everything between "space_" and the final ".html", so
    // "space_u_5.html" gives the account "u_5".
    static const std::regex space_path(R"(/space_(.+)\.html)");
    static const std::regex file_path(R"(/file-(\d+)\.html)");
    std::smatch m;
    if (std::regex_match(req.path, m, space_path)) {
        res.set_content(space_page(data, m[1].str()), kHtml);
    } else if (req.path == "/space.php") {
        // Missing parameters arrive as empty strings. A missing or unreadable pg falls back to
        // page 1.
        res.set_content(
            listing_page(data, req.get_param_value("username"), req.get_param_value("folder_id"),
                         to_int(req.get_param_value("pg"), 1)),
            kHtml);
    } else if (std::regex_match(req.path, m, file_path) &&
               data.find_file(to_int(m[1].str(), 0)) != nullptr) {
        // The id is parsed and looked up a second time, which works because data is const. A
        // number too large for int becomes 0, and that only matches if some file has id 0.
        res.set_content(file_page(*data.find_file(to_int(m[1].str(), 0))), kHtml);
    } else {
        res.status = 404;
        res.set_content(not_found_page(), kHtml);
    }
}

// Installing this callback replaces the library's default socket options, so SO_REUSEADDR is the
// only one set.
DemoSite::DemoSite(DemoData data) : impl_(std::make_unique<Impl>(std::move(data))) {
    // Reuse an address left in TIME_WAIT, but never share a port with another
    // listener (the library's default would allow that through SO_REUSEPORT).
    impl_->server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Every GET path reaches handle. The lambda captures this, so the DemoSite must outlive the
    // server, which stop() in the destructor ensures.
    impl_->server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        impl_->handle(req, res);
    });
}

// Stopping and joining here keeps the server thread from using impl_ after it is destroyed.
DemoSite::~DemoSite() {
    stop();
}

bool DemoSite::start(int port) {
    // A site that is already running is not started again.
    if (impl_->thread.joinable())
        return false;
    // Port 0 lets the library pick a free port. The chosen port is then read back through port()
    // and root().
    if (port == 0) {
        impl_->port = impl_->server.bind_to_any_port(kHost);
        if (impl_->port <= 0)
            return false;
    } else {
        if (!impl_->server.bind_to_port(kHost, port))
            return false;
        impl_->port = port;
    }
    // The bind happened above on this thread, so a port that is in use fails here instead of
    // inside the server thread.
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    // stop() only reaches a server that has entered its accept loop, so wait
    // for that here; the socket accepts connections from the bind on.
    for (int i = 0; i < 5000 && !impl_->server.is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Returns true even if the wait of about five seconds ran out before the accept loop reported
    // itself running.
    return true;
}

int DemoSite::port() const {
    return impl_->port;
}

std::string DemoSite::root() const {
    return "http://" + std::string(kHost) + ":" + std::to_string(impl_->port) + "/";
}

// Safe to call twice, and before start: without a running thread it does nothing.
void DemoSite::stop() {
    if (!impl_->thread.joinable())
        return;
    impl_->server.stop();
    impl_->thread.join();
}

// Each setter replaces the remaining count, as /_control does. Passing 0 or a negative number
// turns the switch off.
void DemoSite::serve_empty(int n) {
    impl_->empty.set(n);
}
void DemoSite::serve_block(int n) {
    impl_->block.set(n);
}
void DemoSite::drop_connections(int n) {
    impl_->drop.set(n);
}

// Takes the same lock handle uses, so a new hook applies to requests that arrive after this
// returns.
void DemoSite::set_page_hook(PageHook hook) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    impl_->hook = std::move(hook);
}

// A snapshot copied under the lock, oldest first, holding at most kLogLimit targets.
std::vector<std::string> DemoSite::requests() const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return std::vector<std::string>(impl_->log.begin(), impl_->log.end());
}

const DemoData& DemoSite::data() const {
    return impl_->data;
}

}  // namespace pelvaro::demo
