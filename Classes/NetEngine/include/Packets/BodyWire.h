#pragma once
// One description of a body serves reading, writing and sizing: a message spells its fields once,
// in order, in a template `wire(W& w, M& m)`, and the three walkers below turn that into Read,
// Write and GetPacketSize, which therefore always agree.
//
// Texts are UTF-8 in the message's fields and GBK on the wire. Reading is bounded by each field
// (texts are cut at a character boundary) and by the body: after the first field the body cannot
// supply, every further read is skipped. A count whose records cannot fit in what is left of the
// body is refused before anything is allocated for it: the walker marks the body as read past
// its end, so the framing drops the message and closes the connection, as it does for any body
// shorter than its layout.
#include "Packet.h"
#include "Packets/PacketCatalogue.h"
#include "Packets/PacketDecl.h"
#include "Packets/PacketRecords.h"
#include "SocketInputStream.h"
#include "SocketOutputStream.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Declarations of a message whose body is spelled once in `wire`. Fields follow, public.
#define PACKETS_WIRE_MESSAGE(Name)                                              \
public:                                                                         \
    int Read(SocketInputStream& stream) override;                               \
    int Write(SocketOutputStream& stream) const override;                       \
    int Execute(Player* player) override;                                       \
    unsigned short GetPacketID() const override { return Id::Name; }            \
    unsigned int GetPacketSize() const override;                                \
    template <class W, class M>                                                 \
    static void wire(W& w, M& m);

// Read, Write and GetPacketSize from the message's `wire` (defined before this line).
#define PACKETS_WIRE_BODY(Name)                                                 \
    int Name::Read(SocketInputStream& stream) {                                 \
        WireIn w(stream, Id::Name);                                             \
        wire(w, *this);                                                         \
        return 1;                                                               \
    }                                                                           \
    int Name::Write(SocketOutputStream& stream) const {                         \
        WireOut w(stream);                                                      \
        wire(w, *this);                                                         \
        return 1;                                                               \
    }                                                                           \
    unsigned int Name::GetPacketSize() const {                                  \
        WireSize w;                                                             \
        wire(w, *this);                                                         \
        return w.size();                                                        \
    }

// The body and the Execute that hands the message to its handler.
#define PACKETS_WIRE_DEFINE(Name, Handler) \
    PACKETS_WIRE_BODY(Name)                \
    PACKETS_EXECUTE(Name, Handler)

namespace Packets {

// Longest UTF-8 form of a GBK text of n bytes, with its terminator: every two-byte character
// becomes three bytes.
constexpr unsigned int utf8Capacity(unsigned int gbkBytes) { return (3 * gbkBytes + 1) / 2 + 1; }

// Reads a body from the input stream: the fields through BodyReader (so a field the body cannot
// supply stops every further read), and the list checks on top.
class WireIn {
public:
    static constexpr bool kReading = true;
    WireIn(SocketInputStream& stream, unsigned short id) : m_Stream(stream), m_Body(stream), m_Id(id) {}

    WireIn& u8(uint8_t& v) { return take(m_Body.u8(v)); }
    WireIn& i8(int8_t& v) { return take(m_Body.i8(v)); }
    WireIn& u16(uint16_t& v) { return take(m_Body.u16(v)); }
    WireIn& i16(int16_t& v) { return take(m_Body.i16(v)); }
    WireIn& u32(uint32_t& v) { return take(m_Body.u32(v)); }
    WireIn& i32(int32_t& v) { return take(m_Body.i32(v)); }
    WireIn& i64(int64_t& v) { return take(m_Body.i64(v)); }
    WireIn& f64(double& v) { return take(m_Body.f64(v)); }
    WireIn& raw(void* buffer, unsigned int n) { return take(m_Body.raw(buffer, n)); }
    template <size_t N>
    WireIn& bytes(uint8_t (&a)[N]) { return raw(a, N); }
    template <class T, size_t N>
    WireIn& arr(T (&a)[N]) {
        for (T& v : a) num(v);
        return *this;
    }

