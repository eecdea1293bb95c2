#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelvaro {

// A NUL-terminated byte string in code page 936 (GBK) with value semantics.
// Positions and lengths count bytes from 1; a Chinese character is two bytes.
// Like the C string it stands for, a Text never holds a zero byte: building one
// from bytes keeps only what comes before the first zero.
class Text {
public:
    Text() = default;
    Text(const char* s) : bytes_(s ? s : "") {}  // NOLINT: texts are written as literals
    explicit Text(std::string_view bytes) : bytes_(bytes.substr(0, bytes.find('\0'))) {}
    explicit Text(std::string&& bytes) : bytes_(std::move(bytes)) { cut_at_zero(); }

    const std::string& bytes() const { return bytes_; }
    std::string_view view() const { return bytes_; }
    const char* c_str() const { return bytes_.c_str(); }
    int length() const { return static_cast<int>(bytes_.size()); }
    std::size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    unsigned char byte(std::size_t index0) const {
        return static_cast<unsigned char>(bytes_[index0]);
    }

    Text& operator+=(const Text& other) {
        bytes_ += other.bytes_;
        return *this;
    }
    void reserve(std::size_t n) { bytes_.reserve(n); }
    void append_bytes(std::string_view bytes) { bytes_.append(bytes.substr(0, bytes.find('\0'))); }
    void clear() { bytes_.clear(); }

    friend bool operator==(const Text& a, const Text& b) { return a.bytes_ == b.bytes_; }
    friend bool operator!=(const Text& a, const Text& b) { return a.bytes_ != b.bytes_; }
    friend Text operator+(Text a, const Text& b) { return a += b; }

private:
    void cut_at_zero() {
        const auto zero = bytes_.find('\0');
        if (zero != std::string::npos) bytes_.resize(zero);
    }

    std::string bytes_;
};

// A byte string of known length that may hold zero bytes: HTTP bodies and
// UTF-16 text in transit.
using ByteBuffer = std::vector<std::uint8_t>;

inline ByteBuffer bytes_of(std::string_view s) { return ByteBuffer(s.begin(), s.end()); }
inline std::string_view view_of(const ByteBuffer& b) {
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

// A 1-based list of texts, the result of splitting a text on a separator.
class TextList {
public:
    int count() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    // Item `index` (1-based); the empty text when the index is out of range.
    Text at(int index) const;
    void append(Text item) { items_.push_back(std::move(item)); }

    std::vector<Text>::const_iterator begin() const { return items_.begin(); }
    std::vector<Text>::const_iterator end() const { return items_.end(); }

private:
    std::vector<Text> items_;
};

}  // namespace pelvaro
