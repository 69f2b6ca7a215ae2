// Data embedded in particle files: base64 text, then gzip or zlib data inflated under a limit.
#include "FuzzSupport.h"
#include "engine/DataCodec.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    std::vector<uint8_t> out;
    constexpr size_t kLimit = 1 << 20;
    engine::inflateData(data, size, out, kLimit);
    FUZZ_CHECK(out.size() <= kLimit);
    std::vector<uint8_t> decoded;
    if (engine::base64Decode(std::string(reinterpret_cast<const char*>(data), size), decoded) &&
        engine::looksCompressed(decoded.data(), decoded.size())) {
        engine::inflateData(decoded.data(), decoded.size(), out, kLimit);
        FUZZ_CHECK(out.size() <= kLimit);
    }
    return 0;
}
