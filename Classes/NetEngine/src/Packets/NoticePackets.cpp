// The redirect and the server notices read in full without action.
#include "Packets/NoticePackets.h"

#include "Packets/PacketHandlers.h"
#include "Packets/RecordList.h"

namespace Packets {

// As in the other wire templates here, one field list serves whichever direction W stands for. The
// order and the width of each call are the format, so swapping two lines changes the message even
// when the types match.
template <class W, class M>
void SCRelation::wire(W& w, M& m) {
    w.u8(m.value).str(m.text1).str(m.text2).str(m.text3);
}
PACKETS_WIRE_DEFINE(SCRelation, SCRelationHandle)

template <class W, class M>
void SCSendGift::wire(W& w, M& m) {
    // The third number comes after both texts, so its position depends on how long they are.
    w.i32(m.value1).i32(m.value2).str(m.text1).str(m.text2).i32(m.value3);
}
PACKETS_WIRE_DEFINE(SCSendGift, SCSendGiftHandle)

template <class W, class M>
void SCRelationSet::wire(W& w, M& m) {
    w.u8(m.value);
}
PACKETS_WIRE_DEFINE(SCRelationSet, SCRelationSetHandle)

template <class W, class M>
void SCVideoServer::wire(W& w, M& m) {
    // Signed and unsigned 16-bit calls are mixed here; the width is the same, but the choice
    // decides how values above 32767 come out.
    w.i16(m.value1).i16(m.value2).i32(m.value3).str(m.text).u16(m.value4).u8(m.value5);
}
PACKETS_WIRE_DEFINE(SCVideoServer, SCVideoServerHandle)

template <class W, class M>
void SCWinBet::wire(W& w, M& m) {
    w.str(m.text).i32(m.value1).u8(m.value2).u8(m.value3).i32(m.value4);
}
PACKETS_WIRE_DEFINE(SCWinBet, SCWinBetHandle)

template <class W, class M>
void SCTurnPlateInit::wire(W& w, M& m) {
    // The body is a plain block whose length is the size of the data array.
    w.bytes(m.data);
}
PACKETS_WIRE_DEFINE(SCTurnPlateInit, SCTurnPlateInitHandle)

template <class W, class M>
void SCTurnPlateStart::wire(W& w, M& m) {
    w.u8(m.value);
}
PACKETS_WIRE_DEFINE(SCTurnPlateStart, SCTurnPlateStartHandle)

// An empty body.
template <class W, class M>
void SCTurnPlateDead::wire(W&, M&) {}
PACKETS_WIRE_DEFINE(SCTurnPlateDead, SCTurnPlateDeadHandle)

template <class W, class M>
void SCRedirect::wire(W& w, M& m) {
    // After the address come a word, a signed 16-bit value and a byte, the same types in the same
    // order as the three values CSRedirect adds after its login fields.
    w.str(m.host).u16(m.port).u16(m.value1).i16(m.value2).u8(m.value3);
}
PACKETS_WIRE_DEFINE(SCRedirect, SCRedirectHandle)

template <class W, class M>
void SCPlayFlash::wire(W& w, M& m) {
    // The values are a fixed array without a count, so the text begins at a fixed offset.
    w.u8(m.value).arr(m.values).longStr(m.text);
}
PACKETS_WIRE_DEFINE(SCPlayFlash, SCPlayFlashHandle)

template <class W, class M>
void SCShowWealthGod::wire(W& w, M& m) {
    w.u8(m.value);
}
PACKETS_WIRE_DEFINE(SCShowWealthGod, SCShowWealthGodHandle)

template <class W, class M>
void SCRaceStart::wire(W& w, M& m) {
    // The two top bits choose the layout, which is why the flags pass first. 0x80 brings the
    // values array, 0x40 alone brings a number and a text, and with neither bit just the number
    // follows. When both are set, 0x80 wins and no text is sent.
    w.u8(m.flags);
    if (m.flags & 0x80) {
        w.arr(m.values);
        // The number follows the array only when the low six bits are all zero: 0x80 and 0xC0
        // carry it, 0x81 ends after the array.
        if ((m.flags & 0x3F) == 0) w.u32(m.value);
    } else if (m.flags & 0x40) {
        w.u32(m.value).str(m.text);
    } else {
        w.u32(m.value);
    }
}
PACKETS_WIRE_DEFINE(SCRaceStart, SCRaceStartHandle)

template <class W, class M>
void SCRaceResult::wire(W& w, M& m) {
    // Must match the size of one entry array, since the lambda transfers a whole entry with
    // bytes(). The groups come one after the other, each with its own count, so a wrong size in
    // one would shift all that follow.
    constexpr unsigned int kEntryBytes = 8;
    w.u8(m.value).bytes(m.bytes);
    // Entries beyond the eleventh are read and dropped.
    for (auto& g : m.groups) keptRecords(w, g.count, g.entries, kEntryBytes, [&](auto& e) { w.bytes(e); });
}
PACKETS_WIRE_DEFINE(SCRaceResult, SCRaceResultHandle)

template <class W, class M>
void SCRaceBet::wire(W& w, M& m) {
    // The fixed data block comes last, after the variable-length text and the two numbers.
    w.str(m.text).u8(m.value1).i32(m.value2).bytes(m.data);
}
PACKETS_WIRE_DEFINE(SCRaceBet, SCRaceBetHandle)

template <class W, class M>
void SCRGoldChange::wire(W& w, M& m) {
    w.str(m.text).i32(m.value1).i32(m.value2);
}
PACKETS_WIRE_DEFINE(SCRGoldChange, SCRGoldChangeHandle)

SCScriptShowWeb::~SCScriptShowWeb() { delete[] text; }

template <class W, class M>
void SCScriptShowWeb::wire(W& w, M& m) {
    // The text is a separately allocated buffer here, which the destructor frees with delete[].
    w.arr(m.values).u8(m.value).longText(m.text);
}
PACKETS_WIRE_DEFINE(SCScriptShowWeb, SCScriptShowWebHandle)

template <class W, class M>
void SCSystemInfo::wire(W& w, M& m) {
    w.u8(m.value).str(m.text);
}
PACKETS_WIRE_DEFINE(SCSystemInfo, SCSystemInfoHandle)

template <class W, class M>
void SCRetBankResult::wire(W& w, M& m) {
    w.u8(m.value1).i32(m.value2).u8(m.value3);
}
PACKETS_WIRE_DEFINE(SCRetBankResult, SCRetBankResultHandle)

template <class W, class M>
void SCTableScript::wire(W& w, M& m) {
    w.u8(m.value);
}
PACKETS_WIRE_DEFINE(SCTableScript, SCTableScriptHandle)

SSWebMsg::~SSWebMsg() { delete[] text; }

template <class W, class M>
void SSWebMsg::wire(W& w, M& m) {
    // The name is stored in the message itself, while the long text is a buffer of its own that
    // the destructor releases.
    w.str(m.name).i32(m.value).longText(m.text);
}
PACKETS_WIRE_DEFINE(SSWebMsg, SSWebMsgHandle)

template <class W, class M>
void SCScriptPot::wire(W& w, M& m) {
    w.i32(m.value);
}
PACKETS_WIRE_DEFINE(SCScriptPot, SCScriptPotHandle)

template <class W, class M>
void SCShareRecord::wire(W& w, M& m) {
    w.i32(m.value);
}
PACKETS_WIRE_DEFINE(SCShareRecord, SCShareRecordHandle)

}  // namespace Packets
