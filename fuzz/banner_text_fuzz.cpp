// libFuzzer target: a server text through the banner clean-up (time tags, match tags,
// backslashes), which must end and never read outside the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CommonLayout.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string out = CommonLayout::cleanBannerText(text);
    // Every step only removes text or puts a short duration in place of a longer tag.
    if (out.size() > text.size() + 16 * (size / 7 + 1)) __builtin_trap();
    return 0;
}
