/*
 * Converts text between GBK and UTF-8 through iconv, and cuts, splits, escapes, replaces, parses
 * and formats it. Every conversion ends in code_convert, which borrows a converter from a
 * per-thread cache. The in-place forms convert into scratch memory first and use the boundary
 * helpers to fit the result into the caller's buffer. The functions that cut UTF-8 into characters
 * share the start offsets found by utf8Starts. Apart from the cache, nothing is kept between
 * calls.
 */
#include "StringUtil.h"

#include <iconv.h>

#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/Log.h"

namespace {

bool isGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Input and output share one buffer, and GBK to UTF-8 can grow, two bytes becoming three for a
// Chinese character, so the result is built in scratch memory and copied back.
int convertInPlace(const char* from, const char* to, char* buffer, int length, int capacity,
                   size_t scratchSize, bool toGbk, bool* cut) {
    if (cut) *cut = false;
    if (!buffer || length <= 0 || capacity <= 0) {
        // A non-empty text with no buffer or no capacity is lost whole, which counts as cut; an
        // empty one loses nothing.
        if (cut && length > 0) *cut = true;
        return 0;
    }
    std::vector<char> scratch(scratchSize, 0);
    int rc = code_convert(from, to, buffer, static_cast<size_t>(length), scratch.data(), scratch.size());
    size_t n = std::strlen(scratch.data());
    size_t limit = static_cast<size_t>(capacity) - 1;
    // With capacity 4 and two double-byte GBK characters, n is 4 and limit 3, so gbkBoundary keeps
    // 2 bytes instead of half a character.
    size_t keep = toGbk ? gbkBoundary(scratch.data(), n, limit) : utf8Boundary(scratch.data(), n, limit);
    std::memcpy(buffer, scratch.data(), keep);
    buffer[keep] = '\0';
    // rc reports a conversion that stopped early, keep < n a result trimmed to the buffer.
    if (cut) *cut = rc != 0 || keep < n;
    return static_cast<int>(keep);
}

std::string convertString(const char* from, const char* to, const std::string& text, size_t factor) {
    if (text.empty()) return std::string();
    // The factor is the most output bytes one input byte can need, so room cannot run out; the
    // extra byte holds the terminating zero.
    std::vector<char> out(text.size() * factor + 1, 0);
    code_convert(from, to, text.data(), text.size(), out.data(), out.size());
    return std::string(out.data());
}

// Converters kept open per thread: opening one costs far more than most conversions (every text
// of every message goes through here). Each is reset to its initial state before it is used.
class Converters {
public:
    ~Converters() {
        for (Entry& e : entries_)
            if (e.cd != kNone) iconv_close(e.cd);
    }
    iconv_t get(const char* from, const char* to) {
        for (Entry& e : entries_) {
            if (e.cd != kNone && e.from == from && e.to == to) {
                iconv(e.cd, nullptr, nullptr, nullptr, nullptr);
                return e.cd;
            }
        }
        iconv_t cd = iconv_open(to, from);
        if (cd == kNone) return kNone;
        // Slots are refilled in turn, so a fifth encoding pair closes the converter in slot 0. A
        // caller must therefore not hold on to a converter across later calls. The slot changes
        // only after the open succeeded, which leaves the cache intact on failure.
        Entry& slot = entries_[next_];
        next_ = (next_ + 1) % kSlots;
        if (slot.cd != kNone) iconv_close(slot.cd);
        slot = Entry{from, to, cd};
        return cd;
    }
    // iconv_open reports failure as -1 cast to iconv_t, so that value, not null, marks an empty
    // slot.
    static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);

private:
    struct Entry {
        std::string from, to;
        iconv_t cd = kNone;
    };
    static constexpr size_t kSlots = 4;
    Entry entries_[kSlots];
    size_t next_ = 0;
};

iconv_t openConverter(const char* from, const char* to) {
    // A converter carries conversion state and must not be used by two threads at once. One cache
    // per thread avoids a lock, and its destructor closes the converters when the thread ends.
    thread_local Converters converters;
    return converters.get(from, to);
}

