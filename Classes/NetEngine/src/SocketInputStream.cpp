/*
 * Buffers received bytes in a ring and decodes packets and typed values from them. Bytes come
 * through Fill from the socket, through Feed from memory, or through Attach, which lends a span
 * that is read in place after the ring's own bytes until Detach. Consuming reads go through take,
 * which gives the whole amount or nothing. ReadPacket confines them to one packet body through
 * m_BodyRemain. One slot of the ring stays free, so equal head and tail mean empty.
 */
#include "SocketInputStream.h"

#include "Packet.h"
#include "RingBytes.h"
#include "Socket.h"
#include "SocketAPI.h"
#include "StringUtil.h"
#include "engine/Log.h"

#include <cstring>
#include <new>
#include <vector>

SocketInputStream::SocketInputStream(Socket* socket, unsigned int capacity, unsigned int limit)
    : m_pSocket(socket), m_BufferLen(capacity < 2 ? 2 : capacity), m_MaxBufferLen(limit) {
    m_Buffer = new char[m_BufferLen]();
}

SocketInputStream::~SocketInputStream() { delete[] m_Buffer; }

unsigned int SocketInputStream::ringLength() const { return ring::length(m_Head, m_Tail, m_BufferLen); }

unsigned int SocketInputStream::Length() const { return ringLength() + m_LentLeft; }

void SocketInputStream::copyFront(char* out, unsigned int n, unsigned char key) const {
    unsigned int inRing = ringLength();
    if (n <= inRing) {
        ring::copyOut(m_Buffer, m_BufferLen, m_Head, out, n, key);
        return;
    }
    if (inRing > 0) ring::copyOut(m_Buffer, m_BufferLen, m_Head, out, inRing, key);
    ring::copySpan(m_Lent, out + inRing, n - inRing, key);
}

// A negative m_BodyRemain means that no packet body is open and nothing is limited. Otherwise a
// request past the body's end is refused and recorded: with 4 bytes left, asking for 10 sets
// m_Overrun and an overrun of 6. The largest overrun is kept.
bool SocketInputStream::fitsBody(unsigned int n) {
    if (m_BodyRemain < 0 || n <= m_BodyRemain) return true;
    m_Overrun = true;
    unsigned int over = n - static_cast<unsigned int>(m_BodyRemain);
    if (over > m_OverrunBytes) m_OverrunBytes = over;
    return false;
}

// A null out discards the bytes instead of copying them. On failure nothing is consumed, so the
// caller can try again once more data is there.
bool SocketInputStream::take(void* out, unsigned int n) {
    if (n == 0) return false;
    if (!fitsBody(n)) return false;
    unsigned int inRing = ringLength();
    if (n <= inRing) {
        if (out) ring::copyOut(m_Buffer, m_BufferLen, m_Head, static_cast<char*>(out), n, bodyKey());
        // n is below the buffer's length: one wrap at most.
        m_Head += n;
        if (m_Head >= m_BufferLen) m_Head -= m_BufferLen;
    } else {
        // The ring is emptied first because its bytes are older. With 3 bytes in the ring and 10
        // lent, a take of 5 copies 3 and then 2, leaving the ring empty and 8 bytes lent.
        unsigned int fromLent = n - inRing;
        if (fromLent > m_LentLeft) return false;
        if (out) {
            char* to = static_cast<char*>(out);
            unsigned char key = bodyKey();
            if (inRing > 0) ring::copyOut(m_Buffer, m_BufferLen, m_Head, to, inRing, key);
            ring::copySpan(m_Lent, to + inRing, fromLent, key);
        }
        m_Head = m_Tail;
        m_Lent += fromLent;
        m_LentLeft -= fromLent;
    }
    if (m_BodyRemain >= 0) m_BodyRemain -= n;
    return true;
}

unsigned int SocketInputStream::Read(char* buffer, unsigned int n) {
    if (!buffer) return 0;
    return take(buffer, n) ? n : 0;
}

// Checks against Length() only, not the open body, so the string readers ask fitsBody first.
bool SocketInputStream::Peek(char* buffer, unsigned int n) const {
    if (!buffer || n == 0 || n > Length()) return false;
    copyFront(buffer, n, bodyKey());
    return true;
}

bool SocketInputStream::Skip(unsigned int n) { return take(nullptr, n); }

