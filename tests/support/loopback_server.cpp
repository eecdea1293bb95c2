/*
 * Runs a small HTTP server on a kernel-chosen loopback port for tests. The constructor binds the
 * listening socket and starts an acceptor thread, and that thread starts one worker thread per
 * connection running `serve`. A worker reads each request, records it under `mutex_`, sends the
 * handler's `Reply` and repeats while the reply says keep_alive, then `finish` ends the connection
 * the chosen way. Shutdown relies on `stopping_` and on 50 ms poll timeouts: the destructor sets
 * the flag, shuts the sockets down so blocked calls return, and joins every thread.
 */
#include "loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <strings.h>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace pelvaro::test {
namespace {

// Poll timeout, so read and stall loops notice `stopping_` within about 50 ms.
constexpr int kPollMs = 50;

// Binding to port 0 makes the kernel pick a free port, which getsockname reads back into `port`.
int listen_on_loopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket");
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    // The socket is closed before throwing so a failed bind does not leak it.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 64) != 0) {
        ::close(fd);
        throw std::runtime_error("bind/listen on 127.0.0.1");
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// send may write only part of the data, so this loops; MSG_NOSIGNAL makes a closed peer an error
// return instead of SIGPIPE.
bool send_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

// The Content-Length of a request's header block, 0 when it has none.
std::size_t content_length(const std::string& head) {
    static const char kName[] = "\r\ncontent-length:";
    // The pattern starts with CRLF, so only header lines match, never the request line; the first
    // match wins, and strtoul skips leading spaces and stops at the CR.
    for (std::size_t i = 0; i + sizeof kName - 1 <= head.size(); ++i) {
        if (::strncasecmp(head.c_str() + i, kName, sizeof kName - 1) == 0) {
            return std::strtoul(head.c_str() + i + sizeof kName - 1, nullptr, 10);
        }
    }
    return 0;
}

}  // namespace

std::string http_response(const std::string& status_line, const std::vector<std::string>& headers,
                          const std::string& body) {
    std::string response = status_line + "\r\n";
    for (const std::string& header : headers)
        response += header + "\r\n";
    // The Content-Length header always comes after the caller's headers and is taken from the
    // body's size.
    response += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    return response + body;
}

Reply html_page_reply(const std::string& html) {
    return Reply{
        http_response("HTTP/1.1 200 OK", {"Content-Type: text/html; charset=utf-8"}, html)};
}

LoopbackServer::LoopbackServer(Handler handler) : handler_(std::move(handler)) {
    listen_fd_ = listen_on_loopback(port_);
    // The acceptor starts only after `listen_fd_` and `port_` are set, because accept_loop uses
    // them at once.
    acceptor_ = std::thread([this] { accept_loop(); });
}

LoopbackServer::LoopbackServer(Reply reply)
    : LoopbackServer([reply](const std::string&) { return reply; }) {}

// Order matters: shutting the listening socket wakes accept4, joining the acceptor stops new
// workers, shutting each open connection ends their blocking reads and sends, and only then are
// the workers joined.
LoopbackServer::~LoopbackServer() {
    stopping_ = true;
    ::shutdown(listen_fd_, SHUT_RDWR);
    acceptor_.join();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (int fd : open_fds_)
            ::shutdown(fd, SHUT_RDWR);
    }
    for (Worker& worker : workers_)
        worker.thread.join();
    ::close(listen_fd_);
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LoopbackServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::string LoopbackServer::last_request() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.empty() ? std::string() : requests_.back();
}

void LoopbackServer::accept_loop() {
    while (!stopping_) {
        // A failed accept is retried unless shutdown has begun.
        const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (stopping_)
                return;
            continue;
        }
        // Counted before any bytes are read, so a connection that never sends a request is still
        // counted.
        ++connections_;
        join_finished_workers();
        std::lock_guard<std::mutex> lock(mutex_);
        open_fds_.insert(fd);
        // The flag sits in a shared_ptr so it stays valid while `Worker` entries are moved between
        // vectors.
        auto done = std::make_shared<std::atomic<bool>>(false);
        workers_.push_back({std::thread([this, fd, done] {
                                serve(fd);
                                *done = true;
                            }),
                            done});
    }
}