std::string vformat(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string vformat(const char* format, ...) {
    char buf[64];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    if (n < 0) return std::string();
    // vsnprintf returns the length it wanted to write, so a longer result is clamped to the 63
    // characters that were stored.
    return std::string(buf, static_cast<size_t>(n) < sizeof buf ? static_cast<size_t>(n) : sizeof buf - 1);
}

unsigned long long magnitude(long long n) {
    // Subtracting as unsigned gives the right magnitude even for the lowest long long, whose
    // positive value does not fit the signed type.
    return n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
}

} // namespace

size_t gbkBoundary(const char* text, size_t length, size_t limit) {
    if (!text) return 0;
    if (length > limit) length = limit;
    size_t i = 0;
    while (i < length) {
        // The scan must run from the front: a GBK trail byte can have the same value as a lead
        // byte, so looking backwards from the cut cannot tell them apart.
        size_t step = isGbkLead(static_cast<unsigned char>(text[i])) ? 2 : 1;
        if (i + step > length) break;
        i += step;
    }
    return i;
}

size_t utf8Boundary(const char* text, size_t length, size_t limit) {
    if (!text) return 0;
    // Returning here also guarantees that text[n] below stays inside the text, since limit is then
    // smaller than length.
    if (length <= limit) return length;
    // Steps back from the first byte to be dropped while it is a continuation byte. A three-byte
    // character at offset 0 with limit 2 gives 0.
    size_t n = limit;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}

int code_convert(const char* from, const char* to, const char* input, size_t inputLength,
                 char* output, size_t outputCapacity) {
    if (!output || outputCapacity == 0) return -1;
    iconv_t cd = from && to ? openConverter(from, to) : Converters::kNone;
    if (cd == Converters::kNone) {
        output[0] = '\0';
        return -1;
    }
    // Zeroing everything first means that whatever iconv manages to write is already terminated,
    // even after a failure.
    std::memset(output, 0, outputCapacity);
    char* in = const_cast<char*>(input ? input : "");
    size_t inLeft = input ? inputLength : 0;
    char* out = output;
    // One byte stays free for the terminating zero.
    size_t outLeft = outputCapacity - 1;
    int result = 0;
    // Only -1 is a failure; a positive result counts irreversible conversions. The second call has
    // no input and writes any closing shift sequence the target encoding needs.
    if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) result = -1;
    else if (iconv(cd, nullptr, nullptr, &out, &outLeft) == static_cast<size_t>(-1)) result = -1;
    return result;
}

int u2g(const char* input, size_t inputLength, char* output, size_t outputCapacity) {
    if (inputLength == 0) {
        if (output && outputCapacity > 0) output[0] = '\0';
        return 0;
    }
    return code_convert("UTF-8", "GBK", input, inputLength, output, outputCapacity);
}

int g2u(const char* input, size_t inputLength, char* output, size_t outputCapacity) {
    if (inputLength == 0) {
        if (output && outputCapacity > 0) output[0] = '\0';
        return 0;
    }
    return code_convert("GBK", "UTF-8", input, inputLength, output, outputCapacity);
}

int u2g(char* buffer, int length, int capacity, bool* cut) {
    // GBK is never longer than the UTF-8 it comes from.
    return convertInPlace("UTF-8", "GBK", buffer, length, capacity,
                          static_cast<size_t>(length > 0 ? length : 0) + 1, true, cut);
}

int g2u(char* buffer, int length, int capacity, bool* cut) {
    return convertInPlace("GBK", "UTF-8", buffer, length, capacity,
                          kUtf8PerGbkByte * static_cast<size_t>(length > 0 ? length : 0) + 1, false, cut);
}

std::string u2g(const std::string& utf8) { return convertString("UTF-8", "GBK", utf8, 1); }

std::string g2u(const std::string& gbk) { return convertString("GBK", "UTF-8", gbk, kUtf8PerGbkByte); }

