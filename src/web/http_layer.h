#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "web/text.h"

struct curl_slist;

namespace pelvaro {

class HttpTransfer;

// The handles one HTTP exchange opens, shaped like the calls it makes: a
// session (the agent and the proxy mode), a connection (host and port), a
// request (verb, path, version, flags) that is sent, read and asked for its
// response headers. Each open gives null on failure. Closing is releasing the
// handle: request, then connection, then session. libcurl does the work, one
// easy handle for each request; nothing is shared between exchanges.

// Request flags, combined by bitwise OR.
enum RequestFlag : std::uint32_t {
    kRequestReload = 0x80000000,          // never from a cache (there is none)
    kRequestNeedFile = 0x00000010,        // no effect: nothing is written to disk
    kRequestNoCookies = 0x00080000,       // no cookie engine: cookies travel only in the headers
    kRequestNoAutoRedirect = 0x00200000,  // a redirect response is delivered, not followed
    kRequestSecure = 0x00800000,          // TLS with certificate verification
    kRequestIgnoreRedirectToHttps = 0x00004000,  // an http request may be redirected to https
};

class HttpSession {
public:
    // `proxy`, when given, serves the http requests; https ones go direct.
    // Without it every request goes direct, whatever the environment says.
    // Fails once every exchange has been cancelled.
    static std::unique_ptr<HttpSession> open(const Text& agent, const std::optional<Text>& proxy);

    const std::string& agent() const { return agent_; }
    const std::optional<std::string>& proxy() const { return proxy_; }

private:
    HttpSession() = default;
    std::string agent_;
    std::optional<std::string> proxy_;
};

class HttpConnection {
public:
    // Fails for a port outside 1 to 65535; port 0 stands for the scheme's default.
    static std::unique_ptr<HttpConnection> open(const HttpSession& session, const Text& host,
                                                int port);

    const HttpSession& session() const { return session_; }
    const std::string& host() const { return host_; }
    int port() const { return port_; }

private:
    HttpConnection(const HttpSession& session) : session_(session) {}
    const HttpSession& session_;
    std::string host_;
    int port_ = 0;
};

class HttpRequest {
public:
    static std::unique_ptr<HttpRequest> open(const HttpConnection& connection, const Text& verb,
                                             const Text& path, const Text& version,
                                             std::uint32_t flags);
    ~HttpRequest();

    // Sends the request with `header_text` (lines separated by CR LF) and, when
    // `body` is given, that body. A failure is not reported here: the reads
    // then give 0 and there is no header block.
    void send(const Text& header_text, const ByteBuffer* body);
    // Up to `size` bytes of the response body; 0 at its end and on failure.
    std::size_t read(std::uint8_t* buffer, std::size_t size);
    // Writes the final response's header block and a terminating NUL into
    // `buffer` when they fit in `capacity` bytes and returns true; otherwise,
    // or when there is no block, leaves the buffer as it is and returns false.
    bool query_raw_headers(char* buffer, std::size_t capacity);
    // True when the exchange deadline ended the response before its end.
    bool ran_out_of_time() const;

private:
    HttpRequest() = default;
    void set_target(const HttpConnection& connection, const std::string& path, bool secure);
    void set_behaviour(const HttpSession& session, std::uint32_t flags);
    void set_body(const Text& verb, const ByteBuffer* body);

    std::unique_ptr<HttpTransfer> transfer_;
    std::string verb_;
    ByteBuffer body_;
    curl_slist* header_list_ = nullptr;
    curl_slist* proxy_header_list_ = nullptr;
};

}  // namespace pelvaro
