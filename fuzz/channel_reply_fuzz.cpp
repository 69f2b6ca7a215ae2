// libFuzzer target: a channel login exchange's reply under each of the four tags.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "Login/LoginReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    std::string body(reinterpret_cast<const char*>(data), size);
    for (const char* tag : {"360", "baidu", "qifan", "andgame"}) {
        ChannelReply reply;
        readChannelReply(tag, body, reply);
    }
    return 0;
}
