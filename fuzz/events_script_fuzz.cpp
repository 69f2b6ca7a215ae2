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
    // Kept from input to input: only its growth allocates.
    static std::string text;
    static const std::string name = "fuzz";
    EventScript script;
    std::string error;
    text.assign(reinterpret_cast<const char*>(data), size);
    script.parse(text, name, error);
    return 0;
}