unsigned int SocketInputStream::BodyRemain() const {
    return m_BodyRemain >= 0 ? static_cast<unsigned int>(m_BodyRemain) : Length();
}

// The header is peeked before it is skipped, so one that has not fully arrived leaves the stream
// as it was. Bytes 2 to 4 hold the body length, low byte first: 10 01 00 in hex is 272. The body
// need not be complete here; a read that finds too little fails.
int SocketInputStream::ReadPacket(Packet* packet, unsigned char key) {
    unsigned char header[6];
    if (!packet || !Peek(reinterpret_cast<char*>(header), 6)) return 0;
    unsigned int bodyLen = header[2] | (header[3] << 8) | (header[4] << 16);
    if (!Skip(6)) return 0;
    m_BodyRemain = bodyLen;
    m_BodyKey = key;
    // Cleared at the start and not by the guard, so the overrun of this body can still be looked
    // at after the return.
    m_Overrun = false;
    m_OverrunBytes = 0;
    // The window closes however Read ends, a throw included; else every later read stays confined.
    struct WindowGuard {
        long long& remain;
        unsigned char& key;
        ~WindowGuard() {
            remain = -1;
            key = 0;
        }
    } guard{m_BodyRemain, m_BodyKey};
    return packet->Read(*this);
}

// 64 bytes a round in vector registers; the wider registers where the processor has them, as the
// plain copy uses them: unscrambling while copying then costs no more than the copy.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("avx2", "default")))
#endif
static void xorCopy(const char* from, char* out, unsigned int n, unsigned char key) {
    // The source may lie at any address, hence the loads through memcpy. from may equal out, as in
    // Xor, because each round loads both halves before it stores.
    typedef unsigned char Bytes32 __attribute__((vector_size(32)));
    Bytes32 wide;
    memset(&wide, key, sizeof wide);
    unsigned int i = 0;
    // Stores on whole cache lines: a store across two costs about twice one.
    for (; i < n && (reinterpret_cast<uintptr_t>(out + i) & 31) != 0; ++i)
        out[i] = static_cast<char>(from[i] ^ static_cast<char>(key));
    for (; i + 64 <= n; i += 64) {
        Bytes32 a, b;
        memcpy(&a, from + i, 32);
        memcpy(&b, from + i + 32, 32);
        a ^= wide;
        b ^= wide;
        memcpy(out + i, &a, 32);
        memcpy(out + i + 32, &b, 32);
    }
    for (; i < n; ++i) out[i] = static_cast<char>(from[i] ^ static_cast<char>(key));
}

void ring::copyXor(const char* from, char* out, unsigned int n, unsigned char key) { xorCopy(from, out, n, key); }

namespace {

// Bytes held in memory, handed out as a non-blocking socket would hand them out.
struct MemorySource {
    const char* data;
    unsigned int left;
    int receive(void* buffer, unsigned int length) {
        // An empty source says would-block and not 0, since fillFrom takes 0 for a closed
        // connection.
        if (left == 0) return SOCKET_ERROR_WOULDBLOCK;
        unsigned int n = length < left ? length : left;
        memcpy(buffer, data, n);
        data += n;
        left -= n;
        return static_cast<int>(n);
    }
    unsigned int available() const { return left; }
};

} // namespace

// Refuses while a span is lent: new socket bytes would enter the ring and be read before the older
// lent ones.
int SocketInputStream::Fill() {
    if (!m_pSocket || m_Lent) return 0;
    return fillFrom(*m_pSocket);
}

// May take only part of the data. An empty ring of 8 with its head at 0, fed 20 bytes, stores 7,
// grows to 22 if the limit allows and returns 7; a second call takes the other 13. The count comes
// from source.left because fillFrom returns 0 after growing.
unsigned int SocketInputStream::Feed(const void* data, unsigned int n) {
    if (!data || n == 0 || m_Lent) return 0;
    MemorySource source{static_cast<const char*>(data), n};
    fillFrom(source);
    return n - source.left;
}

