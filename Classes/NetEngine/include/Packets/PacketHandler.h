#pragma once
// Handler classes: each server message's Execute calls the static Execute of its handler with
// the message and the local player. 2 means done, 3 that the handler keeps the message.
#include <functional>

class Player;
class Packet;

// Declares a handler class (inside namespace Packets).
#define PACKETS_HANDLER(Handler, Message) \
    class Message;                        \
    class Handler {                       \
    public:                               \
        static int Execute(Message* packet, Player* player); \
    };

// Defines a handler whose feature is not built yet (inside namespace Packets); the feature's
// issue replaces it.
#define PACKETS_PENDING_HANDLER(Handler, Message) \
    int Handler::Execute(Message* packet, Player*) { return pendingHandler(packet); }

// Defines a handler that does nothing (inside namespace Packets).
#define PACKETS_IDLE_HANDLER(Handler, Message) \
    int Handler::Execute(Message*, Player*) { return 2; }

namespace Packets {

// Stand-in for a handler whose feature is not built yet: logs the message id the first time an
// id comes by, and reports the message done (2).
int pendingHandler(Packet* packet);

// Test hook: sees every message that reaches a stand-in handler, before it returns.
using PendingHandlerObserver = std::function<void(Packet*)>;
void setPendingHandlerObserver(PendingHandlerObserver observer);

}  // namespace Packets
