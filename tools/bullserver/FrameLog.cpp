/*
 * Formats each logged event as one JSON line and appends it to a file that several threads share.
 * JsonFields grows the inside of an object field by field, frame() and http() wrap it in a line
 * with the time, and write() puts the line out under the mutex. Text values go through one
 * escaper, which keeps line breaks and quotes in client data from splitting a line. With no file
 * open, both calls return before they build anything.
 */
#include "FrameLog.h"

#include "Campaign.h"

#include <charconv>
#include <chrono>
#include <cstring>

namespace bullserver {
namespace {

// Zero point of the "t" values. A steady clock keeps them from running backwards when the system
// time is set.
const auto g_start = std::chrono::steady_clock::now();

// Length of the UTF-8 sequence starting at p (0 when it is not one).
size_t utf8Length(const unsigned char* p, size_t left) {
    unsigned char c = p[0];
    // The lead byte's top bits give the length: 0xE4 >> 4 is 14, so three bytes are expected. A
    // lone continuation byte such as 0x80 matches no pattern and gives 0.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A sequence cut off by the end of the text counts as invalid, so the loop below stays within
    // left.
    if (n == 0 || n > left) return 0;
    for (size_t i = 1; i < n; ++i)
        if ((p[i] >> 6) != 2) return 0;
    return n;
}

// Appends the JSON string literal of the left bytes at p.
void appendJsonString(std::string& out, const unsigned char* p, size_t left) {
    static const char* hex = "0123456789abcdef";
    out += '"';
    while (left > 0) {
        // Plain characters go over in one piece.
        size_t plain = 0;
        while (plain < left && p[plain] >= 0x20 && p[plain] < 0x7F && p[plain] != '"' && p[plain] != '\\') ++plain;
        if (plain > 0) {
            out.append(reinterpret_cast<const char*>(p), plain);
            p += plain;
            left -= plain;
            continue;
        }
        unsigned char c = *p;
        size_t n = utf8Length(p, left);
        if (n == 1 && c >= 0x20 && c != '"' && c != '\\' && c != 0x7F) {
            out += static_cast<char>(c);
        } else if (n == 1 && (c == '"' || c == '\\')) {
            out += '\\';
            out += static_cast<char>(c);
        } else if (n > 1) {
            out.append(reinterpret_cast<const char*>(p), n);
        } else {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
            n = 1;
        }
        p += n;
        left -= n;
    }
    out += '"';
}

void appendNumber(std::string& out, long long number) {
    // A 64-bit number takes at most 20 characters with its sign, so to_chars has room enough and
    // its error code is not looked at.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, end);
}

} // namespace

std::string jsonString(const std::string& text) {
    std::string out;
    appendJsonString(out, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    return out;
}

// The fields are made for every frame, logged or not: they go straight into the line.
void JsonFields::key(const char* k) {
    // An empty body_ means that no field has been added, so the comma goes before every field
    // except the first.
    if (!body_.empty()) {
        // Past the first field, room for a few more at once rather than growing two or three times.
        if (body_.capacity() < 64) body_.reserve(64);
        body_ += ',';
    }
    appendJsonString(body_, reinterpret_cast<const unsigned char*>(k), std::strlen(k));
    body_ += ':';
}

JsonFields& JsonFields::add(const char* k, const std::string& text) {
    key(k);
    appendJsonString(body_, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    return *this;
}

JsonFields& JsonFields::add(const char* k, long long number) {
    key(k);
    appendNumber(body_, number);
    return *this;
}

// The bytes are written as decimal numbers: 3 and 255 become [3,255], and n of 0 gives [].
JsonFields& JsonFields::addBytes(const char* k, const uint8_t* bytes, size_t n) {
    key(k);
    body_ += '[';
    for (size_t i = 0; i < n; ++i) {
        if (i) body_ += ',';
        appendNumber(body_, bytes[i]);
    }
    body_ += ']';
    return *this;
}

// The text is copied as it stands, so the caller must pass one complete JSON value without line
// breaks to keep the line readable.
JsonFields& JsonFields::addRaw(const char* k, const std::string& json) {
    key(k);
    body_ += json;
    return *this;
}

FrameLog::~FrameLog() {
    if (file_) std::fclose(file_);
}

bool FrameLog::open(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Opening a second time closes the earlier file first. If the new path then fails, file_ is
    // null and logging stops.
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "a");
    return file_ != nullptr;
}

long long FrameLog::sinceStart() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_start).count();
}

