/*
 * Writes and reads message bodies as packed little-endian fields, with strings behind a one-byte
 * length. Writer calls append and return the writer, so fields chain in wire order. Reader calls
 * all pass through take(), which checks bounds and moves the position; after one failure each
 * later read yields zero or empty, so a caller can read a whole body and check once at the end.
 */
#include "Body.h"

#include <cstring>

namespace wire {

BodyWriter& BodyWriter::u8(uint8_t v) {
    bytes_.push_back(v);
    return *this;
}

// Little-endian, appended in one step rather than byte by byte.
BodyWriter& BodyWriter::u16(uint16_t v) {
    const uint8_t b[2] = {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8)};
    return raw(b, sizeof b);
}

BodyWriter& BodyWriter::u32(uint32_t v) {
    uint8_t b[4];
    for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
    return raw(b, sizeof b);
}

BodyWriter& BodyWriter::i64(int64_t v) {
    uint64_t u = static_cast<uint64_t>(v);
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>((u >> (8 * i)) & 0xFF);
    return raw(b, sizeof b);
}

// The data must not point into this writer's own bytes, since the resize may move them. An empty
// input returns early, so a null pointer never reaches memcpy.
BodyWriter& BodyWriter::raw(const void* data, size_t size) {
    if (size == 0) return *this;
    const size_t at = bytes_.size();
    bytes_.resize(at + size);
    std::memcpy(bytes_.data() + at, data, size);
    return *this;
}

// The length must fit one byte, so longer text is cut to 255 bytes; the cut counts bytes, not
// characters.
BodyWriter& BodyWriter::str(const std::string& bytes) {
    size_t n = bytes.size() > 255 ? 255 : bytes.size();
    bytes_.push_back(static_cast<uint8_t>(n));
    return raw(bytes.data(), n);
}

// Comparing n with what is left, rather than adding it to pos_, keeps a huge n from overflowing.
// On failure neither the position nor at moves.
bool BodyReader::take(size_t n, const uint8_t*& at) {
    if (!ok_ || size_ - pos_ < n) {
        ok_ = false;
        return false;
    }
    at = data_ + pos_;
    pos_ += n;
    return true;
}

uint8_t BodyReader::u8() {
    const uint8_t* p = nullptr;
    return take(1, p) ? p[0] : 0;
}

// Low byte first: E8 03 reads as 0xE8 + 0x03 * 256 = 1000.
uint16_t BodyReader::u16() {
    const uint8_t* p = nullptr;
    return take(2, p) ? static_cast<uint16_t>(p[0] | (p[1] << 8)) : 0;
}

uint32_t BodyReader::u32() {
    const uint8_t* p = nullptr;
    if (!take(4, p)) return 0;
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

int64_t BodyReader::i64() {
    const uint8_t* p = nullptr;
    if (!take(8, p)) return 0;
    uint64_t v = 0;
    // Starts from the last byte, the highest, so each shift makes room for the next lower one.
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return static_cast<int64_t>(v);
}

std::vector<uint8_t> BodyReader::raw(size_t n) {
    const uint8_t* p = nullptr;
    if (!take(n, p)) return {};
    return std::vector<uint8_t>(p, p + n);
}

std::string BodyReader::str() {
    size_t n = u8();
    const uint8_t* p = nullptr;
    if (!ok_ || !take(n, p)) return std::string();
    return std::string(reinterpret_cast<const char*>(p), n);
}

} // namespace wire
