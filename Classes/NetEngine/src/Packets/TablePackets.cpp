// The five-seat table's round messages.
#include "Packets/TablePackets.h"

#include "Packets/PacketHandlers.h"
#include "Packets/RecordList.h"

#include <cstring>

namespace Packets {

namespace {

// This must equal what reconnectPlayer passes for one player: 4 + 1 + 1 for the single fields,
// leaving 5 for cards. Change both together.
constexpr unsigned int kReconnectRecordBytes = 11;
// Likewise for resultPlayer: the single fields take 23 bytes, leaving 17 for its four byte arrays.
constexpr unsigned int kResultRecordBytes = 40;

template <class W, class P>
void reconnectPlayer(W& w, P& p) {
    w.i32(p.userId).u8(p.decision).bytes(p.cards).u8(p.cardType);
}

template <class W, class P>
void resultPlayer(W& w, P& p) {
    // The unused arrays hold places on the wire; without them the fields behind them would be read
    // from the wrong bytes.
    w.i32(p.userId).u32(p.experience).u32(p.nextLevelExperience).i32(p.gainedExperience).bytes(p.unused1);
    w.i32(p.gold).bytes(p.unused2).u8(p.niuqi).bytes(p.cards).bytes(p.unused3).u8(p.cardType).u8(p.win);
}

}  // namespace

template <class W, class M>
void SCStartGame::wire(W& w, M& m) {
    w.u8(m.value);
}
PACKETS_WIRE_DEFINE(SCStartGame, SCStartGameHandle)

template <class W, class M>
void SCCompareCard::wire(W& w, M& m) {
    w.u8(m.flag).bytes(m.cards);
}
PACKETS_WIRE_DEFINE(SCCompareCard, SCCompareCardHandle)

template <class W, class M>
void SCCallPoint::wire(W& w, M& m) {
    w.i32(m.userId).u8(m.decision);
}
PACKETS_WIRE_DEFINE(SCCallPoint, SCCallPointHandle)

template <class W, class M>
void SCCallPointResult::wire(W& w, M& m) {
    w.i32(m.bankerId).bytes(m.options).i32(m.time);
}
PACKETS_WIRE_DEFINE(SCCallPointResult, SCCallPointResultHandle)

template <class W, class M>
void SCFollow::wire(W& w, M& m) {
    w.i32(m.userId).u8(m.multiple);
}
PACKETS_WIRE_DEFINE(SCFollow, SCFollowHandle)

template <class W, class M>
void SCGroupCard::wire(W& w, M& m) {
    w.i32(m.userId).u8(m.cardType).bytes(m.cards);
}
PACKETS_WIRE_DEFINE(SCGroupCard, SCGroupCardHandle)

template <class W, class M>
void SCShowCards::wire(W& w, M& m) {
    w.i32(m.userId).u8(m.unused).bytes(m.cards);
}
PACKETS_WIRE_DEFINE(SCShowCards, SCShowCardsHandle)

template <class W, class M>
void SCReconnect::wire(W& w, M& m) {
    w.u8(m.state);
    // More than five records cannot be a real table; keep five and pass over the rest.
    keptRecords(w, m.count, m.players, kReconnectRecordBytes, [&](auto& p) { reconnectPlayer(w, p); });
    // These fields follow the records, so they are found only if every record, kept or passed
    // over, advanced the stream by exactly its record size.
    w.i32(m.bankerId).u8(m.seconds);
    // Only state 4 carries options. They are last, so the other states simply end after seconds.
    if (m.state == 4) w.bytes(m.options);
}
PACKETS_WIRE_DEFINE(SCReconnect, SCReconnectHandle)

template <class W, class M>
void SCGameOver::wire(W& w, M& m) {
    auto& r = m.result;
    // Reading starts from zeros, so player slots beyond the received count hold no leftovers.
    // Writing must skip this, as it would erase the data about to go out. It also requires the
    // result to stay plain data: a std::string member would be corrupted by it.
    if constexpr (W::kReading) memset(&r, 0, sizeof r);
    w.i32(r.bankerId).arr(r.values);
    // The count lives in the result struct, so this must come after the memset, which would
    // otherwise reset it.
    keptRecords(w, r.count, r.players, kResultRecordBytes, [&](auto& p) { resultPlayer(w, p); });
}
PACKETS_WIRE_DEFINE(SCGameOver, SCGameOverHandle)

template <class W, class M>
void CSCallPoint::wire(W& w, M& m) {
    w.u8(m.decision);
}
PACKETS_WIRE_DEFINE(CSCallPoint, CSCallPointHandle)

template <class W, class M>
void CSFollow::wire(W& w, M& m) {
    w.u8(m.index);
}
PACKETS_WIRE_DEFINE(CSFollow, CSFollowHandle)

template <class W, class M>
void CSGroupCard::wire(W& w, M& m) {
    w.bytes(m.cards);
}
PACKETS_WIRE_DEFINE(CSGroupCard, CSGroupCardHandle)

}  // namespace Packets
