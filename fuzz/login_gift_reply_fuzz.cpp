// libFuzzer target: the sign-in service's answers (any bytes) read by the sign-in window: the
// text as a month state, and as a gift-list document. The state's digits must cover the days it
// names, a missing day digit must read as not signed and a missing level digit as taken, and
// the list may keep no reward of a day inside 29 to 31 past the month's end.
#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "Reward/WLoginGift.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The readers need none of the window's controls (and so none of the shared windows).
    static WLoginGift* window = [] {
        fuzzsupport::quietLog();
        return new WLoginGift();
    }();
    FUZZ_CHECK(window != nullptr);
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (window->analyzeState(text)) {
        FUZZ_CHECK(window->getState().size() >= static_cast<size_t>(window->getDays()));
        FUZZ_CHECK(window->getLongestRun() <= window->getDays());
    }
    for (int i = -1; i <= window->getDays() + 1 && i < 64; ++i) (void)window->dayDigit(i);
    FUZZ_CHECK(window->dayDigit(-1) == 0 && window->dayDigit(window->getDays()) == 0);
    FUZZ_CHECK(window->levelDigit(4 + static_cast<int>(window->getState().size())) == 1);
    tinyxml2::XMLDocument doc;
    doc.Parse(text.data(), text.size());
    FUZZ_CHECK(window->loadGoodsListFromXML(&doc) == (doc.RootElement() ? 1 : 0));
    // A list with goods replaces the rewards, read against this month's length.
    if (doc.RootElement() && doc.RootElement()->FirstChildElement("goods"))
        for (const GOODS& g : window->getGoods()) FUZZ_CHECK(!(g.inday > window->getDays() && g.inday <= 31));
    return 0;
}
