#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "demo_data.h"

namespace pelvaro::demo {

// A loopback stand-in for the file-sharing site, for tests, benchmarks and
// trying the program out. It listens on 127.0.0.1 only and serves, for any
// account name in the URL (percent-encoded or not):
//   /space_<account>.html                                  the space page
//   /space.php?username=<account>&folder_id=<id>&pg=<n>    a listing page
//   /file-<id>.html                                        a file's page
// and the control URL /_control?empty=N&block=N&drop=N, which sets the
// switches below (any of the three keys; the reply lists their values).
// Control requests count for nothing else.
class DemoSite {
public:
    // Gives the body to serve for a request, or no value to serve the site's
    // own page. `path` is percent-decoded; `query` is the raw query string.
    using PageHook = std::function<std::optional<std::string>(const std::string& path,
                                                              const std::string& query)>;

    explicit DemoSite(DemoData data);
    ~DemoSite();
    DemoSite(const DemoSite&) = delete;
    DemoSite& operator=(const DemoSite&) = delete;

    // Starts serving on a background thread; port 0 picks a free port. False
    // when the port cannot be bound or the site runs already.
    bool start(int port = 0);
    int port() const;
    // "http://127.0.0.1:<port>/".
    std::string root() const;
    // Stops serving and waits for the background thread.
    void stop();

    // The next n requests get a 200 reply with an empty body.
    void serve_empty(int n);
    // The next n requests get the rate-limit block page.
    void serve_block(int n);
    // The next n requests get a reply whose connection closes before the body.
    void drop_connections(int n);
    // Consulted first for every request that no switch above takes.
    void set_page_hook(PageHook hook);

    // The paths and queries of the latest requests (up to 10,000), control
    // requests excluded, in the order they came ("/space.php?username=...").
    std::vector<std::string> requests() const;
    const DemoData& data() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pelvaro::demo
