// libFuzzer target: the notice list's reader over any bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Login/LoginReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<NOTICEITEM> notices;
    readNoticeList(reinterpret_cast<const char*>(data), size, notices);
    return 0;
}
