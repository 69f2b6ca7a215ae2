#pragma once
// One round at the five-seat table: the start, the deals, robbing the banker, the multiples,
// grouping, shown cards, the result and the state sent to a player who comes back.
#include "Packets/BodyWire.h"

#include <cstdint>

namespace Packets {

// Seats of the five-seat table: the most records the reconnect state and the result carry.
constexpr unsigned int kTableSeats = 5;

// One player's line of the round's result, 40 bytes on the wire in this order.
struct GAMERESULTPLAYER {
    int32_t userId;
    uint32_t experience;
    // The settlement window draws experience / nextLevelExperience as a bar.
    uint32_t nextLevelExperience;
    int32_t gainedExperience;
    uint8_t unused1[4];
    // Won (positive) or lost (negative) this round.
    int32_t gold;
    uint8_t unused2[4];
    // Bull-luck points gained this round.
    uint8_t niuqi;
    uint8_t cards[5];
    uint8_t unused3[4];
    // 0 to 14; 0 may be a hand the server did not group.
    uint8_t cardType;
    // 1 won, 0 lost.
    uint8_t win;
};
static_assert(sizeof(GAMERESULTPLAYER) == 40, "one result line is 40 bytes");

// The round's result that SCGameOver carries (217 bytes on the wire, padded in memory); the
// settlement window keeps a copy of it: copy the structure (sizeof), never the wire length.
struct GAMERESULT {
    int32_t bankerId;
    int32_t values[3];
    // Lines stored, at most 5.
    uint8_t count;
    GAMERESULTPLAYER players[kTableSeats];
};

// One player of the table's state sent on reconnecting (11 bytes on the wire).
struct RECONNECTPLAYER {
    int32_t userId;
    // 255 not decided yet; states 4 and 5 the multiple; state 6 the multiple in bits 0-6 and
    // bit 7 set once the player has grouped.
    uint8_t decision;
    uint8_t cards[5];
    // Valid once the player has grouped.
    uint8_t cardType;
};

// ---- server messages ----

class SCStartGame : public Packet {
    PACKETS_WIRE_MESSAGE(SCStartGame)
    uint8_t value = 0;
};

class SCCompareCard : public Packet {
    PACKETS_WIRE_MESSAGE(SCCompareCard)
    // Bit 7: the round's first deal (four cards shown, the fifth hidden); clear: the last card.
    uint8_t flag = 0;
    // 0 stands for a card not shown to this player yet.
    uint8_t cards[5] = {};
    bool isFirstDeal() const { return (flag & 0x80) != 0; }
};

class SCCallPoint : public Packet {
    PACKETS_WIRE_MESSAGE(SCCallPoint)
    int32_t userId = 0;
    // 1 robbed the banker, 0 did not.
    uint8_t decision = 0;
};

class SCCallPointResult : public Packet {
    PACKETS_WIRE_MESSAGE(SCCallPointResult)
    int32_t bankerId = 0;
    // The four multiples offered to the other players, in button order.
    uint8_t options[4] = {};
    int32_t time = 0;
};

class SCFollow : public Packet {
    PACKETS_WIRE_MESSAGE(SCFollow)
    int32_t userId = 0;
    uint8_t multiple = 0;
};

class SCGroupCard : public Packet {
    PACKETS_WIRE_MESSAGE(SCGroupCard)
    int32_t userId = 0;
    uint8_t cardType = 0;
    uint8_t cards[5] = {};
};

class SCShowCards : public Packet {
    PACKETS_WIRE_MESSAGE(SCShowCards)
    int32_t userId = 0;
    uint8_t unused = 0;
    uint8_t cards[5] = {};
};

class SCReconnect : public Packet {
    PACKETS_WIRE_MESSAGE(SCReconnect)
    // 0 idle, 2 and 3 robbing, 4 and 5 choosing multiples, 6 grouping, 7 over.
    uint8_t state = 0;
    // Records stored, at most 5.
    uint8_t count = 0;
    RECONNECTPLAYER players[kTableSeats] = {};
    int32_t bankerId = 0;
    // Seconds left on the round's countdown.
    uint8_t seconds = 0;
    // Only in state 4: the four multiples offered.
    uint8_t options[4] = {};
};

class SCGameOver : public Packet {
    PACKETS_WIRE_MESSAGE(SCGameOver)
    GAMERESULT result = {};
};

// ---- client messages ----

class CSCallPoint : public Packet {
    PACKETS_WIRE_MESSAGE(CSCallPoint)
    // 1 rob the banker, 0 do not.
    uint8_t decision = 0;
};

class CSFollow : public Packet {
    PACKETS_WIRE_MESSAGE(CSFollow)
    // Index 0 to 3 of the chosen multiple among SCCallPointResult's options.
    uint8_t index = 0;
};

class CSGroupCard : public Packet {
    PACKETS_WIRE_MESSAGE(CSGroupCard)
    // The three cards making the multiple of ten first, then the other two.
    uint8_t cards[5] = {};
};

}  // namespace Packets
