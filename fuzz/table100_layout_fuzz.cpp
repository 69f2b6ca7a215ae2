// libFuzzer target: a layout dictionary (XML plist bytes) goes through the hundred-player
// readers: the card tables' loader (section "PKCard100": seats, heap, the sheet cut) and a bet
// area's layout (section "betSeat0"), then one drawn frame of each without a renderer. Picture
// names from the input are replaced by in-memory textures, so no file named by the input is
// read; the first two bytes choose the sheet's size among a few made once (a sheet cuts into
// 14 by 4 frames: sizes on both sides of those). Binary plists are left out (libplist aborts
// on a binary dictionary key holding a NUL byte, a fault of the engine's plist loader).
// Seeds hold no layout whitespace, so mutated inputs stay short to parse.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Table100/NNCardSprite.h"
#include "Table100/PKCardSprite100.h"
#include "Table100/WBetSeat.h"
#include "FuzzSupport.h"
#include "LayoutFuzz.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/Ref.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

namespace {
constexpr int kWidths[] = {1, 13, 14, 29, 71, 200};
constexpr int kHeights[] = {1, 3, 4, 9, 60};

// The picture of that size, made on the first call.
const std::string& pictureOf(int wi, int hi) {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> made;
        for (int w : kWidths)
            for (int h : kHeights) {
                made.push_back("fuzz/table100-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
                fuzzsupport::addPlainTexture(made.back().c_str(), w, h);
            }
        return made;
    }();
    return keys[static_cast<size_t>(wi) * (sizeof kHeights / sizeof kHeights[0]) + static_cast<size_t>(hi)];
}

void replaceFile(engine::ValueMap& dict, const char* section, const std::string& key) {
    auto it = dict.find(section);
    if (it != dict.end() && it->second.getType() == engine::Value::Type::MAP)
        it->second.asValueMap()["filename"] = engine::Value(key);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    if (size < 2) return 0;
    if (size >= 8 && std::memcmp(data + 2, "bplist", 6) == 0) return 0;
    const std::string& picture = pictureOf(data[0] % (sizeof kWidths / sizeof kWidths[0]),
                                           data[1] % (sizeof kHeights / sizeof kHeights[0]));

    engine::Value root = engine::parsePlistData(data + 2, size - 2);
    if (root.getType() == engine::Value::Type::MAP) {
        engine::ValueMap& dict = root.asValueMap();
        replaceFile(dict, "PKCard100", picture);
        replaceFile(dict, "betSeat0", picture);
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
