// Room and table player messages.
#include "Packets/PlayerPackets.h"

#include "Packets/PacketHandlers.h"

#include <new>

namespace Packets {

// Lays out the bodies of the room and table player messages, with one wire() template per message
// for both directions. W is the reading or the writing side, and the order of the calls is the
// byte order of the body, so swapping two of them changes the protocol for both. Where the
// directions differ, W::kReading picks the branch at compile time. SCPlayerList alone owns raw
// arrays here, and it drops them through release() before it reads again.
template <class W, class M>
void SCUserOffline::wire(W& w, M& m) {
    w.str(m.name).u8(m.value);
}
PACKETS_WIRE_DEFINE(SCUserOffline, SCUserOfflineHandle)

template <class W, class M>
void SCPlayerStart::wire(W& w, M& m) {
    w.u8(m.mask);
}
PACKETS_WIRE_DEFINE(SCPlayerStart, SCPlayerStartHandle)

template <class W, class M>
void SCSay::wire(W& w, M& m) {
    w.str(m.sender).u8(m.kind).str(m.target).str(m.text);
}
PACKETS_WIRE_DEFINE(SCSay, SCSayHandle)

template <class W, class M>
void SCQueue::wire(W& w, M& m) {
    w.u8(m.state);
}
PACKETS_WIRE_DEFINE(SCQueue, SCQueueHandle)

template <class W, class M>
void SCQueueLen::wire(W& w, M& m) {
    w.i32(m.length);
}
PACKETS_WIRE_DEFINE(SCQueueLen, SCQueueLenHandle)

template <class W, class M>
void SCTurn::wire(W& w, M& m) {
    w.i32(m.userId).u8(m.value);
}
PACKETS_WIRE_DEFINE(SCTurn, SCTurnHandle)

template <class W, class M>
void SCTableState::wire(W& w, M& m) {
    w.i32(m.tableIndex).u16(m.state);
}
PACKETS_WIRE_DEFINE(SCTableState, SCTableStateHandle)

template <class W, class M>
void SCVoiceEmotion::wire(W& w, M& m) {
    w.u16(m.emotion).i32(m.userId).str(m.text);
}
PACKETS_WIRE_DEFINE(SCVoiceEmotion, SCVoiceEmotionHandle)

template <class W, class M>
void SCReturnTable::wire(W& w, M& m) {
    w.i32(m.userId);
}
PACKETS_WIRE_DEFINE(SCReturnTable, SCReturnTableHandle)

template <class W, class M>
void SCRetUserInfo::wire(W& w, M& m) {
    if constexpr (W::kReading) {
        // The user id opens the record: peek it, and read the whole record when it is not 0.
        int32_t id = 0;
        // Both cases end in the same plain read: an id of 0 is the whole body, and a body too
        // short to peek fails there in the usual way. user and extra keep what they held.
        if (!w.peekI32(id) || id == 0) {
            w.i32(m.userId);
            return;
        }
        // readClientUser works on the bare stream, so its result has to be handed to w, or w would
        // read on after a broken record.
        w.check(readClientUser(w.stream(), m.user));
        m.userId = m.user.userId;
        w.bytes(m.extra);
    } else {
        if (m.userId == 0) {
            w.i32(0);
            return;
        }
        // The reader takes userId from inside the record, so the record must carry m.userId. The
        // change is made in a copy, which leaves the message as it is.
        CLIENTUSER user = m.user;
        user.userId = m.userId;
        writeClientUser(w, user);
        w.bytes(m.extra);
    }
}
PACKETS_WIRE_DEFINE(SCRetUserInfo, SCRetUserInfoHandle)

template <class W, class M>
void SCRankInfo::wire(W& w, M& m) {
    w.i32(m.userId).u16(m.rank).str(m.rankText).str(m.title);
}
PACKETS_WIRE_DEFINE(SCRankInfo, SCRankInfoHandle)

template <class W, class M>
void SCWinExp::wire(W& w, M& m) {
    w.i32(m.experience);
}
PACKETS_WIRE_DEFINE(SCWinExp, SCWinExpHandle)

template <class W, class M>
void SCQueryInput::wire(W& w, M& m) {
    w.u8(m.value1).u8(m.value2).str(m.text);
}
PACKETS_WIRE_DEFINE(SCQueryInput, SCQueryInputHandle)

SCPlayerList::~SCPlayerList() { release(); }

// Leaves a valid empty list and may be called again, since delete[] on nullptr does nothing.
void SCPlayerList::release() {
    delete[] names;
    delete[] flags;
    names = nullptr;
    flags = nullptr;
    count = 0;
}

// The sign of the count picks the form: 3 means three names each followed by a flag byte, -3 means
// three names and no flags.
template <class W, class M>
void SCPlayerList::wire(W& w, M& m) {
    // An object without its arrays writes an empty list.
    bool whole = m.names && (m.count < 0 || m.flags);
    int16_t c = W::kReading ? 0 : (whole ? m.count : 0);
    w.i16(c);
    // Takes the magnitude in unsigned arithmetic: -32768 gives 32768, which int16_t could not
    // hold.
    unsigned int n = c < 0 ? 0u - unsigned(c) : unsigned(c);
    if constexpr (W::kReading) {
        // Must come before the early returns below, so that they leave an empty list and not the
        // names of an earlier read.
        m.release();
        // Each entry is at least its length byte, and its flag byte in the positive form.
        if (n == 0 || !w.fits(n, c > 0 ? 2 : 1)) return;
        // A failed allocation gives nullptr instead of throwing and is turned into a refused body
        // below. The parentheses zero the entries, so those a broken body never reaches are empty.
        m.names = new (std::nothrow) PLAYERNAME[n]();
        if (c > 0) m.flags = new (std::nothrow) uint8_t[n]();
        if (!m.names || (c > 0 && !m.flags)) {
            m.release();
            // Skipping one byte past the end refuses the body; 1ull widens the sum so that it
            // cannot wrap.
            w.skip(w.remaining() + 1ull);
            return;
        }
        // Set only when the arrays it describes exist.
        m.count = c;
    }
    for (unsigned int i = 0; i < n && w.ok(); ++i) {
        w.str(m.names[i].name);
        if (c > 0) w.u8(m.flags[i]);
    }
}
PACKETS_WIRE_DEFINE(SCPlayerList, SCPlayerListHandle)

template <class W, class M>
void SCReliveMsg::wire(W& w, M& m) {
    unsigned int stored = unsigned(m.itemNames.size() < kReliveOptions ? m.itemNames.size() : kReliveOptions);
    // The high four bits hold the number of options and the low four reliveCount: 3 options and a
    // reliveCount of 2 give 0x32. A reliveCount above 15 loses its upper bits, so 18 goes out as
    // 2.
    uint8_t header = W::kReading ? 0 : uint8_t(stored << 4 | (m.reliveCount & 0x0F));
    w.u8(header);
    unsigned int n = header >> 4;
    if constexpr (W::kReading) {
        m.reliveCount = header & 0x0F;
        m.itemNames.clear();
        // Four bits can announce 15 options while five are kept. The others must still be read,
        // because seconds follows them.
        w.surplus(n < kReliveOptions ? n : kReliveOptions, n);
        for (unsigned int i = 0; i < n && w.ok(); ++i) {
            int32_t count = 0;
            char name[40] = {};
            w.i32(count).str(name);
            // Options beyond the fifth are read and dropped.
            if (i < kReliveOptions && w.ok()) {
                // Counts go by index and names by appending. They stay paired because the loop
                // ends at the first failed field and so leaves no gap.
                m.itemCounts[i] = count;
                m.itemNames.emplace_back(name);
            }
        }
    } else {
        // n equals stored here, so it stays within both containers. The size passed for each name
        // includes its terminator.
        for (unsigned int i = 0; i < n; ++i)
            w.i32(m.itemCounts[i]).str(m.itemNames[i].c_str(), unsigned(m.itemNames[i].size() + 1));
    }
    w.u8(m.seconds);
}
PACKETS_WIRE_DEFINE(SCReliveMsg, SCReliveMsgHandle)

template <class W, class M>
void SCRelive::wire(W& w, M& m) {
    w.u8(m.result);
}
PACKETS_WIRE_DEFINE(SCRelive, SCReliveHandle)

}  // namespace Packets
