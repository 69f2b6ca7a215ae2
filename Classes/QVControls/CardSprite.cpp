/*
 * Sets the sprite up to take no touches and, whenever the card is moved, puts up to two overlay
 * nodes on the same point.
 */
#include "CardSprite.h"

#include "CreateHeld.h"

CardSprite* CardSprite::create() {
    return createHeld<CardSprite>();
}

CardSprite::CardSprite() = default;
CardSprite::~CardSprite() = default;

bool CardSprite::init() {
    if (!LBaseSprite::init()) return false;
    setCanTouch(false);
    return true;
}

void CardSprite::setPosition(const engine::Vec2& position) {
    LBaseSprite::setPosition(position);
    if (overlay1_) overlay1_->setPosition(position);
    if (overlay2_) overlay2_->setPosition(position);
}
