// The hundred-player table's messages.
#include "Packets/Table100Packets.h"

#include "Packets/PacketHandlers.h"

namespace Packets {

template <class W, class M>
void SCDeal::wire(W& w, M& m) {
    w.u8(m.seconds).bytes(m.cards).u8(m.orderCard);
}
PACKETS_WIRE_DEFINE(SCDeal, SCDealHandle)

template <class W, class M>
void SCStartGame100::wire(W& w, M& m) {
    w.u8(m.seconds).i32(m.value1).u8(m.value2);
}
PACKETS_WIRE_DEFINE(SCStartGame100, SCStartGameHandle100)

template <class W, class M>
void SCGameOver100::wire(W& w, M& m) {
    w.u8(m.seconds).u8(m.isBanker).i32(m.bankerResult).i32(m.result).i32(m.value).i32(m.goldChange);
    // Unlike the signed results and goldChange, which may be negative, experience is unsigned.
    w.u32(m.experience);
}
PACKETS_WIRE_DEFINE(SCGameOver100, SCGameOverHandle100)

template <class W, class M>
void SCBet::wire(W& w, M& m) {
    w.u8(m.value).u8(m.chip);
}
PACKETS_WIRE_DEFINE(SCBet, SCBetHandle)

template <class W, class M>
void SCRobBanker::wire(W& w, M& m) {
    w.u8(m.value).str(m.name);
    // The top bit is masked off before choosing the layout, so 0x82 carries the same fields as 2,
    // and 0x84 the same as 4. m.value itself keeps the bit for the handler.
    unsigned int code = m.value & 0x7F;
    if (code == 2 || code == 4) w.i32(m.userId).i32(m.gold);
    // Code 4 extends the layout of code 2: userId and gold come first, then these fields. For
    // codes other than 2 and 4 the message ends after the name.
    if (code == 4) w.i32(m.deals).i32(m.value2).i32(m.lastResult).i32(m.totalResult).bytes(m.extra);
}
PACKETS_WIRE_DEFINE(SCRobBanker, SCRobBankerHandle)

template <class W, class M>
void SCState::wire(W& w, M& m) {
    w.u8(m.value);
}
PACKETS_WIRE_DEFINE(SCState, SCStateHandle)

template <class W, class M>
void SCGameInfo::wire(W& w, M& m) {
    w.i32(m.maxBet).i32(m.bankerGold).u8(m.value1).arr(m.chips).arr(m.history).u8(m.state).i32(m.value2);
    w.u8(m.m_btTime);
    // The tail grows with the state: bets in 1 and 2, cards after them in 2 alone, nothing in
    // other states. A read leaves the members of an absent part as they were.
    if (m.state == 1 || m.state == 2) w.arr(m.myBets).arr(m.allBets);
    if (m.state == 2) w.bytes(m.cards);
}
PACKETS_WIRE_DEFINE(SCGameInfo, SCGameInfoHandle)

template <class W, class M>
void SCBankerList::wire(W& w, M& m) {
    // Each entry: i32, a name of at least its length byte, i32.
    constexpr unsigned int kEntryMinBytes = 9;
    // The three vectors are parallel, and the shortest sets the count, so index i is valid in
    // each: 5 ids, 4 names and 5 golds send 4 entries.
    size_t whole = m.userIds.size();
    if (m.names.size() < whole) whole = m.names.size();
    if (m.golds.size() < whole) whole = m.golds.size();
    // The count travels as a signed 16-bit number, so it is capped at 32767; a larger one would
    // turn negative and be read as an empty list. When reading, it starts at 0 and is filled by
    // the next line.
    int16_t c = W::kReading ? 0 : int16_t(whole > 32767 ? 32767 : whole);
    w.i16(c);
    if constexpr (W::kReading) {
        // Clearing comes before the count is tested, so an empty or refused list leaves no entries
        // from an earlier read.
        m.userIds.clear();
        m.names.clear();
        m.golds.clear();
        // 0 or negative: no entry follows.
        if (c <= 0 || !w.fits(c, kEntryMinBytes)) return;
        for (int i = 0; i < c && w.ok(); ++i) {
            int32_t userId = 0;
            int32_t gold = 0;
            // Room for 40 bytes and a terminator; it is zeroed anew for each entry so no earlier
            // name shows through.
            char name[41] = {};
            w.i32(userId).str(name).i32(gold);
            // The test stands before the three pushes, so an entry cut short is dropped whole and
            // the vectors keep equal lengths.
            if (!w.ok()) break;
            m.userIds.push_back(userId);
            m.names.emplace_back(name);
            m.golds.push_back(gold);
        }
    } else {
        for (int i = 0; i < c; ++i) {
            const std::string& name = m.names[size_t(i)];
            // The size includes the terminator: a two-character name passes 3.
            w.i32(m.userIds[size_t(i)]).str(name.c_str(), unsigned(name.size() + 1)).i32(m.golds[size_t(i)]);
        }
    }
}
PACKETS_WIRE_DEFINE(SCBankerList, SCBankerListHandle)

template <class W, class M>
void SCIdle::wire(W& w, M& m) {
    w.u8(m.seconds);
}
PACKETS_WIRE_DEFINE(SCIdle, SCIdleHandle)

template <class W, class M>
void SCRobBankerGold::wire(W& w, M& m) {
    w.str(m.name).i32(m.gold);
}
PACKETS_WIRE_DEFINE(SCRobBankerGold, SCRobBankerGoldHandle)

template <class W, class M>
void CSBet::wire(W& w, M& m) {
    w.u8(m.area).u8(m.chip);
}
PACKETS_WIRE_DEFINE(CSBet, CSBetHandle)

template <class W, class M>
void CSRobBanker::wire(W& w, M& m) {
    w.u8(m.apply);
}
PACKETS_WIRE_DEFINE(CSRobBanker, CSRobBankerHandle)

}  // namespace Packets
