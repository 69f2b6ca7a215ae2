#pragma once
// A message: `int Read(SocketInputStream& s) override { s.ReadInt(m_a); s.ReadStr(m_name, sizeof m_name); return 1; }`, `int Write(SocketOutputStream& s) const override { s.WriteInt(m_a); s.WriteStr(m_name); return 1; }`, `unsigned int GetPacketSize() const override { return 4 + SocketOutputStream::StrSize(m_name); }`, `int Execute(Player* p) override { return XxxHandle::Execute(this, p); }`, `unsigned short GetPacketID() const override { return 46; }`.
#include "engine/Ref.h"

class SocketInputStream;
class SocketOutputStream;
class Player;

// Base of every message of the game-server protocol. Received messages are made by their factory
// and handed back to the PacketFactoryManager after Execute; sent messages live on the sender's stack.
class Packet : public engine::Ref {
public:
    Packet() = default;
    ~Packet() override = default;

    // Does nothing; kept for messages that want a hook.
    virtual void CleanUp() {}
    // Reads the body from the input ring; 0 when it cannot (the connection is then closed).
    virtual int Read(SocketInputStream& stream) = 0;
    // Writes the body into the output ring; returns 1. Must write exactly GetPacketSize() bytes.
    virtual int Write(SocketOutputStream& stream) const = 0;
    // Runs the message's handler; 3 = the handler keeps the message, anything else = done.
    virtual int Execute(Player* player) = 0;
    // The message id, below 400.
    virtual unsigned short GetPacketID() const = 0;
    // The body's byte count exactly as Write writes it.
    virtual unsigned int GetPacketSize() const = 0;
    // Returns 1; nothing calls it.
    virtual int CheckPacket() { return 1; }

    // The frame's sequence byte (sent: set by the sender path; received: the frame's key).
    unsigned char GetPacketIndex() const { return m_Index; }
    void SetPacketIndex(unsigned char index) { m_Index = index; }

private:
    unsigned char m_Index = 0;
};

// Result of a handler that is done with its message.
constexpr int PACKET_EXE_CONTINUE = 2;
// Result of a handler that keeps the message (it frees it itself later).
constexpr int PACKET_EXE_NOTREMOVE = 3;
