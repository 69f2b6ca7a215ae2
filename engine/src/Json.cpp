/*
 * Parses JSON text into a Value by recursive descent. parseJson() runs a JsonReader over the
 * buffer; readValue() picks a reader by the first character, and objects and arrays call it again
 * for what they hold. The readers share the cursor p_ and return false on failure; the first
 * failure records its message and offset, and callers pass the false straight up. The caller's
 * Value is filled only when the whole text was read as one value.
 */
#include "engine/Json.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

// A value inside k containers is read at depth k. With 65 nested arrays the innermost is read at
// depth 64 and passes if empty; an element inside it would be at depth 65 and fails. The limit
// bounds the recursion and so the stack used.
constexpr int kMaxDepth = 64;

class JsonReader {
public:
    JsonReader(const char* text, size_t size) : p_(text), begin_(text), end_(text + size) {}

    bool readDocument(Value& out) {
        skipSpace();
        if (!readValue(out, 0)) return false;
        skipSpace();
        if (p_ != end_) return fail("text after the value");
        return true;
    }

    std::string error() const { return error_; }

private:
    // Keeps the first message only and returns false, so readers can return its result. For "[1
    // 2]" the cursor stands on the 2, giving "expected ',' or ']' at offset 3".
    bool fail(const char* what) {
        if (error_.empty()) error_ = std::string(what) + " at offset " + std::to_string(p_ - begin_);
        return false;
    }

