// Tournament messages.
#include "Packets/MatchPackets.h"

#include "Packets/PacketHandlers.h"

#include <climits>
#include <cstring>

namespace Packets {

int SCMatchInfo::Read(SocketInputStream& stream) {
    BodyReader(stream).u16(roomId).str(name).u8(state).i16(value1).i16(value2).u8(value3).i32(time).i32(rate).u8(
        flags);
    return 1;
}

PACKETS_EXECUTE(SCMatchInfo, SCMatchInfoHandle)

SCMatchPlayerList::~SCMatchPlayerList() { delete[] entries; }

int SCMatchPlayerList::Read(SocketInputStream& stream) {
    BodyReader r(stream);
    uint16_t wireCount = 0;
    r.u16(wireCount).u16(ownRank).u16(value1).u16(value2);
    if (!r.ok()) return 1;
    // Smallest entry: uint16, two empty texts, int32.
    unsigned int fit = r.fitCount(Id::SCMatchPlayerList, wireCount, 8, UINT_MAX);
    // An empty text takes one byte, so the smallest entry is 2 + 1 + 1 + 4 = 8. With 80 bytes left
    // there can be no more than 10 entries, which keeps a huge announced count from causing a huge
    // allocation.
    unsigned int stored = 0;
    newRecords(entries, fit);
    for (; stored < fit; ++stored) {
        // The fields go into locals first and are copied to the entry after all of them have
        // arrived, so a body that breaks off leaves no half-filled entry within count.
        uint16_t rankAndFlag = 0;
        char nickname[sizeof entries->nickname] = {};
        char secondName[sizeof entries->secondName] = {};
        int32_t score = 0;
        r.u16(rankAndFlag).str(nickname).str(secondName).i32(score);
        if (!r.ok()) break;
        MATCHPLAYERORD& e = entries[stored];
        // One word carries two values: the low 13 bits are the rank, up to 8191, and the top 3
        // bits are the flag. 0x2005 gives rank 5 and flag 1.
        e.rank = rankAndFlag & 0x1FFF;
        e.flag = static_cast<uint8_t>(rankAndFlag >> 13);
        memcpy(e.nickname, nickname, sizeof nickname);
        memcpy(e.secondName, secondName, sizeof secondName);
        e.score = score;
    }
    // This can be lower than the number of entries allocated, so loops over entries must go by
    // count.
    count = static_cast<uint16_t>(stored);
    if (stored < wireCount) r.skipRest();
    return 1;
}

PACKETS_EXECUTE(SCMatchPlayerList, SCMatchPlayerListHandle)

SCDiploma::~SCDiploma() { delete[] text; }

int SCDiploma::Read(SocketInputStream& stream) {
    // The text is allocated while reading and belongs to the message, whose destructor frees it
    // with delete[].
    BodyReader(stream).raw(&flag, 1).lstr(text);
    return 1;
}

PACKETS_EXECUTE(SCDiploma, SCDiplomaHandle)

SCMatchResultPointList::~SCMatchResultPointList() { delete[] entries; }

int SCMatchResultPointList::Read(SocketInputStream& stream) {
    BodyReader r(stream);
    int16_t wireCount = 0;
    r.str(title).i16(wireCount);
    if (!r.ok()) return 1;
    // A negative count reads no entries.
    unsigned int fit = r.fitCount(Id::SCMatchResultPointList, wireCount, 53, INT16_MAX);
    unsigned int stored = 0;
    // The array belongs to the message and is released with delete[] in the destructor.
    newRecords(entries, fit);
    for (; stored < fit; ++stored) {
        uint16_t value = 0;
        char name[sizeof entries->name] = {};
        char secondName[sizeof entries->secondName] = {};
        int32_t points = 0;
        uint8_t flag = 0;
        // The two names have fixed widths on the wire, unlike the str texts elsewhere. The entry
        // size of 53 adds up as 2 + 21 + 25 + 4 + 1, one byte more than the given width for each
        // name.
        r.u16(value).pstr(name, 20, sizeof name).pstr(secondName, 24, sizeof secondName).i32(points).u8(flag);
        if (!r.ok()) break;
        MatchResultPoint& e = entries[stored];
        e.value = value;
        memcpy(e.name, name, sizeof name);
        memcpy(e.secondName, secondName, sizeof secondName);
        e.points = points;
        e.flag = flag;
    }
    count = static_cast<int16_t>(stored);
    // The sign is tested before the cast: -1 turned into unsigned would be larger than any stored
    // number and would make an empty list look incomplete.
    if (wireCount > 0 && stored < static_cast<unsigned int>(wireCount)) r.skipRest();
    return 1;
}

PACKETS_EXECUTE(SCMatchResultPointList, SCMatchResultPointListHandle)

int SCMatchRuleInfo::Read(SocketInputStream& stream) {
    BodyReader(stream).u8(value).str(text1).str(text2).i16(number);
    return 1;
}

PACKETS_EXECUTE(SCMatchRuleInfo, SCMatchRuleInfoHandle)

int SCMatchTableInfo::Read(SocketInputStream& stream) {
    BodyReader(stream).i32(rate).u8(value).str(text);
    return 1;
}

PACKETS_EXECUTE(SCMatchTableInfo, SCMatchTableInfoHandle)

int SCMatchPoint::Read(SocketInputStream& stream) {
    BodyReader(stream).str(nickname).i32(score);
    return 1;
}

PACKETS_EXECUTE(SCMatchPoint, SCMatchPointHandle)

SCMatchRoomList::~SCMatchRoomList() { delete[] rooms; }

int SCMatchRoomList::Read(SocketInputStream& stream) {
    BodyReader r(stream);
    int16_t wireCount = 0;
    r.u16(matchId).i16(wireCount);
    if (!r.ok()) return 1;
    // The struct size serves as the wire size. MATCHROOMINFO must therefore keep the exact wire
    // layout without padding; a new or reordered member would change how the rooms are parsed.
    unsigned int fit = r.fitCount(Id::SCMatchRoomList, wireCount, sizeof(MATCHROOMINFO), INT16_MAX);
    newRecords(rooms, fit);
    // Copied as they arrive, 9 bytes each.
    if (fit > 0) r.raw(rooms, fit * sizeof(MATCHROOMINFO));
    // The rooms are read in one block, so it is all or nothing: if the block fails, count is 0
    // even though the array was allocated.
    count = r.ok() ? static_cast<int16_t>(fit) : 0;
    if (wireCount > 0 && fit < static_cast<unsigned int>(wireCount)) r.skipRest();
    return 1;
}

PACKETS_EXECUTE(SCMatchRoomList, SCMatchRoomListHandle)

int SCMatchTypes::Read(SocketInputStream& stream) {
    BodyReader r(stream);
    // No count is sent; the size of the texts array fixes how many strings are expected.
    for (auto& text : texts) r.str(text);
    return 1;
}

PACKETS_EXECUTE(SCMatchTypes, SCMatchTypesHandle)

SCMatchGuildList::~SCMatchGuildList() { delete[] entries; }

int SCMatchGuildList::Read(SocketInputStream& stream) {
    BodyReader r(stream);
    int16_t wireCount = 0;
    r.i16(wireCount);
    if (!r.ok()) return 1;
    // Smallest entry: uint8, empty text, int32, int16, uint8.
    unsigned int fit = r.fitCount(Id::SCMatchGuildList, wireCount, 9, INT16_MAX);
    // The smallest entry adds up to 1 + 1 + 4 + 2 + 1 = 9 bytes, with one byte for an empty name.
    unsigned int stored = 0;
    newRecords(entries, fit);
    for (; stored < fit; ++stored) {
        uint8_t value1 = 0, value3 = 0;
        char name[sizeof entries->name] = {};
        int32_t value2 = 0;
        int16_t value4 = 0;
        // The int16 comes before the last byte but is stored after it.
        r.u8(value1).str(name).i32(value2).i16(value4).u8(value3);
        // Leaving here keeps the entries already completed; the one in progress exists only in the
        // locals and is dropped.
        if (!r.ok()) break;
        MatchGuild& e = entries[stored];
        e.value1 = value1;
        memcpy(e.name, name, sizeof name);
        e.value2 = value2;
        e.value3 = value3;
        e.value4 = value4;
    }
    count = static_cast<int16_t>(stored);
    if (wireCount > 0 && stored < static_cast<unsigned int>(wireCount)) r.skipRest();
    return 1;
}

PACKETS_EXECUTE(SCMatchGuildList, SCMatchGuildListHandle)

SCMatchPrize::~SCMatchPrize() {
    // The list holds plain pointers, so each text has to be freed here.
    for (char* line : lines) delete[] line;
}

int SCMatchPrize::Read(SocketInputStream& stream) {
    BodyReader r(stream);
    r.u16(matchId).u8(count);
    // Fewer lines than the count says run past the body's end: the body is refused.
    for (unsigned int i = 0; i < count && r.ok(); ++i) {
        uint8_t length = 0;
        r.u8(length);
        // A zero length takes up one of the announced lines but stores nothing. After a failed
        // read, the loop condition ends the loop.
        if (!r.ok() || length == 0) continue;
        char* line = nullptr;
        r.newText(length, line);
        // Lines without text are not stored, so lengths of 5, 0 and 4 leave count at 3 but at most
        // two entries in lines. Loops over the texts must use lines.size(), not count.
        if (line) lines.push_back(line);
    }
    return 1;
}

PACKETS_EXECUTE(SCMatchPrize, SCMatchPrizeHandle)

}  // namespace Packets
