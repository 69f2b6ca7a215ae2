// The stand-in handler of the features not built yet.
#include "Packets/PacketHandler.h"

#include "Packet.h"
#include "engine/Log.h"

#include <bitset>
#include <utility>

namespace Packets {

namespace {
PendingHandlerObserver& observer() {
    static PendingHandlerObserver instance;
    return instance;
}
}  // namespace

int pendingHandler(Packet* packet) {
    if (!packet) return 2;
    // Main thread only, like every handler.
    static std::bitset<65536> logged;
    unsigned short id = packet->GetPacketID();
    if (!logged.test(id)) {
        logged.set(id);
        engine::log("Packet %d: its handler is not built yet", id);
    }
    if (observer()) observer()(packet);
    return 2;
}

void setPendingHandlerObserver(PendingHandlerObserver o) { observer() = std::move(o); }

}  // namespace Packets
