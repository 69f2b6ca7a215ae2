/*
 * Cuts the card sheet and reads the hand placements into tables shared by the whole process, then
 * draws single cards from them. loadResource has to succeed first: until then the lookups give
 * null frames and zero placements, and a card given its byte too early keeps a null face until
 * setCard is called again. A card holds just a pointer to a shared frame and lends it its own
 * position, colour and scale at each visit.
 */
#include "PKCardSprite100.h"

#include <cstdio>

#include "CreateHeld.h"
#include "LPlistReader.h"
#include "engine/Log.h"
#include "engine/Parse.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace {

constexpr int kColumns = 14;
constexpr int kRows = 4;

engine::Sprite* g_faces[PKCardSprite100::kFrameCount] = {};
CARDPOSDEF100 g_pos[PKCardSprite100::kSeatCount];
engine::Vec2 g_heap;
bool g_loaded = false;

engine::Vec2 point(const engine::ValueMap& section, const char* key) {
    return engine::pointFromString(LPlistReader::getString(section, key));
}

void cutSheet(const std::string& file) {
    if (file.empty()) return;
    engine::Texture* texture = engine::TextureCache::getInstance()->addImage(file);
    if (!texture) {
        engine::log("PKCardSprite100::loadResource: card sheet \"%s\" not loaded", file.c_str());
        return;
    }
    // The division is in whole pixels, so a sheet width that is no multiple of 14 leaves its last
    // few columns of pixels uncut rather than giving frames of uneven width.
    const float w = float(texture->getPixelsWide() / kColumns);
    const float h = float(texture->getPixelsHigh() / kRows);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            engine::Sprite* s = engine::Sprite::createWithTexture(texture, engine::Rect(c * w, r * h, w, h));
            if (!s) continue;
            s->retain();  // kept for the whole run
            s->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            g_faces[r * kColumns + c] = s;
        }
    }
}

}  // namespace

PKCardSprite100* PKCardSprite100::create() { return createHeld<PKCardSprite100>(); }

PKCardSprite100* PKCardSprite100::create(uint8_t card) {
    PKCardSprite100* s = create();
    if (s) s->setCard(card);
    return s;
}

int PKCardSprite100::loadResource(engine::ValueMap* dict, const char* name) {
    if (g_loaded) return 1;
    engine::ValueMap* section = getSectionByKey(dict, name);
    if (!section) {
        engine::log("PKCardSprite100::loadResource: no section %s", name ? name : "(null)");
        return 0;
    }
    cutSheet(LPlistReader::getString(*section, "filename"));
    char key[16];
    for (int seat = 0; seat < kSeatCount; ++seat) {
        std::snprintf(key, sizeof key, "seat%d", seat);
        engine::ValueMap* sub = getSectionByKey(section, key);
        // A seat without an entry keeps its zero placement, and the other seats are still read.
        if (!sub) continue;
        CARDPOSDEF100& p = g_pos[seat];
        p.handPos = point(*sub, "handpos");
        p.interval = LPlistReader::getInt(*sub, "handInterval");
        p.scale = LPlistReader::getFloat(*sub, "handScale");
        p.typePos = point(*sub, "typepos");
    }
    g_heap = point(*section, "cardsheappos");
    g_loaded = true;
    return 1;
}

int PKCardSprite100::getFaceIndex(uint8_t card) {
    // Tested before the split into halves, because 255 has 15 in both and would otherwise give 13.
    // The special frames 13, 27, 41 and 55 are the last column of the four rows.
    if (card == 0 || card == 255) return 55;
    const int p = card >> 4, c = card & 0x0F;
    if (p == 14) return 27;
    if (p == 15) return 13;
    if (c == 15) return 41;
    if (c > 3) return -1;
    // Points 12 and 13 go to columns 0 and 1, and 1..11 follow in 2..12; the colours run from the
    // bottom row up. 0x10 gives 3 * 14 + 2 = 44, and 0xC2 gives 1 * 14 + 0 = 14.
    return (3 - c) * kColumns + (p < 12 ? p + 1 : p - 12);
}

engine::Sprite* PKCardSprite100::getFaceSpr(uint8_t card) {
    int i = getFaceIndex(card);
    return i < 0 ? nullptr : g_faces[i];
}

CARDPOSDEF100 PKCardSprite100::getCardPos(uint8_t seat) { return seat < kSeatCount ? g_pos[seat] : CARDPOSDEF100(); }

engine::Vec2 PKCardSprite100::getHeapPos() { return g_heap; }

bool PKCardSprite100::isLoaded() { return g_loaded; }

PKCardSprite100::PKCardSprite100() {
    setScale(1.0f);
    setOpacity(255);
}

PKCardSprite100::~PKCardSprite100() = default;

void PKCardSprite100::setPosition(const engine::Vec2& position) { CardSprite::setPosition(position); }

void PKCardSprite100::visit() {
    LBaseSprite::visit();
    if (isDead() || !face_ || !isVisible()) return;
    // The frame still carries whatever its last user set, so position, colour and both scales are
    // all written before it is drawn.
    face_->setPosition(getPosition());
    face_->setColor(getColor());
    face_->setScaleX(getScaleX());
    face_->setScaleY(getScaleY());
    face_->visit();
}

void PKCardSprite100::setCard(uint8_t card) {
    CardSprite::setCard(card);
    face_ = getFaceSpr(card);
    if (face_) setContentSize(face_->getContentSize());
}

void PKCardSprite100::setChecked(bool checked) {
    // The step is relative to the present position, so without this test a repeated call would
    // move the card another 20.
    if (checked == isChecked()) return;
    CardSprite::setChecked(checked);
    const engine::Vec2& p = getPosition();
    setPosition(engine::Vec2(p.x, p.y + (checked ? 20.f : -20.f)));
}

void PKCardSprite100::setHighLight(bool highLight) {
    if (highLight == isHighLight()) return;
    CardSprite::setHighLight(highLight);
    setColor(highLight ? engine::Color3B(192, 192, 0) : engine::Color3B(255, 255, 255));
}
