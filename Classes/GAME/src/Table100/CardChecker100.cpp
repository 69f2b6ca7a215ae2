/*
 * Ranks a five-card hand and compares two hands. setCards() turns each card into an order value
 * and a counting value, tests the special hands from the highest type down, and only then looks
 * for three cards that add up to a multiple of ten. canOut() ranks the other hand in the same way
 * and compares types first, then a deciding card.
 */
#include "CardChecker100.h"

#include <cstring>

#include "Table/CardDef.h"

uint8_t getSortPoint(uint8_t card) {
    int p = getCardPoint(card);
    // Moves the two-based point index so that the ace is lowest: 0 becomes 2, 11 becomes 13 and 12
    // becomes 1.
    return static_cast<uint8_t>(p + 2 <= 13 ? p + 2 : p - 11);
}

uint8_t getTruePoint(uint8_t card) {
    uint8_t s = getSortPoint(card);
    return s >= 11 && s <= 13 ? 10 : s;
}

int16_t compareCard(uint8_t a, uint8_t b) {
    uint8_t sa = getSortPoint(a), sb = getSortPoint(b);
    if (sa != sb) return sa > sb ? 1 : -1;
    uint8_t ca = getCardColor(a), cb = getCardColor(b);
    if (ca != cb) return ca > cb ? 1 : -1;
    return 0;
}

// Insertion sort, highest card first; canOut() relies on the highest being at index 0.
void NNSortCard(uint8_t* cards, int n) {
    if (!cards) return;
    for (int i = 1; i < n; ++i) {
        uint8_t x = cards[i];
        int j = i;
        while (j > 0 && compareCard(cards[j - 1], x) < 0) {
            cards[j] = cards[j - 1];
            --j;
        }
        cards[j] = x;
    }
}

// The count is ignored: the copy fills the whole of cards_, so the array passed must be at least
// that long.
void CardChecker100::setCards(const uint8_t* cards, int) {
    std::memcpy(cards_, cards, sizeof cards_);
    for (int i = 0; i < 5; ++i) values_[i] = getTruePoint(cards_[i]);
    std::memcpy(groupCards_, cards_, sizeof groupCards_);
    std::memcpy(sortCards_, cards_, sizeof sortCards_);
    cardType_ = 0;

    int perPoint[16] = {};
    for (uint8_t c : cards_) perPoint[getCardPoint(c)]++;
    int bomb = -1;
    for (int p = 0; p <= 13 && bomb < 0; ++p)
        if (perPoint[p] == 4) bomb = p;

    int sortSum = 0, maxSort = 0, faces = 0, tens = 0;
    for (uint8_t c : cards_) {
        int s = getSortPoint(c);
        sortSum += s;
        if (s > maxSort) maxSort = s;
        if (s > 10) ++faces;
        if (s == 10) ++tens;
    }

    // The order of the tests matters. Four aces and a two would also pass the small-hand test, and
    // five faces would be found below as a plain type 10.
    if (bomb >= 0) {
        cardType_ = 14;
        for (int c = 0; c < 4; ++c) groupCards_[c] = makeCard(static_cast<uint8_t>(bomb), static_cast<CARDCOLOR>(c));
        for (uint8_t c : cards_) {
            if (getCardPoint(c) != bomb) {
                groupCards_[4] = c;
                break;
            }
        }
    } else if (maxSort <= 5 && sortSum <= 10) {
        cardType_ = 13;
    } else if (faces == 5 || (faces == 4 && tens == 1)) {
        cardType_ = faces == 5 ? 12 : 11;
        NNSortCard(groupCards_, 5);
    } else {
        int total = 0;
        for (uint8_t v : values_) total += v;
        bool found = false;
        for (int i = 0; i < 3 && !found; ++i) {
            for (int j = i + 1; j < 4 && !found; ++j) {
                for (int k = j + 1; k < 5 && !found; ++k) {
                    int triple = values_[i] + values_[j] + values_[k];
                    if (triple % 10 != 0) continue;
                    found = true;
                    int n = 0;
                    for (int m = 0; m < 5; ++m)
                        if (m != i && m != j && m != k) groupCards_[n++] = cards_[m];
                    groupCards_[n++] = cards_[i];
                    groupCards_[n++] = cards_[j];
                    groupCards_[n++] = cards_[k];
                    // The first triple is enough, as any other would leave the same remainder.
                    // Values 10, 7, 3, 4, 2 total 26, the triple takes 20 and the type is 6; a
                    // remainder of 0 counts as 10. Without a triple the type stays 0.
                    int rest = (total - triple) % 10;
                    cardType_ = rest == 0 ? 10 : rest;
                }
            }
        }
    }
    NNSortCard(sortCards_, 5);
}

// True when the other hand beats this one; equal hands give false.
bool CardChecker100::canOut(const uint8_t* other) const {
    CardChecker100 them;
    them.setCards(other, 5);
    if (them.cardType_ != cardType_) return them.cardType_ > cardType_;
    // Four of a kind is compared by its repeated card, which is first in groupCards_; the highest
    // sorted card could be the odd fifth one.
    if (cardType_ == 14) return getSortPoint(them.groupCards_[0]) > getSortPoint(groupCards_[0]);
    return compareCard(them.sortCards_[0], sortCards_[0]) > 0;
}
