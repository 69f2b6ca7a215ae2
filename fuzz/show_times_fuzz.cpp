// libFuzzer target: the notice board's show-time reader over any text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "SmallQuarantine.h"
#include "Reward/WNotice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    // Kept from input to input: only their growth allocates (the reader clears the list).
    static std::string text;
    static std::vector<long long> times;
    text.assign(reinterpret_cast<const char*>(data), size);
    WNotice::readShowTimes(text, times);
    return 0;
}
