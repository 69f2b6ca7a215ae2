/*
 * Builds message bodies byte by byte and drives them through the real stream classes in both
 * directions. readBody frames a body, pushes it through a socket pair into a SocketInputStream and
 * turns what ReadPacket left behind into an Outcome, while writeBody lets a message write into an
 * unconnected output stream and copies the bytes out. The small builders compose with cat, so a
 * test can spell a body field by field.
 */
#include "PacketTestUtil.h"

#include "Packets/CommonPackets.h"
#include "Socket.h"
#include "StringUtil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/socket.h>
#include <unistd.h>

namespace packettest {

void registerCatalogue() {
    static std::once_flag once;
    std::call_once(once, [] {
        CommonPackets::init();
        GamePackets::init();
    });
}

const char* outcomeName(Outcome outcome) {
    switch (outcome) {
    case Outcome::Accepted: return "accepted";
    case Outcome::Dropped: return "dropped";
    default: return "closed";
    }
}

ReadResult readBody(Packet& packet, const Bytes& body) {
    ReadResult out;
    int fds[2];
    // A failed pair reports a test failure and returns the default result, whose outcome is
    // Closed.
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) {
        ADD_FAILURE() << "socketpair";
        return out;
    }
    Bytes frame;
    uint32_t len = static_cast<uint32_t>(body.size());
    // Six header bytes: id low byte first, a three-byte length, then sequence 0. A 1027-byte body
    // gives length bytes 03 04 00.
    Bytes header = {uint8_t(packet.GetPacketID()), uint8_t(packet.GetPacketID() >> 8), uint8_t(len),
                    uint8_t(len >> 8), uint8_t(len >> 16), 0};
    frame.insert(frame.end(), header.begin(), header.end());
    frame.insert(frame.end(), body.begin(), body.end());
    // The next frame: a heartbeat with a recognisable sequence byte.
    Bytes next = {0x2E, 0x00, 0x00, 0x00, 0x00, 0x7F};
    frame.insert(frame.end(), next.begin(), next.end());

    Socket socket;
    socket.adopt(fds[0], "pair", 0);
    socket.setNonBlocking(true);
    SocketInputStream in(&socket, 1 << 20, 1 << 21);
    // Feed from a writer that never blocks the reader for long.
    fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    size_t sent = 0;
    // One thread plays both ends, so neither may block: a full socket makes write fail with
    // nothing sent, and the Fill loop then drains it for the next turn. The spin limit ends a
    // stalled transfer.
    for (int spins = 0; sent < frame.size() && spins < 100000; ++spins) {
        ssize_t n = ::write(fds[1], frame.data() + sent, frame.size() - sent);
        if (n > 0) sent += static_cast<size_t>(n);
        while (in.Fill() > 0) {
        }
    }
    while (in.Length() < frame.size() && in.Fill() > 0) {
    }
    ::close(fds[1]);
    unsigned int before = in.Length();
    out.result = in.ReadPacket(&packet);
    out.overrun = in.BodyOverrun();
    // Takes off the six header bytes. If nothing was consumed, the unsigned result wraps to a huge
    // count, which the checks below class as Closed.
    out.consumed = before - in.Length() - 6;
    unsigned int total = len;
    // For a 10-byte body, 10 consumed is Accepted, 7 leaves 3 and is Dropped, 11 is Closed.
    if (out.result == 0 || out.overrun || out.consumed > total) out.outcome = Outcome::Closed;
    else if (out.consumed == total) out.outcome = Outcome::Accepted;
    else if (total - out.consumed <= 1023) out.outcome = Outcome::Dropped;
    else out.outcome = Outcome::Closed;
    return out;
}

Bytes writeBody(const Packet& packet) {
    SocketOutputStream out(nullptr, 1 << 16, 1 << 20);
    packet.Write(out);
    Bytes bytes(out.Length());
    const char* buffer = const_cast<SocketOutputStream&>(out).GetBuffer();
    // The buffer is a ring, so the index wraps at its length.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(buffer[(out.GetHead() + i) % out.GetBuffLen()]);
    return bytes;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes le16(uint16_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }
Bytes le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
Bytes le64(uint64_t v) { return cat({le32(uint32_t(v)), le32(uint32_t(v >> 32))}); }

// The length is one byte, so a text must stay below 256 bytes.
Bytes str(const Bytes& text) {
    Bytes out{uint8_t(text.size())};
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

Bytes str(const std::string& text) { return str(raw(text)); }
Bytes raw(const std::string& text) { return Bytes(text.begin(), text.end()); }
Bytes repeat(uint8_t byte, size_t n) { return Bytes(n, byte); }

Bytes gbk(const std::string& utf8) { return raw(u2g(utf8)); }

std::string hex(const Bytes& bytes) {
    std::string s;
    char buf[4];
    for (uint8_t b : bytes) {
        snprintf(buf, sizeof buf, "%02X ", b);
        s += buf;
    }
    if (!s.empty()) s.pop_back();
    return s;
}

}  // namespace packettest
