#pragma once
// The redirect to another game server, and the server messages the client reads in full but
// does not act on: relations, gifts, video and web notices, turn plate, race, wealth god,
// scripted pots and pages, bank results, share records.
#include "Packets/BodyWire.h"

#include <cstdint>

namespace Packets {

class SCRelation : public Packet {
    PACKETS_WIRE_MESSAGE(SCRelation)
    uint8_t value = 0;
    char text1[41] = {};
    char text2[65] = {};
    char text3[35] = {};
};

class SCSendGift : public Packet {
    PACKETS_WIRE_MESSAGE(SCSendGift)
    int32_t value1 = 0;
    int32_t value2 = 0;
    char text1[64] = {};
    char text2[36] = {};
    int32_t value3 = 0;
};

class SCRelationSet : public Packet {
    PACKETS_WIRE_MESSAGE(SCRelationSet)
    uint8_t value = 0;
};

class SCVideoServer : public Packet {
    PACKETS_WIRE_MESSAGE(SCVideoServer)
    int16_t value1 = 0;
    int16_t value2 = 0;
    int32_t value3 = 0;
    char text[32] = {};
    uint16_t value4 = 0;
    uint8_t value5 = 0;
};

class SCWinBet : public Packet {
    PACKETS_WIRE_MESSAGE(SCWinBet)
    char text[42] = {};
    int32_t value1 = 0;
    uint8_t value2 = 0;
    uint8_t value3 = 0;
    int32_t value4 = 0;
};

class SCTurnPlateInit : public Packet {
    PACKETS_WIRE_MESSAGE(SCTurnPlateInit)
    uint8_t data[48] = {};
};

class SCTurnPlateStart : public Packet {
    PACKETS_WIRE_MESSAGE(SCTurnPlateStart)
    uint8_t value = 0;
};

class SCTurnPlateDead : public Packet {
    PACKETS_WIRE_MESSAGE(SCTurnPlateDead)
};

class SCRedirect : public Packet {
    PACKETS_WIRE_MESSAGE(SCRedirect)
    // Host name or address of the game server to use.
    char host[34] = {};
    uint16_t port = 0;
    // Sent back in the redirect message.
    uint16_t value1 = 0;
    int16_t value2 = 0;
    uint8_t value3 = 0;
};

class SCPlayFlash : public Packet {
    PACKETS_WIRE_MESSAGE(SCPlayFlash)
    uint8_t value = 0;
    int32_t values[5] = {};
    char text[256] = {};
};

class SCShowWealthGod : public Packet {
    PACKETS_WIRE_MESSAGE(SCShowWealthGod)
    uint8_t value = 0;
};

class SCRaceStart : public Packet {
    PACKETS_WIRE_MESSAGE(SCRaceStart)
    // Bit 7: four u16 values, and a u32 when the low six bits are 0; else bit 6: a u32 and a
    // text; else a u32.
    uint8_t flags = 0;
    uint16_t values[4] = {};
    uint32_t value = 0;
    char text[42] = {};
};

// Entries a race result group holds at most.
constexpr unsigned int kRaceGroupEntries = 11;

struct RACEGROUP {
    // Entries stored, at most 11.
    uint8_t count;
    uint8_t entries[kRaceGroupEntries][8];
};

class SCRaceResult : public Packet {
    PACKETS_WIRE_MESSAGE(SCRaceResult)
    uint8_t value = 0;
    uint8_t bytes[5] = {};
    RACEGROUP groups[5] = {};
};

class SCRaceBet : public Packet {
    PACKETS_WIRE_MESSAGE(SCRaceBet)
    char text[41] = {};
    uint8_t value1 = 0;
    int32_t value2 = 0;
    uint8_t data[20] = {};
};

class SCRGoldChange : public Packet {
    PACKETS_WIRE_MESSAGE(SCRGoldChange)
    char text[42] = {};
    int32_t value1 = 0;
    int32_t value2 = 0;
};

class SCScriptShowWeb : public Packet {
    PACKETS_WIRE_MESSAGE(SCScriptShowWeb)
    SCScriptShowWeb() = default;
    ~SCScriptShowWeb() override;
    SCScriptShowWeb(const SCScriptShowWeb&) = delete;
    SCScriptShowWeb& operator=(const SCScriptShowWeb&) = delete;
    int32_t values[4] = {};
    uint8_t value = 0;
    // Owned; null for an empty text.
    char* text = nullptr;
};

class SCSystemInfo : public Packet {
    PACKETS_WIRE_MESSAGE(SCSystemInfo)
    uint8_t value = 0;
    char text[513] = {};
};

class SCRetBankResult : public Packet {
    PACKETS_WIRE_MESSAGE(SCRetBankResult)
    uint8_t value1 = 0;
    int32_t value2 = 0;
    uint8_t value3 = 0;
};

class SCTableScript : public Packet {
    PACKETS_WIRE_MESSAGE(SCTableScript)
    uint8_t value = 0;
};

class SSWebMsg : public Packet {
    PACKETS_WIRE_MESSAGE(SSWebMsg)
    SSWebMsg() = default;
    ~SSWebMsg() override;
    SSWebMsg(const SSWebMsg&) = delete;
    SSWebMsg& operator=(const SSWebMsg&) = delete;
    char name[42] = {};
    int32_t value = 0;
    // Owned; null for an empty text.
    char* text = nullptr;
};

class SCScriptPot : public Packet {
    PACKETS_WIRE_MESSAGE(SCScriptPot)
    int32_t value = 0;
};

class SCShareRecord : public Packet {
    PACKETS_WIRE_MESSAGE(SCShareRecord)
    int32_t value = 0;
};

}  // namespace Packets