void FrameLog::write(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!file_) return;
    std::fputs(line.c_str(), file_);
    std::fputc('\n', file_);
    // Flushed for each line, so what was logged before a crash has already left the process's
    // buffer.
    std::fflush(file_);
}

void FrameLog::frame(int conn, bool received, uint16_t id, uint8_t sequence, size_t length, const JsonFields& fields) {
    if (!file_) return;
    write("{\"t\":" + std::to_string(sinceStart()) + ",\"conn\":" + std::to_string(conn) + ",\"dir\":\"" +
          (received ? "recv" : "send") + "\",\"id\":" + std::to_string(id) + ",\"name\":" +
          jsonString(messageName(id)) + ",\"seq\":" + std::to_string(sequence) + ",\"len\":" +
          std::to_string(length) + ",\"fields\":" + fields.str() + "}");
}

void FrameLog::http(const std::string& path, int status, const JsonFields& fields) {
    if (!file_) return;
    write("{\"t\":" + std::to_string(sinceStart()) + ",\"http\":" + jsonString(path) + ",\"status\":" +
          std::to_string(status) + ",\"fields\":" + fields.str() + "}");
}

const char* messageName(uint16_t id) {
    switch (id) {
    case 1: return "SCConnect";
    case 2: return "CSLogin";
    case 3: return "SCLogin";
    case 6: return "SCRoomInfo";
    case 7: return "CSEnterRoom";
    case 8: return "SCEnterRoom";
    case 10: return "SCEnterTable";
    case 14: return "CSLeaveTable";
    case 15: return "SCLeaveTable";
    case 16: return "CSPlayerStart";
    case 17: return "SCPlayerStart";
    case 18: return "SCStartGame";
    case 23: return "CSQueue";
    case 24: return "SCQueue";
    case 25: return "SCQueueLen";
    case 28: return "SCShowCards";
    case 29: return "SCGameOver";
    case 35: return "CSVoiceEmotion";
    case 36: return "SCVoiceEmotion";
    case 42: return "CSReturnTable";
    case 43: return "SCReturnTable";
    case 44: return "CSAutoOutCard";
    case 45: return "SCAutoOutCard";
    case 46: return "HeartBeat";
    case 80: return "SCGoldChanged";
    case 93: return "CSQueryShopItem";
    case 94: return "SCShopItem";
    case 95: return "CSShopBuy";
    case 117: return "SCChrDBID";
    case 150: return "CSCallPoint";
    case 151: return "SCCallPoint";
    case 152: return "SCCallPointResult";
    case 153: return "SCGroupCard";
    case 154: return "CSGroupCard";
    case 155: return "SCFollow";
    case 156: return "CSFollow";
    case 157: return "SCCompareCard";
    case 215: return "CSRedirect";
    case 243: return "CSSoftClose";
    case 302: return "CSChangeNewTable";
    case 303: return "SCChangeNewTable";
    case 312: return "CSDoFastPlay";
    case 315: return "CSMobileData";
    case 316: return "SCMobileData";
    case 318: return "SCTigerCall";
    case 319: return "CSTigerCall";
    case 320: return "SCTigerInitCall";
    case 321: return "CSTigerInitCall";
    case 323: return "CSBlackJackFirstCard";
    case 324: return "SCBlackJackFirstCard";
    case 325: return "CSBlackJackNaPai";
    case 326: return "SCBlackJackNaPai";
    case 327: return "CSBlackJackJQNaPai";
    case 328: return "SCBlackJackJQNaPai";
    case 329: return "SCBlackJackGameOver";
    case 330: return "CSBBox";
    case 331: return "SCBBox";
    case 358: return "SCFSInfo";
    case 359: return "SCFSTList";
    case 360: return "CSAddFst";
    case 361: return "SCFlowerList";
    case 362: return "CSBuyFlower";
    case 363: return "SCBuyFlower";
    default: {
        // Ids not listed above are looked up among the campaign's names. A null from there becomes
        // "unknown", so callers can print the result without a check.
        const char* name = campaignMessageName(id);
        return name ? name : "unknown";
    }
    }
}

} // namespace bullserver
