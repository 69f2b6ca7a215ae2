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
    std::vector<long long> times;
    WNotice::readShowTimes(std::string(reinterpret_cast<const char*>(data), size), times);
    return 0;
}