// Connections that have ended give their threads back, so that a benchmark
// making thousands of them does not pile threads up.
void LoopbackServer::join_finished_workers() {
    std::vector<Worker> running;
    for (Worker& worker : workers_) {
        // Only threads whose flag is set are joined; the flag is set after serve returns, so such
        // a join does not wait on a live connection.
        if (*worker.done) {
            worker.thread.join();
        } else {
            running.push_back(std::move(worker));
        }
    }
    workers_.swap(running);
}

void LoopbackServer::serve(int fd) {
    std::string buffer;
    std::string request;
    Reply reply;
    do {
        if (!read_request(fd, buffer, request)) {
            // On a failed read the reply is reset to the default close, so finish does nothing
            // more.
            reply = Reply{};
            break;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(request);
        }
        reply = handler_(request);
        if (!send_all(fd, reply.bytes.data(), reply.bytes.size()))
            break;
    } while (reply.then == Reply::Then::keep_alive);
    finish(fd, reply);
    std::lock_guard<std::mutex> lock(mutex_);
    // The fd is removed under the lock before it is closed, so the destructor's shutdown loop only
    // reaches fds still in use.
    open_fds_.erase(fd);
    ::close(fd);
}

// Reads one request (header block and Content-Length body) from the
// connection; bytes past it stay in `buffer` for the next one.
bool LoopbackServer::read_request(int fd, std::string& buffer, std::string& request) {
    char chunk[16384];
    std::size_t head_end = std::string::npos;
    while (!stopping_) {
        head_end = buffer.find("\r\n\r\n");
        if (head_end != std::string::npos) {
            // Example: head_end 30 and Content-Length 5 give total 30 + 4 + 5 = 39, so the request
            // is 39 bytes once the buffer holds that many.
            const std::size_t total = head_end + 4 + content_length(buffer.substr(0, head_end + 2));
            if (buffer.size() >= total) {
                request = buffer.substr(0, total);
                buffer.erase(0, total);
                return true;
            }
        }
        pollfd waiting{fd, POLLIN, 0};
        // A poll timeout loops back to recheck `stopping_`; recv returning 0 means the peer
        // closed.
        if (::poll(&waiting, 1, kPollMs) <= 0)
            continue;
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0)
            return false;
        buffer.append(chunk, static_cast<std::size_t>(got));
    }
    return false;
}

void LoopbackServer::finish(int fd, const Reply& reply) {
    switch (reply.then) {
        case Reply::Then::reset: {
            // Linger on with a zero timeout makes the close in serve send an RST.
            const linger abort_now{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort_now, sizeof abort_now);
            break;
        }
        case Reply::Then::stall: {
            char sink[4096];
            while (!stopping_) {
                pollfd waiting{fd, POLLIN, 0};
                // Incoming bytes are discarded; the loop ends when the peer closes or recv fails.
                if (::poll(&waiting, 1, kPollMs) > 0 && ::recv(fd, sink, sizeof sink, 0) <= 0) {
                    break;
                }
            }
            break;
        }
        case Reply::Then::stream_forever:
            while (!stopping_ &&
                   send_all(fd, reply.stream_piece.data(), reply.stream_piece.size())) {
            }
            break;
        case Reply::Then::trickle:
            trickle(fd, reply);
            break;
        case Reply::Then::close:
        case Reply::Then::keep_alive:
            break;
    }
}

void LoopbackServer::trickle(int fd, const Reply& reply) {
    // An empty piece sends nothing and returns at once.
    while (!stopping_ && !reply.stream_piece.empty()) {
        for (const char byte : reply.stream_piece) {
            if (stopping_ || !send_all(fd, &byte, 1))
                return;
            std::this_thread::sleep_for(reply.trickle_gap);
        }
    }
}

// The port is free when this returns, because its socket was closed right after binding.
int closed_loopback_port() {
    int port = 0;
    const int fd = listen_on_loopback(port);
    ::close(fd);
    return port;
}

}  // namespace pelvaro::test
