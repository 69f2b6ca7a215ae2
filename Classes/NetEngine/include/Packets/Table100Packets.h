#pragma once
// The hundred-player table: the table's state on entry, the betting, idle and settlement
// phases, the deal, bets, the banker applicants and the banker's changes, and the two requests.
#include "Packets/BodyWire.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Packets {

// Table states: 0 idle, 1 betting, 2 dealing, 7 settlement.

class SCDeal : public Packet {
    PACKETS_WIRE_MESSAGE(SCDeal)
    // Seconds of the dealing phase.
    uint8_t seconds = 0;
    // Five hands of five: the banker's first, then bet areas 0 to 3.
    uint8_t cards[25] = {};
    // Decides where dealing starts.
    uint8_t orderCard = 0;
};

class SCStartGame100 : public Packet {
    PACKETS_WIRE_MESSAGE(SCStartGame100)
    // Seconds of the betting phase.
    uint8_t seconds = 0;
    int32_t value1 = 0;
    uint8_t value2 = 0;
};

class SCGameOver100 : public Packet {
    PACKETS_WIRE_MESSAGE(SCGameOver100)
    // Seconds until the next deal.
    uint8_t seconds = 0;
    // Not 0 when the local player was this deal's banker.
    uint8_t isBanker = 0;
    int32_t bankerResult = 0;
    int32_t result = 0;
    int32_t value = 0;
    int32_t goldChange = 0;
    uint32_t experience = 0;
};

class SCBet : public Packet {
    PACKETS_WIRE_MESSAGE(SCBet)
    // Bits 0-5 the bet area 0 to 3; bit 6 set for the local player's own bet.
    uint8_t value = 0;
    // Index into SCGameInfo's chip values.
    uint8_t chip = 0;
    unsigned int area() const { return value & 0x3F; }
    bool isOwn() const { return (value & 0x40) != 0; }
};

class SCRobBanker : public Packet {
    PACKETS_WIRE_MESSAGE(SCRobBanker)
    // Bit 7 the sex of the player concerned; bits 0-6 the event code: 2 accepted, 3 withdrawn,
    // 4 a new banker, 5 no banker, 6/8/9/10 refused.
    uint8_t value = 0;
    char name[41] = {};
    // Codes 2 and 4.
    int32_t userId = 0;
    int32_t gold = 0;
    // Code 4: deals held (shown "%d/3"), a value, the last deal's and the total result.
    int32_t deals = 0;
    int32_t value2 = 0;
    int32_t lastResult = 0;
    int32_t totalResult = 0;
    uint8_t extra[8] = {};
    unsigned int code() const { return value & 0x7F; }
};

class SCState : public Packet {
    PACKETS_WIRE_MESSAGE(SCState)
    uint8_t value = 0;
};

class SCGameInfo : public Packet {
    PACKETS_WIRE_MESSAGE(SCGameInfo)
    // Largest total bet a player may place.
    int32_t maxBet = 0;
    // Gold needed to apply for the banker's seat.
    int32_t bankerGold = 0;
    uint8_t value1 = 0;
    // The amounts the chip indexes stand for.
    int32_t chips[6] = {};
    // The last deals, -1 ends the list.
    int32_t history[10] = {};
    uint8_t state = 0;
    int32_t value2 = 0;
    // Seconds left in the current state.
    uint8_t m_btTime = 0;
    // States 1 and 2: the local player's bets and all players' bets on areas 0 to 3.
    int32_t myBets[4] = {};
    int32_t allBets[4] = {};
    // State 2: the hands, as in SCDeal.
    uint8_t cards[25] = {};
};

class SCBankerList : public Packet {
    PACKETS_WIRE_MESSAGE(SCBankerList)
    // Three parallel lists, one entry per applicant.
    std::vector<int32_t> userIds;
    std::vector<std::string> names;
    std::vector<int32_t> golds;
};

class SCIdle : public Packet {
    PACKETS_WIRE_MESSAGE(SCIdle)
    // Seconds of the idle phase.
    uint8_t seconds = 0;
};

class SCRobBankerGold : public Packet {
    PACKETS_WIRE_MESSAGE(SCRobBankerGold)
    char name[42] = {};
    int32_t gold = 0;
};

// ---- client messages ----

class CSBet : public Packet {
    PACKETS_WIRE_MESSAGE(CSBet)
    // 0 to 3.
    uint8_t area = 0;
    uint8_t chip = 0;
};

class CSRobBanker : public Packet {
    PACKETS_WIRE_MESSAGE(CSRobBanker)
    // 1 apply for the banker's seat, 0 withdraw.
    uint8_t apply = 0;
};

}  // namespace Packets
