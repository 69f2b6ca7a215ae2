// libFuzzer target: a prize-list reply (any bytes) parsed and read as the exchange window reads
// it; every prize read must carry no brace in its description (they become rich-text tags) and
// a price type of 0, 1 or 2.
#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "SmallQuarantine.h"
#include "Shop/WExchange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        fuzzsupport::quietLog();
        return true;
    }();
    (void)quiet;
    tinyxml2::XMLDocument doc;
    doc.Parse(reinterpret_cast<const char*>(data), size);
    std::vector<EXCHANGEITEM*> items;
    const bool rooted = WExchange::readPrizeList(doc, items);
    FUZZ_CHECK(rooted == (doc.RootElement() != nullptr));
    if (!rooted) FUZZ_CHECK(items.empty());
    for (const EXCHANGEITEM* item : items) {
        FUZZ_CHECK(item->desc.find_first_of("{}") == std::string::npos);
        FUZZ_CHECK(item->ptype <= 2);
        delete item;
    }
    return 0;
}
