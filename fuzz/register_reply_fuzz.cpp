// libFuzzer target: the registration, SMS code and password recovery replies of the account
// service, under a good and a failed status.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "Login/LoginReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    std::string body(reinterpret_cast<const char*>(data), size);
    for (long status : {200L, 500L}) {
        RegisterReply reply;
        readRegisterReply(status, body, reply);
    }
    AuthCodeReply code;
    readAuthCodeReply(body, code);
    RecoveryReply recovery;
    readRecoveryReply(body, recovery);
    return 0;
}
