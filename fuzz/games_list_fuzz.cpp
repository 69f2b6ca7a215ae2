// libFuzzer target: an other-games list (any bytes) parsed and read into the hall's games
// window; a document without a root leaves the list as it was, any other gives one game per
// element from the first "game" on, every text whole.
#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "Hall/WOtherGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static WOtherGame* games = [] {
        fuzzsupport::quietLog();
        return WOtherGame::create();
    }();
    FUZZ_CHECK(games != nullptr);
    size_t before = games->getGames().size();
    tinyxml2::XMLDocument doc;
    doc.Parse(reinterpret_cast<const char*>(data), size);
    bool read = games->loadGameListFromXML(&doc);
    FUZZ_CHECK(read == (doc.RootElement() != nullptr));
    if (!read) FUZZ_CHECK(games->getGames().size() == before);
    if (read && doc.RootElement()->FirstChildElement("game")) {
        size_t elements = 0;
        for (const tinyxml2::XMLElement* e = doc.RootElement()->FirstChildElement("game"); e; e = e->NextSiblingElement())
            ++elements;
        FUZZ_CHECK(games->getGames().size() == elements);
    }
    for (const OTHERGAMEINFO* g : games->getGames()) {
        FUZZ_CHECK(!g->installed);
        // A name the icon check lets through never climbs out of the folder.
        if (WOtherGame::isIconName(g->pic)) {
            FUZZ_CHECK(g->pic[0] != '/');
            FUZZ_CHECK(g->pic.find("/../") == std::string::npos && g->pic.rfind("../", 0) != 0);
            FUZZ_CHECK(g->pic != ".." && (g->pic.size() < 3 || g->pic.compare(g->pic.size() - 3, 3, "/..") != 0));
        }
    }
    return 0;
}
