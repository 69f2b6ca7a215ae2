#pragma once
// The server's own reading of the five-card hand rules. Card bytes: point in the high nibble
// (1 = 3 ... 8 = 10, 9 = J, 10 = Q, 11 = K, 12 = A, 13 = 2), suit 0..3 in the low nibble.
// Hand types: 0 no niu, 1..9 niu one to nine, 10 niu-niu, 11 silver niu, 12 gold niu,
// 13 five small, 14 bomb.
#include <array>
#include <cstdint>

namespace bullserver {

using Hand = std::array<uint8_t, 5>;

// The value a card adds to a sum: 3..9 as printed, 10/J/Q/K 10, A 1, 2 2.
int cardValue(uint8_t card);

// The best type the five cards allow; `arranged` gets the three cards that make ten first,
// then the other two (the cards unchanged for types 0 and 11..14).
int bestType(const Hand& cards, Hand* arranged = nullptr);
// The type of the cards as a player laid them (the first three are the ten-group); the special
// hands count whatever the order.
int laidType(const Hand& cards);
// True when `laid` holds exactly the cards of `dealt` in some order.
bool samePermutation(const Hand& dealt, const Hand& laid);
// True when a hand of type `typeA` with cards `a` beats one of type `typeB` with `b`: the
// higher type wins; equal types go to the hand with the highest card byte.
bool beats(int typeA, const Hand& a, int typeB, const Hand& b);
// What a win of this type multiplies the stake by.
int typeMultiplier(int type);

} // namespace bullserver
