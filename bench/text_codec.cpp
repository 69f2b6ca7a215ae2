// Code-page conversion throughput on a 1 MB text, beside a plain copy of the same size.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "StringUtil.h"

namespace {

// Upper limit in bytes: the sample text stops at the last whole piece that still fits.
const size_t kSize = 1 << 20;

// About 1 MB of chat-like UTF-8: ASCII with Chinese characters mixed in.
const std::string& utf8Text() {
    static const std::string text = [] {
        const std::string piece = "player42: \xE7\x89\x9B\xE7\x89\x9B \xE4\xB8\xAD\xE6\x96\x87 100 gold | ";
        // Only whole pieces are added, so the text never ends inside a multibyte character. A
        // piece has 35 bytes, which gives 29959 pieces or 1048565 bytes.
        std::string t;
        while (t.size() + piece.size() <= kSize) t += piece;
        return t;
    }();
    return text;
}

const std::string& gbkText() {
    // Converted once, on the first call; BM_G2U makes that call before its timed loop.
    static const std::string text = u2g(utf8Text());
    return text;
}

void BM_Memcpy(benchmark::State& state) {
    const std::string& in = utf8Text();
    std::vector<char> out(in.size() + 1);
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(in.size()));
}
BENCHMARK(BM_Memcpy);

void BM_U2G(benchmark::State& state) {
    const std::string& in = utf8Text();
    // Each Chinese character shrinks from three bytes to two in GBK, so the input size plus one is
    // enough.
    std::vector<char> out(in.size() + 1);
    for (auto _ : state) {
        int rc = u2g(in.data(), in.size(), out.data(), out.size());
        benchmark::DoNotOptimize(rc);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(in.size()));
}
BENCHMARK(BM_U2G);

void BM_G2U(benchmark::State& state) {
    const std::string& in = gbkText();
    // Going back, two bytes become three, so twice the input covers the growth.
    std::vector<char> out(in.size() * 2 + 1);
    for (auto _ : state) {
        int rc = g2u(in.data(), in.size(), out.data(), out.size());
        benchmark::DoNotOptimize(rc);
        benchmark::ClobberMemory();
    }
    // Counts GBK input bytes, 31 per piece against 35 in UTF-8.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(in.size()));
}
BENCHMARK(BM_G2U);

} // namespace
