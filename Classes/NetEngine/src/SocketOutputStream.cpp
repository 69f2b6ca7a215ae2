/*
 * Collects outgoing bytes in a ring and sends them to the socket. The typed and string writes
 * build low-byte-first fields and go through Write, which makes room by flushing or growing. Flush
 * sends from the head and keeps what the socket does not take for the next call. While m_InFrame
 * is set, Write does not flush, so XorTail can still scramble the bytes in place. One slot stays
 * free, so equal head and tail mean empty.
 */
#include "SocketOutputStream.h"

#include "RingBytes.h"
#include "Socket.h"
#include "SocketAPI.h"
#include "StringUtil.h"

#include <cstring>
#include <new>

namespace {

// Bytes of text up to its NUL, at most max; never reads beyond max bytes.
unsigned int textLen(const char* text, unsigned int max) {
    return text ? static_cast<unsigned int>(strnlen(text, max)) : 0;
}

} // namespace

SocketOutputStream::SocketOutputStream(Socket* socket, unsigned int capacity, unsigned int limit)
    : m_pSocket(socket), m_BufferLen(capacity < 2 ? 2 : capacity), m_MaxBufferLen(limit) {
    m_Buffer = new char[m_BufferLen]();
}

SocketOutputStream::~SocketOutputStream() { delete[] m_Buffer; }

unsigned int SocketOutputStream::Length() const { return ring::length(m_Head, m_Tail, m_BufferLen); }

// One slot is held back to tell full from empty. With cap 16, head 5 and tail 12 the room is 16 -
// 12 + 5 - 1 = 8.
static unsigned int freeSpace(unsigned int head, unsigned int tail, unsigned int cap) {
    return tail < head ? head - tail - 1 : cap - tail + head - 1;
}

unsigned int SocketOutputStream::Write(const char* buffer, unsigned int n) {
    if (n == 0 || !buffer) return 0;
    unsigned int room = freeSpace(m_Head, m_Tail, m_BufferLen);
    // n equal to the room also counts as too much. If the flush frees too little, the ring grows
    // instead, so Write stores all n bytes or, when growing fails, none.
    if (n >= room) {
        // Inside a frame nothing may leave before the frame is complete and scrambled.
        if (!m_InFrame) {
            Flush();
            room = freeSpace(m_Head, m_Tail, m_BufferLen);
        }
        if (n >= room && !Resize(static_cast<int>(n - room + 1))) return 0;
    }
    unsigned int first = m_BufferLen - m_Tail;
    if (n <= first) {
        memcpy(m_Buffer + m_Tail, buffer, n);
    } else {
        memcpy(m_Buffer + m_Tail, buffer, first);
        memcpy(m_Buffer, buffer + first, n - first);
    }
    m_Tail = (m_Tail + n) % m_BufferLen;
    return n;
}

int SocketOutputStream::Flush() {
    if (!m_pSocket) {
        m_Head = m_Tail = 0;
        return 0;
    }
    // The limit is enforced here and not in Resize: an oversized buffer is dropped together with
    // its unsent bytes, and -2 tells the caller so.
    if (m_BufferLen > m_MaxBufferLen) {
        Initsize();
        return -2;
    }
    unsigned int sent = 0;
    // Sends [from, from + len) in repeated calls; true when all went, else result holds the return.
    auto sendRun = [&](unsigned int len, int errCode, int& result) -> bool {
        while (len > 0) {
            // m_Head moves with each partial send, so a later Flush resumes at the first unsent
            // byte. The return is 0 when the socket would block, even if part went out;
            // m_SendAllBytes still counts that part.
            int r = m_pSocket->send(m_Buffer + m_Head, len);
            if (r == SOCKET_ERROR_WOULDBLOCK || r == 0) {
                result = 0;
                return false;
            }
            if (r < 0) {
                result = errCode;
                return false;
            }
            unsigned int k = static_cast<unsigned int>(r);
            m_Head = (m_Head + k) % m_BufferLen;
            len -= k;
            sent += k;
            m_SendAllBytes += k;
        }
        return true;
    };
    int result = 0;
    if (m_Head < m_Tail) {
        if (!sendRun(m_Tail - m_Head, -3, result)) return result;
    } else if (m_Head > m_Tail) {
        if (!sendRun(m_BufferLen - m_Head, -4, result)) return result;
        // The first run has brought m_Head round to 0. With 16 slots, head 12 and tail 3, it sent
        // 4 bytes and this one sends 3.
        if (!sendRun(m_Tail, -5, result)) return result;
    }
    m_Head = m_Tail = 0;
    return static_cast<int>(sent);
}

bool SocketOutputStream::Resize(int n) {
    if (n <= 0) return false;
    unsigned int growth = static_cast<unsigned int>(n);
    if (growth < m_BufferLen / 2) growth = m_BufferLen / 2;
    return ring::regrow(m_Buffer, m_BufferLen, m_Head, m_Tail, m_BufferLen + growth);
}

