// libFuzzer target: the remembered account's file read, then written back over the same bytes
// and read again (the record set must read back).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "Login/AccountRecord.h"
#include "SmallQuarantine.h"

namespace {

const AccountRecord kNext{"acc<&\"'>", "enc1:AAAA", 1};

bool readsBack(const std::string& bytes) {
    AccountRecord back;
    return readAccountRecord(bytes.data(), bytes.size(), back) && back.account == kNext.account &&
           back.password == kNext.password && back.idCode == kNext.idCode;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    // Most inputs give no usable document, and then the record is written on its own: the same
    // bytes every time, checked once here rather than read again for each input.
    static const std::string alone = [] {
        std::string bytes = writeAccountRecord(nullptr, kNext);
        if (!readsBack(bytes)) std::abort();
        return bytes;
    }();
    std::string old(reinterpret_cast<const char*>(data), size);
    AccountRecord record;
    readAccountRecord(old.data(), old.size(), record);
    std::string bytes = writeAccountRecord(&old, kNext);
    if (bytes != alone && !readsBack(bytes)) std::abort();
    return 0;
}
