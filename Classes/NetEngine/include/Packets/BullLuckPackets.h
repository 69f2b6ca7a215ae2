#pragma once
// Bull luck: the bar's value, a room's reward list, the reward won, and the client's request.
#include "Packets/BodyWire.h"

#include <cstdint>

namespace Packets {

// Rewards a room's list holds at most, and the longest reward name in wire bytes.
constexpr unsigned int kNiuqiPrizeEntries = 32;
constexpr unsigned int kNiuqiPrizeNameBytes = 255;

class SCNiuqi : public Packet {
    PACKETS_WIRE_MESSAGE(SCNiuqi)
    // The bar's fill; 99 also shows the hint.
    uint8_t value = 0;
};

class CSNiuqi : public Packet {
    PACKETS_WIRE_MESSAGE(CSNiuqi)
    // 0 takes bull luck for the hand just won, 2 opens a prize box.
    uint8_t kind = 0;
};

class SCNiuqiPrize : public Packet {
    PACKETS_WIRE_MESSAGE(SCNiuqiPrize)
    uint8_t room = 0;
    // Entries stored, at most 32.
    uint8_t count = 0;
    // "金币" gold, "钻石" diamonds, "礼券" coupons, anything else the fourth kind.
    char names[kNiuqiPrizeEntries][utf8Capacity(kNiuqiPrizeNameBytes)] = {};
    int32_t amounts[kNiuqiPrizeEntries] = {};
};

class SCNiuqiPrizeID : public Packet {
    PACKETS_WIRE_MESSAGE(SCNiuqiPrizeID)
    // Index into the room's reward list.
    uint8_t index = 0;
};

}  // namespace Packets
