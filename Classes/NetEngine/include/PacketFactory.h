#pragma once
// One factory per message the client accepts from the server.
class Packet;

class PacketFactory {
public:
    virtual ~PacketFactory() = default;
    // A new message of the factory's class with every field zero; the caller owns it.
    virtual Packet* CreatePacket() = 0;
    // The id of the messages it makes.
    virtual unsigned short GetPacketID() const = 0;
    // The largest body (bytes after the frame header) the client accepts for this id.
    virtual unsigned int GetPacketMaxSize() const = 0;
};
