// Loading a 1 MB plist (XML and binary) from memory, beside a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/Plist.h"

namespace {

// A layout-like document of about 1 MB once written as XML.
engine::Value makeDocument() {
    engine::ValueMap root;
    // Each key is unique, so every pass adds one entry and the loop ends after s = 2349.
    for (int s = 0; root.size() < 2350; ++s) {
        engine::ValueMap section;
        // Both coordinates wrap on their own: s = 1000 gives "{40,460}".
        section["pos"] = engine::Value("{" + std::to_string(s % 960) + "," + std::to_string(s % 540) + "}");
        section["size"] = engine::Value("{120,48}");
        section["visible"] = engine::Value(s % 3 != 0);
        // The remainder is taken before the multiplication, so scale runs from 0.5 to 2.0 in steps
        // of 0.25; s = 9 gives 1.0.
        section["scale"] = engine::Value(0.5 + s % 7 * 0.25);
        section["z"] = engine::Value(s % 11);
        engine::ValueVector frames;
        for (int f = 0; f < 4; ++f) frames.push_back(engine::Value("frame_" + std::to_string(s) + "_" + std::to_string(f) + ".png"));
        section["frames"] = engine::Value(std::move(frames));
        root["section" + std::to_string(s)] = engine::Value(std::move(section));
    }
    return engine::Value(std::move(root));
}

// Built on the first call and kept until exit. Callers take the reference before their timed loop,
// so building and serialising the document stay out of the figures.
const std::string& xmlBytes() {
    static const std::string xml = engine::plistToXml(makeDocument());
    return xml;
}

// Holds the same document as the XML, but its length is its own, so compare times per parse as
// well as bytes per second.
const std::vector<char>& binaryBytes() {
    static const std::vector<char> bin = engine::plistToBinary(makeDocument());
    return bin;
}

void BM_MemcpyBaseline(benchmark::State& state) {
    const std::string& src = xmlBytes();
    std::vector<char> dst(src.size());
    for (auto _ : state) {
        memcpy(dst.data(), src.data(), src.size());
        // Exposing the pointer and then clobbering memory makes the copy observable; without the
        // pair the compiler could drop the memcpy.
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(src.size()));
}
BENCHMARK(BM_MemcpyBaseline);

// Parses the same bytes over and over (XML or binary: the parser tells them apart).
template <class Bytes>
void parsePlist(benchmark::State& state, const Bytes& src) {
    for (auto _ : state) {
        // The value dies at the end of each pass, so freeing the whole tree is timed along with
        // the parse.
        engine::Value v = engine::parsePlistData(src.data(), src.size());
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(src.size()));
    state.counters["bytes"] = static_cast<double>(src.size());
}

void BM_ParseXmlPlist(benchmark::State& state) { parsePlist(state, xmlBytes()); }
BENCHMARK(BM_ParseXmlPlist)->Unit(benchmark::kMillisecond);

void BM_ParseBinaryPlist(benchmark::State& state) { parsePlist(state, binaryBytes()); }
BENCHMARK(BM_ParseBinaryPlist)->Unit(benchmark::kMillisecond);

void BM_LoadXmlPlistFile(benchmark::State& state) {
    // A writable array, because mkstemp replaces the six X characters in place; path then names
    // the real file for loadPlist and unlink.
    char path[] = "/tmp/bench-plist-XXXXXX";
    int fd = mkstemp(path);
    // A short write counts as failure too, so a truncated document is never timed.
    if (fd < 0 || write(fd, xmlBytes().data(), xmlBytes().size()) != static_cast<ssize_t>(xmlBytes().size())) {
        state.SkipWithError("cannot write the plist file");
        return;
    }
    close(fd);
    for (auto _ : state) {
        engine::Value v = engine::loadPlist(path);
        benchmark::DoNotOptimize(v);
    }
    unlink(path);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(xmlBytes().size()));
}
BENCHMARK(BM_LoadXmlPlistFile)->Unit(benchmark::kMillisecond);

} // namespace
