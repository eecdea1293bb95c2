#pragma once

#include <string>

#include "support/loopback_server.h"

namespace pelvaro::testing {

// A loopback server on 127.0.0.1 (ephemeral port) that answers every request with
// the same UTF-8 page and closes the connection. Programs under test point their site
// at it so that nothing leaves the machine.
class LoopbackPageServer {
public:
    explicit LoopbackPageServer(std::string body = "<html><body></body></html>")
        : server_(test::html_page_reply(body)) {}

    int port() const { return server_.port(); }
    // "http://127.0.0.1:<port>/"
    std::string root() const { return server_.url("/"); }
    int requests() const { return static_cast<int>(server_.requests().size()); }

private:
    test::LoopbackServer server_;
};

}  // namespace pelvaro::testing
