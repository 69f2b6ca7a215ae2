/*
 * Turns message bodies into frames and cuts them back out of received bytes. Both directions share
 * one xor routine, since applying the same key twice restores the input. encodeFrame goes through
 * appendFrame, while encodeHeader builds a header alone. No state is kept between calls, so the
 * caller advances its input by `used`.
 */
#include "Frame.h"

#include <cstring>

namespace wire {
namespace {

// out = in, each byte xor key; eight bytes a step (bodies run to a few hundred bytes).
void scramble(uint8_t* out, const uint8_t* in, size_t size, uint8_t key) {
    // The multiplication copies the key into all eight bytes: 0x5A gives 0x5A5A5A5A5A5A5A5A, so
    // byte order does not matter.
    const uint64_t wide = 0x0101010101010101ull * key;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t v;
        // memcpy because a body starts six bytes into its frame and may be unaligned.
        std::memcpy(&v, in + i, 8);
        v ^= wide;
        std::memcpy(out + i, &v, 8);
    }
    for (; i < size; ++i) out[i] = static_cast<uint8_t>(in[i] ^ key);
}

} // namespace

std::vector<uint8_t> encodeHeader(uint16_t id, uint32_t length, uint8_t sequence) {
    return {static_cast<uint8_t>(id & 0xFF), static_cast<uint8_t>(id >> 8),
            static_cast<uint8_t>(length & 0xFF), static_cast<uint8_t>((length >> 8) & 0xFF),
            static_cast<uint8_t>((length >> 16) & 0xFF), sequence};
}

// The size must fit the three length bytes, at most 0xFFFFFF. The body must not point into out,
// whose resize may move the storage.
void appendFrame(std::vector<uint8_t>& out, uint16_t id, const uint8_t* body, size_t size, uint8_t sequence) {
    uint32_t length = static_cast<uint32_t>(size);
    const uint8_t header[kHeaderSize] = {static_cast<uint8_t>(id & 0xFF), static_cast<uint8_t>(id >> 8),
                                         static_cast<uint8_t>(length & 0xFF),
                                         static_cast<uint8_t>((length >> 8) & 0xFF),
                                         static_cast<uint8_t>((length >> 16) & 0xFF), sequence};
    // Grown once for the whole frame, then filled in place.
    const size_t at = out.size();
    out.resize(at + kHeaderSize + size);
    uint8_t* p = out.data() + at;
    std::memcpy(p, header, kHeaderSize);
    scramble(p + kHeaderSize, body, size, sequence);
}

std::vector<uint8_t> encodeFrame(uint16_t id, const std::vector<uint8_t>& body, uint8_t sequence) {
    std::vector<uint8_t> frame;
    frame.reserve(kHeaderSize + body.size());
    appendFrame(frame, id, body.data(), body.size(), sequence);
    return frame;
}

CutResult cutFrame(const uint8_t* data, size_t size, size_t maxBody, Frame& frame, size_t& used) {
    if (size < kHeaderSize) return CutResult::NeedMore;
    uint32_t length = static_cast<uint32_t>(data[2]) | (static_cast<uint32_t>(data[3]) << 8) |
                      (static_cast<uint32_t>(data[4]) << 16);
    // Checked before completeness, so an oversized announcement is refused from its header alone.
    if (length > maxBody) return CutResult::TooLong;
    // Cannot wrap: size is at least kHeaderSize here. Until this passes, frame and used stay
    // untouched.
    if (size - kHeaderSize < length) return CutResult::NeedMore;
    frame.id = static_cast<uint16_t>(data[0] | (data[1] << 8));
    frame.sequence = data[5];
    frame.body.resize(length);
    scramble(frame.body.data(), data + kHeaderSize, length, frame.sequence);
    // Length bytes 2C 01 00 mean 300, so used becomes 306.
    used = kHeaderSize + length;
    return CutResult::Frame;
}

} // namespace wire
