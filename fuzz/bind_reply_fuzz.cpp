// libFuzzer target: the bind service's reply body read apart, and an address format from the
// layout checked and, when it takes exactly the conversions the hall passes, filled with them.
// The input is split at the first NUL: reply, then format.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "Hall/SceneHall.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t cut = input.find('\0');
    std::string body = input.substr(0, cut);
    std::string format = cut == std::string::npos ? std::string() : input.substr(cut + 1);

    BindReply reply;
    if (parseBindReply(body, reply) && reply.text.size() > body.size()) __builtin_trap();

    std::string letters;
    if (!formatConversions(format, letters)) return 0;
    char buf[2048];
    // The same calls the hall makes, only for the shapes it accepts.
    if (letters == "dssds")
        std::snprintf(buf, sizeof buf, format.c_str(), 2, "acc", "13800138000", 2, "sig");
    else if (letters == "dddssss")
        std::snprintf(buf, sizeof buf, format.c_str(), 1001, 42, 2, "123456", "13800138000", "1_2", "sig");
    return 0;
}