// bytes is extra room, unlike in the input stream's Reserve. The comparison matches the one in
// Write, so a write of that many bytes afterwards needs neither a flush nor growth.
bool SocketOutputStream::Reserve(unsigned int bytes) {
    unsigned int room = freeSpace(m_Head, m_Tail, m_BufferLen);
    if (bytes < room) return true;
    return Resize(static_cast<int>(bytes - room + 1));
}

void SocketOutputStream::CleanUp() { m_Head = m_Tail = 0; }

void SocketOutputStream::Initsize() {
    m_Head = m_Tail = 0;
    char* fresh = new (std::nothrow) char[kDefaultCapacity]();
    if (!fresh) return;
    delete[] m_Buffer;
    m_Buffer = fresh;
    m_BufferLen = kDefaultCapacity;
}

// Works on the last n bytes written. Adding m_BufferLen keeps the subtraction from going below
// zero: with 16 slots, tail 2 and n 5, pos starts at 13 and the loop covers 13, 14, 15, 0 and 1.
void SocketOutputStream::XorTail(unsigned int n, unsigned char key) {
    if (n > Length()) n = Length();
    unsigned int pos = (m_Tail + m_BufferLen - n) % m_BufferLen;
    for (unsigned int i = 0; i < n; ++i) {
        m_Buffer[pos] = static_cast<char>(m_Buffer[pos] ^ key);
        if (++pos == m_BufferLen) pos = 0;
    }
}

// ---- typed writes ----

static unsigned int putLE(SocketOutputStream& s, uint64_t v, unsigned int bytes) {
    unsigned char b[8];
    // 0x1234 in two bytes goes out as 34 12 hex, the order in which the input stream's ReadWord
    // takes it.
    for (unsigned int i = 0; i < bytes; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
    return s.Write(reinterpret_cast<const char*>(b), bytes);
}

unsigned int SocketOutputStream::WriteByte(unsigned char value) { return putLE(*this, value, 1); }
unsigned int SocketOutputStream::WriteWord(unsigned short value) { return putLE(*this, value, 2); }
unsigned int SocketOutputStream::WriteSmallInt(short value) { return putLE(*this, static_cast<uint16_t>(value), 2); }
unsigned int SocketOutputStream::WriteShort(short value) { return putLE(*this, static_cast<uint16_t>(value), 2); }
unsigned int SocketOutputStream::WriteDWord(unsigned int value) { return putLE(*this, value, 4); }
unsigned int SocketOutputStream::WriteInt(int value) { return putLE(*this, static_cast<uint32_t>(value), 4); }
unsigned int SocketOutputStream::WriteInt64(long long value) { return putLE(*this, static_cast<uint64_t>(value), 8); }

// Whole GBK characters only: a lead byte whose trail byte would fall past the limit stays out.
static unsigned int gbkLen(const char* text, unsigned int max) {
    unsigned int n = textLen(text, max);
    return static_cast<unsigned int>(gbkBoundary(text, n, n));
}

// A one-byte prefix can count to 255; a longer text of two-byte characters is cut to 254 so that
// none is split.
unsigned int SocketOutputStream::StrLen(const char* text) { return gbkLen(text, 255); }

unsigned int SocketOutputStream::LongStrLen(const char* text) { return gbkLen(text, 65535); }

unsigned int SocketOutputStream::StrSize(const char* text) { return 1 + StrLen(text); }

unsigned int SocketOutputStream::LongStrSize(const char* text) { return 2 + LongStrLen(text); }

// The text goes out unconverted, so it must already be GBK. The return is the encoded size, the
// same as StrSize gives, and the two must stay in step.
unsigned int SocketOutputStream::WriteStr(const char* text) {
    unsigned int len = StrLen(text);
    WriteByte(static_cast<unsigned char>(len));
    if (len > 0) Write(text, len);
    return len + 1;
}

unsigned int SocketOutputStream::WriteLongStr(const char* text) {
    unsigned int len = LongStrLen(text);
    WriteWord(static_cast<unsigned short>(len));
    if (len > 0) Write(text, len);
    return len + 2;
}

// The field is n + 1 bytes wide whatever the text, with zeros after it. With n 600 and an empty
// text the loop writes 256, 256 and 88.
unsigned int SocketOutputStream::WritePasStr(const char* text, unsigned int n) {
    unsigned int max = n < 255 ? n : 255;
    unsigned int len = gbkLen(text, max);
    WriteByte(static_cast<unsigned char>(len));
    if (len > 0) Write(text, len);
    static const char zeros[256] = {};
    unsigned int rest = n - len;
    while (rest > 0) {
        unsigned int k = rest < sizeof zeros ? rest : static_cast<unsigned int>(sizeof zeros);
        Write(zeros, k);
        rest -= k;
    }
    return n + 1;
}