// Earlier contents of pieces are kept. With "," the text "a,,b," appends "a", "", "b" and "", one
// more than the number of separators; an empty separator appends the text whole.
void split(const std::string& text, const std::string& separator, std::vector<std::string>& pieces) {
    if (separator.empty()) {
        pieces.push_back(text);
        return;
    }
    // Count first: a long reply then fills its pieces without moving them as the list grows.
    size_t count = 1;
    for (size_t pos = text.find(separator); pos != std::string::npos; pos = text.find(separator, pos + separator.size()))
        ++count;
    pieces.reserve(pieces.size() + count);
    size_t start = 0;
    for (;;) {
        size_t pos = text.find(separator, start);
        if (pos == std::string::npos) {
            // After a trailing separator start equals text.size(), which this constructor accepts
            // and turns into an empty piece.
            pieces.emplace_back(text, start);
            return;
        }
        pieces.emplace_back(text, start, pos - start);
        start = pos + separator.size();
    }
}

int splitWithForm(const char* text, std::vector<std::string>& pieces) {
    if (!text || !*text) return 0;
    std::string s(text);
    size_t b = s.find('{');
    size_t e = s.find('}');
    // The first "{" and the first "}" count, and text outside them is ignored: "x{1,2}y" appends
    // "1" and "2". A failed check leaves pieces untouched.
    if (b == std::string::npos || e == std::string::npos || e < b) return 0;
    std::string inner = s.substr(b + 1, e - b - 1);
    if (inner.empty() || inner.find_first_of("{}") != std::string::npos) return 0;
    split(inner, ",", pieces);
    return 1;
}

namespace {

// The byte length of the character a lead byte starts; 0 keeps the previous character's.
size_t utf8LeadLength(unsigned char c) {
    if (c <= 0x7F) return 1;
    // 0xC0 and 0xC1 fall through to 0, because they could only begin overlong forms of ASCII
    // characters.
    if (c >= 0xC2 && c <= 0xDF) return 2;
    if (c >= 0xE0 && c <= 0xEF) return 3;
    if (c >= 0xF0 && c <= 0xF7) return 4;
    if (c >= 0xF8 && c <= 0xFB) return 5;
    if (c == 0xFC || c == 0xFD) return 6;
    return 0;
}

} // namespace

std::vector<size_t> utf8Starts(const std::string& text) {
    std::vector<size_t> starts;
    // Count first: a long text then fills its list without moving it as the list grows.
    size_t count = 0;
    for (size_t i = 0, length = 1; i < text.size(); i += length, ++count)
        if (size_t lead = utf8LeadLength(static_cast<unsigned char>(text[i]))) length = lead;
    starts.reserve(count);
    size_t length = 1;
    size_t i = 0;
    size_t firstBad = std::string::npos;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Reusing the previous length can take following bytes into the bad byte's piece: a
        // three-byte character, then 0x80 and "abc", starts pieces at 0, 3 and 6. The count above
        // must step the same way.
        if (size_t lead = utf8LeadLength(c)) length = lead;
        else if (c <= 0xC1 && firstBad == std::string::npos) firstBad = i;
        // 0xFE and 0xFF, like the bytes above, keep the previous length.
        starts.push_back(i);
        i += length;
    }
    if (firstBad != std::string::npos) {
        // One line per text, however many bad bytes it holds; a long text shows its beginning.
        const size_t shown = text.size() < 48 ? text.size() : 48;
        engine::log("字符串编码错误:%.*s%s (length %zu, first bad byte at %zu)", static_cast<int>(shown), text.data(),
                    shown < text.size() ? "..." : "", text.size(), firstBad);
    }
    return starts;
}

