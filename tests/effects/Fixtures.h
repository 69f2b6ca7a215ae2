/*
 * Builds input for the effects tests: base64 text, deflate streams with gzip or zlib framing, and
 * the bytes of one-colour PNG files. The helpers chain: pngBytes can go through compress and then
 * base64 to make the image data embedded in a particle file. None of them keeps state between
 * calls.
 */
#pragma once
// Test data makers: base64, gzip/zlib compression with the real zlib, small PNGs.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Texture.h"
#include "engine/Types.h"

namespace effects_test {

inline std::string base64(const std::vector<uint8_t>& data) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < data.size(); i += 3) {
        // Three bytes make 24 bits, cut into four 6-bit indexes. The top one needs no mask, as v
        // stays below 2 to the power 24.
        uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2];
        out += abc[v >> 18]; out += abc[(v >> 12) & 63]; out += abc[(v >> 6) & 63]; out += abc[v & 63];
    }
    // One byte left over: 0xFF becomes "/w==".
    if (i + 1 == data.size()) {
        uint32_t v = uint32_t(data[i]) << 16;
        out += abc[v >> 18]; out += abc[(v >> 12) & 63]; out += "==";
    } else if (i + 2 == data.size()) {
        uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8);
        out += abc[v >> 18]; out += abc[(v >> 12) & 63]; out += abc[(v >> 6) & 63]; out += '=';
    }
    return out;
}

// gzip (gzipHeader) or zlib framing.
inline std::vector<uint8_t> compress(const std::vector<uint8_t>& data, bool gzipHeader) {
    z_stream s{};
    // Adding 16 to the window bits asks zlib for a gzip wrapper; plain 15 gives the zlib one.
    deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, gzipHeader ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY);
    // Room for the worst case, so a single deflate call with Z_FINISH can complete.
    std::vector<uint8_t> out(deflateBound(&s, uLong(data.size())) + 32);
    s.next_in = const_cast<Bytef*>(data.data());
    s.avail_in = uInt(data.size());
    s.next_out = out.data();
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// The bytes of a w x h PNG of one colour, written through a file.
inline std::vector<uint8_t> pngBytes(const std::string& scratchPath, int w, int h, engine::Color4B c) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r; px[i + 1] = c.g; px[i + 2] = c.b; px[i + 3] = c.a;
    }
    // An empty vector tells the caller that writing or reading the file failed.
    if (!engine::savePNG(scratchPath, px.data(), w, h)) return {};
    FILE* f = fopen(scratchPath.c_str(), "rb");
    if (!f) return {};
    std::vector<uint8_t> bytes;
    uint8_t buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    fclose(f);
    return bytes;
}

} // namespace effects_test
