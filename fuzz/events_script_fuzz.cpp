// libFuzzer target: the desktop runner's script parser on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "SmallQuarantine.h"
#include "EventScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    EventScript script;
    std::string error;
    script.parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz", error);
    return 0;
}
