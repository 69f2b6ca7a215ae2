// Bull-luck messages.
#include "Packets/BullLuckPackets.h"

#include "Packets/PacketHandlers.h"
#include "Packets/PrizeList.h"

namespace Packets {

// The field list is written once for whichever walker W is passed in; its order is the order on
// the wire.
template <class W, class M>
void SCNiuqi::wire(W& w, M& m) {
    w.u8(m.value);
}
PACKETS_WIRE_DEFINE(SCNiuqi, SCNiuqiHandle)

template <class W, class M>
void CSNiuqi::wire(W& w, M& m) {
    w.u8(m.kind);
}
PACKETS_WIRE_DEFINE(CSNiuqi, CSNiuqiHandle)

template <class W, class M>
void SCNiuqiPrize::wire(W& w, M& m) {
    // The room byte precedes the list, so swapping these two lines would change the message
    // layout.
    w.u8(m.room);
    prizeList(w, m.count, m.names, m.amounts, nullptr);
}
PACKETS_WIRE_DEFINE(SCNiuqiPrize, SCNiuqiPrizeHandle)

template <class W, class M>
void SCNiuqiPrizeID::wire(W& w, M& m) {
    w.u8(m.index);
}
PACKETS_WIRE_DEFINE(SCNiuqiPrizeID, SCNiuqiPrizeIDHandle)

}  // namespace Packets