// Keeps the pointer without copying, so the caller must leave the data alive and unchanged until
// Detach. A second span is refused until then, even when the first is read to its end.
unsigned int SocketInputStream::Attach(const void* data, unsigned int n) {
    if (!data || n == 0 || m_Lent) return 0;
    // Length() must stay countable.
    unsigned int room = 0xFFFFFFFFu - ringLength();
    if (n > room) n = room;
    m_Lent = static_cast<const char*>(data);
    m_LentLeft = n;
    m_LentLen = n;
    return n;
}

// Moves to the end of the span but keeps m_Lent set: the loan stays open, and Detach counts the
// dropped bytes as used.
void SocketInputStream::dropLent() {
    if (!m_Lent) return;
    m_Lent += m_LentLeft;
    m_LentLeft = 0;
}

// Returns how many lent bytes are dealt with. With 100 lent and 60 read, keep copies the other 40
// into the ring and gives 100 if all fit; without keep the result is 60 and the rest leaves the
// stream. m_Lent is cleared first because Feed refuses data while a span is attached.
unsigned int SocketInputStream::Detach(bool keep) {
    if (!m_Lent) return 0;
    const char* rest = m_Lent;
    unsigned int left = m_LentLeft;
    unsigned int used = m_LentLen - left;
    m_Lent = nullptr;
    m_LentLeft = 0;
    m_LentLen = 0;
    // What was read in place counts as received; Feed counts what it takes.
    m_RecvAllBytes += used;
    return used + (keep && left > 0 ? Feed(rest, left) : 0);
}

// Fills the free part of the ring in one or two runs. The result is the byte count, a negative
// code, or 0 when the source would block or the ring had no room for all that was waiting. Bytes
// stored before such a return stay in the ring, so 0 does not prove that nothing came in.
template <class Source>
int SocketInputStream::fillFrom(Source& source) {
    unsigned int received = 0;
    bool lastRunFull = false;
    auto run = [&](unsigned int from, unsigned int len, int errCode, int closedCode, int& result) -> bool {
        // Returns true to go on; result holds the code to return otherwise.
        if (len == 0) {
            // A run without room counts as full, so that a ring filled earlier still reaches the
            // growth step.
            lastRunFull = true;
            return true;
        }
        int r = source.receive(m_Buffer + from, len);
        if (r == SOCKET_ERROR_WOULDBLOCK) {
            lastRunFull = false;
            result = 0;
            return false;
        }
        if (r < 0) {
            result = errCode;
            return false;
        }
        if (r == 0) {
            result = closedCode;
            return false;
        }
        m_Tail = (from + static_cast<unsigned int>(r)) % m_BufferLen;
        received += static_cast<unsigned int>(r);
        m_RecvAllBytes += static_cast<unsigned int>(r);
        lastRunFull = static_cast<unsigned int>(r) == len;
        return true;
    };
    int result = 0;
    // Each run has its own pair of codes, telling where it failed and whether by error or by
    // close. With a buffer of 16, head 5 and tail 12, the first run covers slots 12 to 15 and the
    // second 0 to 3; slot 4 stays free.
    if (m_Head <= m_Tail) {
        if (m_Head == 0) {
            if (!run(m_Tail, m_BufferLen - 1 - m_Tail, -2, -3, result)) return result;
        } else {
            if (!run(m_Tail, m_BufferLen - m_Tail, -7, -8, result)) return result;
            if (lastRunFull) {
                // The first run reached the end of the buffer: go on from its start.
                m_Tail = 0;
                if (!run(0, m_Head - 1, -9, -10, result)) return result;
            }
        }
    } else {
        if (!run(m_Tail, m_Head - 1 - m_Tail, -14, -15, result)) return result;
    }
    if (lastRunFull) {
        unsigned int waiting = source.available();
        if (waiting > 0) {
            // Grow on our own only up to the limit; a frame that needs more is reserved for explicitly.
            if (m_BufferLen < m_MaxBufferLen) {
                unsigned int want = waiting + 1;
                unsigned int room = m_MaxBufferLen - m_BufferLen;
                unsigned int growth = want > m_BufferLen / 2 ? want : m_BufferLen / 2;
                growTo(m_BufferLen + (growth > room ? room : growth));
            }
            return 0;
        }
    }
    return static_cast<int>(received);
}

// Grows by at least half the current size, so that small requests do not copy the ring each time:
// 1000 with n 10 becomes 1500. m_MaxBufferLen is not consulted here.
bool SocketInputStream::Resize(int n) {
    if (n <= 0) return false;
    unsigned int growth = static_cast<unsigned int>(n);
    if (growth < m_BufferLen / 2) growth = m_BufferLen / 2;
    return growTo(m_BufferLen + growth);
}

