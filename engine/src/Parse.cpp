#include "engine/Parse.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

// A tiny cursor over the text; every step fails softly.
struct Cursor {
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
    if (c.expect('{') && pair(c, x, y) && c.expect(',') && pair(c, w, h) && c.expect('}') && c.atEnd()) {
        out = Rect(x, y, w, h);
        return true;
    }
    out = Rect();
    return false;
}

bool parseColor3B(const std::string& text, Color3B& out) {
    Cursor c = cursor(text);
    float v[3] = {0, 0, 0};
    bool ok = c.expect('{') && c.number(v[0]) && c.expect(',') && c.number(v[1]) && c.expect(',') &&
              c.number(v[2]) && c.expect('}') && c.atEnd();
    for (float f : v)
        if (f < 0 || f > 255 || f != std::floor(f)) ok = false;
    out = ok ? Color3B(static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[2]))
             : Color3B();
    return ok;
}

Vec2 pointFromString(const std::string& text) { Vec2 v; parsePoint(text, v); return v; }
Size sizeFromString(const std::string& text) { Size s; parseSize(text, s); return s; }
Rect rectFromString(const std::string& text) { Rect r; parseRect(text, r); return r; }
Color3B color3BFromString(const std::string& text) { Color3B c; parseColor3B(text, c); return c; }

} // namespace engine
