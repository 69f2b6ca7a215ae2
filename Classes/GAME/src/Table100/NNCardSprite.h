#pragma once
// One hand of the hundred-player table (seat 0 the banker, 1..4 the bet areas). Drawn frame by
// frame from its state and the milliseconds since the state began: 0 waits out the deal delay,
// 1 deals the five cards from the heap (1000 ms apart), 2 turns the fifth card and speaks the
// hand type, 3 shows the hand grouped. It goes 0 -> 1 -> 2 -> 3 by itself and stays in 3.
// The faces come from PKCardSprite100's shared frames.
#include <cstdint>
#include <functional>
#include <string>

#include "LBaseSprite.h"

enum NNCardState { NNCARD_WAIT = 0, NNCARD_DEAL = 1, NNCARD_TURN = 2, NNCARD_OPEN = 3 };

class NNCardSprite : public LBaseSprite {
public:
    // A hand (one reference for the caller), added to parent when one is given.
    static NNCardSprite* create(LControl* parent = nullptr);

    NNCardSprite();
    ~NNCardSprite() override;
    bool init() override;
    // State changes first, then the hand as the (new) state shows it.
    void visit() override;

    // Seat, five cards and the delays; moves to the seat's hand position; an area hand of
    // type 0 without a card of sort point 10 or above shows as type 15; state 0.
    void setCard(uint8_t seat, const uint8_t* cards, int dealDelay, int openDelay, uint8_t type);
    // Stores the state and now as its start; entering 3 lays the cards out grouped.
    void setState(int state);
    int getState() const { return state_; }
    uint8_t getCardType() const { return cardType_; }
    uint8_t getCard(int i) const { return cards_[i]; }
    // Set on entering state 3; the table scene clears it once it has started the type animation.
    bool isJustOpened() const { return justOpened_ != 0; }
    void clearJustOpened() { justOpened_ = 0; }

    // Replaces the sound-effect player (tests listen with it); empty restores the engine's.
    static void setSoundPlayer(std::function<void(const std::string& file)> player);

private:
    void drawCard(uint8_t card, const engine::Vec2& at, float scaleX, float scaleY);
    static void playSound(const std::string& file);

    int32_t state_ = NNCARD_WAIT;
    uint8_t seat_ = 0;
    int32_t stateStart_ = 0;
    int32_t voicePlayed_ = 0;
    int32_t dealDelay_ = 0;
    int32_t openDelay_ = 0;
    int32_t dealt_[5] = {};
    uint8_t cardType_ = 0;
    uint8_t cards_[5] = {};
    int32_t justOpened_ = 0;
};
