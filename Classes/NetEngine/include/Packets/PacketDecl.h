#pragma once
// Shared declarations of the message classes: the boilerplate every message class repeats, and
// the bounded text and list helpers the readers use.
#include "Packet.h"
#include "Packets/PacketCatalogue.h"
#include "SocketInputStream.h"
#include "SocketOutputStream.h"

#include <cstdint>
#include <new>
#include <vector>

// A message the client reads from the server. Its Write writes nothing: server messages are
// never sent.
#define PACKETS_SERVER_MESSAGE(Name)                                            \
public:                                                                         \
    int Read(SocketInputStream& stream) override;                               \
    int Write(SocketOutputStream&) const override { return 1; }                 \
    int Execute(Player* player) override;                                       \
    unsigned short GetPacketID() const override { return Id::Name; }            \
    unsigned int GetPacketSize() const override { return 0; }

// A message the client sends. It is never read from the wire.
#define PACKETS_CLIENT_MESSAGE(Name)                                            \
public:                                                                         \
    int Read(SocketInputStream&) override { return 1; }                         \
    int Write(SocketOutputStream& stream) const override;                       \
    int Execute(Player* player) override;                                       \
    unsigned short GetPacketID() const override { return Id::Name; }            \
    unsigned int GetPacketSize() const override;

// Execute of a message: hands it to its handler class with the local player.
#define PACKETS_EXECUTE(Name, Handler) \
    int Name::Execute(Player* player) { return Handler::Execute(this, player); }

namespace Packets {

// Reads the fields of one body in order. After the first field that the body cannot supply,
// every further read is skipped, so a short body is never misread from the wrong offset (the
// stream has marked the overrun, and the framing closes the connection).
class BodyReader {
public:
    explicit BodyReader(SocketInputStream& stream) : m_Stream(stream) {}

    BodyReader& u8(uint8_t& value);
    // One signed byte (the wire form that ReadShort reads).
    BodyReader& i8(int8_t& value);
    BodyReader& u16(uint16_t& value);
    BodyReader& i16(int16_t& value);
    BodyReader& u32(uint32_t& value);
    BodyReader& i32(int32_t& value);
    BodyReader& i64(int64_t& value);
    BodyReader& f64(double& value);
    BodyReader& raw(void* buffer, unsigned int n);
    // str: one length byte and the GBK text, stored as UTF-8 cut to the field.
    BodyReader& str(char* field, unsigned int capacity);
    template <unsigned int N>
    BodyReader& str(char (&field)[N]) { return str(field, N); }
    // pstr n: one length byte, then always n bytes; the text ends at the length.
    BodyReader& pstr(char* field, unsigned int width, unsigned int capacity);
    // lstr: a two-byte length and the GBK text, into a new buffer (null for an empty text).
    BodyReader& lstr(char*& text);
    // The same into a fixed field, cut to it.
    BodyReader& lstr(char* field, unsigned int capacity);
    // n raw GBK bytes stored as a UTF-8 text in the field.
    BodyReader& rawText(unsigned int n, char* field, unsigned int capacity);
    // n raw GBK bytes into a new UTF-8 text (new[]; null for n = 0).
    BodyReader& newText(unsigned int n, char*& text);
    // Drops the rest of the body.
    BodyReader& skipRest();

    // The number of records to take. A count within capacity must fit the rest of the body at
    // minRecordBytes a record, else the body is refused (marked as read past its end) and 0
    // comes back. A count above capacity gives what the array and the body hold (logged); the
    // caller drops the rest of the body.
    unsigned int fitCount(unsigned short id, long long count, unsigned int minRecordBytes,
                          unsigned int capacity);
    // Body bytes not read yet.
    unsigned int remaining() const { return m_Stream.BodyRemain(); }
    // False once a field could not be read.
    bool ok() const { return m_Ok; }
    // Skips every further read, as after a field the body could not supply.
    void fail() { m_Ok = false; }

private:
    bool check(unsigned int got, unsigned int expected);
    // n raw GBK bytes, NUL-terminated, into gbk; false (the stream marks the overrun and takes
    // nothing) when the body has not n bytes left.
    bool gbkBytes(unsigned int n, std::vector<char>& gbk);

    SocketInputStream& m_Stream;
    bool m_Ok = true;
};

// fit zeroed records into list (new[]; the message frees them); fit drops to 0 when there is no
// memory for them. Nothing is allocated for a fit of 0.
template <class T>
void newRecords(T*& list, unsigned int& fit) {
    if (fit == 0) return;
    list = new (std::nothrow) T[fit]();
    if (!list) fit = 0;
}

// Writes a fixed text field (capacity bytes) as str, never reading past the field even when it
// holds no NUL; returns the bytes written.
unsigned int writeStrField(SocketOutputStream& stream, const char* field, unsigned int capacity);
// The bytes writeStrField writes for the field.
unsigned int strFieldSize(const char* field, unsigned int capacity);


}  // namespace Packets
