#pragma once
// The input ring between the game-server socket and the messages. All numbers little-endian.
// Every typed read takes its bytes only when that many are available; otherwise it takes nothing,
// leaves the target as it was and returns 0. On success it returns the bytes taken.
// While a message body is read (ReadPacket) reads are confined to that body: BodyRemain() tells how
// many body bytes are left, so readers can check counts against it.
#include <cstdint>
#include <vector>

class Socket;
class Packet;

class SocketInputStream {
public:
    // Sizes used for the game-server connection.
    static constexpr unsigned int kDefaultCapacity = 65536;
    static constexpr unsigned int kDefaultLimit = 98304;

    SocketInputStream(Socket* socket, unsigned int capacity = kDefaultCapacity,
                      unsigned int limit = kDefaultLimit);
    virtual ~SocketInputStream();
    SocketInputStream(const SocketInputStream&) = delete;
    SocketInputStream& operator=(const SocketInputStream&) = delete;

    // Bytes held.
    unsigned int Length() const;
    // Copies n bytes out and consumes them; 0 (nothing taken) when n is 0 or not enough is available.
    unsigned int Read(char* buffer, unsigned int n);
    unsigned int Read(unsigned char* buffer, unsigned int n) { return Read(reinterpret_cast<char*>(buffer), n); }
    // Copies n bytes without consuming them.
    bool Peek(char* buffer, unsigned int n) const;
    // Drops n bytes when n is not 0 and at least n are held.
    bool Skip(unsigned int n);
    // Skips the 6-byte frame header and runs the message's Read confined to the frame's body;
    // 0 when the header cannot be skipped. A key other than 0 unscrambles the body's bytes as they
    // are read (exclusive or), leaving the held bytes as they came.
    int ReadPacket(Packet* packet, unsigned char key = 0);
    // Receives what the socket has: bytes received (>= 0) or a negative code (error / peer closed).
    // Receives nothing while bytes are lent (they come first).
    int Fill();
    // Takes bytes as if the socket had just received them (the same runs, the same growth as Fill):
    // how a test or fuzzer feeds the stream without a socket. Returns the bytes taken; the caller
    // feeds the rest once the frames held have been cut. Takes nothing while bytes are lent.
    unsigned int Feed(const void* data, unsigned int n);
    // Lends n bytes that follow the held ones, read where they lie (no copy into the ring) until
    // Detach: Length, Peek, Skip and every read see them after the held bytes. The caller keeps
    // them valid meanwhile. Returns the bytes lent (0 when already lending).
    unsigned int Attach(const void* data, unsigned int n);
    // Ends the loan: the lent bytes not read are taken into the ring as Feed takes them when `keep`,
    // else left. Returns the lent bytes read, dropped or taken; the caller hands in the rest later.
    unsigned int Detach(bool keep = true);
    // Lent bytes read or dropped so far.
    unsigned int LentRead() const { return m_LentLen - m_LentLeft; }
    // Grows the buffer by max(n, capacity / 2), keeping the held bytes.
    bool Resize(int n);
    // Grows the buffer so that `bytes` can be held at once (one byte always stays free).
    bool Reserve(unsigned int bytes);
    // Empties the ring and drops the lent bytes; buffer and received total stay.
    void CleanUp();
    // Empties the ring and replaces the buffer by a fresh 65536-byte one.
    void Initsize();
    // True when anything is held and marker is not null; a null marker discards everything.
    bool Find(const char* marker);

    // Typed reads.
    unsigned int ReadByte(unsigned char& value);
    unsigned int ReadByte(signed char& value);
    unsigned int ReadByte(char& value);
    unsigned int ReadWord(unsigned short& value);
    unsigned int ReadSmallInt(short& value);
    // ONE byte into a character (not two).
    unsigned int ReadShort(char& value);
    unsigned int ReadShort(unsigned char& value);
    unsigned int ReadShort(signed char& value);
    unsigned int ReadDWord(unsigned int& value);
    unsigned int ReadInt(int& value);
    unsigned int ReadInt64(long long& value);
    unsigned int ReadInt64(long& value);
    unsigned int ReadInt64(unsigned long long& value);
    unsigned int ReadInt64(unsigned long& value);
    unsigned int ReadDouble(double& value);
    unsigned int ReadFloat(float& value);

