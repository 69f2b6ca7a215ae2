// libFuzzer target: the remembered account's file read, then written back over the same bytes
// and read again (the record set must read back).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "Login/AccountRecord.h"
#include "SmallQuarantine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    std::string old(reinterpret_cast<const char*>(data), size);
    AccountRecord record;
    readAccountRecord(old.data(), old.size(), record);
    AccountRecord next{"acc<&\"'>", "enc1:AAAA", 1};
    std::string bytes = writeAccountRecord(&old, next);
    AccountRecord back;
    if (!readAccountRecord(bytes.data(), bytes.size(), back) || back.account != next.account ||
        back.password != next.password || back.idCode != 1)
        std::abort();
    return 0;
}
