// Timings of the text layer: page conversion against bare iconv, and the text
// operations at two input sizes (ten times the input should cost about ten
// times the time).
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "web/codepage.h"
#include "web/text_ops.h"

namespace pelvaro {
namespace {

// A listing page as the site sends it: HTML rows of UTF-8 Chinese and ASCII.
std::string utf8_page(std::size_t size) {
    const std::string row =
        "<tr><td class=\"name\"><a href=\"/file-1234567.html\" title=\"\xE8\xB5\x84\xE6\xBA\x90"
        "\xE6\x96\x87\xE4\xBB\xB6 2024\xE5\xB9\xB4\xE7\xAC\xAC\xE4\xB8\x80\xE5\xAD\xA3\">"
        "\xE8\xB5\x84\xE6\xBA\x90\xE6\x96\x87\xE4\xBB\xB6.zip</a></td><td>12.5 MB</td></tr>\r\n";
    std::string page =
        "<html><head><title>\xE6\x96\x87\xE4\xBB\xB6\xE5\x88\x97\xE8\xA1\xA8"
        "</title></head><body><table>\r\n";
    while (page.size() < size)
        page += row;
    return page;
}

Text local_page(std::size_t size) {
    return utf8_to_local(utf8_page(size));
}

void BM_Utf8ToLocal(benchmark::State& state) {
    const ByteBuffer page = bytes_of(utf8_page(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(utf8_to_local(page));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}

// One iconv call from UTF-8 to code page 936 over the same bytes, into a
// buffer made once: the floor our conversion is measured against.
void BM_BareIconv(benchmark::State& state) {
    std::string page = utf8_page(static_cast<std::size_t>(state.range(0)));
    std::vector<char> out(page.size() * 2);
    iconv_t cd = iconv_open("CP936", "UTF-8");
    for (auto _ : state) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* in = page.data();
        std::size_t in_left = page.size();
        char* o = out.data();
        std::size_t out_left = out.size();
        iconv(cd, &in, &in_left, &o, &out_left);
        benchmark::DoNotOptimize(o);
    }
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}

void BM_TextReplace(benchmark::State& state) {
    const Text text = local_page(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(text_replace(text, Text("</td>"), Text("|")));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_TextSplit(benchmark::State& state) {
    const Text text = local_page(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(text_split(text, Text("\r\n")));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// A sought text that is not there: the scan walks the whole text.
void BM_TextFind(benchmark::State& state) {
    const Text text = local_page(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(text_find(text, Text("<div id=\"pager\">")));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_TextFindIgnoringCase(benchmark::State& state) {
    const Text text = local_page(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(text_find(text, Text("<DIV ID=\"pager\">"), std::nullopt, true));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

constexpr std::int64_t kKB = 1000;
constexpr std::int64_t kMB = 1000 * kKB;

BENCHMARK(BM_Utf8ToLocal)->Arg(100 * kKB)->Arg(1 * kMB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareIconv)->Arg(100 * kKB)->Arg(1 * kMB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextReplace)->Arg(1 * kMB)->Arg(10 * kMB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextSplit)->Arg(1 * kMB)->Arg(10 * kMB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextFind)->Arg(1 * kMB)->Arg(10 * kMB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextFindIgnoringCase)->Arg(1 * kMB)->Arg(10 * kMB)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelvaro
