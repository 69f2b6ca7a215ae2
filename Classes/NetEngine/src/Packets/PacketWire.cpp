// Bounded field reading and the shared records' wire forms.
#include "Packets/PacketDecl.h"
#include "Packets/PacketRecords.h"

#include "StringUtil.h"
#include "engine/Log.h"

#include <cstring>
#include <string>
#include <vector>

namespace Packets {

// Reads packet bodies one field at a time and gives up at the first field that does not arrive
// whole. The readers share one flag, m_Ok: check() lowers it when a read reports a size other than
// the expected one, and nothing here raises it again. Once it is down the field readers leave the
// stream and their targets alone, so a chain of calls needs no tests in between and is judged once
// at its end through ok(), as readClientItem does. fitCount guards the loops over counted records,
// and the two string helpers near the end serve the writing side.
bool BodyReader::check(unsigned int got, unsigned int expected) {
    if (got != expected) m_Ok = false;
    return m_Ok;
}

BodyReader& BodyReader::u8(uint8_t& value) {
    if (m_Ok) check(m_Stream.ReadByte(value), 1);
    return *this;
}

BodyReader& BodyReader::i8(int8_t& value) {
    // The stream's ReadShort fills a signed char and counts as one byte. Going through a local
    // leaves value untouched when the read fails.
    signed char v = 0;
    if (m_Ok && check(m_Stream.ReadShort(v), 1)) value = v;
    return *this;
}

BodyReader& BodyReader::u16(uint16_t& value) {
    if (m_Ok) check(m_Stream.ReadWord(value), 2);
    return *this;
}

BodyReader& BodyReader::i16(int16_t& value) {
    if (m_Ok) check(m_Stream.ReadSmallInt(value), 2);
    return *this;
}

BodyReader& BodyReader::u32(uint32_t& value) {
    if (m_Ok) check(m_Stream.ReadDWord(value), 4);
    return *this;
}

BodyReader& BodyReader::i32(int32_t& value) {
    if (m_Ok) check(m_Stream.ReadInt(value), 4);
    return *this;
}

BodyReader& BodyReader::i64(int64_t& value) {
    // int64_t is long on some platforms, and a long cannot bind to a long long reference, hence
    // the local.
    long long v = 0;
    if (m_Ok && check(m_Stream.ReadInt64(v), 8)) value = v;
    return *this;
}

BodyReader& BodyReader::f64(double& value) {
    if (m_Ok) check(m_Stream.ReadDouble(value), 8);
    return *this;
}

BodyReader& BodyReader::raw(void* buffer, unsigned int n) {
    if (m_Ok && n > 0) check(m_Stream.Read(static_cast<char*>(buffer), n), n);
    return *this;
}

BodyReader& BodyReader::str(char* field, unsigned int capacity) {
    // A text has no fixed size to compare with, so any result above 0 passes.
    if (m_Ok) m_Ok = m_Stream.ReadStr(field, capacity) > 0;
    return *this;
}

BodyReader& BodyReader::pstr(char* field, unsigned int width, unsigned int capacity) {
    // The field takes its full width plus one byte whatever the text's length: a width of 16 must
    // consume 17 bytes.
    if (m_Ok) check(m_Stream.ReadPasStr(field, width, capacity), width + 1);
    return *this;
}

BodyReader& BodyReader::lstr(char*& text) {
    if (!m_Ok) return *this;
    char* t = nullptr;
    // text must come in as nullptr or a new[] array, since the old one is freed even when this
    // read fails. After an earlier failure it is left as it was.
    m_Ok = m_Stream.ReadLongStr(&t) >= 2;
    delete[] text;
    text = t;
    return *this;
}

BodyReader& BodyReader::lstr(char* field, unsigned int capacity) {
    if (m_Ok) m_Ok = m_Stream.ReadLongStr(field, capacity) >= 2;
    return *this;
}

bool BodyReader::gbkBytes(unsigned int n, std::vector<char>& gbk) {
    // The length comes from the wire, so it is held against the body before it sizes an
    // allocation. Callers test m_Ok first, as this method does not.
    if (n > remaining()) {
        // Asking for more than the body holds: the stream marks the overrun and takes nothing.
        m_Stream.Skip(n);
        m_Ok = false;
        return false;
    }
    // The extra zero byte ends the text, even when the read comes up short.
    gbk.assign(n + 1, '\0');
    return check(m_Stream.Read(gbk.data(), n), n);
}

BodyReader& BodyReader::rawText(unsigned int n, char* field, unsigned int capacity) {
    std::vector<char> gbk;
    if (!m_Ok || !gbkBytes(n, gbk)) return *this;
    // With no capacity the bytes are still consumed, so the next field starts in the right place.
    if (capacity > 0) g2u(gbk.data(), n, field, capacity);
    return *this;
}

BodyReader& BodyReader::newText(unsigned int n, char*& text) {
    std::vector<char> gbk;
    if (!m_Ok || n == 0 || !gbkBytes(n, gbk)) return *this;
    // Room for the largest growth from GBK to UTF-8 plus the terminator. The old text is freed
    // only after the new one is ready, so a failed read or a length of 0 keeps it.
    unsigned int capacity = static_cast<unsigned int>(kUtf8PerGbkByte) * n + 1;
    char* out = new char[capacity];
    g2u(gbk.data(), n, out, capacity);
    delete[] text;
    text = out;
    return *this;
}

BodyReader& BodyReader::skipRest() {
    // Works after a failure too, as m_Ok is neither tested nor changed.
    unsigned int rest = remaining();
    if (rest > 0) m_Stream.Skip(rest);
    return *this;
}

// Turns a count from the wire into one that is fit to loop over. With 40 bytes left and records of
// at least 5, room is 8: a count of 10 against a capacity of 20 fails the body and gives 0, while
// a count of 30 exceeds the capacity and gives 8. A zero or negative count gives 0 without failing
// the body.
unsigned int BodyReader::fitCount(unsigned short id, long long count, unsigned int minRecordBytes,
                                  unsigned int capacity) {
    if (!m_Ok || count <= 0) return 0;
    unsigned long long wanted = static_cast<unsigned long long>(count);
    // A minimum of 0 would divide by zero; the body then sets no limit.
    unsigned long long room = minRecordBytes > 0 ? remaining() / minRecordBytes : wanted;
    if (wanted <= capacity) {
        if (wanted <= room) return static_cast<unsigned int>(wanted);
        // The records the count promises are not in the body: reading them would run past its end.
        engine::log("Packet %d: count %lld cannot fit the %u body bytes left", id, count, remaining());
        // One byte more than is left makes the stream mark the overrun as well, which m_Ok alone
        // would not do.
        m_Stream.Skip(remaining() + 1);
        m_Ok = false;
        return 0;
    }
    // More than the array holds: keep what the array and the body hold; the caller drops the rest.
    unsigned long long fit = capacity < room ? capacity : room;
    engine::log("Packet %d: count %lld does not fit its field, %u taken", id, count, static_cast<unsigned int>(fit));
    return static_cast<unsigned int>(fit);
}

namespace {
// The field's text with a terminator, whether or not the field holds one.
std::string fieldText(const char* field, unsigned int capacity) {
    if (!field) return std::string();
    return std::string(field, strnlen(field, capacity));
}
}  // namespace

// Shares fieldText with strFieldSize, so the size announced and the bytes written come from the
// same text. A null field counts as empty.
unsigned int writeStrField(SocketOutputStream& stream, const char* field, unsigned int capacity) {
    return stream.WriteStr(fieldText(field, capacity).c_str());
}

unsigned int strFieldSize(const char* field, unsigned int capacity) {
    return SocketOutputStream::StrSize(fieldText(field, capacity).c_str());
}

bool readClientItem(SocketInputStream& stream, CLIENTITEM& item) {
    // The record is packed: read into aligned locals, then copy.
    uint8_t place = 0, kind = 0, b1 = 0, b2 = 0;
    int64_t itemId = 0;
    char name[sizeof item.name] = {};
    uint16_t iconId = 0, countShown = 0;
    int32_t values[8] = {};
    BodyReader r(stream);
    // These calls and the loop after them take 65 bytes: 33 here, with 17 for the name, then eight
    // values of 4.
    r.u8(place).i64(itemId).pstr(name, 16, sizeof name).u8(kind).u8(b1).u8(b2).u16(iconId).u16(countShown);
    for (int32_t& v : values) r.i32(v);
    // The copy runs even after a failure. Fields behind the failing one are then 0 from their
    // initializers, so the caller must go by the result.
    item.place = place;
    item.itemId = itemId;
    memcpy(item.name, name, sizeof name);
    item.kind = kind;
    item.unknown1 = b1;
    item.unknown2 = b2;
    item.iconId = iconId;
    item.countShown = countShown;
    for (int i = 0; i < 6; ++i) item.unknown3[i] = values[i];
    item.count = values[6];
    item.uses = values[7];
    return r.ok();
}

}  // namespace Packets
