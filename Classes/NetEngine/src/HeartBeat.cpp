/*
 * Handles a heartbeat by saving the network byte totals, then lets the queue free the message.
 */
#include "HeartBeat.h"

#include "UIConfig.h"

namespace Packets {

int HeartBeat::Execute(Player* player) { return HeartBeatHandle::Execute(this, player); }

int HeartBeatHandle::Execute(HeartBeat*, Player*) {
    UIConfig::singeton()->saveNetBytes();
    return PACKET_EXE_CONTINUE;
}

} // namespace Packets
