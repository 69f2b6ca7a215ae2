/*
 * Turns encoded or packed bytes back into plain ones: a base64 decoder, a header sniffer for
 * compressed data, and a zlib-based inflater. They share no state; a caller can decode text, ask
 * whether the result looks compressed, and inflate it if so. Both decoders clear the output first
 * and clear it again on failure, so a false result comes with an empty vector.
 */
#include "engine/DataCodec.h"

#include <zlib.h>

#include "engine/Log.h"

namespace engine {

bool base64Decode(const std::string& text, std::vector<uint8_t>& out) {
    out.clear();
    // Four characters carry three bytes; the extra 3 covers a last group cut short.
    out.reserve(text.size() / 4 * 3 + 3);
    uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (char ch : text) {
        int v;
        if (ch >= 'A' && ch <= 'Z') v = ch - 'A';
        else if (ch >= 'a' && ch <= 'z') v = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9') v = ch - '0' + 52;
        else if (ch == '+') v = 62;
        else if (ch == '/') v = 63;
        else if (ch == '=') { padding = true; continue; }
        else if (ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t') continue;
        else { out.clear(); return false; }
        if (padding) { out.clear(); return false; }  // data after '='
        // Six bits enter per character and a byte leaves once eight are waiting. For "TWE=", 19
        // then 22 give 1238 with 12 bits held; 1238 >> 4 is 77 ('M'), leaving 4 bits. Old high
        // bits simply fall off the unsigned accumulator.
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(uint8_t((acc >> bits) & 0xFF));
        }
    }
    return true;
}

bool looksCompressed(const uint8_t* data, size_t size) {
    if (!data || size < 2) return false;
    if (data[0] == 0x1F && data[1] == 0x8B) return true;                      // gzip
    // A zlib header has method 8 in its low nibble and is a multiple of 31 as a big-endian pair:
    // 0x78 0x9C is 30876 = 31 * 996.
    return (data[0] & 0x0F) == 8 && ((unsigned(data[0]) << 8) | data[1]) % 31 == 0;  // zlib
}

bool inflateData(const uint8_t* data, size_t size, std::vector<uint8_t>& out, size_t maxOutput) {
    out.clear();
    // The size limit keeps the cast to zlib's 32-bit avail_in from cutting the length.
    if (!data || size == 0 || size > 0xFFFFFFFFu) {
        log("inflate: no data");
        return false;
    }
    z_stream strm{};
    strm.next_in = const_cast<Bytef*>(data);
    strm.avail_in = uInt(size);
    // 15 + 32: largest window, gzip or zlib header detected.
    if (inflateInit2(&strm, 15 + 32) != Z_OK) {
        log("inflate: cannot start the inflater");
        return false;
    }
    int rc = Z_OK;
    uint8_t chunk[16384];
    while (rc != Z_STREAM_END) {
        strm.next_out = chunk;
        strm.avail_out = sizeof(chunk);
        rc = inflate(&strm, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        size_t produced = sizeof(chunk) - strm.avail_out;
        // Checked before appending, so a small input that expands enormously stops at maxOutput;
        // exactly maxOutput bytes still pass.
        if (out.size() + produced > maxOutput) {
            rc = Z_MEM_ERROR;
            break;
        }
        out.insert(out.end(), chunk, chunk + produced);
        if (rc == Z_OK && produced == 0 && strm.avail_in == 0) {
            rc = Z_DATA_ERROR;  // input ended before the stream did
            break;
        }
    }
    inflateEnd(&strm);
    if (rc != Z_STREAM_END) {
        log("inflate: broken or oversized compressed data (%d)", rc);
        out.clear();
        return false;
    }
    return true;
}

} // namespace engine
