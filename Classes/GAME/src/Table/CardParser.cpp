/*
 * Rates a five-card hand from two parallel arrays, the card bytes and the ordering points derived
 * from them in setCards. Both counting methods ask specialType first, because those types beat any
 * niu. Only then do they look for three cards whose values add up to a multiple of ten,
 * CheckNNCount among all ten triples and NnCount among the first three cards alone.
 */
#include "CardParser.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "CardDef.h"
#include "engine/Log.h"

namespace {

constexpr int kTriples[10][3] = {{0, 1, 2}, {0, 1, 3}, {0, 1, 4}, {0, 2, 3}, {0, 2, 4},
                                 {0, 3, 4}, {1, 2, 3}, {1, 2, 4}, {1, 3, 4}, {2, 3, 4}};

// Ordering point to niu value.
int niuOfPoint(int point) {
    // Ace and 2 rank as 14 and 15 but count 1 and 2.
    if (point > 13) point -= 13;
    if (point >= 11 && point <= 13) point = 10;
    return point;
}

// The two values left over after a triple that makes ten.
int restValue(int sum) {
    // A remainder of 0 is niu-niu, so 17 gives 7 and 20 gives 10.
    int v = sum % 10;
    return v == 0 ? 10 : v;
}

}  // namespace

CardParser::CardParser() {
    std::memset(cards_, 0, sizeof cards_);
    std::memset(points_, 0, sizeof points_);
    std::memset(bestCards, 0, sizeof bestCards);
}

void CardParser::setCards(const uint8_t* cards, int16_t count) {
    count_ = count;
    if (count == 5 && cards) std::memcpy(cards_, cards, sizeof cards_);
    for (int i = 0; i < 5; ++i) points_[i] = static_cast<uint8_t>(getCardPoint(cards_[i]) + 2);
}

int CardParser::getTruePoint(uint8_t card) { return niuOfPoint(getCardPoint(card) + 2); }

int CardParser::specialType() const {
    uint8_t sorted[5];
    std::memcpy(sorted, points_, sizeof sorted);
    std::sort(sorted, sorted + 5, std::greater<uint8_t>());
    int sum = 0;
    bool allSmall = true;
    for (uint8_t p : sorted) {
        int v = niuOfPoint(p);
        sum += v;
        if (v > 4) allSmall = false;
    }
    // Once sorted, four equal points can only sit at the first four places or the last four.
    if ((sorted[0] == sorted[1] && sorted[1] == sorted[2] && sorted[2] == sorted[3]) ||
        (sorted[1] == sorted[2] && sorted[2] == sorted[3] && sorted[3] == sorted[4]))
        return 14;
    if (sum <= 10 && allSmall) return 13;
    // A sum of 50 means five ten-valued cards, points 10 to 13; a lowest point of exactly 10 makes
    // the hand silver instead of gold.
    if (sum == 50) {
        if (sorted[0] > 10 && sorted[4] == 10) return 11;
        if (sorted[0] > 10 && sorted[4] > 10) return 12;
    }
    return 0;
}

int CardParser::CheckNNCount() {
    std::memcpy(bestCards, cards_, sizeof bestCards);
    int result = specialType();
    if (result) return result;
    for (const auto& t : kTriples) {
        int triple = 0, total = 0;
        for (int i = 0; i < 5; ++i) {
            int v = niuOfPoint(points_[i]);
            total += v;
            if (i == t[0] || i == t[1] || i == t[2]) triple += v;
        }
        if (triple % 10 != 0) continue;
        int n = 0;
        for (int k = 0; k < 3; ++k) bestCards[n++] = cards_[t[k]];
        for (int i = 0; i < 5; ++i)
            if (i != t[0] && i != t[1] && i != t[2]) bestCards[n++] = cards_[i];
        // The first matching triple is enough: the triple is a multiple of ten, so the rest has
        // the same remainder as the whole hand, whichever triple matched.
        return restValue(total - triple);
    }
    return 0;
}

int CardParser::NnCount() {
    int result = specialType();
    if (!result) {
        int v[5];
        bool anyTen = false;
        for (int i = 0; i < 5; ++i) {
            v[i] = niuOfPoint(points_[i]);
            if (v[i] == 10) anyTen = true;
        }
        // Values 10, 4, 6, 3, 5 pass, since 20 is a multiple of ten, and give 8.
        if ((v[0] + v[1] + v[2]) % 10 == 0) result = restValue(v[3] + v[4]);
        if (result == 0 && !anyTen) result = 15;
    }
    engine::log("==== %d", result);
    return result;
}