void utf8Piece(const std::string& text, const std::vector<size_t>& starts, size_t n, std::string& out) {
    // starts must come from utf8Starts on this same text, and n must be below its size; neither is
    // checked here.
    const size_t at = starts[n];
    if (static_cast<unsigned char>(text[at]) == 0x7F) {
        out.assign(1, ' ');
        return;
    }
    // The last piece runs to the end of the text, so an incomplete final character yields just the
    // bytes present.
    const size_t end = n + 1 < starts.size() ? starts[n + 1] : text.size();
    out.assign(text, at, end - at);
}

std::vector<std::string> parseUTF8(const std::string& text) {
    const std::vector<size_t> starts = utf8Starts(text);
    std::vector<std::string> pieces(starts.size());
    for (size_t n = 0; n < starts.size(); ++n) utf8Piece(text, starts, n, pieces[n]);
    return pieces;
}

std::string subUTF8(const std::string& text, int from, int to) {
    if (to < from) return std::string();
    std::vector<std::string> chars = parseUTF8(text);
    if (static_cast<size_t>(to) > chars.size()) return text;
    if (from < 0) from = 0;
    std::string out;
    for (int i = from; i < to; ++i) out += chars[static_cast<size_t>(i)];
    return out;
}

void URLEncode(const std::string& input, std::string& output) {
    static const char hex[] = "0123456789ABCDEF";
    // The bytes are read as unsigned so that values from 0x80 up give valid indexes into hex: 0xE4
    // becomes "%E4", a space "%20".
    for (unsigned char c : input) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_' || c == '.' || c == '/';
        if (keep) {
            output += static_cast<char>(c);
        } else {
            output += '%';
            output += hex[c >> 4];
            output += hex[c & 0x0F];
        }
    }
}

int HexChar2Dec(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string URLDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Both digits must lie inside the text: "%41" has size 3, so 0 + 2 < 3 holds and 4 * 16 +
        // 1 gives "A".
        if (c == '%' && i + 2 < text.size()) {
            int value = HexChar2Dec(text[i + 1]) * 16 + HexChar2Dec(text[i + 2]);
            out += static_cast<char>(value & 0xFF);
            i += 2;
        } else {
            // Also a "%" too close to the end: copied as it is.
            out += c;
        }
    }
    return out;
}

void CSReplace(std::string& text, const std::string& what, const std::string& with, int count) {
    if (what.empty()) return;
    int limit = count >= 1 ? count : -1;
    int done = 0;
    size_t pos = 0;
    while ((pos = text.find(what, pos)) != std::string::npos) {
        text.replace(pos, what.size(), with);
        // Continuing behind the inserted text lets "a" be replaced with "aa" without looping
        // forever.
        pos += with.size();
        if (limit > 0 && ++done >= limit) break;
    }
}

char* replace(const char* s, const char* what, const char* with) {
    if (!s) return nullptr;
    const char* hit = (what && *what) ? std::strstr(s, what) : nullptr;
    // strdup allocates with malloc too, so the caller frees both kinds of result the same way.
    if (!hit) return strdup(s);
    // A null replacement removes the occurrence.
    if (!with) with = "";
    size_t head = static_cast<size_t>(hit - s);
    size_t whatLen = std::strlen(what);
    size_t withLen = std::strlen(with);
    size_t tailLen = std::strlen(hit + whatLen);
    char* out = static_cast<char*>(std::malloc(head + withLen + tailLen + 1));
    if (!out) return nullptr;
    std::memcpy(out, s, head);
    std::memcpy(out + head, with, withLen);
    // The extra byte copies the terminating zero of s along with the tail.
    std::memcpy(out + head + withLen, hit + whatLen, tailLen + 1);
    return out;
}