    void skipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
    }

    bool literal(const char* word) {
        size_t n = std::strlen(word);
        // The length is tested first, so memcmp does not read past the end.
        if (size_t(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return fail("unknown word");
        p_ += n;
        return true;
    }

    bool readValue(Value& out, int depth) {
        if (depth > kMaxDepth) return fail("nesting too deep");
        if (p_ >= end_) return fail("unexpected end");
        switch (*p_) {
        case '{': return readObject(out, depth + 1);
        case '[': return readArray(out, depth + 1);
        case '"': {
            std::string s;
            if (!readString(s)) return false;
            out = Value(std::move(s));
            return true;
        }
        case 't': if (!literal("true")) return false; out = Value(true); return true;
        case 'f': if (!literal("false")) return false; out = Value(false); return true;
        case 'n': if (!literal("null")) return false; out = Value(); return true;
        default: return readNumber(out);
        }
    }

    bool readObject(Value& out, int depth) {
        ++p_;  // '{'
        ValueMap map;
        skipSpace();
        if (p_ < end_ && *p_ == '}') { ++p_; out = Value(std::move(map)); return true; }
        for (;;) {
            skipSpace();
            // Also catches a trailing comma: after ',' a '}' is not a key.
            if (p_ >= end_ || *p_ != '"') return fail("expected a key");
            std::string key;
            if (!readString(key)) return false;
            skipSpace();
            if (p_ >= end_ || *p_ != ':') return fail("expected ':'");
            ++p_;
            skipSpace();
            Value v;
            if (!readValue(v, depth)) return false;
            // A repeated key overwrites the earlier value, so the last one wins.
            map[key] = std::move(v);
            skipSpace();
            if (p_ >= end_) return fail("unexpected end in object");
            if (*p_ == ',') { ++p_; continue; }
            if (*p_ == '}') { ++p_; break; }
            return fail("expected ',' or '}'");
        }
        out = Value(std::move(map));
        return true;
    }

    bool readArray(Value& out, int depth) {
        ++p_;  // '['
        ValueVector vec;
        skipSpace();
        if (p_ < end_ && *p_ == ']') { ++p_; out = Value(std::move(vec)); return true; }
        for (;;) {
            skipSpace();
            Value v;
            // After a trailing comma this meets ']' and fails as an unexpected character.
            if (!readValue(v, depth)) return false;
            vec.push_back(std::move(v));
            skipSpace();
            if (p_ >= end_) return fail("unexpected end in array");
            if (*p_ == ',') { ++p_; continue; }
            if (*p_ == ']') { ++p_; break; }
            return fail("expected ',' or ']'");
        }
        out = Value(std::move(vec));
        return true;
    }

    // Writes a code point as one to four bytes, with six bits in each byte after the first. 0xE9
    // takes the two-byte branch and gives C3 A9.
    static void appendUtf8(std::string& s, unsigned cp) {
        if (cp < 0x80) {
            s += char(cp);
        } else if (cp < 0x800) {
            s += char(0xC0 | (cp >> 6));
            s += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += char(0xE0 | (cp >> 12));
            s += char(0x80 | ((cp >> 6) & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        } else {
            s += char(0xF0 | (cp >> 18));
            s += char(0x80 | ((cp >> 12) & 0x3F));
            s += char(0x80 | ((cp >> 6) & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        }
    }

    bool readHex4(unsigned& v) {
        if (end_ - p_ < 4) return fail("short \\u escape");
        v = 0;
        for (int i = 0; i < 4; ++i) {
            char c = *p_++;
            v <<= 4;
            if (c >= '0' && c <= '9') v |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f') v |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= unsigned(c - 'A' + 10);
            else return fail("bad \\u escape");
        }
        return true;
    }

    bool readString(std::string& s) {
        ++p_;  // opening quote
        while (p_ < end_) {
            char c = *p_++;
            if (c == '"') return true;
            // The cast matters where char is signed: bytes of 0x80 and up would be negative and be
            // refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20) return fail("control character in string");
            if (c != '\\') { s += c; continue; }
            // A backslash as the last byte leaves the loop and ends as an unterminated string.
            if (p_ >= end_) break;
            char e = *p_++;
            switch (e) {
            case '"': s += '"'; break;
            case '\\': s += '\\'; break;
            case '/': s += '/'; break;
            case 'b': s += '\b'; break;
            case 'f': s += '\f'; break;
            case 'n': s += '\n'; break;
            case 'r': s += '\r'; break;
            case 't': s += '\t'; break;
            case 'u': {
                unsigned cp;
                if (!readHex4(cp)) return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    unsigned lo;
                    if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return fail("lone surrogate");
                    p_ += 2;
                    if (!readHex4(lo)) return false;
                    if (lo < 0xDC00 || lo > 0xDFFF) return fail("bad surrogate pair");
                    // Joins the ten low bits of each half: D83D and DE00 give 0x10000 + 0xF400 +
                    // 0x200 = 0x1F600.
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    return fail("lone surrogate");
                }
                appendUtf8(s, cp);
                break;
            }
            default: return fail("bad escape");
            }
        }
        return fail("unterminated string");
    }

    // Gets whatever no other reader claimed, so stray characters fail here too. Whole numbers that
    // fit an int become an int Value, others a double: 12 is an int, 12.0 and 3000000000 are
    // doubles.
    bool readNumber(Value& out) {
        const char* start = p_;
        if (p_ < end_ && *p_ == '-') ++p_;
        if (p_ >= end_ || !(*p_ >= '0' && *p_ <= '9')) { p_ = start; return fail("unexpected character"); }
        bool whole = true;
        while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
        if (p_ < end_ && *p_ == '.') {
            whole = false;
            ++p_;
            if (p_ >= end_ || !(*p_ >= '0' && *p_ <= '9')) return fail("bad number");
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            whole = false;
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ >= end_ || !(*p_ >= '0' && *p_ <= '9')) return fail("bad number");
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
        }
        // strtod needs a terminated copy: the input is not NUL-terminated.
        std::string text(start, size_t(p_ - start));
        if (whole) {
            // strtoll sets errno on overflow but does not clear it on success, so an old value
            // would spoil the test below.
            errno = 0;
            long long v = std::strtoll(text.c_str(), nullptr, 10);
            if (errno == 0 && v >= INT_MIN && v <= INT_MAX) { out = Value(int(v)); return true; }
        }
        double d = std::strtod(text.c_str(), nullptr);
        // Catches what a double cannot hold, such as 1e999, which strtod returns as infinity.
        if (!std::isfinite(d)) return fail("number out of range");
        out = Value(d);
        return true;
    }

    const char* p_;
    const char* begin_;
    const char* end_;
    std::string error_;
};

} // namespace

// out is reset first and stays a default Value on failure. error may be null and is written only
// on failure. Null text is read as empty and fails with "unexpected end at offset 0".
bool parseJson(const char* text, size_t size, Value& out, std::string* error) {
    out = Value();
    if (!text) size = 0;
    JsonReader reader(text ? text : "", size);
    Value v;
    if (!reader.readDocument(v)) {
        if (error) *error = reader.error();
        return false;
    }
    out = std::move(v);
    return true;
}

} // namespace engine
