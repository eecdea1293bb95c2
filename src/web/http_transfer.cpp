#include "web/http_transfer.h"

#include <algorithm>
#include <cstring>

#include "web/http_control.h"

namespace pelvaro {
namespace {

// How long one wait for the socket may last: the stall time-out, the
// deadline and the cancel switch are checked at least this often.
constexpr int kPollMs = 100;

}  // namespace

HttpTransfer::HttpTransfer(std::size_t header_limit) : headers_(header_limit) {
    multi_ = curl_multi_init();
    easy_ = multi_ ? curl_easy_init() : nullptr;
    if (!easy_)
        return;
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &HttpTransfer::on_body);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &HttpTransfer::on_header);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &HttpTransfer::on_progress);
    curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, this);
    // libcurl looks names up on a thread of its own and would wait for that
    // thread when the transfer ends early (cancelled, timed out), for as long as
    // the lookup takes; with this it leaves the thread to finish on its own.
    curl_easy_setopt(easy_, CURLOPT_QUICK_EXIT, 1L);
}

HttpTransfer::~HttpTransfer() {
    if (attached_)
        curl_multi_remove_handle(multi_, easy_);
    if (easy_)
        curl_easy_cleanup(easy_);
    if (multi_)
        curl_multi_cleanup(multi_);
}

void HttpTransfer::start() {
    if (!easy_ || started_)
        return;
    started_ = true;
    note_activity();
    deadline_ = last_activity_ + exchange_deadline();
    attached_ = curl_multi_add_handle(multi_, easy_) == CURLM_OK;
    if (!attached_)
        done_ = true;
}

std::size_t HttpTransfer::read(std::uint8_t* buffer, std::size_t size) {
    if (!started_)
        return 0;
    while (pending_size() == 0 && !done_)
        pump();
    const std::size_t count = std::min(size, pending_size());
    std::memcpy(buffer, pending_.data() + pending_offset_, count);
    pending_offset_ += count;
    if (pending_offset_ == pending_.size()) {
        pending_.clear();
        pending_offset_ = 0;
    }
    return count;
}

const HeaderBlock& HttpTransfer::header_block() {
    while (started_ && !done_ && !(headers_.complete() && body_started_))
        pump();
    return headers_;
}

void HttpTransfer::pump() {
    if (past_deadline())
        out_of_time_ = true;
    if (out_of_time_ || exchanges_cancelled() || stalled()) {
        finish();
        return;
    }
    int running = 0;
    if (curl_multi_perform(multi_, &running) != CURLM_OK || running == 0) {
        finish();
        return;
    }
    if (pending_size() == 0)
        curl_multi_poll(multi_, nullptr, 0, kPollMs, nullptr);
}

// The body so far stays readable; the connection is closed.
void HttpTransfer::finish() {
    done_ = true;
    if (attached_)
        curl_multi_remove_handle(multi_, easy_);
    attached_ = false;
}

bool HttpTransfer::stalled() const {
    return std::chrono::steady_clock::now() - last_activity_ > stall_timeout();
}

std::size_t HttpTransfer::on_body(char* data, std::size_t size, std::size_t count, void* self) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    transfer->body_started_ = true;
    transfer->note_activity();
    transfer->pending_.append(data, size * count);
    return size * count;
}

std::size_t HttpTransfer::on_header(char* data, std::size_t size, std::size_t count, void* self) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    transfer->note_activity();
    transfer->headers_.add_line(std::string_view(data, size * count));
    return size * count;
}

// Bytes sent count as activity too, so a slow upload is not taken for a stall.
int HttpTransfer::on_progress(void* self, curl_off_t, curl_off_t dl_now, curl_off_t,
                              curl_off_t ul_now) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    if (dl_now + ul_now != transfer->progress_total_) {
        transfer->progress_total_ = dl_now + ul_now;
        transfer->note_activity();
    }
    return exchanges_cancelled() ? 1 : 0;
}

}  // namespace pelvaro
