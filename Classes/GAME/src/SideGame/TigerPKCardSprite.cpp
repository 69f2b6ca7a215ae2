/*
 * Cuts the card sheet into one shared table of sprites and turns card bytes into entries of it.
 * loadResource() has to run first, since until then every lookup yields null. The two byte lookups
 * differ in how the high nibble names the column, but both count suits from the bottom row up.
 */
#include "TigerPKCardSprite.h"

#include <string>

#include "LControl.h"
#include "LPlistReader.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace {

constexpr int kColumns = 14;
constexpr int kRows = 4;

// Entries stay null where no frame was cut, so a lookup can give null for a valid card as well.
engine::Sprite* g_frames[TigerPKCardSprite::kFrameCount] = {};
bool g_loaded = false;

// Does no range check; callers keep row within 0..3 and column within 0..13.
engine::Sprite* at(int row, int column) { return g_frames[row * kColumns + column]; }

}  // namespace

int TigerPKCardSprite::loadResource(engine::ValueMap* dict, const char* key) {
    if (g_loaded) return 1;
    engine::ValueMap* section = LControl::getSectionByKey(dict, key);
    if (!section) {
        engine::log("TigerPKCardSprite::loadResource: no section %s", key ? key : "(null)");
        return 0;
    }
    std::string file = LPlistReader::getString(*section, "TigerPKCardfilename");
    engine::Texture* texture = file.empty() ? nullptr : engine::TextureCache::getInstance()->addImage(file);
    if (texture) {
        const int w = texture->getPixelsWide() / kColumns;
        const int h = texture->getPixelsHigh() / kRows;
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                engine::Sprite* s = engine::Sprite::createWithTexture(
                    texture, engine::Rect(float(c * w), float(r * h), float(w), float(h)));
                if (!s) continue;
                // The table holds its own reference, so the frames outlive the call that made
                // them.
                s->retain();
                s->setAnchorPoint(engine::Vec2(0, 0));
                g_frames[r * kColumns + c] = s;
            }
        }
    } else {
        engine::log("TigerPKCardSprite::loadResource: card sheet \"%s\" not loaded", file.c_str());
    }
    // Set even when the picture failed to load: later calls return at once and do not try again.
    g_loaded = true;
    return 1;
}

// The special bytes are tested before the suit, because their low nibble may lie outside 0..3.
// Points 1..11 move up one column and 12, 13 wrap to 0, 1: byte 0x12 is point 1, suit 2, so row 1,
// column 2, a 3; byte 0xC0 is an ace in row 3, column 0.
engine::Sprite* TigerPKCardSprite::getFaceSpr(uint8_t card) {
    if (card == 0 || card == 255) return at(3, 13);
    const int point = card >> 4;
    const int suit = card & 0x0F;
    if (point == 14) return at(1, 13);
    if (point == 15) return at(0, 13);
    if (suit == 15) return at(2, 13);
    if (suit > 3) return nullptr;
    const int column = point <= 11 ? point + 1 : point - 12;
    return at(3 - suit, column);
}

engine::Sprite* TigerPKCardSprite::getFaceSpr2(uint8_t card) {
    const int column = card >> 4;
    const int suit = card & 0x0F;
    if (suit > 3 || column > 13) return nullptr;
    return at(3 - suit, column);
}

engine::Sprite* TigerPKCardSprite::frameAt(int index) {
    return index >= 0 && index < kFrameCount ? g_frames[index] : nullptr;
}

bool TigerPKCardSprite::isLoaded() { return g_loaded; }
