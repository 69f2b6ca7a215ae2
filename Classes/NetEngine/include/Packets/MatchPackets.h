#pragma once
// Tournaments: the state of the current room's tournament, rankings, scores, rules, table
// information, scheduled starts, prize lines, the diploma, and three lists the client reads
// without using.
#include "Packets/PacketDecl.h"
#include "Packets/PacketRecords.h"

#include <cstdint>
#include <vector>

namespace Packets {

#pragma pack(push, 1)
// One entry of SCMatchResultPointList.
struct MatchResultPoint {
    uint16_t value;
    char name[41];
    char secondName[49];
    int32_t points;
    uint8_t flag;
};

// One entry of SCMatchGuildList (the int16 arrives before the last byte).
struct MatchGuild {
    uint8_t value1;
    char name[65];
    int32_t value2;
    uint8_t value3;
    int16_t value4;
};
#pragma pack(pop)

class SCMatchInfo : public Packet {
    PACKETS_SERVER_MESSAGE(SCMatchInfo)
    // Ids above 99 are tournament rooms.
    uint16_t roomId = 0;
    char name[68] = {};
    // 2 running (time = seconds since the start), 1 signing up (time = seconds left).
    uint8_t state = 0;
    int16_t value1 = 0;
    int16_t value2 = 0;
    uint8_t value3 = 0;
    int32_t time = 0;
    int32_t rate = 0;
    // Bit 2: a running tournament that counts a score instead of gold.
    uint8_t flags = 0;
};

class SCMatchPlayerList : public Packet {
    PACKETS_SERVER_MESSAGE(SCMatchPlayerList)
    ~SCMatchPlayerList() override;
    // Entries stored in `entries`.
    uint16_t count = 0;
    uint16_t ownRank = 0;
    uint16_t value1 = 0;
    uint16_t value2 = 0;
    MATCHPLAYERORD* entries = nullptr;
};

class SCDiploma : public Packet {
    PACKETS_SERVER_MESSAGE(SCDiploma)
    ~SCDiploma() override;
    uint8_t flag = 0;
    // Rich text; null when empty.
    char* text = nullptr;
};

class SCMatchResultPointList : public Packet {
    PACKETS_SERVER_MESSAGE(SCMatchResultPointList)
    ~SCMatchResultPointList() override;
    char title[256] = {};
    int16_t count = 0;
    MatchResultPoint* entries = nullptr;
};

class SCMatchRuleInfo : public Packet {
    PACKETS_SERVER_MESSAGE(SCMatchRuleInfo)
    uint8_t value = 0;
    char text1[33] = {};
    char text2[66] = {};
    int16_t number = 0;
};

class SCMatchTableInfo : public Packet {
    PACKETS_SERVER_MESSAGE(SCMatchTableInfo)
    int32_t rate = 0;
    uint8_t value = 0;
    char text[83] = {};
};

class SCMatchPoint : public Packet {
    PACKETS_SERVER_MESSAGE(SCMatchPoint)
    char nickname[42] = {};
    int32_t score = 0;
};

class SCMatchRoomList : public Packet {
    PACKETS_SERVER_MESSAGE(SCMatchRoomList)
    ~SCMatchRoomList() override;
    uint16_t matchId = 0;
    int16_t count = 0;
    MATCHROOMINFO* rooms = nullptr;
};

class SCMatchTypes : public Packet {
    PACKETS_SERVER_MESSAGE(SCMatchTypes)
    char texts[4][65] = {};
};

class SCMatchGuildList : public Packet {
    PACKETS_SERVER_MESSAGE(SCMatchGuildList)
    ~SCMatchGuildList() override;
    int16_t count = 0;
    MatchGuild* entries = nullptr;
};

class SCMatchPrize : public Packet {
    PACKETS_SERVER_MESSAGE(SCMatchPrize)
    ~SCMatchPrize() override;
    uint16_t matchId = 0;
    uint8_t count = 0;
    // The non-empty prize lines (new[] texts). The handler that keeps them takes them out of the
    // list; the destructor frees those still in it.
    std::vector<char*> lines;
};

}  // namespace Packets
