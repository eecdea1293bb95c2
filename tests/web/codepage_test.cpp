#include "web/codepage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/text_print.h"
#include "web/pump.h"
#include "web/text_ops.h"

namespace pelvaro {
namespace {

using namespace std::string_literals;  // "..."s keeps embedded zero bytes

ByteBuffer buffer(const std::string& bytes) {
    return bytes_of(bytes);
}

// UTF-16LE bytes of the given units.
ByteBuffer units(std::initializer_list<unsigned> list) {
    ByteBuffer out;
    for (unsigned u : list) {
        out.push_back(static_cast<std::uint8_t>(u & 0xFF));
        out.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return out;
}

struct Utf8ToWideCase {
    std::string utf8;
    ByteBuffer expected;
};

// One U+FFFD for each maximal invalid subpart: a byte that starts nothing, or
// the longest start of a sequence that is then cut short.
TEST(Utf8ToWideTest, DecodesAndSubstitutesPerMaximalSubpart) {
    const Utf8ToWideCase cases[] = {
        {"", {}},
        {"aZ", units({'a', 'Z'})},
        {"\xE4\xB8\xAD", units({0x4E2D})},
        {"\xC3\xA9", units({0xE9})},
        {"\xF0\x9F\x98\x80", units({0xD83D, 0xDE00})},
        {"\xF4\x8F\xBF\xBF", units({0xDBFF, 0xDFFF})},
        {"a\0b"s, units({'a', 0, 'b'})},  // zero bytes become zero units
        {"\x80", units({0xFFFD})},
        {"\xFF\xFE", units({0xFFFD, 0xFFFD})},
        {"\xE4\xB8", units({0xFFFD})},  // cut short at the end
        {"\xE4\xB8"
         "A",
         units({0xFFFD, 'A'})},                                         // cut short before ASCII
        {"\xE4\xB8\xE4\xB8\xAD", units({0xFFFD, 0x4E2D})},              // cut short before a lead
        {"\xC0\x80", units({0xFFFD, 0xFFFD})},                          // overlong
        {"\xE0\x9F\x80", units({0xFFFD, 0xFFFD, 0xFFFD})},              // overlong
        {"\xED\xA0\x80", units({0xFFFD, 0xFFFD, 0xFFFD})},              // a surrogate
        {"\xF4\x90\x80\x80", units({0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD})},  // past U+10FFFF
        {"\xF8\x88\x80\x80\x80", units({0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD})},
        {"\xF0\x9F\x98", units({0xFFFD})},
        {"\xEF\xBB\xBF"
         "a",
         units({0xFEFF, 'a'})},  // a byte order mark stays
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8_to_wide(buffer(c.utf8)), c.expected) << c.utf8;
}

struct LocalCase {
    std::string utf8;
    const char* local;
};

// Code page 936 as Windows maps it, and "?" for what it lacks.
TEST(Utf8ToLocalTest, MapsAsWindowsCodePage936) {
    const LocalCase cases[] = {
        {"", ""},
        {"abc <p>", "abc <p>"},
        {"\xE4\xB8\xAD", "\xD6\xD0"},                      // 中
        {"\xE6\x96\x87\xE4\xBB\xB6", "\xCE\xC4\xBC\xFE"},  // 文件
        {"\xE2\x82\xAC", "\x80"},                          // the euro sign is one byte
        {"\xC2\xB7", "\xA1\xA4"},                          // middle dot
        {"\xE2\x80\x94", "\xA1\xAA"},                      // em dash
        {"\xE2\x80\x95", "\xA8\x44"},                      // horizontal bar
        {"\xC3\xA9", "\xA8\xA6"},                          // é
        {"\xE3\x80\x80", "\xA1\xA1"},                      // ideographic space
        {"\xEF\xBC\x91", "\xA3\xB1"},                      // full-width 1
        {"\xEE\x80\x80", "\xAA\xA1"},                      // user-defined areas
        {"\xEE\x88\xB4", "\xF8\xA1"},
        {"\xEE\x93\x86", "\xA1\x40"},
        {"\xEE\x9D\xA5", "\xA7\xA0"},
        {"\xEF\xA3\xB5", "\xFF"},      // U+F8F5 is the byte 0xFF
        {"\xEE\x9D\xA6", "\xA2\xAB"},  // places GBK leaves empty
        {"\xEE\xA0\x80", "\xA9\xA3"},
        {"\xEE\xA0\x81", "\xA9\xF0"},
        {"\xEE\xA1\xA4", "\xFE\xA0"},
        {"\xEE\xA1\xA5", "?"},      // past the last of them
        {"\xEA\xB0\x80", "?"},      // a Hangul syllable: lacking
        {"\xF0\x9F\x98\x80", "?"},  // one "?" for a surrogate pair
        {"a\xFF"
         "b",
         "a?b"},  // malformed: U+FFFD, then "?"
        {"\xE4\xB8\xE4\xB8\xAD", "?\xD6\xD0"},
        {"\xED\xA0\x80", "???"},
        {"ab\0\xE4\xB8\xAD"s, "ab"},  // a zero byte ends the text
        // A letter and a combining mark that the code page has as one character.
        {"e\xCC\x81", "\xA8\xA6"},          // e + acute: é
        {"u\xCC\x88\xCC\x8C", "\xA8\xB7"},  // u + diaeresis + caron: ǚ
        {"n\xCC\x8C"
         "a",
         "\xA8\xBE"
         "a"},                             // ň
        {"\xD0\xB5\xCC\x88", "\xA7\xD7"},  // Cyrillic ё
        {"x\xCC\x81", "x?"},               // no such character: apart
        {"E\xCC\x81", "E?"},               // É is not in the code page
        {"\xCC\x81", "?"},                 // a mark with nothing before it
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8_to_local(buffer(c.utf8)), Text(c.local)) << c.utf8;
        EXPECT_EQ(utf8_to_local(std::string_view(c.utf8)), Text(c.local)) << c.utf8;
    }
}

TEST(Utf8ToLocalTest, SourceLiteralsBecomeCodePage936) {
    EXPECT_EQ(utf8_to_local("#引号"), Text("#\xD2\xFD\xBA\xC5"));
    EXPECT_EQ(utf8_to_local("文件名称："), Text("\xCE\xC4\xBC\xFE\xC3\xFB\xB3\xC6\xA3\xBA"));
}

TEST(WideToLocalTest, ReadsUnitsUpToTheFirstZero) {
    const struct {
        ByteBuffer utf16;
        const char* local;
    } cases[] = {
        {{}, ""},
        {units({0x4E2D}), "\xD6\xD0"},
        {[] {
             ByteBuffer b = units({0x4E2D});
             b.push_back(0x41);  // a last odd byte is ignored
             return b;
         }(),
         "\xD6\xD0"},
        {ByteBuffer{0x41}, ""},
        {units({'A', 0, 'B'}), "A"},  // a zero unit ends the text
        {units({0, 'B'}), ""},
        {units({0xD800, 'A'}), "?A"},  // unpaired surrogates
        {units({'A', 0xDC00}), "A?"},
        {units({0xDBFF}), "?"},
        {units({0xD83D, 0xDE00, 'x'}), "?x"},
        {units({0x20AC, 0xF8F5, 0xE4C5}), "\x80\xFF\xFE\xFE"},
        {units({0x4E2D, 0xFFFD, 0x4E2D}), "\xD6\xD0?\xD6\xD0"},
        {units({'e', 0x301}), "\xA8\xA6"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wide_to_local(c.utf16), Text(c.local)) << c.local;
}

TEST(MultibyteToUtf16Test, AppendsOneZeroUnit) {
    const struct {
        const char* text;
        std::optional<int> code_page;
        ByteBuffer expected;
    } cases[] = {
        {"", {}, units({0})},
        {"", kCodePage936, units({0})},
        {"\xE4\xB8\xAD", {}, units({0x4E2D, 0})},  // UTF-8 when omitted
        {"\xD6\xD0", kCodePage936, units({0x4E2D, 0})},
        {"\xD6\xD0", kCodePageAnsi, units({0x4E2D, 0})},
        {"\x80", kCodePage936, units({0x20AC, 0})},
        {"\xFF", kCodePage936, units({0xF8F5, 0})},
        {"\xAA\xA1\xAF\xFE", kCodePage936, units({0xE000, 0xE233, 0})},
        {"\xF8\xA1\xFE\xFE", kCodePage936, units({0xE234, 0xE4C5, 0})},
        {"\xA1\x40\xA1\x7E\xA1\x80\xA7\xA0", kCodePage936,
         units({0xE4C6, 0xE504, 0xE505, 0xE765, 0})},
        {"a\x81", kCodePage936, units({'a', 0xFFFD, 0})},            // lead byte at the end
        {"\x81 x", kCodePage936, units({0xFFFD, ' ', 'x', 0})},      // lead before ASCII
        {"\xD6\xD6\xD0", kCodePage936, units({0x79CD, 0xFFFD, 0})},  // D6 D6 is a character
        {"\xFF\xE4", {}, units({0xFFFD, 0xFFFD, 0})},
        {"abc", 1252, {}},  // a code page this program does not know converts nothing
    };
    for (const auto& c : cases) {
        EXPECT_EQ(multibyte_to_utf16(Text(c.text), c.code_page), c.expected) << c.text;
    }
}

TEST(Utf16ToMultibyteTest, ReadsUpToTheFirstZeroUnit) {
    const struct {
        ByteBuffer utf16;
        std::optional<int> code_page;
        const char* expected;
    } cases[] = {
        {units({0x4E2D, 0}), {}, "\xD6\xD0"},  // the ANSI code page: 936
        {units({0x4E2D, 0}), kCodePageUtf8, "\xE4\xB8\xAD"},
        {units({'A', 0, 'B', 0}), kCodePageUtf8, "A"},
        {units({'A', 'B'}), kCodePageUtf8, "AB"},  // no zero unit: all of it
        {units({0}), kCodePageUtf8, ""},
        {{}, kCodePageUtf8, ""},
        {units({0xD800, 0}), kCodePageUtf8, "\xEF\xBF\xBD"},
        {units({0xDE00, 0xD83D, 0}), kCodePageUtf8, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {units({0xD83D, 0xDE00, 0}), kCodePageUtf8, "\xF0\x9F\x98\x80"},
        {units({0xD83D, 0xDE00, 0}), kCodePage936, "?"},
        {units({0xE9, 0x7FF, 0x800, 0xFFFF, 0}), kCodePageUtf8,
         "\xC3\xA9\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
        {units({'A', 0}), 1252, ""},
        // Only the conversion of page text composes a letter and its mark.
        {units({'e', 0x301, 0}), kCodePage936, "e?"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf16_to_multibyte(c.utf16, c.code_page), Text(c.expected)) << c.expected;
    }
}

TEST(LocalToUtf8Test, ConvertsThroughUtf16) {
    const struct {
        const char* local;
        const char* utf8;
    } cases[] = {
        {"", ""},
        {"Hello, world", "Hello, world"},
        {"\xD6\xD0", "\xE4\xB8\xAD"},
        {"\x80", "\xE2\x82\xAC"},
        {"\x81", "\xEF\xBF\xBD"},
        {"ab\xD6", "ab\xEF\xBF\xBD"},
        {"\x81\x41", "\xE4\xB8\x84"},  // a trail byte in the ASCII range
    };
    for (const auto& c : cases)
        EXPECT_EQ(local_to_utf8(Text(c.local)), Text(c.utf8)) << c.local;
}

// Windows gives every double-byte character of code page 936 (lead 81-FE,
// trail 40-7E or 80-FE) a Unicode form of its own, the empty places included,
// so each comes back unchanged.
TEST(LocalToUtf8Test, EveryDoubleByteCharacterRoundTrips) {
    std::set<std::string> seen;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            const Text utf8 = local_to_utf8(Text(bytes));
            EXPECT_NE(utf8, Text("\xEF\xBF\xBD")) << lead << " " << trail;
            EXPECT_TRUE(seen.insert(utf8.bytes()).second) << lead << " " << trail;
            EXPECT_EQ(utf8_to_local(utf8.view()), Text(bytes)) << lead << " " << trail;
        }
    }
}

std::atomic<int> pump_calls{0};
void count_pump() {
    ++pump_calls;
}

TEST(UrlEncodeTest, EscapesUtf8BytesUnlessKeptSafe) {
    const struct {
        const char* text;
        std::optional<bool> keep_safe;
        const char* expected;
    } cases[] = {
        {"", {}, ""},
        {"", true, ""},
        {"a b", {}, "%61%20%62"},
        {"a b", false, "%61%20%62"},
        {"a b", true, "a%20b"},
        {"\t", {}, "%09"},
        {"\t", true, "%09"},
        {"\xD6\xD0", {}, "%E4%B8%AD"},
        {"\xD6\xD0", true, "%E4%B8%AD"},
        {"-/", true, "-/"},
        {"_~", true, "%5F%7E"},
        {",.0189AZaz", true, ",.0189AZaz"},
        {"+:@[`{", true, "%2B%3A%40%5B%60%7B"},
        {"\x80", true, "%E2%82%AC"},
        {"\x81", true, "%EF%BF%BD"},
    };
    for (const auto& c : cases) {
        pump_calls = 0;
        set_pump_hook(&count_pump);
        const Text encoded = url_encode(Text(c.text), c.keep_safe);
        set_pump_hook(nullptr);
        EXPECT_EQ(encoded, Text(c.expected)) << c.text;
        EXPECT_EQ(pump_calls.load(), static_cast<int>(local_to_utf8(Text(c.text)).size()))
            << c.text;
    }
}

std::string random_bytes(std::mt19937& rng, std::size_t size) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::string s(size, '\0');
    for (char& c : s)
        c = static_cast<char>(byte(rng));
    return s;
}

// Random bytes through every conversion: nothing stops early, and what comes
// out is what the rules allow.
TEST(CodePageBadInputTest, RandomBytesConvertCompletely) {
    std::mt19937 rng(20240601);
    for (int round = 0; round < 2000; ++round) {
        const std::string bytes = random_bytes(rng, static_cast<std::size_t>(rng() % 64));
        const ByteBuffer buf = bytes_of(bytes);
        const ByteBuffer wide = utf8_to_wide(buf);
        ASSERT_LE(wide.size(), 2 * bytes.size());
        ASSERT_EQ(wide.size() % 2, 0u);
        const Text local = wide_to_local(wide);
        EXPECT_EQ(utf8_to_local(buf), local);
        // UTF-8 out of local_to_utf8 is well formed: decoding it again keeps it.
        const Text utf8 = local_to_utf8(Text(bytes));
        EXPECT_EQ(utf16_to_multibyte(utf8_to_wide(bytes_of(utf8.view())), kCodePageUtf8), utf8);
        const ByteBuffer from_local = multibyte_to_utf16(Text(bytes), kCodePage936);
        EXPECT_EQ(from_local.size() % 2, 0u);
        wide_to_local(buf);  // any bytes read as UTF-16
        utf16_to_multibyte(buf, kCodePageUtf8);
        url_encode(Text(bytes), true);
    }
}

TEST(CodePageBadInputTest, HugeInputs) {
    std::string page;
    while (page.size() < 10'000'000)
        page += "<td>\xE6\x96\x87\xE4\xBB\xB6 a.zip</td>\n";
    const Text local = utf8_to_local(bytes_of(page));
    std::string expected;
    while (expected.size() < local.size())
        expected += "<td>\xCE\xC4\xBC\xFE a.zip</td>\n";
    EXPECT_EQ(local.bytes(), expected);
    EXPECT_EQ(local_to_utf8(local).bytes(), page);

    std::mt19937 rng(7);
    const std::string noise = random_bytes(rng, 10'000'000);
    const Text noisy = utf8_to_local(bytes_of(noise));
    EXPECT_LE(noisy.size(), noise.size());
    EXPECT_GT(local_to_utf8(Text(noise)).size(), 0u);
}

TEST(CodePageThreadsTest, ThreadsConvertAtOnce) {
    const std::string page = "\xE6\x96\x87\xE4\xBB\xB6 \xE2\x82\xAC a\xFF";
    const Text expected("\xCE\xC4\xBC\xFE \x80 a?");
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                if (utf8_to_local(bytes_of(page)) != expected)
                    ++wrong;
                if (local_to_utf8(expected) != Text("\xE6\x96\x87\xE4\xBB\xB6 \xE2\x82\xAC a?")) {
                    ++wrong;
                }
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

// Threads that meet the same characters for the first time at once all get the
// code page's bytes for them.
TEST(CodePageThreadsTest, ThreadsLearnNewCharactersAtOnce) {
    std::u16string all;
    for (char16_t u = 0x00A0; u < 0xD800; ++u)
        all.push_back(u);
    const ByteBuffer wide = [&] {
        ByteBuffer b;
        for (char16_t u : all) {
            b.push_back(static_cast<std::uint8_t>(u & 0xFF));
            b.push_back(static_cast<std::uint8_t>(u >> 8));
        }
        return b;
    }();
    std::vector<Text> results(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < results.size(); ++t) {
        threads.emplace_back([&, t] { results[t] = wide_to_local(wide); });
    }
    for (auto& t : threads)
        t.join();
    const Text again = wide_to_local(wide);
    EXPECT_GT(again.size(), 40000u);
    for (const Text& r : results)
        EXPECT_TRUE(r == again);
    EXPECT_EQ(utf8_to_local(local_to_utf8(Text("\xD6\xD0\xCE\xC4")).view()),
              Text("\xD6\xD0\xCE\xC4"));
}

}  // namespace
}  // namespace pelvaro
