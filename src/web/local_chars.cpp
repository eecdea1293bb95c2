#include "web/local_chars.h"

#include <array>
#include <string>

#include "web/codepage.h"

namespace pelvaro {
namespace {

constexpr std::uint32_t kReplacementChar = 0xFFFD;
constexpr std::uint32_t kEuroSign = 0x20AC;
// Double-byte characters the conversion leaves unmapped keep their identity as
// private-use code points of plane 15: U+F0000 plus the two bytes.
constexpr std::uint32_t kUnmappedBase = 0xF0000;

constexpr unsigned kFirstLead = 0x81;
constexpr unsigned kLastLead = 0xFE;
constexpr unsigned kFirstTrail = 0x40;
constexpr unsigned kLastTrail = 0xFE;
constexpr unsigned kTrailSpan = kLastTrail - kFirstTrail + 1;
constexpr unsigned kTableSize = (kLastLead - kFirstLead + 1) * kTrailSpan;

bool is_lead(unsigned char b) {
    return b >= kFirstLead && b <= kLastLead;
}
bool is_trail(unsigned char b) {
    return b >= kFirstTrail && b <= kLastTrail && b != 0x7F;
}

std::uint32_t unmapped(unsigned char lead, unsigned char trail) {
    return kUnmappedBase + (static_cast<std::uint32_t>(lead) << 8) + trail;
}

using PairTable = std::array<std::uint32_t, kTableSize>;

std::size_t table_index(unsigned lead, unsigned trail) {
    return (lead - kFirstLead) * kTrailSpan + (trail - kFirstTrail);
}

// Every lead and trail pair read once through the program's own conversion,
// so that the engine sees the characters the rest of the program sees. Built
// on first use and read-only afterwards, so threads share it safely.
PairTable build_pair_table() {
    std::string pairs;
    for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
        for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
            if (!is_trail(static_cast<unsigned char>(trail)))
                continue;
            pairs += static_cast<char>(lead);
            pairs += static_cast<char>(trail);
        }
    }
    // One UTF-16 unit a pair, then the terminating zero unit; anything else
    // leaves every pair with its own private-use code point.
    const ByteBuffer units = multibyte_to_utf16(Text(pairs), kCodePage936);
    const bool one_unit_a_pair = units.size() == pairs.size() + 2;
    PairTable table{};
    std::size_t k = 0;
    for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
        for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
            const auto l = static_cast<unsigned char>(lead);
            const auto t = static_cast<unsigned char>(trail);
            std::uint32_t cp = 0;
            if (is_trail(t) && one_unit_a_pair) {
                cp = units[2 * k] | (static_cast<std::uint32_t>(units[2 * k + 1]) << 8);
                ++k;
            }
            const bool usable = cp != 0 && cp != kReplacementChar && (cp < 0xD800 || cp > 0xDFFF);
            table[table_index(lead, trail)] = usable ? cp : unmapped(l, t);
        }
    }
    return table;
}

const PairTable& pair_table() {
    static const PairTable table = build_pair_table();
    return table;
}

}  // namespace

std::uint32_t decode_double_byte(unsigned char lead, unsigned char trail) {
    if (!is_lead(lead) || !is_trail(trail))
        return kReplacementChar;
    return pair_table()[table_index(lead, trail)];
}

std::size_t local_char_width(std::string_view bytes, std::size_t at) {
    const auto b = static_cast<unsigned char>(bytes[at]);
    if (is_lead(b) && at + 1 < bytes.size() && is_trail(static_cast<unsigned char>(bytes[at + 1])))
        return 2;
    return 1;
}

LocalChars decode_local_chars(std::string_view bytes) {
    const PairTable& table = pair_table();
    constexpr std::size_t stride = LocalChars::kCheckpointStride;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    LocalChars out;
    // Sized for the worst case, one character a byte, and cut to size after:
    // writing by index keeps the loop free of capacity checks.
    out.code_points.resize(n);
    out.checkpoints.resize(n / stride + 1);
    std::uint32_t* cp = out.code_points.data();
    std::uint32_t* checkpoint = out.checkpoints.data();
    std::size_t count = 0;
    std::size_t i = 0;
    // One checkpoint, then up to `stride` characters, at a time.
    while (i < n) {
        *checkpoint++ = static_cast<std::uint32_t>(i);
        const std::size_t block_end = count + stride;
        while (count < block_end && i < n) {
            const unsigned char c = b[i];
            if (c < 0x80) {
                cp[count++] = c;
                ++i;
            } else if (is_lead(c) && i + 1 < n && is_trail(b[i + 1])) {
                cp[count++] = table[table_index(c, b[i + 1])];
                i += 2;
            } else {
                cp[count++] = c == 0x80 ? kEuroSign : kReplacementChar;
                ++i;
            }
        }
    }
    if (count % stride == 0)
        *checkpoint++ = static_cast<std::uint32_t>(n);
    out.code_points.resize(count);
    out.checkpoints.resize(static_cast<std::size_t>(checkpoint - out.checkpoints.data()));
    return out;
}

std::size_t byte_offset_of(const LocalChars& chars, std::string_view bytes,
                           std::size_t char_index) {
    constexpr std::size_t stride = LocalChars::kCheckpointStride;
    std::size_t at = chars.checkpoints[char_index / stride];
    for (std::size_t k = char_index % stride; k > 0 && at < bytes.size(); --k) {
        at += local_char_width(bytes, at);
    }
    return at;
}

}  // namespace pelvaro
