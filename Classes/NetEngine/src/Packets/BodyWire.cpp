// The three body walkers and the shared records' writers.
#include "Packets/BodyWire.h"

#include "Packets/PacketRecords.h"
#include "StringUtil.h"
#include "engine/Log.h"

#include <cstring>

namespace Packets {

// ---- reading ----

void WireIn::refuse() {
    // A read one byte longer than the body flags the overrun and takes nothing.
    m_Stream.Skip(remaining() + 1);
    m_Body.fail();
}

// The count is 64 bits wide so that a large announced total is compared with the bytes left before
// it is narrowed.
WireIn& WireIn::skip(unsigned long long n) {
    if (!ok() || n == 0) return *this;
    if (n > remaining()) {
        engine::log("Packet %d: %llu more bytes announced than the body's %u", m_Id, n, remaining());
        refuse();
        return *this;
    }
    check(m_Stream.Skip(static_cast<unsigned int>(n)));
    return *this;
}

// Tells whether count records of at least minBytes each can still lie in the body, and refuses the
// body if not. With 10 bytes left and minBytes 4, a count of 2 needs 8 and passes, while 3 needs
// 12 and fails. A zero or negative count passes, so the caller's loop must cope with it.
bool WireIn::fits(long long count, unsigned int minBytes) {
    if (!ok()) return false;
    if (count <= 0) return true;
    // A minBytes of 0 is taken as 1, so the count stays bounded by the bytes left.
    unsigned long long need = static_cast<unsigned long long>(count) * (minBytes ? minBytes : 1);
    if (need <= remaining()) return true;
    engine::log("Packet %d: count %lld cannot fit the %u body bytes left", m_Id, count, remaining());
    refuse();
    return false;
}

// Only logs; consuming the bytes of the dropped records is up to the caller.
void WireIn::surplus(unsigned long long kept, unsigned long long count) {
    if (kept < count) engine::log("Packet %d: %llu records, %llu kept, the rest dropped", m_Id, count, kept);
}

// Reads the next four bytes as little-endian without consuming them: 2C 01 00 00 gives 300. On
// false, v keeps its old value.
bool WireIn::peekI32(int32_t& v) const {
    unsigned char b[4];
    if (!ok() || remaining() < 4 || !m_Stream.Peek(reinterpret_cast<char*>(b), 4)) return false;
    v = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    return true;
}

// ---- writing ----

std::string wireText(const char* field, unsigned int capacity) {
    // Writers and sizers both take their text from here, so the announced size matches the bytes
    // written; doSendPacket closes the connection when they differ. strnlen keeps a field without
    // a terminator from being read past its capacity.
    if (!field || capacity == 0) return std::string();
    return u2g(std::string(field, strnlen(field, capacity)));
}

WireOut& WireOut::u8(uint8_t v) {
    m_Stream.WriteByte(v);
    return *this;
}

WireOut& WireOut::i8(int8_t v) {
    m_Stream.WriteByte(static_cast<uint8_t>(v));
    return *this;
}

WireOut& WireOut::u16(uint16_t v) {
    m_Stream.WriteWord(v);
    return *this;
}

WireOut& WireOut::i16(int16_t v) {
    m_Stream.WriteSmallInt(v);
    return *this;
}

WireOut& WireOut::u32(uint32_t v) {
    m_Stream.WriteDWord(v);
    return *this;
}

WireOut& WireOut::i32(int32_t v) {
    m_Stream.WriteInt(v);
    return *this;
}

WireOut& WireOut::i64(int64_t v) {
    m_Stream.WriteInt64(v);
    return *this;
}

WireOut& WireOut::f64(double v) {
    long long bits = 0;
    // Copies the bit pattern, not the number: 1.0 goes out as 0x3FF0000000000000, not as the
    // integer 1.
    memcpy(&bits, &v, sizeof bits);
    m_Stream.WriteInt64(bits);
    return *this;
}

WireOut& WireOut::raw(const void* buffer, unsigned int n) {
    if (n > 0) m_Stream.Write(static_cast<const char*>(buffer), n);
    return *this;
}

WireOut& WireOut::str(const char* field, unsigned int capacity) {
    m_Stream.WriteStr(wireText(field, capacity).c_str());
    return *this;
}

WireOut& WireOut::longStr(const char* field, unsigned int capacity) {
    m_Stream.WriteLongStr(wireText(field, capacity).c_str());
    return *this;
}

// The capacity only bounds the read from field; the width goes to the stream, so the two may
// differ.
WireOut& WireOut::pasStr(const char* field, unsigned int width, unsigned int capacity) {
    m_Stream.WritePasStr(wireText(field, capacity).c_str(), width);
    return *this;
}

// ---- sizing ----

WireSize& WireSize::str(const char* field, unsigned int capacity) {
    return add(SocketOutputStream::StrSize(wireText(field, capacity).c_str()));
}

WireSize& WireSize::longStr(const char* field, unsigned int capacity) {
    return add(SocketOutputStream::LongStrSize(wireText(field, capacity).c_str()));
}

// ---- shared records ----

namespace {

// One field list serves both WireOut and WireSize, which keeps size and content in step. The order
// of the calls is the wire layout.
template <class W>
void clientItem(W& w, const CLIENTITEM& item) {
    // The record is packed: copy its fields before handing them on.
    const int64_t itemId = item.itemId;
    const uint16_t iconId = item.iconId;
    const uint16_t countShown = item.countShown;
    w.u8(item.place).i64(itemId).pasStr(item.name, 16, sizeof item.name);
    w.u8(item.kind).u8(item.unknown1).u8(item.unknown2).u16(iconId).u16(countShown);
    for (int i = 0; i < 6; ++i) w.i32(int32_t(item.unknown3[i]));
    w.i32(int32_t(item.count)).i32(int32_t(item.uses));
}

}  // namespace

// On false the body has failed, and user may hold only part of the record.
bool readClientUser(SocketInputStream& stream, CLIENTUSER& user) {
    WireIn w(stream, 0);
    clientUserWire(w, user);
    return w.ok();
}

// Both overloads walk the same clientUserWire as the reader, so a change to the layout there
// reaches reading, writing and sizing together.
void writeClientUser(WireOut& w, const CLIENTUSER& user) { clientUserWire(w, user); }
void writeClientUser(WireSize& w, const CLIENTUSER& user) { clientUserWire(w, user); }
void writeClientItem(WireOut& w, const CLIENTITEM& item) { clientItem(w, item); }
void writeClientItem(WireSize& w, const CLIENTITEM& item) { clientItem(w, item); }

}  // namespace Packets
