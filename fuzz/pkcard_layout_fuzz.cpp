// libFuzzer target: a layout dictionary (plist bytes) goes through the card sprites' loader:
// section lookup, the sheet cut and the seat placements. The sheet is an in-memory texture
// whose size the first two bytes pick (sheets narrower than 14 or lower than 4 pixels
// included), so the target never reads files named by the input. Layouts ship as XML; binary
// plists are left out because libplist aborts on a binary dictionary key holding a NUL byte
// (a fault of the engine's plist loader, not of this reader).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Table/PKCardSprite.h"
#include "LayoutFuzz.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/Ref.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

namespace {

const char* const kSheetKey = "fuzz/pkcard.png";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    if (size < 2) return 0;
    if (size >= 8 && std::memcmp(data + 2, "bplist", 6) == 0) return 0;
    fuzzsupport::useSheetPicture(kSheetKey, data[0], data[1]);

    engine::Value root = engine::parsePlistData(data + 2, size - 2);
    if (root.getType() == engine::Value::Type::MAP) {
        engine::ValueMap& dict = root.asValueMap();
        auto it = dict.find("PKCard");
        if (it != dict.end() && it->second.getType() == engine::Value::Type::MAP)
            it->second.asValueMap()["filename"] = engine::Value(kSheetKey);
        PKCardSprite::m_boLoad = false;
        PKCardSprite::loadResource(&dict, "PKCard");
        // Every byte against whatever was cut, on one card as a hand's cards are dealt again.
        PKCardSprite* card = PKCardSprite::create();
        for (int b = 0; b < 256; ++b) card->setCard(static_cast<uint8_t>(b));
        card->release();
        for (int seat = 0; seat < 8; ++seat) PKCardSprite::getHandPos(static_cast<uint8_t>(seat));
        PKCardSprite::getOrignSize();
    }
    fuzzsupport::settle();
    return 0;
}
