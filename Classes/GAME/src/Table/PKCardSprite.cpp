/*
 * Draws cards from one sheet that is cut once into a shared table of frames. loadResource fills
 * that table and the per-seat placements and should run before cards are made, since setCard looks
 * its frame up there and takes its size from it. Cards with the same byte share one frame sprite,
 * so visit copies the card's own position, colour and scale onto the frame right before drawing
 * it.
 */
#include "PKCardSprite.h"

#include <cstdio>

#include "CreateHeld.h"
#include "LPlistReader.h"
#include "engine/Log.h"
#include "engine/Parse.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace {

constexpr int kColumns = 14;
constexpr int kRows = 4;

// Holds one reference to each frame, taken in cutSheet and given up when loadResource swaps in a
// new one.
engine::Sprite* g_faces[PKCardSprite::kFrameCount] = {};
CARDPOSDEF g_handPos[PKCardSprite::kSeatCount];
CARDPOSDEF g_outPos[PKCardSprite::kSeatCount];
std::string g_loadedSection;

void readPos(const engine::ValueMap& seat, const char* posKey, const char* intervalKey, const char* scaleKey,
             CARDPOSDEF& out) {
    out.point = engine::pointFromString(LPlistReader::getString(seat, posKey));
    out.interval = LPlistReader::getInt(seat, intervalKey);
    out.scale = LPlistReader::getFloat(seat, scaleKey);
}

// Cuts the sheet into a fresh table; false (table untouched) when the picture does not load.
bool cutSheet(const std::string& file, engine::Sprite* (&faces)[PKCardSprite::kFrameCount]) {
    engine::Texture* texture = file.empty() ? nullptr : engine::TextureCache::getInstance()->addImage(file);
    if (!texture) {
        engine::log("PKCardSprite::loadResource: card sheet \"%s\" not loaded", file.c_str());
        return false;
    }
    // The division is between whole numbers, so a sheet 1405 pixels wide gives columns of 100 and
    // leaves the last 5 unused.
    const float w = float(texture->getPixelsWide() / kColumns);
    const float h = float(texture->getPixelsHigh() / kRows);
    // Suit 0 is the bottom row of the picture; the special column keeps the picture's order.
    for (int r = kRows - 1; r >= 0; --r) {
        for (int c = 0; c < kColumns; ++c) {
            engine::Sprite* s = engine::Sprite::createWithTexture(texture, engine::Rect(c * w, r * h, w, h));
            if (!s) continue;
            s->retain();
            s->setAnchorPoint(engine::Vec2(0, 0));
            // Ordinary columns are flipped: picture row 3 becomes suit 0. In the last column rows
            // 0 to 3 land on 13, 27, 41 and 55, the fixed indices getFaceIndex returns.
            int row = c < kColumns - 1 ? kRows - 1 - r : r;
            faces[row * kColumns + c] = s;
        }
    }
    return true;
}

}  // namespace

bool PKCardSprite::m_boLoad = false;

PKCardSprite* PKCardSprite::create() { return createHeld<PKCardSprite>(); }

PKCardSprite* PKCardSprite::create(uint8_t card) {
    PKCardSprite* s = create();
    if (s) s->setCard(card);
    return s;
}

int PKCardSprite::loadResource(engine::ValueMap* dict, const char* name) {
    // Only the first successful load counts; later calls return 1 without looking at their
    // section.
    if (m_boLoad) return 1;
    engine::ValueMap* section = getSectionByKey(dict, name);
    if (!section) {
        engine::log("PKCardSprite::loadResource: no section %s", name ? name : "(null)");
        return 0;
    }
    engine::Sprite* fresh[kFrameCount] = {};
    // When the sheet does not load, the old frames stay, but the placements are still read and the
    // section counts as loaded.
    if (cutSheet(LPlistReader::getString(*section, "filename"), fresh)) {
        // Cards still showing an old frame hold their own reference to it.
        for (int i = 0; i < kFrameCount; ++i) {
            engine::safeRelease(g_faces[i]);
            g_faces[i] = fresh[i];
        }
    }
    readPlacements(*section);
    g_loadedSection = name;
    m_boLoad = true;
    return 1;
}

