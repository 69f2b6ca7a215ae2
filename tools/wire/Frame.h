#pragma once
// The game-server frame format, written independently of the client's network code so that the
// tests and the local server check the client against a second implementation:
//   id (2 bytes LE) | body length (3 bytes LE) | sequence byte | body, each byte xor sequence.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace wire {

constexpr size_t kHeaderSize = 6;
constexpr uint16_t kIdLimit = 400;

struct Frame {
    uint16_t id = 0;
    uint8_t sequence = 0;
    std::vector<uint8_t> body;  // unscrambled
};

// A header announcing `length` body bytes.
std::vector<uint8_t> encodeHeader(uint16_t id, uint32_t length, uint8_t sequence = 0);
// A whole frame as it travels.
std::vector<uint8_t> encodeFrame(uint16_t id, const std::vector<uint8_t>& body, uint8_t sequence = 0);
// Appends a whole frame to out (no temporary).
void appendFrame(std::vector<uint8_t>& out, uint16_t id, const uint8_t* body, size_t size, uint8_t sequence);

// Cuts frames off the front of a byte stream.
enum class CutResult {
    Frame,     // a frame was taken; `used` bytes of the input belong to it
    NeedMore,  // the next frame is not complete yet
    TooLong,   // the header announces more than maxBody bytes (the stream cannot be trusted)
};
// Looks at data[0..size): on Frame fills frame and used. Ids at or above kIdLimit are returned
// as frames too; the caller decides what an unknown id means.
CutResult cutFrame(const uint8_t* data, size_t size, size_t maxBody, Frame& frame, size_t& used);

} // namespace wire
