/*
 * Packs a point and a suit into one card byte and sorts such bytes in place, highest first.
 */
#include "CardDef.h"

// Point 12 with suit 2 gives 12 * 16 + 2 = 194, or 0xC2.
uint8_t makeCard(uint8_t point, CARDCOLOR color) {
    return static_cast<uint8_t>((point << 4) + color);
}

uint8_t getCardPoint(uint8_t card) { return static_cast<uint8_t>(card >> 4); }

uint8_t getCardColor(uint8_t card) { return static_cast<uint8_t>(card & 0x0F); }

void sortCard(uint8_t* cards, int count) { QuickSortA(cards, count, 0, count - 1); }

void QuickSortA(uint8_t* cards, int count, int first, int last) {
    if (count < 1 || !cards) return;
    while (first < last) {
        const uint8_t pivot = cards[(first + last) / 2];
        int i = first;
        int j = last;
        // An element equal to the pivot stops both scans, so neither index runs out of the range.
        while (i <= j) {
            while (cards[i] > pivot) ++i;
            while (cards[j] < pivot) --j;
            if (i <= j) {
                uint8_t t = cards[i];
                cards[i] = cards[j];
                cards[j] = t;
                ++i;
                --j;
            }
        }
        if (first < j) QuickSortA(cards, count, first, j);
        // The left part is sorted by recursion, the right part by going round the loop.
        first = i;
    }
}

int getGoldType(uint16_t flags) {
    switch (flags & 0xC0) {
        case 0x80: return 1;
        case 0xC0: return 3;
        case 0x40: return 5;
        default: return 0;
    }
}
