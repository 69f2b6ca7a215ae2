// libFuzzer target: the notice list's reader over any bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "Login/LoginReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    std::vector<NOTICEITEM> notices;
    readNoticeList(reinterpret_cast<const char*>(data), size, notices);
    return 0;
}
