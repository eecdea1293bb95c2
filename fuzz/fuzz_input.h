#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "web/text.h"

namespace pelvaro::fuzz {

// Stops the run with a message when a rule that must hold for every input is
// broken; libFuzzer then saves the input as a crash.
[[noreturn]] inline void rule_broken(const char* rule, const char* file, int line) {
    std::fprintf(stderr, "rule broken: %s (%s:%d)\n", rule, file, line);
    std::abort();
}

#define FUZZ_CHECK(rule)                                             \
    do {                                                             \
        if (!(rule)) {                                               \
            ::pelvaro::fuzz::rule_broken(#rule, __FILE__, __LINE__); \
        }                                                            \
    } while (0)

// A fuzz input: a few control bytes at the front (flags, small numbers), then
// texts separated by zero bytes. A Text never holds a zero byte, so the
// separator can never be part of a field, and seed files stay readable.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size)
        : rest_(reinterpret_cast<const char*>(data), size) {}

    // The next control byte; 0 once the input is used up.
    std::uint8_t byte() {
        if (rest_.empty())
            return 0;
        const auto b = static_cast<std::uint8_t>(rest_.front());
        rest_.remove_prefix(1);
        return b;
    }
    // A signed number from two control bytes, low byte first.
    int small_int() {
        const int low = byte();
        const int high = byte();
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
    }
    bool flag(std::uint8_t flags, int bit) const { return (flags >> bit) & 1; }

    // The next field, up to the next zero byte or the end.
    Text text() {
        const std::size_t zero = rest_.find('\0');
        const std::string_view field = rest_.substr(0, zero);
        rest_.remove_prefix(zero == std::string_view::npos ? rest_.size() : zero + 1);
        return Text(field);
    }
    // Everything that is left, zero bytes included.
    std::string_view rest() const { return rest_; }

private:
    std::string_view rest_;
};

}  // namespace pelvaro::fuzz