bool SocketInputStream::growTo(unsigned int newLen) {
    // Also catches a sum that wrapped past 32 bits, which comes out smaller than the current
    // length.
    if (newLen <= m_BufferLen) return false;
    return ring::regrow(m_Buffer, m_BufferLen, m_Head, m_Tail, newLen);
}

// Here bytes is the total the ring must hold, not extra room: a buffer of 100 serves 99 bytes but
// has to grow for 100, because of the free slot.
bool SocketInputStream::Reserve(unsigned int bytes) {
    if (bytes < m_BufferLen) return true;
    return Resize(static_cast<int>(bytes + 1 - m_BufferLen));
}

void SocketInputStream::CleanUp() {
    m_Head = 0;
    m_Tail = 0;
    m_BodyRemain = -1;
    dropLent();
}

void SocketInputStream::Initsize() {
    // Allocated before the old buffer is given up: if this fails, the old one stays in use,
    // emptied.
    char* fresh = new (std::nothrow) char[kDefaultCapacity]();
    m_Head = 0;
    m_Tail = 0;
    dropLent();
    if (!fresh) return;
    delete[] m_Buffer;
    m_Buffer = fresh;
    m_BufferLen = kDefaultCapacity;
}

bool SocketInputStream::Find(const char* marker) {
    if (!marker) {
        m_Head = 0;
        m_Tail = 0;
        dropLent();
        return false;
    }
    return Length() > 0;
}

// Works in place on ring bytes only; lent bytes are not altered. With a buffer of 16, head 12,
// offset 2 and n 6, it changes slots 14 and 15, then 0 to 3. A range not wholly held is ignored.
void SocketInputStream::Xor(unsigned int offset, unsigned int n, unsigned char key) {
    unsigned int held = ringLength();
    if (n == 0 || offset > held || n > held - offset) return;
    unsigned int pos = m_Head + offset;
    if (pos >= m_BufferLen) pos -= m_BufferLen;
    // At most two spans: up to the end of the buffer, then from its start.
    unsigned int first = m_BufferLen - pos < n ? m_BufferLen - pos : n;
    ring::copyXor(m_Buffer + pos, m_Buffer + pos, first, key);
    ring::copyXor(m_Buffer, m_Buffer, n - first, key);
}

// ---- typed reads ----

#define BULL_READ_LE(Name, Type, Bytes)                                   \
    unsigned int SocketInputStream::Name(Type& value) {                  \
        unsigned char b[Bytes];                                          \
        if (!take(b, Bytes)) return 0;                                   \
        uint64_t v = 0;                                                  \
        for (int i = Bytes - 1; i >= 0; --i) v = (v << 8) | b[i];         \
        Type out;                                                        \
        memcpy(&out, &v, Bytes);                                         \
        value = out;                                                     \
        return Bytes;                                                    \
    }

// Each reader returns its width in bytes, or 0 with value untouched. Bytes 34 12 in hex give
// 0x1234. The last memcpy takes the first bytes of v, the low ones on a little-endian host, and
// carries float and double over bit for bit.
BULL_READ_LE(ReadByte, unsigned char, 1)
BULL_READ_LE(ReadByte, signed char, 1)
BULL_READ_LE(ReadByte, char, 1)
BULL_READ_LE(ReadWord, unsigned short, 2)
BULL_READ_LE(ReadSmallInt, short, 2)
BULL_READ_LE(ReadShort, char, 1)
BULL_READ_LE(ReadShort, unsigned char, 1)
BULL_READ_LE(ReadShort, signed char, 1)
BULL_READ_LE(ReadDWord, unsigned int, 4)
BULL_READ_LE(ReadInt, int, 4)
BULL_READ_LE(ReadInt64, long long, 8)
BULL_READ_LE(ReadInt64, long, 8)
BULL_READ_LE(ReadInt64, unsigned long long, 8)
BULL_READ_LE(ReadInt64, unsigned long, 8)
BULL_READ_LE(ReadDouble, double, 8)
BULL_READ_LE(ReadFloat, float, 4)

#undef BULL_READ_LE

