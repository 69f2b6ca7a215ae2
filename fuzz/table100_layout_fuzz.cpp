// libFuzzer target: a layout dictionary (XML plist bytes) goes through the hundred-player
// readers: the card tables' loader (section "PKCard100": seats, heap, the sheet cut) and a bet
// area's layout (section "betSeat0"), then one drawn frame of each without a renderer. Picture
// names from the input are replaced by in-memory textures, so no file named by the input is
// read; the first two bytes choose the sheet's size. Binary plists are left out (libplist
// aborts on a binary dictionary key holding a NUL byte, a fault of the engine's plist loader).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Table100/NNCardSprite.h"
#include "Table100/PKCardSprite100.h"
#include "Table100/WBetSeat.h"
#include "LayoutFuzz.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/Ref.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

namespace {
const char* const kSheetKey = "fuzz/pkcard100.png";
const char* const kAreaKey = "fuzz/betseat.png";

void replaceFile(engine::ValueMap& dict, const char* section, const char* key) {
    auto it = dict.find(section);
    if (it != dict.end() && it->second.getType() == engine::Value::Type::MAP)
        it->second.asValueMap()["filename"] = engine::Value(key);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    if (size < 2) return 0;
    if (size >= 8 && std::memcmp(data + 2, "bplist", 6) == 0) return 0;
    const int w = 1 + data[0] % 200, h = 1 + data[1] % 60;
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 0xFF);
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    cache->addTexture(kSheetKey, engine::Texture::createWithRGBA(rgba.data(), w, h));
    cache->addTexture(kAreaKey, engine::Texture::createWithRGBA(rgba.data(), w, h));

    engine::Value root = engine::parsePlistData(data + 2, size - 2);
    if (root.getType() == engine::Value::Type::MAP) {
        engine::ValueMap& dict = root.asValueMap();
        replaceFile(dict, "PKCard100", kSheetKey);
        replaceFile(dict, "betSeat0", kAreaKey);
        // The tables load once per process; later inputs still exercise the lookups.
        PKCardSprite100::loadResource(&dict, "PKCard100");
        const uint8_t cards[5] = {data[0], data[1], 0x0F, 0xB3, 0x21};
        NNCardSprite* hand = NNCardSprite::create();
        hand->setCard(static_cast<uint8_t>(data[0] % 8), cards, 0, 0, data[1]);
        hand->setState(3);
        hand->visit();
        hand->release();
        WBetSeat* area = WBetSeat::create();
        area->readFromPlist(&dict, "betSeat0");
        area->setEnabled(true);
        area->setFlashing(1);
        area->addAllBetGold(data[0] * 1000);
        area->visit();
        area->release();
    }
    fuzzsupport::settle();
    return 0;
}
