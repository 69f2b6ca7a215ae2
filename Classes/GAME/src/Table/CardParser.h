#pragma once
// Evaluates one five-card niu-niu hand: the best type the cards allow (CheckNNCount, which
// also leaves the best arrangement in bestCards) or the type of the cards as laid (NnCount).
// Made on the stack: setCards with five cards, then ask. The server decides every outcome;
// the client evaluates only for hints, automatic play and its own display.
//
// Hand types (NNCardType): 0 no niu, 1..9 niu one to nine, 10 niu-niu, 11 silver niu, 12 gold
// niu, 13 five small, 14 bomb; NnCount also gives 15 (no niu and no ten-valued card).
#include <cstdint>

class CardParser {
public:
    CardParser();

    // Stores the count; takes the cards only when the count is exactly 5 (else the cards
    // loaded before stay); recomputes the ordering points.
    void setCards(const uint8_t* cards, int16_t count);
    // Best type 0..14 of the stored cards; writes bestCards.
    int CheckNNCount();
    // Type 0..15 of the stored cards in their order (first three must make ten); logs it.
    int NnCount();
    // The niu value of a card: A 1, 2..9 their face, 10 J Q K 10.
    static int getTruePoint(uint8_t card);

    int16_t getCount() const { return count_; }

    // After CheckNNCount: the three cards that make ten, then the other two; the cards as
    // given when the type is not 1..10.
    uint8_t bestCards[5];

private:
    // Bomb, five small, silver, gold (a bomb beats the rest); 0 when none.
    int specialType() const;

    uint8_t cards_[5];
    uint8_t points_[5];  // ordering points: point nibble + 2
    int16_t count_ = 0;
};