// Stores `raw` (GBK, rawLen bytes) as UTF-8 in buffer, cut at a character boundary to fit capacity.
static void storeText(const char* raw, unsigned int rawLen, char* buffer, unsigned int capacity) {
    if (!buffer || capacity == 0) return;
    if (rawLen == 0) {
        buffer[0] = '\0';
        return;
    }
    g2u(raw, rawLen, buffer, capacity);
}

// Checks the length byte and the text before taking either, so a string cut short consumes
// nothing. The return is the bytes consumed, length byte included, not the size of the converted
// text.
unsigned int SocketInputStream::ReadStr(char* buffer, unsigned int capacity) {
    unsigned char lenByte = 0;
    if (!fitsBody(1) || !Peek(reinterpret_cast<char*>(&lenByte), 1)) return 0;
    unsigned int len = lenByte;
    if (!fitsBody(1 + len) || 1 + len > Length()) return 0;
    char raw[256];
    take(nullptr, 1);
    if (len > 0) take(raw, len);
    if (!buffer) {
        if (len > 0) engine::log("--------------------error:ReadStr buf==NULL");
        return len + 1;
    }
    storeText(raw, len, buffer, capacity);
    return len + 1;
}

// When *text is null, a buffer is allocated with new[] and the caller owns it. An empty string
// leaves a null *text null, so the pointer has to be tested and not just the return.
unsigned int SocketInputStream::ReadLongStr(char** text, unsigned int capacity) {
    unsigned char lenBytes[2];
    if (!text) return 0;
    if (!fitsBody(2) || !Peek(reinterpret_cast<char*>(lenBytes), 2)) return 0;
    unsigned int len = lenBytes[0] | (lenBytes[1] << 8);
    if (!fitsBody(2 + len) || 2 + len > Length()) return 0;
    take(nullptr, 2);
    if (len == 0) {
        if (*text && capacity > 0) (*text)[0] = '\0';
        return 2;
    }
    if (m_Text.size() < len) m_Text.resize(len);
    char* raw = m_Text.data();
    take(raw, len);
    if (!*text) {
        capacity = static_cast<unsigned int>(kUtf8PerGbkByte) * len + 1;
        *text = new (std::nothrow) char[capacity]();
        if (!*text) return len + 2;
    } else if (capacity == 0) {
        engine::log("--------------------error:ReadLongStr without capacity");
        return len + 2;
    }
    storeText(raw, len, *text, capacity);
    return len + 2;
}

unsigned int SocketInputStream::ReadLongStr(char* buffer, unsigned int capacity) {
    if (!buffer) {
        // Drop the text: nobody keeps it, so it need not be converted.
        unsigned char lenBytes[2];
        if (!fitsBody(2) || !Peek(reinterpret_cast<char*>(lenBytes), 2)) return 0;
        unsigned int len = lenBytes[0] | (lenBytes[1] << 8);
        if (!fitsBody(2 + len) || 2 + len > Length()) return 0;
        take(nullptr, 2 + len);
        return len + 2;
    }
    // p is not null here, so the other overload never allocates.
    char* p = buffer;
    return ReadLongStr(&p, capacity);
}

// Reads a field of fixed width: one length byte and n bytes, all consumed whatever the text's
// length. With n 16 and length 5, 5 bytes are text and 11 are dropped. A length above n is cut to
// n.
unsigned int SocketInputStream::ReadPasStr(char* buffer, unsigned int n, unsigned int capacity) {
    if (!fitsBody(1 + n) || 1 + n > Length()) return 0;
    unsigned char lenByte = 0;
    take(&lenByte, 1);
    // Field widths are small: the stack, else the reused buffer.
    char stackRaw[256];
    char* raw = stackRaw;
    if (n > sizeof stackRaw) {
        if (m_Text.size() < n) m_Text.resize(n);
        raw = m_Text.data();
    }
    if (n > 0) take(raw, n);
    if (!buffer) {
        engine::log("--------------------error:ReadPasStr buf==NULL");
        return n + 1;
    }
    unsigned int len = lenByte < n ? lenByte : n;
    // The text ends at L, or earlier at a NUL inside the field.
    len = static_cast<unsigned int>(strnlen(raw, len));
    storeText(raw, len, buffer, capacity);
    return n + 1;
}
