#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "web/header_block.h"

namespace pelvaro {

// One libcurl transfer driven step by step through the multi interface, so
// that its body can be taken in small reads as it arrives: the caller sets the
// easy handle's options, starts the transfer, then reads until a read gives 0.
// The transfer ends on its own, when nothing arrives for the stall time-out,
// when it outlasts the exchange deadline, or when every exchange is cancelled.
// Not copyable; one thread at a time.
class HttpTransfer {
public:
    // The raw header block is kept up to this many bytes.
    explicit HttpTransfer(std::size_t header_limit);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // Null when libcurl could not make the handles.
    CURL* easy() const { return easy_; }

    void start();
    // Copies at most `size` body bytes into `buffer`; 0 once the body has
    // ended, also when the transfer failed.
    std::size_t read(std::uint8_t* buffer, std::size_t size);
    // The final response's header block, waiting for it if need be.
    const HeaderBlock& header_block();
    // True once the exchange deadline has ended the transfer before its end.
    bool ran_out_of_time() const { return out_of_time_; }

private:
    static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* self);
    static int on_progress(void* self, curl_off_t, curl_off_t dl_now, curl_off_t,
                           curl_off_t ul_now);

    void pump();
    void finish();
    void note_activity() { last_activity_ = std::chrono::steady_clock::now(); }
    bool stalled() const;
    bool past_deadline() const { return std::chrono::steady_clock::now() >= deadline_; }
    std::size_t pending_size() const { return pending_.size() - pending_offset_; }

    CURLM* multi_ = nullptr;
    CURL* easy_ = nullptr;
    bool started_ = false;
    bool attached_ = false;  // the easy handle is in the multi handle
    bool done_ = false;
    bool body_started_ = false;
    bool out_of_time_ = false;
    std::string pending_;
    std::size_t pending_offset_ = 0;
    HeaderBlock headers_;
    curl_off_t progress_total_ = 0;
    std::chrono::steady_clock::time_point last_activity_;
    std::chrono::steady_clock::time_point deadline_;
};

}  // namespace pelvaro
