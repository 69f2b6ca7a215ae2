#pragma once
// One card of the tables. All faces come from one card sheet cut once into 56 shared frames
// (4 rows of 14: suits 0..3 with the ace, the 2 and 3..K in columns 0..12, and the specials in
// column 13); a card sprite has no picture of its own and, when drawn, stamps its frame with its
// own position, colour, opacity, scale, rotation and skew. Frames are anchored at (0, 0), so a
// card's position is its lower-left corner.
//
// Ownership: the table holds one reference to each frame; a sprite holds one more to the frame
// it shows, so a reload of the sheet (which drops the table's references) never frees a frame a
// live card still draws.
//
// Also the per-seat placements (CARDPOSDEF) of hands and shown cards, read with the sheet.
#include <cstdint>
#include <string>

#include "CardSprite.h"
#include "engine/Types.h"
#include "engine/Value.h"

namespace engine {
class Sprite;
}

// Where one seat's cards go: the row's anchor point, the distance between cards, their scale.
struct CARDPOSDEF {
    engine::Vec2 point;
    int interval = 0;
    float scale = 0;
};

class PKCardSprite : public CardSprite {
public:
    static constexpr int kFrameCount = 56;
    static constexpr int kSeatCount = 5;

    // An empty card (one reference for the caller); null when init fails.
    static PKCardSprite* create();
    // The same showing a card byte.
    static PKCardSprite* create(uint8_t card);

    // Cuts the sheet named by "filename" of the section and reads "seat0".."seat4". Nothing
    // (and 1) while m_boLoad is set; 0 when the section is missing.
    static int loadResource(engine::ValueMap* dict, const char* name);
    // The "seat0".."seat4" placements of a section alone, as loadResource reads them (the sheet
    // and m_boLoad untouched).
    static void readPlacements(engine::ValueMap& section);
    // The shared frame of a card byte, or null (suits 4..14, or nothing loaded).
    static engine::Sprite* getFaceSpr(uint8_t card);
    // The frame index of a card byte, or -1 when it has none.
    static int getFaceIndex(uint8_t card);
    // Copies of a relative seat's placements (zero for a seat above 4 or before loading).
    static CARDPOSDEF getHandPos(uint8_t seat);
    static CARDPOSDEF getOutPos(uint8_t seat);
    // The size of frame 0, which every frame shares; zero before loading.
    static engine::Size getOrignSize();
    // The section the frames were last loaded from ("" before any load).
    static const std::string& loadedSection();

    // Set once loaded; a scene that needs its own sheet clears it before loadResource.
    static bool m_boLoad;

    PKCardSprite();
    ~PKCardSprite() override;

    void setPosition(const engine::Vec2& position) override;
    using CardSprite::setPosition;
    // The sprite visit, then the shared frame stamped with this sprite's looks (when visible).
    void visit() override;
    // Takes the card's frame (retained) and its size as the content size (so hit tests cover
    // the card); no frame and zero size for a byte without one.
    void setCard(uint8_t card) override;
    // 20 points up when it becomes checked, down when it stops being; nothing otherwise.
    void setChecked(bool checked) override;
    // Tints (192, 192, 0) when it becomes highlighted, white when it stops.
    void setHighLight(bool highLight) override;

    // The frame now shown, or null.
    engine::Sprite* getFace() const { return face_; }

private:
    engine::Sprite* face_ = nullptr;
};
