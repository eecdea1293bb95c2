#include "web/gbk_codec.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "char16_t buffers are handed to iconv as UTF-16LE");

namespace pelvaro {
namespace {

constexpr char16_t kReplacement = 0xFFFD;
const auto kFailed = static_cast<iconv_t>(reinterpret_cast<void*>(-1));

// One descriptor per direction and per thread: opening one is costly, and a
// descriptor carries conversion state that two threads must not share.
class IconvPair {
public:
    IconvPair()
        : to_gbk_(iconv_open("CP936", "UTF-16LE")), from_gbk_(iconv_open("UTF-16LE", "CP936")) {}
    ~IconvPair() {
        if (to_gbk_ != kFailed)
            iconv_close(to_gbk_);
        if (from_gbk_ != kFailed)
            iconv_close(from_gbk_);
    }
    IconvPair(const IconvPair&) = delete;
    IconvPair& operator=(const IconvPair&) = delete;

    iconv_t to_gbk() const { return to_gbk_; }
    iconv_t from_gbk() const { return from_gbk_; }

private:
    iconv_t to_gbk_;
    iconv_t from_gbk_;
};

const IconvPair& thread_converters() {
    thread_local const IconvPair pair;
    return pair;
}

// Windows maps the three user-defined areas of code page 936 to the private
// use area in row order: AA-AF/A1-FE, then F8-FE/A1-FE, then A1-A7/40-A0.
struct UserArea {
    unsigned char lead_low, lead_high, trail_low, trail_high;
    char16_t first;
};
constexpr UserArea kUserAreas[] = {
    {0xAA, 0xAF, 0xA1, 0xFE, 0xE000},
    {0xF8, 0xFE, 0xA1, 0xFE, 0xE234},
    {0xA1, 0xA7, 0x40, 0xA0, 0xE4C6},
};
// The places GBK leaves empty outside those areas: Windows maps them, in code
// order, to U+E766 to U+E864. Each run is a lead byte and a range of trails.
struct EmptyRun {
    unsigned char lead, trail_low, trail_high;
};
constexpr EmptyRun kEmptyRuns[] = {
    {0xA2, 0xAB, 0xB0}, {0xA2, 0xE3, 0xE4}, {0xA2, 0xEF, 0xF0}, {0xA2, 0xFD, 0xFE},
    {0xA4, 0xF4, 0xFE}, {0xA5, 0xF7, 0xFE}, {0xA6, 0xB9, 0xC0}, {0xA6, 0xD9, 0xDF},
    {0xA6, 0xEC, 0xED}, {0xA6, 0xF3, 0xF3}, {0xA6, 0xF6, 0xFE}, {0xA7, 0xC2, 0xD0},
    {0xA7, 0xF2, 0xFE}, {0xA8, 0x96, 0xA0}, {0xA8, 0xBC, 0xBC}, {0xA8, 0xBF, 0xBF},
    {0xA8, 0xC1, 0xC4}, {0xA8, 0xEA, 0xFE}, {0xA9, 0x58, 0x58}, {0xA9, 0x5B, 0x5B},
    {0xA9, 0x5D, 0x5F}, {0xA9, 0x89, 0x95}, {0xA9, 0x97, 0xA3}, {0xA9, 0xF0, 0xFE},
    {0xD7, 0xFA, 0xFE}, {0xFE, 0x50, 0x7E}, {0xFE, 0x80, 0xA0},
};
constexpr char16_t kFirstEmptyUnit = 0xE766;

std::optional<char16_t> empty_place_unit(unsigned char lead, unsigned char trail) {
    int index = 0;
    for (const EmptyRun& run : kEmptyRuns) {
        if (run.lead == lead && trail >= run.trail_low && trail <= run.trail_high) {
            return static_cast<char16_t>(kFirstEmptyUnit + index + (trail - run.trail_low));
        }
        index += run.trail_high - run.trail_low + 1;
    }
    return std::nullopt;
}

bool empty_place_bytes(char16_t unit, std::string& out) {
    int index = unit - kFirstEmptyUnit;
    if (index < 0)
        return false;
    for (const EmptyRun& run : kEmptyRuns) {
        const int size = run.trail_high - run.trail_low + 1;
        if (index < size) {
            out.push_back(static_cast<char>(run.lead));
            out.push_back(static_cast<char>(run.trail_low + index));
            return true;
        }
        index -= size;
    }
    return false;
}

constexpr char16_t kByteFF = 0xF8F5;  // Windows maps the lone byte 0xFF here

// Trail bytes are 0x40-0x7E and 0x80-0xFE; 0x7F never is one.
int trail_index(const UserArea& area, unsigned char trail) {
    int index = trail - area.trail_low;
    if (area.trail_low < 0x7F && trail > 0x7F)
        --index;
    return index;
}
int trails_per_row(const UserArea& area) {
    return trail_index(area, area.trail_high) + 1;
}

std::optional<char16_t> user_area_unit(unsigned char lead, unsigned char trail) {
    for (const UserArea& area : kUserAreas) {
        if (lead < area.lead_low || lead > area.lead_high)
            continue;
        if (trail < area.trail_low || trail > area.trail_high || trail == 0x7F)
            continue;
        const int offset = (lead - area.lead_low) * trails_per_row(area) + trail_index(area, trail);
        return static_cast<char16_t>(area.first + offset);
    }
    return std::nullopt;
}

bool user_area_bytes(char16_t unit, std::string& out) {
    for (const UserArea& area : kUserAreas) {
        const int rows = area.lead_high - area.lead_low + 1;
        const int offset = unit - area.first;
        if (offset < 0 || offset >= rows * trails_per_row(area))
            continue;
        int trail = area.trail_low + offset % trails_per_row(area);
        if (area.trail_low < 0x7F && trail >= 0x7F)
            ++trail;
        out.push_back(static_cast<char>(area.lead_low + offset / trails_per_row(area)));
        out.push_back(static_cast<char>(trail));
        return true;
    }
    return false;
}

bool is_lead(unsigned char b) {
    return b >= 0x81 && b <= 0xFE;
}

// What iconv refused at bytes[at]: appends its unit and returns the bytes used.
std::size_t substitute_gbk(std::string_view bytes, std::size_t at, std::u16string& out) {
    const auto b = static_cast<unsigned char>(bytes[at]);
    if (b == 0xFF) {
        out.push_back(kByteFF);
        return 1;
    }
    if (!is_lead(b) || at + 1 >= bytes.size()) {
        out.push_back(kReplacement);
        return 1;
    }
    const auto t = static_cast<unsigned char>(bytes[at + 1]);
    if (const auto unit = user_area_unit(b, t)) {
        out.push_back(*unit);
        return 2;
    }
    if (const auto unit = empty_place_unit(b, t)) {
        out.push_back(*unit);
        return 2;
    }
    out.push_back(kReplacement);
    return t >= 0x80 && t != 0xFF ? 2 : 1;
}

bool is_high_surrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool is_low_surrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// What iconv refused at units[at]: appends its bytes and returns the units used.
std::size_t substitute_unit(std::u16string_view units, std::size_t at, std::string& out) {
    const char16_t u = units[at];
    if (u == kByteFF) {
        out.push_back('\xFF');
        return 1;
    }
    if (user_area_bytes(u, out) || empty_place_bytes(u, out))
        return 1;
    out.push_back('?');
    const bool pair =
        is_high_surrogate(u) && at + 1 < units.size() && is_low_surrogate(units[at + 1]);
    return pair ? 2 : 1;
}

// Runs iconv over the whole input into `out` (already sized for the worst
// case), calling `substitute` at each place iconv refuses, and never stopping
// early. Returns the number of bytes written.
template <typename Substitute>
std::size_t convert_all(iconv_t cd, std::string_view input, char* output, std::size_t capacity,
                        std::size_t unit_bytes, Substitute substitute) {
    char* out = output;
    if (cd == kFailed)
        return 0;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(input.data());
    std::size_t in_left = input.size();
    std::size_t out_left = capacity;
    while (in_left > 0) {
        if (iconv(cd, &in, &in_left, &out, &out_left) != static_cast<std::size_t>(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break;
        char* const before = out;
        const std::size_t used =
            substitute(static_cast<std::size_t>(in - input.data()) / unit_bytes, out);
        out_left -= static_cast<std::size_t>(out - before);
        in += used * unit_bytes;
        in_left -= used * unit_bytes;
    }
    return static_cast<std::size_t>(out - output);
}

}  // namespace

void append_utf16_from_gbk(std::string_view gbk, std::u16string& out) {
    const std::size_t old_size = out.size();
    out.resize(old_size + gbk.size());  // never more units than bytes
    char16_t* const base = out.data() + old_size;
    const std::size_t written =
        convert_all(thread_converters().from_gbk(), gbk, reinterpret_cast<char*>(base),
                    gbk.size() * sizeof(char16_t), 1, [&](std::size_t at, char*& cursor) {
                        std::u16string unit;
                        const std::size_t used = substitute_gbk(gbk, at, unit);
                        std::memcpy(cursor, unit.data(), unit.size() * sizeof(char16_t));
                        cursor += unit.size() * sizeof(char16_t);
                        return used;
                    });
    out.resize(old_size + written / sizeof(char16_t));
}

namespace {

// The code-page-936 bytes iconv gives for each BMP character, learnt one
// character at a time and kept for the process's life: a page holds a few
// thousand different characters, and a table look-up is far cheaper than
// running iconv over every character again. An entry is 0 until learnt, a
// value below 0x100 for one byte, and lead << 8 | trail for two. Threads may
// learn the same character at once; they store the same value.
class GbkMemo {
public:
    // Writes the unit's bytes at `out` and returns the position after them.
    char* write(char16_t unit, char* out) {
        const std::uint16_t entry = bytes_of(unit);
        if (entry >= 0x100)
            *out++ = static_cast<char>(entry >> 8);
        *out++ = static_cast<char>(entry & 0xFF);
        return out;
    }

    // Whether the code page has the character (only "?" itself maps to "?").
    bool has(char16_t unit) { return unit == u'?' || bytes_of(unit) != '?'; }

private:
    std::uint16_t bytes_of(char16_t unit) {
        std::atomic<std::uint16_t>& entry = entries_[unit];
        std::uint16_t bytes = entry.load(std::memory_order_relaxed);
        if (bytes == 0) {
            bytes = learn(unit);
            entry.store(bytes, std::memory_order_relaxed);
        }
        return bytes;
    }

    static std::uint16_t learn(char16_t unit) {
        const char16_t one[1] = {unit};
        char bytes[4];
        const std::size_t n = convert_all(
            thread_converters().to_gbk(),
            std::string_view(reinterpret_cast<const char*>(one), sizeof one), bytes, sizeof bytes,
            sizeof(char16_t), [&](std::size_t at, char*& cursor) {
                std::string sub;
                const std::size_t used = substitute_unit(std::u16string_view(one, 1), at, sub);
                std::memcpy(cursor, sub.data(), sub.size());
                cursor += sub.size();
                return used;
            });
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
        if (n == 2)
            return static_cast<std::uint16_t>(byte(0) << 8 | byte(1));
        return n == 1 ? byte(0) : '?';
    }

    std::atomic<std::uint16_t> entries_[0x10000] = {};
};

// A letter followed by a combining mark that code page 936 has as one
// character: the pinyin vowels with their tone marks, ü, ê, ń, ň and a few
// Cyrillic letters. A mark after any other letter stays a character of its own.
struct Composition {
    char16_t base, mark, composed;
};
constexpr Composition kCompositions[] = {
    {u'a', 0x0300, 0x00E0},   {u'a', 0x0301, 0x00E1},   {u'a', 0x0304, 0x0101},
    {u'a', 0x030C, 0x01CE},   {u'e', 0x0300, 0x00E8},   {u'e', 0x0301, 0x00E9},
    {u'e', 0x0302, 0x00EA},   {u'e', 0x0304, 0x0113},   {u'e', 0x030C, 0x011B},
    {u'i', 0x0300, 0x00EC},   {u'i', 0x0301, 0x00ED},   {u'i', 0x0304, 0x012B},
    {u'i', 0x030C, 0x01D0},   {u'o', 0x0300, 0x00F2},   {u'o', 0x0301, 0x00F3},
    {u'o', 0x0304, 0x014D},   {u'o', 0x030C, 0x01D2},   {u'u', 0x0300, 0x00F9},
    {u'u', 0x0301, 0x00FA},   {u'u', 0x0304, 0x016B},   {u'u', 0x0308, 0x00FC},
    {u'u', 0x030C, 0x01D4},   {0x00FC, 0x0300, 0x01DC}, {0x00FC, 0x0301, 0x01D8},
    {0x00FC, 0x0304, 0x01D6}, {0x00FC, 0x030C, 0x01DA}, {u'n', 0x0300, 0x01F9},
    {u'n', 0x0301, 0x0144},   {u'n', 0x030C, 0x0148},   {u'm', 0x0301, 0x1E3F},
    {0x0415, 0x0308, 0x0401}, {0x0435, 0x0308, 0x0451}, {0x0418, 0x0306, 0x0419},
    {0x0438, 0x0306, 0x0439},
};

bool is_combining_mark(char16_t u) {
    return u >= 0x0300 && u <= 0x036F;
}

char16_t composed(char16_t base, char16_t mark) {
    for (const Composition& c : kCompositions) {
        if (c.base == base && c.mark == mark)
            return c.composed;
    }
    return 0;
}

GbkMemo& shared_memo() {
    static GbkMemo memo;
    return memo;
}

}  // namespace

// With `compose`, converts as Windows does with its composite check: a letter
// and the marks after it that together make one character of the code page
// become that character. Anything else is converted unit by unit. A mark is rare, so it
// is handled when met, by writing the composed character over its letter.
void append_gbk_from_utf16(std::u16string_view units, std::string& out, bool compose) {
    const std::size_t old_size = out.size();
    out.resize(old_size + units.size() * 2);  // never more than two bytes a unit
    char* const begin = out.data() + old_size;
    char* cursor = begin;
    char16_t letter = 0;       // the character last written
    char* letter_at = cursor;  // where its bytes begin
    GbkMemo& memo = shared_memo();
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u < 0x80) {
            letter = u;
            letter_at = cursor;
            *cursor++ = static_cast<char>(u);
            continue;
        }
        if (compose && is_combining_mark(u)) {
            const char16_t c = composed(letter, u);
            if (c != 0 && memo.has(c)) {
                cursor = memo.write(c, letter_at);
                letter = c;
                continue;
            }
        }
        letter = u;
        letter_at = cursor;
        if (is_high_surrogate(u) || is_low_surrogate(u)) {
            // Code page 936 holds nothing beyond the BMP: a pair becomes one "?".
            *cursor++ = '?';
            if (is_high_surrogate(u) && i + 1 < units.size() && is_low_surrogate(units[i + 1]))
                ++i;
        } else {
            cursor = memo.write(u, cursor);
        }
    }
    out.resize(old_size + static_cast<std::size_t>(cursor - begin));
}

}  // namespace pelvaro
