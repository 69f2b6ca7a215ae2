#pragma once
// The card byte used everywhere (wire, players, evaluators, sprites): point in the high nibble
// (1..13 = 3..K, A, 2; 14 and 15 the jokers; 0 with a suit is the tutorial's 2), suit in the
// low nibble (0..3). Byte 0 is no card, 15 a card shown face down, 255 the card back.
// Ordering bytes as unsigned numbers orders cards by point, then by suit.
#include <cstdint>

// A suit, 0 to 3 (the four rows of the card sheet).
using CARDCOLOR = uint8_t;

// Point shifted four bits left plus the suit, kept to 8 bits.
uint8_t makeCard(uint8_t point, CARDCOLOR color);
// The high nibble, 0..15.
uint8_t getCardPoint(uint8_t card);
// The low nibble, 0..15.
uint8_t getCardColor(uint8_t card);
// Sorts in place, largest byte first; nothing for a count below 1.
void sortCard(uint8_t* cards, int count);
// The quicksort under sortCard over first..last; count only guards against empty arrays.
void QuickSortA(uint8_t* cards, int count, int first, int last);
// 1, 3, 5 or 0 from bits 6 and 7 of the flag word (0x80, 0xC0, 0x40, none).
int getGoldType(uint16_t flags);
