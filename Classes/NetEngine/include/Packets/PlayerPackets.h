#pragma once
// Players of a room or table: ready marks, turns, table states, the queue, voice emotions, a
// player's return, rank texts, experience won, chat, player lists and user records, and the
// revive offer of a tournament.
#include "Packets/BodyWire.h"
#include "Packets/PacketRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Packets {

class SCUserOffline : public Packet {
    PACKETS_WIRE_MESSAGE(SCUserOffline)
    char name[41] = {};
    uint8_t value = 0;
};

class SCPlayerStart : public Packet {
    PACKETS_WIRE_MESSAGE(SCPlayerStart)
    // Bit 0 seat number 1 ... bit 4 seat number 5 ready; bit 7 has its own meaning at the table.
    uint8_t mask = 0;
};

class SCSay : public Packet {
    PACKETS_WIRE_MESSAGE(SCSay)
    char sender[41] = {};
    // Low four bits the target (13 room hint line and banner, 14 banner); bit 7 also the banner.
    uint8_t kind = 0;
    char target[41] = {};
    // Empty: nothing to show.
    char text[515] = {};
};

class SCQueue : public Packet {
    PACKETS_WIRE_MESSAGE(SCQueue)
    // 1 queued for a seat, anything else not queued.
    uint8_t state = 0;
};

class SCQueueLen : public Packet {
    PACKETS_WIRE_MESSAGE(SCQueueLen)
    int32_t length = 0;
};

class SCTurn : public Packet {
    PACKETS_WIRE_MESSAGE(SCTurn)
    int32_t userId = 0;
    // Handed to that player's turn hook.
    uint8_t value = 0;
};

class SCTableState : public Packet {
    PACKETS_WIRE_MESSAGE(SCTableState)
    // 0 up to the room's table count less one; other values are ignored.
    int32_t tableIndex = 0;
    uint16_t state = 0;
};

class SCVoiceEmotion : public Packet {
    PACKETS_WIRE_MESSAGE(SCVoiceEmotion)
    // id * 256 + class.
    uint16_t emotion = 0;
    int32_t userId = 0;
    char text[44] = {};
};

class SCReturnTable : public Packet {
    PACKETS_WIRE_MESSAGE(SCReturnTable)
    int32_t userId = 0;
};

class SCRetUserInfo : public Packet {
    PACKETS_WIRE_MESSAGE(SCRetUserInfo)
    // 0: nothing else follows.
    int32_t userId = 0;
    CLIENTUSER user = {};
    uint8_t extra[8] = {};
};

class SCRankInfo : public Packet {
    PACKETS_WIRE_MESSAGE(SCRankInfo)
    int32_t userId = 0;
    uint16_t rank = 0;
    char rankText[65] = {};
    char title[65] = {};
};

class SCWinExp : public Packet {
    PACKETS_WIRE_MESSAGE(SCWinExp)
    int32_t experience = 0;
};

class SCQueryInput : public Packet {
    PACKETS_WIRE_MESSAGE(SCQueryInput)
    uint8_t value1 = 0;
    uint8_t value2 = 0;
    char text[256] = {};
};

// One name of SCPlayerList.
struct PLAYERNAME {
    char name[41];
};

class SCPlayerList : public Packet {
    PACKETS_WIRE_MESSAGE(SCPlayerList)
    ~SCPlayerList() override;
    SCPlayerList() = default;
    SCPlayerList(const SCPlayerList&) = delete;
    SCPlayerList& operator=(const SCPlayerList&) = delete;
    // As on the wire: |count| entries; positive, each name is followed by a byte (flags).
    int16_t count = 0;
    // |count| names (owned).
    PLAYERNAME* names = nullptr;
    // count bytes when count is positive (owned), else none.
    uint8_t* flags = nullptr;
    unsigned int entries() const { return count < 0 ? 0u - unsigned(count) : unsigned(count); }
    void release();
};

// Fee options a revive offer carries at most.
constexpr unsigned int kReliveOptions = 5;

class SCReliveMsg : public Packet {
    PACKETS_WIRE_MESSAGE(SCReliveMsg)
    // Revives the player has left (the header's low four bits).
    uint8_t reliveCount = 0;
    // Items each option costs; itemNames.size() options are filled.
    int32_t itemCounts[kReliveOptions] = {};
    std::vector<std::string> itemNames;
    // Seconds the player has to decide.
    uint8_t seconds = 0;
};

class SCRelive : public Packet {
    PACKETS_WIRE_MESSAGE(SCRelive)
    // 0 success, 1 to 5 the failure reasons, anything else out of the tournament.
    uint8_t result = 0;
};

}  // namespace Packets
