// libFuzzer target: the version answer's reader over any bytes.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "Login/LoginReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    VersionAnswer answer;
    readVersionAnswer(reinterpret_cast<const char*>(data), size, answer);
    return 0;
}
