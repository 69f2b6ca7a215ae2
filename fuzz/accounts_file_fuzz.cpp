// libFuzzer target: one line of the local server's accounts file; a line that parses must
// come back unchanged through the writer and the reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Accounts.h"
#include "Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bullserver::setLogQuiet(true);
    std::string line(reinterpret_cast<const char*>(data), size);
    bullserver::Account a;
    if (!bullserver::parseAccountLine(line, a)) return 0;
    bullserver::Account again;
    if (!bullserver::parseAccountLine(bullserver::formatAccountLine(a), again)) std::abort();
    if (again.account != a.account || again.nickname != a.nickname || again.phone != a.phone || again.gold != a.gold)
        std::abort();
    return 0;
}
