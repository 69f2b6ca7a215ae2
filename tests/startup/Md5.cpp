/*
 * Turns a byte string into its MD5 digest in one pass, with no state kept between calls. The input
 * is copied and padded to whole 64-byte blocks, each block is mixed over 64 rounds into four
 * running words, and those words are printed low byte first as 32 hex digits.
 */
#include "Md5.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace test_md5 {

namespace {
// c must stay within 1 to 31, since a shift by 32 is undefined; the table in hex uses 4 to 23.
uint32_t rotl(uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }
}

std::string hex(const std::string& bytes) {
    static const int shifts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                   5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                   4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                   6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
    uint32_t k[64];
    for (int i = 0; i < 64; ++i) k[i] = static_cast<uint32_t>(std::floor(std::fabs(std::sin(i + 1.0)) * 4294967296.0));

    std::vector<uint8_t> msg(bytes.begin(), bytes.end());
    uint64_t bitLength = static_cast<uint64_t>(msg.size()) * 8;
    // The length was taken before padding. "abc" becomes 3 bytes, 0x80, 52 zeros and 8 length
    // bytes, 64 in all; a 56-byte input spills into a second block.
    msg.push_back(0x80);
    while (msg.size() % 64 != 56) msg.push_back(0);
    for (int i = 0; i < 8; ++i) msg.push_back(static_cast<uint8_t>(bitLength >> (8 * i)));

    uint32_t a0 = 0x67452301, b0 = 0xefcdab89, c0 = 0x98badcfe, d0 = 0x10325476;
    for (size_t chunk = 0; chunk < msg.size(); chunk += 64) {
        uint32_t m[16];
        for (int i = 0; i < 16; ++i) {
            const uint8_t* p = &msg[chunk + 4 * i];
            m[i] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        }
        uint32_t a = a0, b = b0, c = c0, d = d0;
        for (int i = 0; i < 64; ++i) {
            uint32_t f;
            int g;
            if (i < 16) { f = (b & c) | (~b & d); g = i; }
            else if (i < 32) { f = (d & b) | (~d & c); g = (5 * i + 1) % 16; }
            else if (i < 48) { f = b ^ c ^ d; g = (3 * i + 5) % 16; }
            else { f = c ^ (b | ~d); g = (7 * i) % 16; }
            uint32_t next = d;
            d = c;
            c = b;
            // b on the right is still the old value, now also held in c.
            b = b + rotl(a + f + k[i] + m[g], shifts[i]);
            a = next;
        }
        a0 += a; b0 += b; c0 += c; d0 += d;
    }
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (uint32_t word : {a0, b0, c0, d0}) {
        for (int i = 0; i < 4; ++i) {
            uint8_t byte = static_cast<uint8_t>(word >> (8 * i));
            out += digits[byte >> 4];
            out += digits[byte & 15];
        }
    }
    return out;
}

} // namespace test_md5
