// Campaign messages.
#include "Packets/CampaignPackets.h"

#include "Packets/PacketHandlers.h"
#include "engine/Log.h"

namespace Packets {

namespace {

// The count byte a list is written with (a list never holds more than a byte can count).
template <class V>
uint8_t countOf(const V& list) {
    // A list of 300 entries gets a count of 255, and records() then sends exactly its first 255,
    // so the count byte and the records after it stay in agreement.
    return uint8_t(list.size() < 255 ? list.size() : 255);
}

// A figure takes 8 bytes: one packed byte, five single bytes and the 2-byte price. The packed byte
// holds heroId in its low seven bits and owned in its top bit, so 0x85 reads as hero 5, owned, and
// writing those values gives 0x85 again.
template <class W, class R>
void figure(W& w, R& f) {
    if constexpr (W::kReading) {
        uint8_t first = 0;
        w.u8(first);
        f.heroId = first & 0x7F;
        f.owned = first & 0x80;
    } else {
        // The mask keeps the id out of the owned bit. An id above 127 loses its higher bits: 130
        // goes out as 2.
        w.u8(uint8_t((f.heroId & 0x7F) | (f.owned ? 0x80 : 0)));
    }
    w.u8(f.maxStars).u8(f.maxLife).u8(f.stars).u8(f.life).u8(f.skillId).u16(f.price);
}

template <class W, class R>
void monster(W& w, R& r) {
    w.u8(r.monsterId).u8(r.life).u8(r.skillId).u8(r.seat);
}

// Three bytes per line, the record size both SCCardData and SCBalance pass to records().
template <class W, class R>
void cardLine(W& w, R& r) {
    w.u8(r.value).u8(r.seat).u8(r.flag);
}

template <class W, class R>
void skillPrice(W& w, R& r) {
    w.u8(r.skillId).u16(r.price);
}

// n records of recordBytes each into `list` (reading: emptied first, and the count checked
// against the body before the list grows), or the first n of it (writing).
template <class W, class V, class F>
void records(W& w, V& list, unsigned int n, unsigned int recordBytes, F each) {
    if constexpr (W::kReading) {
        // Emptied before the count is checked, so a zero or refused count leaves an empty list and
        // not the records of an earlier read.
        list.clear();
        if (n == 0 || !w.fits(n, recordBytes)) return;
        list.resize(n);
    }
    // The loop stops as soon as the stream state goes bad. The check above trusts recordBytes, so
    // that number must change together with the fields that `each` transfers.
    for (unsigned int i = 0; i < n && w.ok(); ++i) each(w, list[i]);
}

// A count byte, then that many records.
template <class W, class V, class F>
void countedRecords(W& w, V& list, unsigned int recordBytes, F each) {
    // When writing, the count has to be known before the records go out; when reading, the 0 is
    // only a start value that the next line fills from the body.
    uint8_t n = W::kReading ? 0 : countOf(list);
    w.u8(n);
    records(w, list, n, recordBytes, each);
}

template <class W, class R>
void oneByte(W& w, R& b) {
    w.u8(b);
}

}  // namespace

// ---- server messages ----

template <class W, class M>
void SCScreenInfo::wire(W& w, M& m) {
    // Five separately counted lists with the stamina and interval fields between the second and
    // third. The order of these calls is the wire layout for both directions. The number given
    // with each list is the byte size of one record: 8 for a figure, 3 for a skill price (1 + 2),
    // 1 for a plain byte.
    countedRecords(w, m.gates, 1, [](auto& x, auto& r) { oneByte(x, r); });
    countedRecords(w, m.stars, 1, [](auto& x, auto& r) { oneByte(x, r); });
    w.u8(m.stamina).u16(m.interval).u16(m.next);
    countedRecords(w, m.heroes, 8, [](auto& x, auto& r) { figure(x, r); });
    countedRecords(w, m.ownedHeroes, 1, [](auto& x, auto& r) { oneByte(x, r); });
    countedRecords(w, m.prices, 3, [](auto& x, auto& r) { skillPrice(x, r); });
}
PACKETS_WIRE_DEFINE(SCScreenInfo, SCScreenInfoHandle)

template <class W, class M>
void SCMonsterInfo::wire(W& w, M& m) {
    w.u8(m.gate).u16(m.revivePrice);
    // Four single bytes per monster; bossSeat and the win conditions start right after the last
    // one, so a wrong record size would shift them.
    countedRecords(w, m.monsters, 4, [](auto& x, auto& r) { monster(x, r); });
    w.u8(m.bossSeat).bytes(m.winConditions);
}
PACKETS_WIRE_DEFINE(SCMonsterInfo, SCMonsterInfoHandle)

template <class W, class M>
void SCCardData::wire(W& w, M& m) {
    // The count sits between round and ownType and not directly before the lines, so
    // countedRecords() can't be used. The count is kept in n while ownType passes, and records()
    // is called afterwards.
    uint8_t n = W::kReading ? 0 : countOf(m.lines);
    w.u8(m.round).u8(n).u8(m.ownType);
    if constexpr (W::kReading) {
        // Logged on reading only, and only when the three header bytes really arrived.
        if (w.ok()) engine::log("my typedata  = %d", m.ownType);
    }
    records(w, m.lines, n, 3, [](auto& x, auto& r) { cardLine(x, r); });
}
PACKETS_WIRE_DEFINE(SCCardData, SCCardDataHandle)

template <class W, class M>
void SCBalance::wire(W& w, M& m) {
    // Same layout as SCCardData: the count comes second, a single byte follows it, then the 3-byte
    // lines.
    uint8_t n = W::kReading ? 0 : countOf(m.lines);
    w.u8(m.result).u8(n).u8(m.ownDamage);
    records(w, m.lines, n, 3, [](auto& x, auto& r) { cardLine(x, r); });
}
PACKETS_WIRE_DEFINE(SCBalance, SCBalanceHandle)

SCSkillUsed::SCSkillUsed() : cardData(new SCCardData()) {}

SCSkillUsed::~SCSkillUsed() {
    // A plain owned object, never handed to the registry.
    delete cardData;
}

template <class W, class M>
void SCSkillUsed::wire(W& w, M& m) {
    // The flags must pass before the test below, because on reading they decide whether a deal
    // follows. Flags of 0x83 bring card data after these two bytes, while 0x03 ends the message
    // here. A writer has to set the top bit itself, or cardData is not sent.
    w.u8(m.skillId).u8(m.flags);
    // The deal that follows is exactly an SCCardData body.
    if ((m.flags & 0x80) && m.cardData) SCCardData::wire(w, *m.cardData);
}
PACKETS_WIRE_DEFINE(SCSkillUsed, SCSkillUsedHandle)

template <class W, class M>
void SCVit::wire(W& w, M& m) {
    w.u8(m.value);
}
PACKETS_WIRE_DEFINE(SCVit, SCVitHandle)

template <class W, class M>
void SCGetPeople::wire(W& w, M& m) {
    w.u8(m.hero).u8(m.stars).u8(m.life).u16(m.price);
}
PACKETS_WIRE_DEFINE(SCGetPeople, SCGetPeopleHandle)

template <class W, class M>
void SCGoBuy::wire(W& w, M& m) {
    w.u8(m.value);
}
PACKETS_WIRE_DEFINE(SCGoBuy, SCGoBuyHandle)

template <class W, class M>
void SCPayLife::wire(W& w, M& m) {
    w.u8(m.life).u16(m.nextPrice);
}
PACKETS_WIRE_DEFINE(SCPayLife, SCPayLifeHandle)

template <class W, class M>
void SCGoPrize::wire(W& w, M& m) {
    w.arr(m.counts);
}
PACKETS_WIRE_DEFINE(SCGoPrize, SCGoPrizeHandle)

// ---- client messages ----

template <class W, class M>
void CSGetScreen::wire(W& w, M& m) {
    w.u8(m.gate);
    // The body is one byte for gate 0 and two bytes for any other gate. On reading, heroId keeps
    // its earlier value when the gate is 0.
    if (m.gate != 0) w.u8(m.heroId);
}
PACKETS_WIRE_DEFINE(CSGetScreen, CSGetScreenHandle)

template <class W, class M>
void CSCardData::wire(W& w, M& m) {
    w.u8(m.value);
}
PACKETS_WIRE_DEFINE(CSCardData, CSCardDataHandle)

template <class W, class M>
void CSSkillUsed::wire(W& w, M& m) {
    w.u8(m.skillId).u8(m.value);
    // Skill 4 alone carries the seat flags. The other skills end after two bytes, and sender and
    // receiver must agree on this test for the body length to match.
    if (m.skillId == 4) w.bytes(m.seatFlags);
}
PACKETS_WIRE_DEFINE(CSSkillUsed, CSSkillUsedHandle)

template <class W, class M>
void CSGoBuy::wire(W& w, M& m) {
    w.u8(m.value);
}
PACKETS_WIRE_DEFINE(CSGoBuy, CSGoBuyHandle)

template <class W, class M>
void CSExitScreen::wire(W&, M&) {}
PACKETS_WIRE_DEFINE(CSExitScreen, CSExitScreenHandle)

// A request the client only sends; it has no handler class.
template <class W, class M>
void CSGoPrize::wire(W&, M&) {}
// Execute is written by hand on the next line because there is no handler to pass the message to.
PACKETS_WIRE_BODY(CSGoPrize)
int CSGoPrize::Execute(Player*) { return 2; }

}  // namespace Packets
