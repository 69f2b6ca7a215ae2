/*
 * Turns short brace-delimited text into points, sizes, rectangles and byte colours. Geometry goes
 * through a cursor that moves forward over the text, and a value counts only if the whole string
 * matches; a failed parse leaves a default-constructed result and returns false. Colours take a
 * separate, looser path that splits on commas and clamps whatever integer leads each part. The
 * FromString wrappers at the end drop the success flag.
 */
#include "engine/Parse.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

// A tiny cursor over the text; every step fails softly.
struct Cursor {
    // Next unread character; it stays within [p, end], so the text needs no terminator.
    const char* p;
    const char* end;

    void skipSpace() {
        while (p < end && isspace(static_cast<unsigned char>(*p))) ++p;
    }
    bool expect(char c) {
        skipSpace();
        if (p < end && *p == c) { ++p; return true; }
        return false;
    }
    // Moves p and writes out only on success. The scan gathers characters that may occur in a
    // number, then strtof must consume them all: "1.5e2" gives 150, while "1-2" is gathered whole
    // but rejected because strtof stops after the 1. A run of 63 or more characters is refused,
    // not cut short.
    bool number(float& out) {
        skipSpace();
        if (p >= end) return false;
        // strtof needs a terminated buffer: copy the number's characters only.
        char buf[64];
        size_t n = 0;
        while (p + n < end && n < sizeof buf - 1 &&
               (isdigit(static_cast<unsigned char>(p[n])) || p[n] == '-' || p[n] == '+' ||
                p[n] == '.' || p[n] == 'e' || p[n] == 'E'))
            ++n;
        if (n == 0 || n == sizeof buf - 1) return false;
        for (size_t i = 0; i < n; ++i) buf[i] = p[i];
        buf[n] = '\0';
        char* stop = nullptr;
        // strtof sets errno on a range error but does not clear it on success, so a stale ERANGE
        // would reject a good number.
        errno = 0;
        float v = strtof(buf, &stop);
        if (stop != buf + n || errno == ERANGE || !std::isfinite(v)) return false;
        p += n;
        out = v;
        return true;
    }
    bool atEnd() {
        skipSpace();
        return p == end;
    }
};

// Can fill a and then fail on the rest, so callers pass locals and copy them out only after full
// success.
bool pair(Cursor& c, float& a, float& b) {
    return c.expect('{') && c.number(a) && c.expect(',') && c.number(b) && c.expect('}');
}

Cursor cursor(const std::string& text) { return Cursor{text.data(), text.data() + text.size()}; }

} // namespace

bool parsePoint(const std::string& text, Vec2& out) {
    Cursor c = cursor(text);
    float x = 0, y = 0;
    if (pair(c, x, y) && c.atEnd()) { out = Vec2(x, y); return true; }
    out = Vec2();
    return false;
}

bool parseSize(const std::string& text, Size& out) {
    Cursor c = cursor(text);
    float w = 0, h = 0;
    if (pair(c, w, h) && c.atEnd()) { out = Size(w, h); return true; }
    out = Size();
    return false;
}

bool parseRect(const std::string& text, Rect& out) {
    Cursor c = cursor(text);
    float x = 0, y = 0, w = 0, h = 0;
    // Expects nested pairs, as in {{1,2},{3,4}} for x 1, y 2, width 3, height 4.
    if (c.expect('{') && pair(c, x, y) && c.expect(',') && pair(c, w, h) && c.expect('}') && c.atEnd()) {
        out = Rect(x, y, w, h);
        return true;
    }
    out = Rect();
    return false;
}

namespace {
// The leading-integer rule: optional spaces and sign, then digits; 0 when there are none.
// The result is held to 0..255.
uint8_t leadingComponent(const char* p, const char* end) {
    while (p < end && isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    long v = 0;
    for (; p < end && isdigit(static_cast<unsigned char>(*p)); ++p) {
        // Capping at 256 prevents overflow on long digit runs yet still marks the value as too
        // big: "300" becomes 256 here and 255 on return.
        v = v * 10 + (*p - '0');
        if (v > 255) v = 256;  // already out of range: stop growing
    }
    if (negative) v = -v;
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

bool onlySpace(const char* p, const char* end) {
    for (; p < end; ++p)
        if (!isspace(static_cast<unsigned char>(*p))) return false;
    return true;
}
} // namespace

bool parseColor3B(const std::string& text, Color3B& out) {
    out = Color3B();
    const char* begin = text.data();
    const char* end = begin + text.size();
    size_t open = text.find('{');
    size_t close = text.find('}');
    // One pair of braces, nothing nested, nothing but spaces around it.
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    if (text.find('{', open + 1) != std::string::npos || text.find('}', close + 1) != std::string::npos)
        return false;
    if (!onlySpace(begin, begin + open) || !onlySpace(begin + close + 1, end)) return false;
    // Exactly three comma-separated parts.
    const char* part[4] = {begin + open + 1, nullptr, nullptr, begin + close};
    int commas = 0;
    for (const char* p = part[0]; p < part[3]; ++p) {
        if (*p != ',') continue;
        if (++commas > 2) return false;
        part[commas] = p + 1;
    }
    if (commas != 2) return false;
    // Each part ends at its comma, one before the next part's start. "{255, 12x,-4}" gives 255, 12
    // and 0; an empty part gives 0 and is not an error.
    out = Color3B(leadingComponent(part[0], part[1] - 1), leadingComponent(part[1], part[2] - 1),
                  leadingComponent(part[2], part[3]));
    return true;
}

// With the flag dropped, callers cannot tell bad text from text that spells the default value.
Vec2 pointFromString(const std::string& text) { Vec2 v; parsePoint(text, v); return v; }
Size sizeFromString(const std::string& text) { Size s; parseSize(text, s); return s; }
Rect rectFromString(const std::string& text) { Rect r; parseRect(text, r); return r; }
Color3B color3BFromString(const std::string& text) { Color3B c; parseColor3B(text, c); return c; }

} // namespace engine
