#pragma once
// UTF-8 helpers shared by the labels and text input (internal to the engine).
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
namespace utf8 {

// Splits into characters; a malformed byte becomes a character of its own.
inline std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        if (i + n > s.size()) n = 1;
        for (size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                n = 1;
                break;
            }
        }
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

// Code point of one character from split(); U+FFFD for a malformed one.
inline uint32_t codePoint(const std::string& ch) {
    if (ch.empty()) return 0xFFFD;
    auto b = [&](size_t i) { return uint32_t(static_cast<unsigned char>(ch[i])); };
    switch (ch.size()) {
    case 1: return b(0) < 0x80 ? b(0) : 0xFFFD;
    case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3: return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    case 4: return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    default: return 0xFFFD;
    }
}

// Byte length of the last character (0 for an empty text).
inline size_t lastCharLength(const std::string& s) {
    if (s.empty()) return 0;
    size_t i = s.size() - 1;
    size_t steps = 0;
    while (i > 0 && steps < 3 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) {
        --i;
        ++steps;
    }
    // Only a lead byte that announces exactly this length makes a character of it.
    std::string tail = s.substr(i);
    auto parts = split(tail);
    return parts.size() == 1 ? tail.size() : 1;
}

inline size_t count(const std::string& s) { return split(s).size(); }

} // namespace utf8
} // namespace engine
