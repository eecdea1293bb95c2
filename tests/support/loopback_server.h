#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace pelvaro::test {

// What the server does with one request: it sends `bytes` exactly as they
// stand, then ends the exchange as `then` says. A server that misbehaves is
// only a matter of choosing the bytes and the ending.
struct Reply {
    enum class Then {
        close,           // close the connection
        keep_alive,      // wait for the next request on the same connection
        reset,           // abort the connection (TCP RST)
        stall,           // send nothing more and hold the connection open
        stream_forever,  // send `stream_piece` over and over until the peer goes
        trickle,         // the same, one byte every `trickle_gap`
    };
    std::string bytes;
    Then then = Then::close;
    std::string stream_piece{};
    std::chrono::milliseconds trickle_gap{200};
};

// An HTTP/1.1 response with a Content-Length header and the given extra
// header lines (each without its CR LF).
std::string http_response(const std::string& status_line, const std::vector<std::string>& headers,
                          const std::string& body);

// A 200 reply carrying `html` as a UTF-8 page, the way the site serves its pages.
Reply html_page_reply(const std::string& html);

// A server on 127.0.0.1 (ephemeral port) for the HTTP tests and benchmarks.
// Each connection runs on its own thread. It records each request's exact
// bytes (the header block, plus a body of Content-Length bytes) and answers it
// with what the handler returns.
class LoopbackServer {
public:
    using Handler = std::function<Reply(const std::string& request)>;

    explicit LoopbackServer(Handler handler);
    // A server that gives every request the same reply.
    explicit LoopbackServer(Reply reply);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by `path`.
    std::string url(const std::string& path) const;
    std::vector<std::string> requests() const;
    // The last request received, or "" when none came.
    std::string last_request() const;
    // How many connections were accepted, whether or not a request came.
    int connections() const { return connections_.load(); }

private:
    void accept_loop();
    void serve(int fd);
    bool read_request(int fd, std::string& buffer, std::string& request);
    void finish(int fd, const Reply& reply);
    void trickle(int fd, const Reply& reply);

    Handler handler_;
    int listen_fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::set<int> open_fds_;
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void join_finished_workers();
    std::vector<Worker> workers_;
    std::thread acceptor_;
};

// A loopback port with nothing listening on it.
int closed_loopback_port();

}  // namespace pelvaro::test