    // One length byte, then the text.
    WireIn& str(char* field, unsigned int capacity) { return take(m_Body.str(field, capacity)); }
    template <size_t N>
    WireIn& str(char (&field)[N]) { return str(field, N); }
    // A two-byte length, then the text, into a fixed field.
    WireIn& longStr(char* field, unsigned int capacity) { return take(m_Body.lstr(field, capacity)); }
    template <size_t N>
    WireIn& longStr(char (&field)[N]) { return longStr(field, N); }
    // A two-byte length, then the text, into a buffer of three times the length plus one that the
    // message owns (delete[]); an empty text leaves the pointer null.
    WireIn& longText(char*& text) { return take(m_Body.lstr(text)); }
    // One length byte, then always `width` bytes whose first ones are the text.
    WireIn& pasStr(char* field, unsigned int width, unsigned int capacity) {
        return take(m_Body.pstr(field, width, capacity));
    }

    // Consumes n bytes the message does not keep (records beyond its arrays).
    WireIn& skip(unsigned long long n);
    // True when `count` records of at least minBytes each can be in what is left of the body;
    // otherwise refuses the body and logs. Counts of 0 or less always fit.
    bool fits(long long count, unsigned int minBytes);
    // Logs that only `kept` of `count` records are kept.
    void surplus(unsigned long long kept, unsigned long long count);
    // Peeks a little-endian int32 without consuming it; false when the body has not 4 bytes.
    bool peekI32(int32_t& v) const;
    // For record readers that take the stream itself: false from them refuses the body.
    SocketInputStream& stream() { return m_Stream; }
    void check(bool readOk) {
        if (!readOk) m_Body.fail();
    }

    bool ok() const { return m_Body.ok(); }
    unsigned int remaining() const { return m_Stream.BodyRemain(); }
    unsigned short id() const { return m_Id; }

private:
    // m_Body has read the field (or skipped it after an earlier failure): go on chaining here.
    WireIn& take(BodyReader&) { return *this; }
    WireIn& num(uint8_t& v) { return u8(v); }
    WireIn& num(uint16_t& v) { return u16(v); }
    WireIn& num(int16_t& v) { return i16(v); }
    WireIn& num(uint32_t& v) { return u32(v); }
    WireIn& num(int32_t& v) { return i32(v); }
    WireIn& num(int64_t& v) { return i64(v); }
    WireIn& num(double& v) { return f64(v); }
    // Marks the body as read past its end without consuming anything.
    void refuse();

    SocketInputStream& m_Stream;
    BodyReader m_Body;
    unsigned short m_Id;
};

// Writes a body to the output stream.
class WireOut {
public:
    static constexpr bool kReading = false;
    explicit WireOut(SocketOutputStream& stream) : m_Stream(stream) {}

    WireOut& u8(uint8_t v);
    WireOut& i8(int8_t v);
    WireOut& u16(uint16_t v);
    WireOut& i16(int16_t v);
    WireOut& u32(uint32_t v);
    WireOut& i32(int32_t v);
    WireOut& i64(int64_t v);
    WireOut& f64(double v);
    WireOut& raw(const void* buffer, unsigned int n);
    template <size_t N>
    WireOut& bytes(const uint8_t (&a)[N]) { return raw(a, N); }
    template <class T, size_t N>
    WireOut& arr(const T (&a)[N]) {
        for (const T& v : a) num(v);
        return *this;
    }
    WireOut& str(const char* field, unsigned int capacity);
    template <size_t N>
    WireOut& str(const char (&field)[N]) { return str(field, N); }
    WireOut& longStr(const char* field, unsigned int capacity);
    template <size_t N>
    WireOut& longStr(const char (&field)[N]) { return longStr(field, N); }
    // An allocated text (null writes an empty text).
    WireOut& longText(const char* text) { return longStr(text, text ? ~0u : 0u); }
    WireOut& pasStr(const char* field, unsigned int width, unsigned int capacity);
    WireOut& skip(unsigned long long) { return *this; }
    bool fits(long long, unsigned int) { return true; }
    void surplus(unsigned long long, unsigned long long) {}
    bool ok() const { return true; }

private:
    WireOut& num(uint8_t v) { return u8(v); }
    WireOut& num(uint16_t v) { return u16(v); }
    WireOut& num(int16_t v) { return i16(v); }
    WireOut& num(uint32_t v) { return u32(v); }
    WireOut& num(int32_t v) { return i32(v); }
    WireOut& num(int64_t v) { return i64(v); }
    WireOut& num(double v) { return f64(v); }

