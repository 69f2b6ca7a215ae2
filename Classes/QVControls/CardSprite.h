#pragma once
// Base of the table card sprites: a sprite timer with no life length that takes no touches
// (table cards set release-anywhere and their own looks), holding a card byte, picked and
// highlight flags and the owning player.
#include <cstdint>

#include "LBaseSprite.h"

class Player;

class CardSprite : public LBaseSprite {
public:
    static constexpr uint8_t kNoCard = 255;

    static CardSprite* create();
    CardSprite();
    ~CardSprite() override;
    // The sprite timer's init, then setCanTouch(false).
    bool init() override;
    // The card, then each overlay node, to the same point.
    void setPosition(const engine::Vec2& position) override;
    using LBaseSprite::setPosition;

    virtual void setCard(uint8_t card) { card_ = card; }
    virtual uint8_t getCard() { return card_; }
    virtual void setChecked(bool checked) { checked_ = checked; }
    virtual bool isChecked() { return checked_; }
    virtual bool isHighLight() { return highLight_; }
    virtual void setHighLight(bool highLight) { highLight_ = highLight; }

    // Nodes that move with the card (not retained, not children).
    void setOverlays(engine::Node* first, engine::Node* second) {
        overlay1_ = first;
        overlay2_ = second;
    }
    Player* getOwner() const { return owner_; }
    void setOwner(Player* owner) { owner_ = owner; }

protected:
    engine::Node* overlay1_ = nullptr;
    engine::Node* overlay2_ = nullptr;
    uint8_t card_ = kNoCard;
    bool checked_ = false;
    bool highLight_ = false;
    Player* owner_ = nullptr;
};
