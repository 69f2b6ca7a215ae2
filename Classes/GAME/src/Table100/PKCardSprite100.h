#pragma once
// Single cards of the hundred-player table (the order card), and the process-wide tables that
// the hand sprites (NNCardSprite) draw from too: 56 face frames cut once from the card sheet,
// anchored at their centre (frame r x 14 + c, row 0 at the top of the picture), the five hand
// placements (CARDPOSDEF100) and the card heap. A card draws by stamping the shared frame with
// its own position, colour and scale; no card owns a frame. Separate from the five-seat cards.
#include <cstdint>

#include "CardSprite.h"
#include "engine/Types.h"
#include "engine/Value.h"

namespace engine {
class Sprite;
}

// One hand's placement: where its first card stands, the interval of the layout, the scale
// its cards are drawn at, and where the hand type goes.
struct CARDPOSDEF100 {
    engine::Vec2 handPos;
    int32_t interval = 0;
    float scale = 0;
    engine::Vec2 typePos;
};

class PKCardSprite100 : public CardSprite {
public:
    static constexpr int kFrameCount = 56;
    static constexpr int kSeatCount = 5;

    static PKCardSprite100* create();
    static PKCardSprite100* create(uint8_t card);

    // Cuts "filename", reads "seat0".."seat4" and "cardsheappos". 0 while the section is
    // missing (a later call tries again); after one success every call returns 1 at once.
    static int loadResource(engine::ValueMap* dict, const char* name);
    // The shared frame of a card byte, or null.
    static engine::Sprite* getFaceSpr(uint8_t card);
    // The frame index of a card byte, or -1 for none.
    static int getFaceIndex(uint8_t card);
    // A seat's placement (zero for a seat above 4 or before loading).
    static CARDPOSDEF100 getCardPos(uint8_t seat);
    // Where dealt cards fly from.
    static engine::Vec2 getHeapPos();
    static bool isLoaded();

    PKCardSprite100();
    ~PKCardSprite100() override;

    void setPosition(const engine::Vec2& position) override;
    using CardSprite::setPosition;
    // The sprite visit; then, unless dead, the frame stamped with this card's position,
    // colour and scale.
    void visit() override;
    // The card and its frame; the frame's size becomes the content size when there is one.
    void setCard(uint8_t card) override;
    // 20 up when it becomes checked, 20 down when it stops.
    void setChecked(bool checked) override;
    // (192, 192, 0) when it becomes highlighted, white when it stops.
    void setHighLight(bool highLight) override;

    engine::Sprite* getFace() const { return face_; }

private:
    engine::Sprite* face_ = nullptr;  // a shared frame, not retained
};
