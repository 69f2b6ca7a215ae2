// Room, table and player-update messages, and the client's room, table and tournament requests.
#include "Packets/RoomPackets.h"

#include "Packets/BodyWire.h"
#include "Packets/PacketHandlers.h"
#include "engine/Log.h"

namespace Packets {

// ---- server messages ----

int SCEnterRoom::Read(SocketInputStream& stream) {
    // The body is a result, a room index and, for result 0 only, a length, the table data and the
    // flags. Each path returns 1, a broken body included, so the return value says nothing about
    // success. tableDataLength is set last, and only when everything arrived.
    WireIn w(stream, Id::SCEnterRoom);
    w.u8(result).i16(roomIndex);
    // Any other result ends the message here, and the later fields keep the values they had.
    if (!w.ok() || result != 0) return 1;
    uint16_t n = 0;
    w.u16(n);
    // A length of 0 means neither table data nor flags follow.
    if (!w.ok() || n == 0) return 1;
    // n counts the table data and the two flag bytes after it.
    if (n < 2) {
        engine::log("SCEnterRoom: table-data length %u too short, ignored", n);
        w.skip(w.remaining());
        return 1;
    }
    // n is at least 2 here. Without the test above, a length of 1 would wrap to 4294967295. A
    // length of 102 gives 100 bytes of table data and then the flags.
    unsigned int dataLen = n - 2u;
    // The wire length may exceed the array, so only what fits is stored and the rest is skipped
    // below.
    unsigned int keep = dataLen <= sizeof tableData ? dataLen : sizeof tableData;
    w.raw(tableData, keep);
    if (w.ok() && keep < dataLen) {
        engine::log("SCEnterRoom: %u bytes of table data, %u kept", dataLen, keep);
        // Refuses the body when the rest is not there: the flags are never taken from table data.
        w.skip(dataLen - keep);
    }
    w.u16(roomFlags);
    // On a body cut short tableData may be partly filled, but the length is not updated to cover
    // it.
    if (w.ok()) tableDataLength = static_cast<uint16_t>(keep);
    return 1;
}

PACKETS_EXECUTE(SCEnterRoom, SCEnterRoomHandle)

int SCEnterTable::Read(SocketInputStream& stream) {
    BodyReader r(stream);
    r.i16(tableIndex);
    // The user record follows the index in the same stream, so it is read only when the index came
    // whole; otherwise it would start at the wrong byte.
    if (r.ok()) readClientUser(stream, user);
    return 1;
}

PACKETS_EXECUTE(SCEnterTable, SCEnterTableHandle)

int SCLeaveTable::Read(SocketInputStream& stream) {
    // The unnamed reader lives until the end of the statement, which covers the whole chain. If a
    // field fails, those after it keep their earlier values. The other one-line Read methods below
    // rely on the same.
    BodyReader(stream).u16(value1).u16(value2).i32(userId);
    return 1;
}

PACKETS_EXECUTE(SCLeaveTable, SCLeaveTableHandle)

int SCChangeTable::Read(SocketInputStream& stream) {
    BodyReader(stream).i16(tableIndex).u8(seat);
    return 1;
}

PACKETS_EXECUTE(SCChangeTable, SCChangeTableHandle)

int SCChangeNewTable::Read(SocketInputStream& stream) {
    // Unlike SCChangeTable, this form opens with the user id, so the two bodies cannot share a
    // reader.
    BodyReader(stream).i32(userId).i16(tableIndex).u8(seat);
    return 1;
}

PACKETS_EXECUTE(SCChangeNewTable, SCChangeNewTableHandle)

int SCAutoOutCard::Read(SocketInputStream& stream) {
    BodyReader(stream).u8(state);
    return 1;
}

PACKETS_EXECUTE(SCAutoOutCard, SCAutoOutCardHandle)

int SCGoldChanged::Read(SocketInputStream& stream) {
    // The nickname's length varies, so the fields behind it have no fixed offset and are reached
    // only by reading in this order.
    BodyReader(stream).str(nickname).i32(value).u8(currency).i32(change).u8(reason);
    return 1;
}

PACKETS_EXECUTE(SCGoldChanged, SCGoldChangedHandle)

int SCGoldName::Read(SocketInputStream& stream) {
    BodyReader r(stream);
    // No count comes from the wire: the body must hold one text for each element of names. After a
    // failure the remaining names stay as they were.
    for (auto& name : names) r.str(name);
    return 1;
}

PACKETS_EXECUTE(SCGoldName, SCGoldNameHandle)

int SCLevelUp::Read(SocketInputStream& stream) {
    BodyReader(stream).i32(userId).u32(level).u32(experience).u32(nextLevelExperience);
    return 1;
}

PACKETS_EXECUTE(SCLevelUp, SCLevelUpHandle)

int SCCharmChanged::Read(SocketInputStream& stream) {
    BodyReader(stream).i32(userId).i16(change).i32(charm);
    return 1;
}

PACKETS_EXECUTE(SCCharmChanged, SCCharmChangedHandle)

int SCCreditChanged::Read(SocketInputStream& stream) {
    BodyReader(stream).i32(userId).i32(value1).i32(value2);
    return 1;
}

PACKETS_EXECUTE(SCCreditChanged, SCCreditChangedHandle)

int SCFeatureChanged::Read(SocketInputStream& stream) {
    // The bytes are taken over as they come, and the array's size is the field's size on the wire,
    // so resizing the array changes the protocol.
    BodyReader(stream).i32(userId).raw(feature.bytes, sizeof feature.bytes);
    return 1;
}

PACKETS_EXECUTE(SCFeatureChanged, SCFeatureChangedHandle)

int SCLove::Read(SocketInputStream& stream) {
    BodyReader r(stream);
    r.i32(userId).u16(value);
    // The size of values sets how many numbers are read. The reference is needed, or the numbers
    // would land in a copy.
    for (uint32_t& v : values) r.u32(v);
    return 1;
}

PACKETS_EXECUTE(SCLove, SCLoveHandle)

int SCGuildNameChanged::Read(SocketInputStream& stream) {
    BodyReader(stream).str(nickname).str(guildName).str(guildPosition);
    return 1;
}

PACKETS_EXECUTE(SCGuildNameChanged, SCGuildNameChangedHandle)

// ---- client messages ----

int CSEnterRoom::Write(SocketOutputStream& stream) const {
    stream.WriteWord(roomIndex);
    return 1;
}
// Has to equal the number of bytes Write() puts out, here one word. A field added to one must be
// added to the other, here and in the pairs below.
unsigned int CSEnterRoom::GetPacketSize() const { return 2; }
PACKETS_EXECUTE(CSEnterRoom, CSEnterRoomHandle)

int CSDoFastPlay::Write(SocketOutputStream& stream) const {
    stream.WriteByte(gameKind);
    return 1;
}
unsigned int CSDoFastPlay::GetPacketSize() const { return 1; }
PACKETS_EXECUTE(CSDoFastPlay, CSDoFastPlayHandle)

int CSQueue::Write(SocketOutputStream&) const { return 1; }
// There is no body: the message itself is the request.
unsigned int CSQueue::GetPacketSize() const { return 0; }
PACKETS_EXECUTE(CSQueue, CSQueueHandle)

int CSEnterTable::Write(SocketOutputStream& stream) const {
    stream.WriteSmallInt(tableIndex);
    stream.WriteByte(seat);
    return 1;
}
// Two bytes of table index and one of seat.
unsigned int CSEnterTable::GetPacketSize() const { return 3; }
PACKETS_EXECUTE(CSEnterTable, CSEnterTableHandle)

int CSLeaveTable::Write(SocketOutputStream&) const { return 1; }
unsigned int CSLeaveTable::GetPacketSize() const { return 0; }
PACKETS_EXECUTE(CSLeaveTable, CSLeaveTableHandle)

int CSChangeNewTable::Write(SocketOutputStream& stream) const {
    stream.WriteSmallInt(tableIndex);
    return 1;
}
unsigned int CSChangeNewTable::GetPacketSize() const { return 2; }
PACKETS_EXECUTE(CSChangeNewTable, CSChangeNewTableHandle)

int CSPlayerStart::Write(SocketOutputStream&) const { return 1; }
unsigned int CSPlayerStart::GetPacketSize() const { return 0; }
PACKETS_EXECUTE(CSPlayerStart, CSPlayerStartHandle)

int CSReturnTable::Write(SocketOutputStream&) const { return 1; }
unsigned int CSReturnTable::GetPacketSize() const { return 0; }
PACKETS_EXECUTE(CSReturnTable, CSReturnTableHandle)

int CSAutoOutCard::Write(SocketOutputStream& stream) const {
    stream.WriteByte(state);
    return 1;
}
unsigned int CSAutoOutCard::GetPacketSize() const { return 1; }
PACKETS_EXECUTE(CSAutoOutCard, CSAutoOutCardHandle)

int CSVoiceEmotion::Write(SocketOutputStream& stream) const {
    stream.WriteWord(emotion);
    // text must stay an array member, since sizeof on a pointer would cut the text to the
    // pointer's size.
    writeStrField(stream, text, sizeof text);
    return 1;
}
// Two bytes for emotion plus the text, measured with the same limit that Write() uses, so both
// stop at the same character.
unsigned int CSVoiceEmotion::GetPacketSize() const { return 2 + strFieldSize(text, sizeof text); }
PACKETS_EXECUTE(CSVoiceEmotion, CSVoiceEmotionHandle)

int CSInputData::Write(SocketOutputStream& stream) const {
    writeStrField(stream, text, sizeof text);
    return 1;
}
unsigned int CSInputData::GetPacketSize() const { return strFieldSize(text, sizeof text); }
PACKETS_EXECUTE(CSInputData, CSInputDataHandle)

int CSEnterforMatch::Write(SocketOutputStream& stream) const {
    stream.WriteByte(mode);
    stream.WriteWord(matchId);
    // Only the low two bits of mode decide: modes 2 and 6 send the room id, mode 3 does not.
    if ((mode & 3) == 2) stream.WriteWord(roomId);
    return 1;
}
// Repeats the test from Write(), and the two must change together: 1 + 2 + 2 bytes with the room
// id, 1 + 2 without.
unsigned int CSEnterforMatch::GetPacketSize() const { return (mode & 3) == 2 ? 5 : 3; }
PACKETS_EXECUTE(CSEnterforMatch, CSEnterforMatchHandle)

int CSMatchRoomList::Write(SocketOutputStream& stream) const {
    stream.WriteWord(matchId);
    return 1;
}
unsigned int CSMatchRoomList::GetPacketSize() const { return 2; }
PACKETS_EXECUTE(CSMatchRoomList, CSMatchRoomListHandle)

int CSMatchPrize::Write(SocketOutputStream& stream) const {
    stream.WriteWord(matchId);
    return 1;
}
// The body has the same shape as that of CSMatchRoomList, so its bytes alone do not tell the two
// requests apart.
unsigned int CSMatchPrize::GetPacketSize() const { return 2; }
PACKETS_EXECUTE(CSMatchPrize, CSMatchPrizeHandle)

int CSRelive::Write(SocketOutputStream& stream) const {
    stream.WriteByte(choice);
    return 1;
}
unsigned int CSRelive::GetPacketSize() const { return 1; }
PACKETS_EXECUTE(CSRelive, CSReliveHandle)

}  // namespace Packets
