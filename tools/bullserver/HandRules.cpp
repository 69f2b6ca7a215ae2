/*
 * Ranks five-card hands by a type number: 0 for nothing, 1 to 10 for three cards summing to a
 * multiple of ten plus the rest, 11 to 14 for special hands. Special hands are tested first and
 * ignore card order; the type then decides both the comparison and the payout multiplier.
 */
#include "HandRules.h"

#include <algorithm>

namespace bullserver {
namespace {

int point(uint8_t card) { return card >> 4; }

// Special hands, or -1.
int specialType(const Hand& cards) {
    // The point is a card's high four bits, so 16 counters cover any byte.
    int counts[16] = {};
    for (uint8_t c : cards) ++counts[point(c)];
    for (int n : counts)
        if (n >= 4) return 14;
    int sum = 0;
    bool allSmall = true, allTen = true, allFace = true;
    for (uint8_t c : cards) {
        int v = cardValue(c);
        sum += v;
        if (v > 4) allSmall = false;
        if (v != 10) allTen = false;
        if (v != 10 || point(c) == 8) allFace = false;  // point 8 is the 10
    }
    if (allSmall && sum <= 10) return 13;
    if (allTen) return allFace ? 12 : 11;
    return -1;
}

// A rest of 17 gives 7; 10 or 20 gives 10, the best ordinary type.
int niuOfRest(int restSum) {
    int v = restSum % 10;
    return v == 0 ? 10 : v;
}

} // namespace

int cardValue(uint8_t card) {
    int p = point(card);
    if (p >= 1 && p <= 7) return p + 2;
    if (p >= 8 && p <= 11) return 10;
    if (p == 12) return 1;
    if (p == 13) return 2;
    return 0;  // not a card of this game
}

int bestType(const Hand& cards, Hand* arranged) {
    if (arranged) *arranged = cards;
    int special = specialType(cards);
    if (special >= 0) return special;
    int total = 0;
    for (uint8_t c : cards) total += cardValue(c);
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 4; ++b)
            for (int c = b + 1; c < 5; ++c) {
                int three = cardValue(cards[a]) + cardValue(cards[b]) + cardValue(cards[c]);
                if (three % 10 != 0) continue;
                if (arranged) {
                    Hand out{cards[a], cards[b], cards[c], 0, 0};
                    int k = 3;
                    for (int i = 0; i < 5; ++i)
                        if (i != a && i != b && i != c) out[k++] = cards[i];
                    *arranged = out;
                }
                // The first triple found is enough: removing a multiple of ten leaves the same
                // last digit whichever triple it is. Values 10, 3, 4, 10, 10 total 37, less 30
                // leaves 7.
                return niuOfRest(total - three);
            }
    return 0;
}

// Judges the cards in the order laid, so it can fall below bestType: 10, 3, 4, 10, 10 starts with
// 17 and scores 0, not 7.
int laidType(const Hand& cards) {
    int special = specialType(cards);
    if (special >= 0) return special;
    int three = cardValue(cards[0]) + cardValue(cards[1]) + cardValue(cards[2]);
    if (three % 10 != 0) return 0;
    return niuOfRest(cardValue(cards[3]) + cardValue(cards[4]));
}

bool samePermutation(const Hand& dealt, const Hand& laid) {
    Hand a = dealt, b = laid;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

bool beats(int typeA, const Hand& a, int typeB, const Hand& b) {
    if (typeA != typeB) return typeA > typeB;
    // Card bytes compare by point first, then by the low four bits. Equal highest cards give false
    // both ways.
    return *std::max_element(a.begin(), a.end()) > *std::max_element(b.begin(), b.end());
}

int typeMultiplier(int type) {
    if (type >= 13) return 5;
    if (type >= 11) return 4;
    if (type == 10) return 3;
    if (type >= 7) return 2;
    return 1;
}

} // namespace bullserver
