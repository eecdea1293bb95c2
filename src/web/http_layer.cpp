#include "web/http_layer.h"

#include <curl/curl.h>

#include <cstring>

#include "web/http_control.h"
#include "web/http_transfer.h"
#include "web/text_ops.h"

namespace pelvaro {
namespace {

// Header blocks longer than this are not kept at all; any capacity a caller
// asks the block for is far smaller.
constexpr std::size_t kHeaderKeepLimit = 64 * 1024;
constexpr long kMaxRedirects = 10;

// A header value must stay on its line: anything from a CR or LF on is cut.
std::string single_line(const Text& text) {
    const std::string& bytes = text.bytes();
    return bytes.substr(0, bytes.find_first_of("\r\n"));
}

// The path as libcurl must be given it to send the same request target. Its
// URL parser refuses a space, so nothing would be sent, and reads "#" as the
// start of a fragment that it drops, so "a#b&pg=2" would lose its "&pg=2";
// both are escaped as a browser escapes them. Every other byte stays.
std::string path_for_curl(const std::string& path) {
    std::string escaped;
    escaped.reserve(path.size());
    for (const char c : path) {
        if (c == ' ') {
            escaped += "%20";
        } else if (c == '#') {
            escaped += "%23";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

bool is_blank(std::string_view s) {
    return s.find_first_not_of(" \t") == std::string_view::npos;
}

// A header line as libcurl must be given it to send it as it stands. libcurl
// reads "Name:" with nothing after it as "drop my own Name header" and sends
// nothing, but sends "Name;" as "Name:" with an empty value.
std::string curl_header_line(const Text& line) {
    std::string_view bytes = line.view();
    const std::size_t colon = bytes.find(':');
    if (is_blank(bytes.substr(colon + 1)))
        return std::string(bytes.substr(0, colon)) + ";";
    return line.bytes();
}

// The header text's lines in their order, duplicates kept. An empty line would
// end the header block early and a line without a colon is no header field;
// neither can be sent, so neither is.
curl_slist* header_list(const Text& header_text) {
    curl_slist* list = nullptr;
    for (const Text& line : text_split(header_text, "\r\n")) {
        if (text_find(line, ":") == -1)
            continue;
        list = curl_slist_append(list, curl_header_line(line).c_str());
    }
    // Empty entries that come last only keep libcurl's own lines out: its
    // "Accept: */*" when the text has no Accept line, and the "Expect:
    // 100-continue" that would make a large body wait.
    list = curl_slist_append(list, "Accept:");
    return curl_slist_append(list, "Expect:");
}

}  // namespace

std::unique_ptr<HttpSession> HttpSession::open(const Text& agent,
                                               const std::optional<Text>& proxy) {
    if (exchanges_cancelled())
        return nullptr;
    std::unique_ptr<HttpSession> session(new HttpSession());
    session->agent_ = single_line(agent);
    if (proxy)
        session->proxy_ = proxy->bytes();
    return session;
}

std::unique_ptr<HttpConnection> HttpConnection::open(const HttpSession& session, const Text& host,
                                                     int port) {
    if (port < 0 || port > 65535)
        return nullptr;
    std::unique_ptr<HttpConnection> connection(new HttpConnection(session));
    connection->host_ = host.bytes();
    connection->port_ = port;
    return connection;
}

std::unique_ptr<HttpRequest> HttpRequest::open(const HttpConnection& connection, const Text& verb,
                                               const Text& path, const Text& version,
                                               std::uint32_t flags) {
    // libcurl speaks HTTP/1.1 here; no other version is asked for.
    if (version != "HTTP/1.1")
        return nullptr;
    std::unique_ptr<HttpRequest> request(new HttpRequest());
    request->transfer_ = std::make_unique<HttpTransfer>(kHeaderKeepLimit);
    if (!request->transfer_->easy())
        return nullptr;
    request->verb_ = single_line(verb);
    request->set_target(connection, path.bytes(), (flags & kRequestSecure) != 0);
    request->set_behaviour(connection.session(), flags);
    return request;
}

HttpRequest::~HttpRequest() {
    transfer_.reset();
    curl_slist_free_all(header_list_);
    curl_slist_free_all(proxy_header_list_);
}

// The URL libcurl is given is the connection's host and port and the request's
// path as it stands (no dot segments removed; a space and "#" escaped, see
// path_for_curl). Port 0 is the scheme's default.
void HttpRequest::set_target(const HttpConnection& connection, const std::string& path,
                             bool secure) {
    const int port = connection.port() != 0 ? connection.port() : (secure ? 443 : 80);
    const std::string url = std::string(secure ? "https://" : "http://") + connection.host() + ":" +
                            std::to_string(port) + path_for_curl(path);
    CURL* easy = transfer_->easy();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // An http proxy serves only http URLs; every other request goes direct,
    // and an empty proxy name also keeps the proxy environment variables out.
    const auto& proxy = connection.session().proxy();
    if (proxy && !secure) {
        curl_easy_setopt(easy, CURLOPT_PROXY, proxy->c_str());
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
        // The proxied request carries no Proxy-Connection line of libcurl's own.
        proxy_header_list_ = curl_slist_append(nullptr, "Proxy-Connection:");
        curl_easy_setopt(easy, CURLOPT_PROXYHEADER, proxy_header_list_);
    } else {
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
    }
}

void HttpRequest::set_behaviour(const HttpSession& session, std::uint32_t flags) {
    CURL* easy = transfer_->easy();
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, session.agent().c_str());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connect_timeout().count()));
    // No cache and no cookie engine exist here: cookies travel only in the
    // header text, and every request goes to the server.
    const bool follow = (flags & kRequestNoAutoRedirect) == 0;
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    // An https request is never redirected down to http.
    const bool to_http_allowed = (flags & kRequestSecure) == 0;
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, to_http_allowed ? "http,https" : "https");
}

void HttpRequest::send(const Text& header_text, const ByteBuffer* body) {
    CURL* easy = transfer_->easy();
    header_list_ = header_list(header_text);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, header_list_);
    set_body(Text(verb_), body);
    transfer_->start();
}

// libcurl picks GET without a body and POST with one; any other verb is named.
void HttpRequest::set_body(const Text& verb, const ByteBuffer* body) {
    CURL* easy = transfer_->easy();
    if (body) {
        body_ = *body;
        static const char kNoBytes[] = "";
        const char* bytes = body_.empty() ? kNoBytes : reinterpret_cast<const char*>(body_.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, bytes);
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    const char* natural = body ? "POST" : "GET";
    if (verb != natural)
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, verb.c_str());
}

std::size_t HttpRequest::read(std::uint8_t* buffer, std::size_t size) {
    return transfer_->read(buffer, size);
}

bool HttpRequest::ran_out_of_time() const {
    return transfer_->ran_out_of_time();
}

bool HttpRequest::query_raw_headers(char* buffer, std::size_t capacity) {
    const HeaderBlock& block = transfer_->header_block();
    if (!block.complete() || block.too_long() || block.text().size() + 1 > capacity)
        return false;
    std::memcpy(buffer, block.text().c_str(), block.text().size() + 1);
    return true;
}

}  // namespace pelvaro