int strToInt(const char* text) {
    if (!text) return 0;
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    unsigned base = 10;
    if (*p == '$') {
        base = 16;
        ++p;
    }
    // p[1] is read only when p[0] is "0", so the check stays inside even an empty text. The "x"
    // must be lower case: "0X10" reads as 0.
    if (p[0] == '0' && p[1] == 'x') {
        base = 16;
        p += 2;
    }
    uint32_t value = 0;
    for (;; ++p) {
        int digit;
        if (*p >= '0' && *p <= '9') digit = *p - '0';
        else if (base == 16 && *p >= 'a' && *p <= 'f') digit = *p - 'a' + 10;
        else if (base == 16 && *p >= 'A' && *p <= 'F') digit = *p - 'A' + 10;
        else break;
        // Unsigned arithmetic wraps modulo 2 to the 32nd, where a signed overflow would be
        // undefined. "-0x1F" collects 31 and becomes -31; "4294967295" comes out as -1.
        value = value * base + static_cast<uint32_t>(digit);
    }
    if (negative) value = 0u - value;
    return static_cast<int>(value);
}

int strToInt(const std::string& text) { return strToInt(text.c_str()); }

bool compareLStr(const char* a, const char* b, int n) {
    if (n <= 0 || !a || !b) return false;
    size_t len = static_cast<size_t>(n);
    // strnlen looks at no more than n bytes, and a text that ends sooner cannot match.
    if (strnlen(a, len) < len || strnlen(b, len) < len) return false;
    for (size_t i = 0; i < len; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string formatNum(long long n, int group) {
    std::string digits = std::to_string(magnitude(n));
    std::string out;
    if (n < 0) out += '-';
    if (group <= 0) return out + digits;
    size_t g = static_cast<size_t>(group);
    size_t first = digits.size() % g;
    // A digit count that divides evenly starts with a full group, which avoids a leading comma.
    // For -1234567 in threes, first is 1 and the result "-1,234,567"; for 123456 it is 3 and gives
    // "123,456".
    if (first == 0) first = g;
    out.append(digits, 0, first);
    for (size_t i = first; i < digits.size(); i += g) {
        out += ',';
        out.append(digits, i, g);
    }
    return out;
}

std::string formatMoney(long long n, bool bigUnit) {
    if (bigUnit && n > 99999999) {
        // 123456789 divided by 100000000 shows as "1.23亿"; 99999999 still goes to formatNum as
        // "99,999,999".
        float f = static_cast<float>(n) / 100000000.0f;
        return vformat("%.2f亿", static_cast<double>(f));
    }
    return formatNum(n, 3);
}

std::string getNumW(long long n, bool chineseUnit, bool noPlus) {
    std::string out = (!noPlus && n > 0) ? "+" : "";
    unsigned long long m = magnitude(n);
    // Small amounts are printed in full, and to_string supplies the minus sign where needed.
    if (m < 100000) return out + std::to_string(n);
    const char* unit = chineseUnit ? "万" : "w";
    // The whole part is n / 10000 truncated towards zero, the same as the single-precision
    // quotient's, but exact for large amounts.
    if (m % 10000 == 0 || m % 10000 < 1000) return out + std::to_string(n / 10000) + unit;
    // Reached only with a remainder of at least 1000, so a decimal is worth showing: 123456 gives
    // "12.3w", while 120999 has remainder 999 and left above as "12w".
    float f = static_cast<float>(n) / 10000.0f;
    return out + vformat("%.1f%s", static_cast<double>(f), unit);
}

void longToDateTimeName(int seconds, char* output, size_t capacity) {
    if (!output || capacity == 0) return;
    if (seconds < 0) {
        std::snprintf(output, capacity, "00分00秒");
        return;
    }
    int days = seconds / 86400;
    int hours = (seconds / 3600) % 24;
    int minutes = (seconds / 60) % 60;
    int secs = seconds % 60;
    // The largest int is 24855 days: five digits, two two-digit numbers and three signs of three
    // UTF-8 bytes make 18 bytes, which with the zero fill kDateTimeNameSize. A smaller capacity
    // makes snprintf cut the text.
    if (days >= 1) std::snprintf(output, capacity, "%d天%.2d分%.2d秒", days, minutes, secs);
    else if (hours >= 1) std::snprintf(output, capacity, "%d小时%.2d分%.2d秒", hours, minutes, secs);
    else std::snprintf(output, capacity, "%.2d分%.2d秒", minutes, secs);
}

