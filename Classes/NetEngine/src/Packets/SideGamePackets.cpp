// Box, relief, slot machine, blackjack, star room, flower, task prize and bill messages.
#include "Packets/SideGamePackets.h"

#include "Packets/PacketHandlers.h"
#include "Packets/PrizeList.h"
#include "Packets/RecordList.h"
#include "StringUtil.h"

namespace Packets {

namespace {

// A fixed GBK field whose length byte may claim more than the field.
std::string fieldText(const char* field, unsigned int width, uint8_t length) {
    // The length byte is capped at the field's width, so a claimed 200 on a 32-byte field takes 32
    // bytes and never reads into the next member. The field needs no terminator, and zero bytes
    // inside the counted part go to g2u along with the rest.
    unsigned int n = length < width ? length : width;
    return g2u(std::string(field, n));
}

// The records are the wire's bytes as they are (little-endian, like this host).
template <class W, class M>
void rawRecords(W& w, M& m) {
    // Each record passes as one block of its own memory, so the record struct's layout is the wire
    // format: a new, reordered or padded member changes the message. The size handed to recordList
    // and the size copied by the lambda must stay the same.
    recordList(w, m.count, m.records, sizeof *m.records, [&](auto& r) { w.raw(&r, sizeof r); });
}

}  // namespace

// The stored fields stay in GBK; the conversion runs anew on each call, so a caller that needs the
// text often should keep the result.
std::string FSTRECORD::nameText() const { return fieldText(name, sizeof name, nameLength); }
std::string FSTRECORD::mottoText() const { return fieldText(motto, sizeof motto, mottoLength); }
std::string FLOWERRECORD::nameText() const { return fieldText(name, sizeof name, nameLength); }

// ---- slot machine ----

template <class W, class M>
void SCTigerCall::wire(W& w, M& m) {
    // One template serves both directions, with W as the reader or the writer. The order of this
    // chain is therefore the wire order for both, and a field moved here moves for both at once.
    w.i32(m.result).i32(m.handType).i32(m.goldWon).i32(m.poolWon).i32(m.poolGold);
}
PACKETS_WIRE_DEFINE(SCTigerCall, SCTigerCallHandle)

template <class W, class M>
void CSTigerCall::wire(W& w, M& m) {
    w.i32(m.kind).i32(m.zero).i32(m.bet);
}
PACKETS_WIRE_DEFINE(CSTigerCall, CSTigerCallHandle)

template <class W, class M>
void SCTigerInitCall::wire(W& w, M& m) {
    w.i32(m.maxBet).i32(m.minBet).i32(m.blinkPool).arr(m.payouts).arr(m.betLevels).arr(m.poolShares);
    // No count precedes these lines, so both ends must agree on how many there are. They come last
    // because strings vary in length, which leaves the numbers before them at fixed places.
    for (auto& line : m.rankings) w.str(line);
}
PACKETS_WIRE_DEFINE(SCTigerInitCall, SCTigerInitCallHandle)

template <class W, class M>
void CSTigerInitCall::wire(W& w, M& m) {
    w.i32(m.value);
}
PACKETS_WIRE_DEFINE(CSTigerInitCall, CSTigerInitCallHandle)

// ---- blackjack ----

template <class W, class M>
void CSBlackJackFirstCard::wire(W& w, M& m) {
    w.i32(m.bet);
}
PACKETS_WIRE_DEFINE(CSBlackJackFirstCard, CSBlackJackFirstCardHandle)

template <class W, class M>
void SCBlackJackFirstCard::wire(W& w, M& m) {
    w.bytes(m.cards).u8(m.dealerPoints).u8(m.playerPoints).u8(m.code).i32(m.limit);
}
PACKETS_WIRE_DEFINE(SCBlackJackFirstCard, SCBlackJackFirstCardHandle)

template <class W, class M>
void CSBlackJackNaPai::wire(W&, M&) {}
// The body is empty: the message itself is the whole request, and the answer comes back as
// SCBlackJackNaPai.
PACKETS_WIRE_DEFINE(CSBlackJackNaPai, CSBlackJackNaPaiHandle)

template <class W, class M>
void SCBlackJackNaPai::wire(W& w, M& m) {
    w.u8(m.card).u8(m.points).u8(m.flag);
}
PACKETS_WIRE_DEFINE(SCBlackJackNaPai, SCBlackJackNaPaiHandle)

template <class W, class M>
void CSBlackJackJQNaPai::wire(W&, M&) {}
PACKETS_WIRE_DEFINE(CSBlackJackJQNaPai, CSBlackJackJQNaPaiHandle)

template <class W, class M>
void SCBlackJackJQNaPai::wire(W& w, M& m) {
    w.u8(m.card).u8(m.points).u8(m.flag);
}
PACKETS_WIRE_DEFINE(SCBlackJackJQNaPai, SCBlackJackJQNaPaiHandle)

template <class W, class M>
void SCBlackJackGameOver::wire(W& w, M& m) {
    // The unused byte must still pass through, or blackjack would be taken from the byte before
    // its own.
    w.i32(m.gold).u8(m.result).u8(m.unused).u8(m.blackjack);
}
PACKETS_WIRE_DEFINE(SCBlackJackGameOver, SCBlackJackGameOverHandle)

// ---- treasure box and relief ----

template <class W, class M>
void SCBBox::wire(W& w, M& m) {
    w.u8(m.state).u8(m.played).u8(m.needed);
    // The prize byte exists only in state 1, so the body is 4 bytes then and 3 otherwise. When
    // reading, state has just been filled by the line above, which is why it must come first; in
    // other states prize keeps the value it had.
    if (m.state == 1) w.u8(m.prize);
}
PACKETS_WIRE_DEFINE(SCBBox, SCBBoxHandle)

template <class W, class M>
void SCRelief::wire(W& w, M& m) {
    w.u8(m.kind);
    // The kind byte decides what follows: kind 0 adds 4 bytes, kind 1 a text, and kind 2 adds 4 +
    // 4 + 1 + 1 = 10. For an unlisted kind the body ends after the kind byte. Members outside the
    // chosen case are not touched by a read.
    switch (m.kind) {
    case 0: w.i32(m.value1); break;
    case 1: w.str(m.text); break;
    case 2: w.i32(m.value1).i32(m.value2).u8(m.perDay).u8(m.left); break;
    default: break;
    }
}
PACKETS_WIRE_DEFINE(SCRelief, SCReliefHandle)

// ---- star rooms and flowers ----

template <class W, class M>
void SCFSInfo::wire(W& w, M& m) {
    // Both point totals are 64-bit floating point here, while SCBuyFlower carries its points as
    // 32-bit integers, so the two layouts cannot share code.
    w.i64(m.starId).f64(m.charityPoints).f64(m.starPoints);
}
PACKETS_WIRE_DEFINE(SCFSInfo, SCFSInfoHandle)

SCFSTList::~SCFSTList() { delete[] records; }

template <class W, class M>
void SCFSTList::wire(W& w, M& m) {
    // The destructor frees records with delete[], so the array must come from new[] and belong to
    // this message alone; a shallow copy would free it twice.
    rawRecords(w, m);
}
PACKETS_WIRE_DEFINE(SCFSTList, SCFSTListHandle)

template <class W, class M>
void CSAddFst::wire(W& w, M& m) {
    w.i64(m.starId);
}
PACKETS_WIRE_DEFINE(CSAddFst, CSAddFstHandle)

SCFlowerList::~SCFlowerList() { delete[] records; }

template <class W, class M>
void SCFlowerList::wire(W& w, M& m) {
    // Ownership is as in SCFSTList: the array belongs to the message and goes with it.
    rawRecords(w, m);
}
PACKETS_WIRE_DEFINE(SCFlowerList, SCFlowerListHandle)

template <class W, class M>
void CSBuyFlower::wire(W& w, M& m) {
    // The fields go one by one, so no struct padding gets between the 32-bit id and the 64-bit
    // one: 4 + 8 = 12 bytes.
    w.u32(m.flowerId).i64(m.starId);
}
PACKETS_WIRE_DEFINE(CSBuyFlower, CSBuyFlowerHandle)

template <class W, class M>
void SCBuyFlower::wire(W& w, M& m) {
    // With the text in front, the four numbers have no fixed offset and can only be reached by
    // passing the name first.
    w.str(m.name).i32(m.effect).i32(m.charityPoints).i32(m.starPoints).i32(m.intimacy);
}
PACKETS_WIRE_DEFINE(SCBuyFlower, SCBuyFlowerHandle)

// ---- task prize and bill ----

template <class W, class M>
void SCTaskPrize::wire(W& w, M& m) {
    w.u16(m.taskId);
    // The format expects a text and then an integer, so its conversions must keep matching what
    // prizeList supplies.
    prizeList(w, m.count, m.names, m.counts, " SCTaskPrize::Read = %s  count = %d");
}
PACKETS_WIRE_DEFINE(SCTaskPrize, SCTaskPrizeHandle)

template <class W, class M>
void SCMoneyBill::wire(W& w, M& m) {
    w.i32(m.value);
}
PACKETS_WIRE_DEFINE(SCMoneyBill, SCMoneyBillHandle)

}  // namespace Packets
