#pragma once
// Decoding of data embedded in text files (particle plists carry their image as base64 of
// gzip-compressed bytes). Bounded: outputs never grow past the given limit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Standard base64 (whitespace ignored, '=' padding optional). false on a bad character.
bool base64Decode(const std::string& text, std::vector<uint8_t>& out);

// True when the bytes start like gzip or zlib data.
bool looksCompressed(const uint8_t* data, size_t size);

// Inflates gzip or zlib data (detected) into out, at most maxOutput bytes. false (and a
// log line) when the data is broken, too large, or no inflater is available.
bool inflateData(const uint8_t* data, size_t size, std::vector<uint8_t>& out,
                 size_t maxOutput = 64u << 20);

} // namespace engine
