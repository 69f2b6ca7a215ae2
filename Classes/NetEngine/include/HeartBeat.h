/*
 * Declares a message whose arrival is its whole content, with its factory and handler.
 */
#pragma once
// Message 46: empty body, sent by both sides.
#include "Packet.h"
#include "PacketFactory.h"

namespace Packets {

class HeartBeat : public Packet {
public:
    // Consumes nothing and still reports success, since 0 would close the connection.
    int Read(SocketInputStream&) override { return 1; }
    int Write(SocketOutputStream&) const override { return 1; }
    int Execute(Player* player) override;
    unsigned short GetPacketID() const override { return 46; }
    unsigned int GetPacketSize() const override { return 0; }
};

class HeartBeatFactory : public PacketFactory {
public:
    Packet* CreatePacket() override { return new HeartBeat(); }
    unsigned short GetPacketID() const override { return 46; }
    // Equals GetPacketSize, so no body byte is accepted for this id.
    unsigned int GetPacketMaxSize() const override { return 0; }
};

class HeartBeatHandle {
public:
    // Saves the byte totals; 2.
    static int Execute(HeartBeat* packet, Player* player);
};

} // namespace Packets
