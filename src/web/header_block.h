#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pelvaro {

// Collects the header block of the last complete response of a transfer from
// the header lines as they arrive: the status line and the header lines, each
// ended by CR LF, then an empty line. A transfer that follows redirects (or
// gets an interim 1xx response) sees several blocks; each new status line
// starts over, and a response that breaks off inside its header block leaves
// no complete block. Lines after a block's end that start no new block (trailers of
// a chunked body) are not part of it. A block longer than `limit` bytes is
// remembered only as too long, so an enormous header costs no memory.
class HeaderBlock {
public:
    explicit HeaderBlock(std::size_t limit) : limit_(limit) {}

    // One header line as received, with or without its line ending.
    void add_line(std::string_view line);

    // Whether a complete block has been received.
    bool complete() const { return has_final_; }
    // Whether the last complete block was longer than the limit.
    bool too_long() const { return final_too_long_; }
    // The last complete block; empty when there is none or it was too long.
    const std::string& text() const { return final_; }

private:
    void start_block(std::string_view status_line);
    void append(std::string_view line);
    void finish_block();

    std::size_t limit_;
    bool in_block_ = false;
    bool current_too_long_ = false;
    std::string current_;
    bool has_final_ = false;
    bool final_too_long_ = false;
    std::string final_;
};

}  // namespace pelvaro