void PKCardSprite::readPlacements(engine::ValueMap& section) {
    char key[16];
    for (int seat = 0; seat < kSeatCount; ++seat) {
        std::snprintf(key, sizeof key, "seat%d", seat);
        engine::ValueMap* sub = getSectionByKey(&section, key);
        // A seat missing from the section keeps the placement it had.
        if (!sub) continue;
        readPos(*sub, "handpos", "handInterval", "handScale", g_handPos[seat]);
        readPos(*sub, "outpos", "outInterval", "outScale", g_outPos[seat]);
    }
}

int PKCardSprite::getFaceIndex(uint8_t card) {
    if (card == 0 || card == 255) return 55;
    const int point = card >> 4;
    const int suit = card & 0x0F;
    // Jokers are tested before the suit, so their low nibble does not matter.
    if (point == 14) return 27;
    if (point == 15) return 13;
    if (suit == 15) return 41;
    // No frame exists for suits 4 to 14, and getFaceSpr turns the -1 into null.
    if (suit > 3) return -1;
    // The sheet's columns run A, 2, 3 to K. A king, point 11, of suit 2 gives 12 + 28 = 40, an ace
    // of that suit 28. Point 0 lands on the same column as point 13, the 2.
    if (point <= 11) return (point + 1) + suit * kColumns;
    return (point - 12) + suit * kColumns;
}

engine::Sprite* PKCardSprite::getFaceSpr(uint8_t card) {
    int index = getFaceIndex(card);
    return index < 0 ? nullptr : g_faces[index];
}

CARDPOSDEF PKCardSprite::getHandPos(uint8_t seat) { return seat < kSeatCount ? g_handPos[seat] : CARDPOSDEF(); }

CARDPOSDEF PKCardSprite::getOutPos(uint8_t seat) { return seat < kSeatCount ? g_outPos[seat] : CARDPOSDEF(); }

// This is the size before scaling, and it is empty until a sheet has been loaded.
engine::Size PKCardSprite::getOrignSize() { return g_faces[0] ? g_faces[0]->getContentSize() : engine::Size(); }

const std::string& PKCardSprite::loadedSection() { return g_loadedSection; }

PKCardSprite::PKCardSprite() {
    setScale(1.0f);
    setOpacity(255);
    setRotation(0);
}

PKCardSprite::~PKCardSprite() { engine::safeRelease(face_); }

void PKCardSprite::setPosition(const engine::Vec2& position) { CardSprite::setPosition(position); }

void PKCardSprite::visit() {
    LBaseSprite::visit();
    if (!face_ || !isVisible()) return;
    // Another card may have used this frame just before, so each property is set again on every
    // draw; one left out would carry over from that card.
    face_->setPosition(getPosition());
    face_->setColor(getColor());
    face_->setOpacity(getOpacity());
    face_->setScaleX(getScaleX());
    face_->setScaleY(getScaleY());
    face_->setRotationX(getRotationX());
    face_->setRotationY(getRotationY());
    face_->setSkewX(getSkewX());
    face_->setSkewY(getSkewY());
    face_->visit();
}

void PKCardSprite::setCard(uint8_t card) {
    CardSprite::setCard(card);
    engine::Sprite* face = getFaceSpr(card);
    if (face != face_) {
        engine::safeRetain(face);
        engine::safeRelease(face_);
        face_ = face;
    }
    // GamePlayer::getCardAt uses this size for its hit test, so a card without a frame cannot be
    // hit.
    setContentSize(face_ ? face_->getContentSize() : engine::Size());
}

void PKCardSprite::setChecked(bool checked) {
    // The comparison must come before the base class stores the new state. It also keeps repeated
    // calls with the same value from moving the card another 20 units.
    if (checked != isChecked()) {
        const engine::Vec2& p = getPosition();
        setPosition(engine::Vec2(p.x, p.y + (checked ? 20.f : -20.f)));
    }
    CardSprite::setChecked(checked);
}

void PKCardSprite::setHighLight(bool highLight) {
    if (highLight == isHighLight()) return;
    CardSprite::setHighLight(highLight);
    // The tint is set on the card and reaches the picture at the next visit.
    setColor(highLight ? engine::Color3B(192, 192, 0) : engine::Color3B(255, 255, 255));
}
