#pragma once
// Card bytes by name for the table tests: card("K", 2) is the K of suit 2.
#include <cstdint>
#include <cstring>

namespace table_test {

// Point nibble of a rank name ("3".."10", "J", "Q", "K", "A", "2"); "t2" is the tutorial's 2.
inline uint8_t pointOf(const char* rank) {
    static const char* const kRanks[] = {"3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A", "2"};
    if (std::strcmp(rank, "t2") == 0) return 0;
    for (uint8_t i = 0; i < 13; ++i)
        if (std::strcmp(rank, kRanks[i]) == 0) return static_cast<uint8_t>(i + 1);
    return 0xFF;
}

inline uint8_t card(const char* rank, uint8_t suit) { return static_cast<uint8_t>((pointOf(rank) << 4) | suit); }

}  // namespace table_test
