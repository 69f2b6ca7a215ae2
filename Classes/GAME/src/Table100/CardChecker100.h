#pragma once
// The hundred-player table's hand checker: hand type, the arrangement an opened hand is shown
// in, the cards from the strongest down, and whether another hand beats this one. Its rules
// (A and 2 lowest, five small up to 5, silver with exactly one 10, ties to this hand) are its
// own; the five-seat evaluator is a different thing.
//
// Hand types: 0 no niu, 1..9 niu one to nine, 10 niu-niu, 11 silver, 12 gold, 13 five small,
// 14 bomb.
#include <cstdint>

// Sort point: 3..10 as faced, J Q K 11..13, A 1, 2 2.
uint8_t getSortPoint(uint8_t card);
// Counting value: the sort point with J, Q, K as 10.
uint8_t getTruePoint(uint8_t card);
// 1 when a is stronger (sort point, then colour number), -1 when weaker, 0 when equal.
int16_t compareCard(uint8_t a, uint8_t b);
// Strongest first; a stable insertion sort.
void NNSortCard(uint8_t* cards, int n);

class CardChecker100 {
public:
    // Sets nothing: setCards defines every member.
    CardChecker100() {}

    // Reads exactly five bytes (count is not consulted) and evaluates them.
    void setCards(const uint8_t* cards, int count);
    int cardType() const { return cardType_; }
    // Byte i (0..4) of the display arrangement: the two value cards, then the three that make ten.
    uint8_t groupCards(int i) const { return groupCards_[i]; }
    // Byte i (0..4) of the cards from the strongest down.
    uint8_t sortCards(int i) const { return sortCards_[i]; }
    // Whether the five bytes at other make a hand that beats this one (a full tie does not).
    bool canOut(const uint8_t* other) const;

private:
    uint8_t cards_[5];
    uint8_t groupCards_[5];
    uint8_t sortCards_[5];
    uint8_t values_[5];
    int32_t cardType_;
};