    // Text with a 1-byte length L: consumes 1 + L bytes, stores the text as UTF-8 NUL-terminated,
    // cut at a character boundary to fit capacity (the field's size, NUL included); returns L + 1.
    // A null buffer with L > 0 drops the text and logs.
    unsigned int ReadStr(char* buffer, unsigned int capacity);
    // Text with a 2-byte length L: consumes 2 + L bytes; returns L + 2.
    // With *text null and L > 0 allocates 3 * L + 1 bytes with new[] (the owner frees with delete[]),
    // otherwise *text is a field of `capacity` bytes. L = 0 with a null *text allocates nothing.
    unsigned int ReadLongStr(char** text, unsigned int capacity = 0);
    // The same into a fixed field of `capacity` bytes.
    unsigned int ReadLongStr(char* buffer, unsigned int capacity);
    // Fixed text field of width n: consumes 1 + n bytes (length byte L, then n bytes); the text ends
    // at L but never beyond n; stored as UTF-8 cut to fit capacity; returns n + 1.
    // A null buffer drops the field and logs.
    unsigned int ReadPasStr(char* buffer, unsigned int n, unsigned int capacity);

    // Body bytes left in the message being read; outside a body, the bytes held.
    unsigned int BodyRemain() const;
    // True when a read of the current body asked for more bytes than the body had left.
    bool BodyOverrun() const { return m_Overrun; }
    // The most bytes a refused read of the current body wanted beyond what the body had left.
    unsigned int BodyOverrunBytes() const { return m_OverrunBytes; }

    // Raw fields for the in-place unscrambling.
    unsigned int GetHead() const { return m_Head; }
    unsigned int GetTail() const { return m_Tail; }
    unsigned int GetBuffLen() const { return m_BufferLen; }
    char* GetBuff() { return m_Buffer; }
    // Every byte received since the stream was made.
    uint64_t GetRecvAllBytes() const { return m_RecvAllBytes; }
    unsigned int GetLimit() const { return m_MaxBufferLen; }
    // Combines the n bytes starting `offset` bytes after head with key by exclusive or, in place;
    // only bytes in the ring (never lent ones).
    void Xor(unsigned int offset, unsigned int n, unsigned char key);

private:
    // Bytes in the ring itself (the lent ones not counted).
    unsigned int ringLength() const;
    // Counts the lent bytes as read.
    void dropLent();
    // Copies the first n held bytes (ring, then lent; n <= Length()) combined with key.
    void copyFront(char* out, unsigned int n, unsigned char key) const;
    // Takes n bytes when available within the body window; else 0 (and marks an overrun).
    bool take(void* out, unsigned int n);
    // Fill's work over anything with the socket's receive() and available().
    template <class Source>
    int fillFrom(Source& source);
    unsigned int readText(char* buffer, unsigned int capacity, unsigned int wireLen, unsigned int keepLen,
                          const char* nullLog);

    Socket* m_pSocket;
    char* m_Buffer;
    unsigned int m_BufferLen;
    unsigned int m_MaxBufferLen;
    unsigned int m_Head = 0;
    unsigned int m_Tail = 0;
    uint64_t m_RecvAllBytes = 0;
    // The lent bytes not read yet (m_Lent is null when nothing is lent) and the loan's size.
    const char* m_Lent = nullptr;
    unsigned int m_LentLeft = 0;
    unsigned int m_LentLen = 0;
    // Body window of ReadPacket: bytes of the body still readable, or -1 when no body is read.
    long long m_BodyRemain = -1;
    // The body's scrambling key while a body is read; 0 outside one.
    unsigned char m_BodyKey = 0;
    unsigned char bodyKey() const { return m_BodyRemain >= 0 ? m_BodyKey : 0; }
    bool m_Overrun = false;
    unsigned int m_OverrunBytes = 0;
    // Raw text of the long and fixed-width text reads, reused from one text to the next.
    std::vector<char> m_Text;
    // Replaces the buffer by one of newLen bytes holding the same bytes from its start.
    bool growTo(unsigned int newLen);
    // Records a read of the body that wanted n bytes.
    bool fitsBody(unsigned int n);
};
