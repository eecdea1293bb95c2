/*
 * Builds the header block from lines fed in one at a time. add_line strips the line end and
 * ignores lines until one starts with "HTTP/", then appends each line with CR LF until an empty
 * line finishes the block. A new status line clears any finished block as well as the one in
 * progress.
 */
#include "web/header_block.h"

namespace pelvaro {
namespace {

std::string_view without_line_end(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

bool is_status_line(std::string_view line) {
    return line.substr(0, 5) == "HTTP/";
}

}  // namespace

void HeaderBlock::add_line(std::string_view line) {
    line = without_line_end(line);
    // Lines before any status line, and trailers after a finished block, are dropped here.
    if (!in_block_) {
        if (is_status_line(line))
            start_block(line);
        return;
    }
    if (line.empty()) {
        finish_block();
    } else {
        append(line);
    }
}

void HeaderBlock::start_block(std::string_view status_line) {
    // Only the response now arriving counts: should it break off before its
    // block ends, there is no complete block to report.
    in_block_ = true;
    has_final_ = false;
    final_.clear();
    current_too_long_ = false;
    current_.clear();
    append(status_line);
}

void HeaderBlock::append(std::string_view line) {
    if (current_too_long_)
        return;
    // The 2 counts the CR LF: with limit 10, 6 bytes held and line "ab", 6+2+2=10 still fits.
    if (current_.size() + line.size() + 2 > limit_) {
        current_too_long_ = true;
        current_.clear();
        current_.shrink_to_fit();
        return;
    }
    current_.append(line);
    current_.append("\r\n");
}

void HeaderBlock::finish_block() {
    // The closing CR LF counts toward the limit too, so a block can turn too long at this step.
    append("");
    in_block_ = false;
    has_final_ = true;
    final_too_long_ = current_too_long_;
    final_.swap(current_);
    current_.clear();
    if (final_too_long_)
        final_.clear();
}

}  // namespace pelvaro
