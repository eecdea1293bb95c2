#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace pelvaro::testing {

// A minimal HTTP server on 127.0.0.1 (ephemeral port) that answers every request with
// the same UTF-8 page and closes the connection. Programs under test point their site
// at it so that nothing leaves the machine.
class LoopbackPageServer {
public:
    explicit LoopbackPageServer(std::string body = "<html><body></body></html>");
    ~LoopbackPageServer();
    LoopbackPageServer(const LoopbackPageServer&) = delete;
    LoopbackPageServer& operator=(const LoopbackPageServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>/"
    std::string root() const;
    int requests() const { return requests_.load(); }

private:
    void serve();
    void answer(int client);

    std::string body_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

}  // namespace pelvaro::testing
