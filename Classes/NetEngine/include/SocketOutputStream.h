#pragma once
// The output ring between the messages and the game-server socket. All numbers little-endian.
// Each write returns the bytes written. Writers send the bytes given: texts must already be GBK.
#include <cstdint>

class Socket;
class Packet;

class SocketOutputStream {
public:
    // Sizes used for the game-server connection.
    static constexpr unsigned int kDefaultCapacity = 8192;
    static constexpr unsigned int kDefaultLimit = 102400;

    SocketOutputStream(Socket* socket, unsigned int capacity = kDefaultCapacity,
                       unsigned int limit = kDefaultLimit);
    virtual ~SocketOutputStream();
    SocketOutputStream(const SocketOutputStream&) = delete;
    SocketOutputStream& operator=(const SocketOutputStream&) = delete;

    // Bytes held.
    unsigned int Length() const;
    // Appends n bytes; n, or 0 when n is 0 or the buffer cannot be made large enough.
    unsigned int Write(const char* buffer, unsigned int n);
    unsigned int Write(const unsigned char* buffer, unsigned int n) {
        return Write(reinterpret_cast<const char*>(buffer), n);
    }
    // Sends what is held: bytes sent, 0 when the socket takes no more now, negative on failure.
    int Flush();
    // Grows the buffer by max(n, capacity / 2), keeping the held bytes.
    bool Resize(int n);
    // Makes room for `bytes` more without sending (one byte always stays free).
    bool Reserve(unsigned int bytes);
    // Empties the ring; the sent total stays.
    void CleanUp();
    // Empties the ring and replaces the buffer by a fresh 8192-byte one.
    void Initsize();

    // While a frame is written nothing is flushed: the ring grows instead, so a frame leaves whole.
    void BeginFrame() { m_InFrame = true; }
    void EndFrame() { m_InFrame = false; }

    // Typed writes.
    unsigned int WriteByte(unsigned char value);
    unsigned int WriteWord(unsigned short value);
    unsigned int WriteSmallInt(short value);
    // TWO bytes (not the mirror of ReadShort, which reads one).
    unsigned int WriteShort(short value);
    unsigned int WriteDWord(unsigned int value);
    unsigned int WriteInt(int value);
    unsigned int WriteInt64(long long value);

    // Text with a 1-byte length: at most 255 bytes, cut at a GBK character boundary; returns L + 1.
    unsigned int WriteStr(const char* text);
    // Text with a 2-byte length: at most 65535 bytes (cut at a GBK boundary); null writes L = 0.
    unsigned int WriteLongStr(const char* text);
    // Fixed field of width n: L = min(length, n) (cut at a GBK boundary), then the text and zeros
    // to fill n bytes; never reads past the text's NUL; returns n + 1.
    unsigned int WritePasStr(const char* text, unsigned int n);

    // Wire sizes of the text forms, for GetPacketSize (always equal to what the writers write).
    static unsigned int StrSize(const char* text);
    static unsigned int LongStrSize(const char* text);
    static unsigned int PasStrSize(unsigned int n) { return n + 1; }
    // Byte counts the writers keep of a text (GBK-boundary cuts).
    static unsigned int StrLen(const char* text);
    static unsigned int LongStrLen(const char* text);

    // Raw fields for the in-place scrambling.
    char* GetBuffer() { return m_Buffer; }
    unsigned int GetHead() const { return m_Head; }
    unsigned int GetTail() const { return m_Tail; }
    unsigned int GetBuffLen() const { return m_BufferLen; }
    // Every byte sent since the stream was made.
    uint64_t GetSendAllBytes() const { return m_SendAllBytes; }
    // Combines the last n bytes written (ending at tail) with key by exclusive or, in place.
    void XorTail(unsigned int n, unsigned char key);

private:
    Socket* m_pSocket;
    char* m_Buffer;
    unsigned int m_BufferLen;
    unsigned int m_MaxBufferLen;
    unsigned int m_Head = 0;
    unsigned int m_Tail = 0;
    uint64_t m_SendAllBytes = 0;
    bool m_InFrame = false;
};
