#pragma once
// Records that several messages carry, and their wire forms.
#include <cstdint>

class SocketInputStream;

namespace Packets {

// The user record, kept whole by the player objects (404 bytes in memory). Its wire order
// differs from its field order: see clientUserWire (BodyWire.h).
struct CLIENTUSER {
    int32_t userId;
    char account[41];
    char nickname[41];
    // Bit 0 female, bits 3-6 VIP level, bit 7 cleared by the login window.
    uint8_t flags;
    int32_t gold;
    int32_t diamonds;
    // level ... thirdCurrency travel as one 32-byte block, in this order.
    uint32_t level;
    uint32_t experience;
    uint32_t nextLevelExperience;
    int32_t wins;
    int32_t losses;
    int32_t thirdGameCount;
    int32_t fourthGameCount;
    int32_t thirdCurrency;
    int32_t unknown1;
    char region[129];
    // 1 to 5 at a table, 0 when not seated.
    uint8_t seat;
    char guildName[65];
    char guildPosition[65];
    uint16_t unknown2;
    int32_t charm;
    int8_t unknown3;
};
static_assert(sizeof(CLIENTUSER) == 404, "CLIENTUSER is copied as one 404-byte block");

// Reads a CLIENTUSER in its wire form (clientUserWire). False when the body ran short.
bool readClientUser(SocketInputStream& stream, CLIENTUSER& user);

#pragma pack(push, 1)
// One item of the bag, packed (81 bytes) so that it is copied as one block; 65 bytes on the wire.
struct CLIENTITEM {
    uint8_t place;
    int64_t itemId;
    char name[33];
    uint8_t kind;
    uint8_t unknown1;
    uint8_t unknown2;
    uint16_t iconId;
    uint16_t countShown;
    int32_t unknown3[6];
    // Number held; on a time-limited item 0 until opened, then the expiry (seconds since the epoch).
    int32_t count;
    // Total uses; negative on a time-limited item: minus its validity in seconds.
    int32_t uses;
};
#pragma pack(pop)
static_assert(sizeof(CLIENTITEM) == 81, "CLIENTITEM is packed");

// Bytes of a CLIENTITEM on the wire.
constexpr unsigned int kClientItemWireBytes = 65;
// Reads one CLIENTITEM in wire form (65 bytes; the name as a 16-byte fixed field). False when
// the body ran short.
bool readClientItem(SocketInputStream& stream, CLIENTITEM& item);

// A per-player value the client stores whole without looking inside.
struct FEATURE {
    uint8_t bytes[8];
};

#pragma pack(push, 1)
// One ranking entry of a tournament.
struct MATCHPLAYERORD {
    // The low 13 bits of the wire's uint16.
    uint16_t rank;
    char nickname[41];
    char secondName[49];
    int32_t score;
    // The 3 bits that arrive above the rank.
    uint8_t flag;
};

// One scheduled start of a tournament, exactly as on the wire (9 bytes).
struct MATCHROOMINFO {
    int16_t roomId;
    // 1 sign-up, 2 running, 3 ended, anything else preparing.
    uint8_t state;
    uint32_t startTime;
    int16_t entrants;
};
#pragma pack(pop)
static_assert(sizeof(MATCHROOMINFO) == 9, "MATCHROOMINFO is copied from the wire");

}  // namespace Packets
