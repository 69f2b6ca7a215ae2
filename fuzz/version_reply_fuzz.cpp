// libFuzzer target: the version answer's reader over any bytes.
#include <cstddef>
#include <cstdint>

#include "Login/LoginReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VersionAnswer answer;
    readVersionAnswer(reinterpret_cast<const char*>(data), size, answer);
    return 0;
}