    SocketOutputStream& m_Stream;
};

// Counts the bytes WireOut would write.
class WireSize {
public:
    static constexpr bool kReading = false;

    WireSize& u8(uint8_t) { return add(1); }
    WireSize& i8(int8_t) { return add(1); }
    WireSize& u16(uint16_t) { return add(2); }
    WireSize& i16(int16_t) { return add(2); }
    WireSize& u32(uint32_t) { return add(4); }
    WireSize& i32(int32_t) { return add(4); }
    WireSize& i64(int64_t) { return add(8); }
    WireSize& f64(double) { return add(8); }
    WireSize& raw(const void*, unsigned int n) { return add(n); }
    template <size_t N>
    WireSize& bytes(const uint8_t (&)[N]) { return add(N); }
    template <class T, size_t N>
    WireSize& arr(const T (&)[N]) { return add(static_cast<unsigned int>(sizeof(T) * N)); }
    WireSize& str(const char* field, unsigned int capacity);
    template <size_t N>
    WireSize& str(const char (&field)[N]) { return str(field, N); }
    WireSize& longStr(const char* field, unsigned int capacity);
    template <size_t N>
    WireSize& longStr(const char (&field)[N]) { return longStr(field, N); }
    WireSize& longText(const char* text) { return longStr(text, text ? ~0u : 0u); }
    WireSize& pasStr(const char*, unsigned int width, unsigned int) { return add(width + 1); }
    WireSize& skip(unsigned long long) { return *this; }
    bool fits(long long, unsigned int) { return true; }
    void surplus(unsigned long long, unsigned long long) {}
    bool ok() const { return true; }
    unsigned int size() const { return m_Size; }

private:
    WireSize& add(unsigned int n) {
        m_Size += n;
        return *this;
    }
    unsigned int m_Size = 0;
};

// The GBK form of a field's UTF-8 text (the field need not hold a terminator).
std::string wireText(const char* field, unsigned int capacity);

// CLIENTUSER in its wire form, the one description that readClientUser, writeClientUser and
// the messages carrying the record walk (U is CLIENTUSER, or const CLIENTUSER for writing).
// level ... thirdCurrency are the 32-byte block, little-endian, in record order.
template <class W, class U>
void clientUserWire(W& w, U& u) {
    w.i32(u.userId).str(u.account).str(u.nickname).u8(u.flags).i32(u.gold);
    w.u32(u.level).u32(u.experience).u32(u.nextLevelExperience);
    w.i32(u.wins).i32(u.losses).i32(u.thirdGameCount).i32(u.fourthGameCount).i32(u.thirdCurrency);
    w.i32(u.unknown1).str(u.region).u8(u.seat).str(u.guildName).str(u.guildPosition);
    w.i32(u.charm).i32(u.diamonds).u16(u.unknown2).i8(u.unknown3);
}

// CLIENTUSER and CLIENTITEM in their wire forms, for writing and sizing (reading uses
// readClientUser and readClientItem).
void writeClientUser(WireOut& w, const CLIENTUSER& user);
void writeClientUser(WireSize& w, const CLIENTUSER& user);
void writeClientItem(WireOut& w, const CLIENTITEM& item);
void writeClientItem(WireSize& w, const CLIENTITEM& item);

}  // namespace Packets
