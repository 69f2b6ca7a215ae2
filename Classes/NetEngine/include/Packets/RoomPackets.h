#pragma once
// Rooms, tables and player updates from the server, and the client's room, table and
// tournament requests.
#include "Packets/PacketDecl.h"
#include "Packets/PacketRecords.h"

#include <cstdint>

namespace Packets {

// ---- server messages ----

class SCEnterRoom : public Packet {
    PACKETS_SERVER_MESSAGE(SCEnterRoom)
    // 0 entered, 2 full, 3 too little gold, 50 above the room's limit, 100 too little for any room.
    uint8_t result = 0;
    // -1: back in the hall.
    int16_t roomIndex = 0;
    // Bit 2 hides the other players' nicknames.
    uint16_t roomFlags = 0;
    // Bytes of table data stored: one byte per table.
    uint16_t tableDataLength = 0;
    uint8_t tableData[502] = {};
};

class SCEnterTable : public Packet {
    PACKETS_SERVER_MESSAGE(SCEnterTable)
    int16_t tableIndex = 0;
    CLIENTUSER user = {};
};

class SCLeaveTable : public Packet {
    PACKETS_SERVER_MESSAGE(SCLeaveTable)
    uint16_t value1 = 0;
    uint16_t value2 = 0;
    int32_t userId = 0;
};

class SCChangeTable : public Packet {
    PACKETS_SERVER_MESSAGE(SCChangeTable)
    int16_t tableIndex = 0;
    uint8_t seat = 0;
};

class SCChangeNewTable : public Packet {
    PACKETS_SERVER_MESSAGE(SCChangeNewTable)
    int32_t userId = 0;
    int16_t tableIndex = 0;
    uint8_t seat = 0;
};

class SCAutoOutCard : public Packet {
    PACKETS_SERVER_MESSAGE(SCAutoOutCard)
    // 1 shows the auto-play overlay, 0 hides it.
    uint8_t state = 0;
};

class SCGoldChanged : public Packet {
    PACKETS_SERVER_MESSAGE(SCGoldChanged)
    char nickname[42] = {};
    int32_t value = 0;
    // 0 gold, 1 diamonds, 5 the third currency.
    uint8_t currency = 0;
    int32_t change = 0;
    uint8_t reason = 0;
};

class SCGoldName : public Packet {
    PACKETS_SERVER_MESSAGE(SCGoldName)
    // Gold, diamonds, the third currency and the fourth value of the player card.
    char names[4][16] = {};
};

class SCLevelUp : public Packet {
    PACKETS_SERVER_MESSAGE(SCLevelUp)
    int32_t userId = 0;
    uint32_t level = 0;
    uint32_t experience = 0;
    uint32_t nextLevelExperience = 0;
};

class SCCharmChanged : public Packet {
    PACKETS_SERVER_MESSAGE(SCCharmChanged)
    int32_t userId = 0;
    int16_t change = 0;
    int32_t charm = 0;
};

class SCCreditChanged : public Packet {
    PACKETS_SERVER_MESSAGE(SCCreditChanged)
    int32_t userId = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
};

class SCFeatureChanged : public Packet {
    PACKETS_SERVER_MESSAGE(SCFeatureChanged)
    int32_t userId = 0;
    FEATURE feature = {};
};

class SCLove : public Packet {
    PACKETS_SERVER_MESSAGE(SCLove)
    int32_t userId = 0;
    uint16_t value = 0;
    // The fourth is shown under the fourth currency name; the third is not used.
    uint32_t values[4] = {};
};

class SCGuildNameChanged : public Packet {
    PACKETS_SERVER_MESSAGE(SCGuildNameChanged)
    char nickname[41] = {};
    char guildName[65] = {};
    char guildPosition[68] = {};
};

// ---- client messages ----

class CSEnterRoom : public Packet {
    PACKETS_CLIENT_MESSAGE(CSEnterRoom)
    // Index into the room list; 0xFFFF leaves the room for the hall.
    uint16_t roomIndex = 0;
};

class CSDoFastPlay : public Packet {
    PACKETS_CLIENT_MESSAGE(CSDoFastPlay)
    uint8_t gameKind = 0;
};

class CSQueue : public Packet {
    PACKETS_CLIENT_MESSAGE(CSQueue)
};

class CSEnterTable : public Packet {
    PACKETS_CLIENT_MESSAGE(CSEnterTable)
    // The table's number minus 1.
    int16_t tableIndex = 0;
    uint8_t seat = 0;
};

class CSLeaveTable : public Packet {
    PACKETS_CLIENT_MESSAGE(CSLeaveTable)
};

class CSChangeNewTable : public Packet {
    PACKETS_CLIENT_MESSAGE(CSChangeNewTable)
    int16_t tableIndex = 0;
};

class CSPlayerStart : public Packet {
    PACKETS_CLIENT_MESSAGE(CSPlayerStart)
};

class CSReturnTable : public Packet {
    PACKETS_CLIENT_MESSAGE(CSReturnTable)
};

class CSAutoOutCard : public Packet {
    PACKETS_CLIENT_MESSAGE(CSAutoOutCard)
    // 1 auto-play on, 0 off.
    uint8_t state = 0;
};

class CSVoiceEmotion : public Packet {
    PACKETS_CLIENT_MESSAGE(CSVoiceEmotion)
    // Emotion class in the low byte, the emotion's number in the high byte.
    uint16_t emotion = 0;
    char text[44] = {};
};

class CSInputData : public Packet {
    PACKETS_CLIENT_MESSAGE(CSInputData)
    // GBK.
    char text[256] = {};
};

class CSEnterforMatch : public Packet {
    PACKETS_CLIENT_MESSAGE(CSEnterforMatch)
    // The room id is sent only when mode & 3 is 2.
    uint8_t mode = 0;
    uint16_t matchId = 0;
    uint16_t roomId = 0;
};

class CSMatchRoomList : public Packet {
    PACKETS_CLIENT_MESSAGE(CSMatchRoomList)
    uint16_t matchId = 0;
};

class CSMatchPrize : public Packet {
    PACKETS_CLIENT_MESSAGE(CSMatchPrize)
    uint16_t matchId = 0;
};

class CSRelive : public Packet {
    PACKETS_CLIENT_MESSAGE(CSRelive)
    uint8_t choice = 0;
};

}  // namespace Packets
