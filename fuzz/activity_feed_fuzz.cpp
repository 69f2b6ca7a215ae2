// libFuzzer target: the activity feed read from an XML body.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "SmallQuarantine.h"
#include "Reward/WActivity.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    std::vector<ACTINFO> list;
    bool loaded = false;
    bool ok = readActivityFeed(reinterpret_cast<const char*>(data), size, list, &loaded);
    // A refused body must leave the list empty, with no entries read before the failure.
    if (!ok && !list.empty()) __builtin_trap();
    // Success without the loaded flag is allowed, but then the list must be empty too.
    if (ok && !loaded && !list.empty()) __builtin_trap();
    return 0;
}
