#pragma once
// Card helpers for the campaign tests: bytes by rank name, the evaluator's verdict, and a
// dealer whose deck holds only what a test leaves in it.
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "CardAlgorithm.h"
#include "Table/CardDef.h"
#include "Table/CardParser.h"

namespace campaign_test {

// Point nibble of a rank ("3".."10", "J", "Q", "K", "A", "2").
inline uint8_t pointOf(const char* rank) {
    static const char* const kRanks[] = {"3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A", "2"};
    for (uint8_t i = 0; i < 13; ++i)
        if (std::strcmp(rank, kRanks[i]) == 0) return static_cast<uint8_t>(i + 1);
    return 0xFF;
}

inline uint8_t card(const char* rank, uint8_t suit) { return makeCard(pointOf(rank), suit); }

inline int judge(const std::vector<uint8_t>& hand) {
    if (hand.size() != 5) return -1;
    CardParser parser;
    parser.setCards(hand.data(), 5);
    return parser.CheckNNCount();
}

inline int countPoint(const std::vector<uint8_t>& hand, const char* rank) {
    int n = 0;
    for (uint8_t c : hand) n += getCardPoint(c) == pointOf(rank);
    return n;
}

// Takes out of the deck every card the predicate names.
inline void removeWhere(CardAlgorithm& dealer, const std::function<bool(uint8_t)>& pred) {
    for (int pos = dealer.getDeckCount() - 1; pos >= 0; --pos)
        if (pred(dealer.getDeckCard(pos))) dealer.mackOneCard(pos);
}

inline std::vector<uint8_t> deckCards(const CardAlgorithm& dealer) {
    std::vector<uint8_t> cards;
    for (int i = 0; i < dealer.getDeckCount(); ++i) cards.push_back(dealer.getDeckCard(i));
    return cards;
}

}  // namespace campaign_test
