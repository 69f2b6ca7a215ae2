#pragma once
// Helpers of the message tests: the registrars run once per process, and real streams to read a
// body from bytes (through a socket pair) and to capture what a message writes.
#include "Packet.h"
#include "SocketInputStream.h"
#include "SocketOutputStream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace packettest {

using Bytes = std::vector<uint8_t>;

// CommonPackets::init, then GamePackets::init, once per process.
void registerCatalogue();

// What the framing would do with a body after the message's Read.
enum class Outcome { Accepted, Dropped, Closed };
const char* outcomeName(Outcome outcome);

struct ReadResult {
    int result = 0;
    unsigned int consumed = 0;
    bool overrun = false;
    Outcome outcome = Outcome::Closed;
};

// Reads `body` into the message as the receive path does: a frame header announcing the body,
// then ReadPacket. A further frame follows the body in the ring, so a reader that strays past
// its body would be seen.
ReadResult readBody(Packet& packet, const Bytes& body);

// The bytes the message's Write puts out (GetPacketSize is checked against them by the caller).
Bytes writeBody(const Packet& packet);

// Concatenation helpers for building bodies.
Bytes cat(std::initializer_list<Bytes> parts);
Bytes le16(uint16_t v);
Bytes le32(uint32_t v);
Bytes le64(uint64_t v);
// A str field: length byte and the bytes.
Bytes str(const Bytes& text);
Bytes str(const std::string& text);
Bytes raw(const std::string& text);
Bytes repeat(uint8_t byte, size_t n);
// GBK bytes of a UTF-8 text.
Bytes gbk(const std::string& utf8);
std::string hex(const Bytes& bytes);

}  // namespace packettest
