#pragma once
// Handler classes: each server message's Execute calls the static Execute of its handler with
// the message and the local player. 2 means done, 3 that the handler keeps the message.
class Player;
class Packet;

// Declares a handler class (inside namespace Packets).
#define PACKETS_HANDLER(Handler, Message) \
    class Message;                        \
    class Handler {                       \
    public:                               \
        static int Execute(Message* packet, Player* player); \
    };

// Defines a handler that does nothing (inside namespace Packets).
#define PACKETS_IDLE_HANDLER(Handler, Message) \
    int Handler::Execute(Message*, Player*) { return 2; }
