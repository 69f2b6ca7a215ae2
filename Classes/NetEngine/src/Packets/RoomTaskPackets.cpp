// Room, task, tournament and shop messages, and their records.
#include "Packets/RoomTaskPackets.h"

#include "Packets/PacketHandlers.h"
#include "Packets/RecordList.h"
#include "engine/Log.h"

namespace Packets {

namespace {

// The fewest wire bytes of one record (every text empty, no optional part).
constexpr unsigned int kRoomInfoMinBytes = 31;
// 28 bytes of numbers, 1 for each of three empty texts and 2 for the empty long text; the link is
// optional and not counted. A new field in taskInfo() must raise this by its smallest size. Too
// high a value would refuse good lists.
constexpr unsigned int kTaskInfoMinBytes = 33;
// 21 bytes of numbers, 1 for the empty name and 1 for the fee count, with no fees behind it.
constexpr unsigned int kMatchInfoMinBytes = 23;
// 9 bytes of numbers and two empty texts of 1 byte each.
constexpr unsigned int kShopItemMinBytes = 11;
// A count of 4 bytes and an empty name of 1.
constexpr unsigned int kMatchFeeMinBytes = 5;

// Describes one room for both directions. SCRoomInfo also runs it on rooms it throws away, so that
// they consume exactly the bytes of a kept one.
template <class W, class R>
void roomInfo(W& w, R& r) {
    w.i16(r.roomId).u8(r.value2).u8(r.roomFlagLow).u8(r.m_btRoomFlag).str(r.name).i32(r.rate).i32(r.value6);
    w.i32(r.value7).u8(r.busy).u8(r.value9).i32(r.mingold).i32(r.value11).i16(r.value12).str(r.text13);
}

template <class W, class R>
void taskInfo(W& w, R& t) {
    w.u32(t.taskId).u8(t.tab).str(t.name).longStr(t.description).u8(t.flag).u16(t.icon);
    w.str(t.reward).str(t.vipReward).u32(t.data1).u32(t.data2).u8(t.action);
    // Depends on action, which the line above has just read or written, so the link cannot move
    // ahead of it. For other actions a read leaves the link as it was.
    if (t.action == 4) w.str(t.link);
    w.u8(t.value13).u32(t.value14).u16(t.value15).u32(t.value16);
}

template <class W, class R>
void matchInfo(W& w, R& t) {
    // Caps the count before it is written, so a feeCount beyond the arrays never sends entries
    // that do not exist.
    unsigned int stored = t.feeCount < kMatchFees ? t.feeCount : kMatchFees;
    uint8_t n = W::kReading ? 0 : uint8_t(stored);
    w.i32(t.matchId).u8(t.value2).str(t.name).u32(t.startTime).u8(t.state).i32(t.value6);
    w.i16(t.hot).i16(t.maxEntrants).i16(t.entrants).u8(t.value10).u8(n);
    // When reading, n is whatever the body says: 7 gives a keep of 5 and two fees to drop. When
    // writing, n is already capped and keep equals it.
    unsigned int keep = n < kMatchFees ? n : kMatchFees;
    if constexpr (W::kReading) {
        // Stores the kept number, not the announced one, so that loops over feeCount stay inside
        // the arrays.
        t.feeCount = uint8_t(keep);
        w.surplus(keep, n);
    }
    for (unsigned int i = 0; i < keep; ++i) w.i32(t.feeCounts[i]).str(t.feeNames[i]);
    if constexpr (W::kReading) {
        // Fees beyond the fifth are read and dropped.
        if (n > keep && !w.fits(n - keep, kMatchFeeMinBytes)) return;
        // The dropped fees must be consumed, because in SCTitleMatchList another match may follow
        // and would otherwise start in the middle of them.
        for (unsigned int i = keep; i < n && w.ok(); ++i) {
            int32_t count = 0;
            char name[41];
            w.i32(count).str(name);
        }
    }
}

template <class W, class R>
void shopItem(W& w, R& g) {
    w.u16(g.goodsId).str(g.name).u16(g.icon).u8(g.currency).i32(g.price).str(g.description);
}

}  // namespace

template <class W, class M>
void SCRoomInfo::wire(W& w, M& m) {
    // When writing, a count above the array's size is cut to it; when reading, 0 is a placeholder
    // that the next line overwrites.
    uint8_t n = W::kReading ? 0 : uint8_t(m.count < kRoomCount ? m.count : kRoomCount);
    w.u8(n);
    unsigned int keep = n < kRoomCount ? n : kRoomCount;
    for (unsigned int i = 0; i < keep; ++i) {
        roomInfo(w, m.m_Rooms[i]);
        if constexpr (W::kReading) {
            // Logs only rooms that were read whole, not leftovers from a failed read.
            if (w.ok())
                engine::log("m_Rooms[i].m_btRoomFlag %d ,mingold = %d", m.m_Rooms[i].m_btRoomFlag,
                            m.m_Rooms[i].mingold);
        }
    }
    if constexpr (W::kReading) {
        // Capped to the array, so later loops over count stay within m_Rooms even if the body
        // announced more.
        m.count = uint8_t(keep);
        w.surplus(keep, n);
        // Rooms beyond the twentieth are read and dropped.
        if (n > keep && !w.fits(n - keep, kRoomInfoMinBytes)) return;
        for (unsigned int i = keep; i < n && w.ok(); ++i) {
            // Only gives the surplus room somewhere to land; its contents are discarded.
            ROOMINFO spare = {};
            roomInfo(w, spare);
        }
    }
}
PACKETS_WIRE_DEFINE(SCRoomInfo, SCRoomInfoHandle)

template <class W, class M>
void SCRoomPlayerCount::wire(W& w, M& m) {
    w.u16(m.value1).i32(m.value2);
}
PACKETS_WIRE_DEFINE(SCRoomPlayerCount, SCRoomPlayerCountHandle)

template <class W, class M>
void SCUseItem::wire(W& w, M& m) {
    w.u8(m.value1).i64(m.value2);
}
PACKETS_WIRE_DEFINE(SCUseItem, SCUseItemHandle)

template <class W, class M>
void SCUseItemEffect::wire(W& w, M& m) {
    w.u16(m.value1).i32(m.value2).i32(m.value3);
}
PACKETS_WIRE_DEFINE(SCUseItemEffect, SCUseItemEffectHandle)

template <class W, class M>
void SCUpdateItem::wire(W& w, M& m) {
    // readClientItem reads from the bare stream, so its result must go through check() for w to
    // learn of a failure.
    if constexpr (W::kReading) w.check(readClientItem(w.stream(), m.item));
    else writeClientItem(w, m.item);
}
PACKETS_WIRE_DEFINE(SCUpdateItem, SCUpdateItemHandle)

SCTaskList::~SCTaskList() { delete[] tasks; }

template <class W, class M>
void SCTaskList::wire(W& w, M& m) {
    // The destructor frees tasks with delete[], so the array that ends up there has to come from
    // new[]. The same goes for the lists of shop items and matches below.
    recordList(w, m.count, m.tasks, kTaskInfoMinBytes, [&](auto& t) { taskInfo(w, t); });
}
PACKETS_WIRE_DEFINE(SCTaskList, SCTaskListHandle)

template <class W, class M>
void SCTaskInfo::wire(W& w, M& m) {
    w.u8(m.details).u16(m.taskId).u8(m.flag).u32(m.data1);
    // The short form ends here after 8 bytes. A read then leaves the remaining fields as they
    // were, so they count only when details is not 0.
    if (m.details == 0) return;
    // Close to taskInfo() but not the same on the wire: the description is an ordinary text and
    // the icon takes 4 bytes instead of 2, so the two cannot be merged.
    w.u8(m.tab).str(m.name).str(m.description).u32(m.icon).str(m.reward).str(m.vipReward);
    w.u32(m.data2).u8(m.action);
    if (m.action == 4) w.str(m.link);
}
PACKETS_WIRE_DEFINE(SCTaskInfo, SCTaskInfoHandle)

SCShopItem::~SCShopItem() { delete[] items; }

template <class W, class M>
void SCShopItem::wire(W& w, M& m) {
    // The channel stands once, ahead of the list, and applies to the message as a whole.
    w.u8(m.channel);
    recordList(w, m.count, m.items, kShopItemMinBytes, [&](auto& g) { shopItem(w, g); });
}
PACKETS_WIRE_DEFINE(SCShopItem, SCShopItemHandle)

SCTitleMatchList::~SCTitleMatchList() { delete[] matches; }

template <class W, class M>
void SCTitleMatchList::wire(W& w, M& m) {
    // The minimum is that of a match without fees; records with fees are longer, so the check on
    // the count is only a lower bound.
    recordList(w, m.count, m.matches, kMatchInfoMinBytes, [&](auto& t) { matchInfo(w, t); });
}
PACKETS_WIRE_DEFINE(SCTitleMatchList, SCTitleMatchListHandle)

template <class W, class M>
void SCUpdateMatchInfo::wire(W& w, M& m) {
    // One bare record without a count. It shares matchInfo() with the list above, so a change
    // there alters both messages.
    matchInfo(w, m.info);
}
PACKETS_WIRE_DEFINE(SCUpdateMatchInfo, SCUpdateMatchInfoHandle)

template <class W, class M>
void SCRoomNameChanged::wire(W& w, M& m) {
    w.str(m.name).i32(m.rate).u16(m.roomFlags);
}
PACKETS_WIRE_DEFINE(SCRoomNameChanged, SCRoomNameChangedHandle)

}  // namespace Packets
