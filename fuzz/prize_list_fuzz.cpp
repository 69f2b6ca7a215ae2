// libFuzzer target: a prize-list reply (any bytes) parsed and read into the exchange window;
// every prize read must carry no brace in its description (they become rich-text tags) and a
// price type of 0, 1 or 2.
#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "Shop/WExchange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static WExchange* window = [] {
        fuzzsupport::quietLog();
        return WExchange::create();
    }();
    FUZZ_CHECK(window != nullptr);
    tinyxml2::XMLDocument doc;
    doc.Parse(reinterpret_cast<const char*>(data), size);
    const bool rooted = window->readPrizeList(doc);
    FUZZ_CHECK(rooted == (doc.RootElement() != nullptr));
    if (!rooted) FUZZ_CHECK(window->getItems().empty());
    for (const EXCHANGEITEM* item : window->getItems()) {
        FUZZ_CHECK(item->desc.find_first_of("{}") == std::string::npos);
        FUZZ_CHECK(item->ptype <= 2);
    }
    window->resetForTest();
    return 0;
}
