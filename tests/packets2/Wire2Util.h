#pragma once
// Small builders for the bodies of the table, room, side-game and campaign messages.
#include "PacketTestUtil.h"

#include <cstring>
#include <functional>
#include <string>

namespace packettest {

// A two-byte-length text.
inline Bytes lstr(const Bytes& text) { return cat({le16(uint16_t(text.size())), text}); }
inline Bytes lstr(const std::string& text) { return lstr(raw(text)); }
// An IEEE double, little-endian.
inline Bytes f64(double v) {
    uint64_t bits = 0;
    memcpy(&bits, &v, sizeof bits);
    return le64(bits);
}
inline Bytes i32s(std::initializer_list<int32_t> values) {
    Bytes out;
    for (int32_t v : values) out = cat({out, le32(uint32_t(v))});
    return out;
}
// n GBK characters "中" (two bytes each).
inline Bytes gbkRun(size_t n) {
    Bytes one = gbk("中");
    Bytes out;
    for (size_t i = 0; i < n; ++i) out = cat({out, one});
    return out;
}

// Casts the message to its class for a check.
template <class T>
std::function<void(Packet*)> expect(std::function<void(T&)> f) {
    return [f](Packet* p) { f(*static_cast<T*>(p)); };
}

}  // namespace packettest
