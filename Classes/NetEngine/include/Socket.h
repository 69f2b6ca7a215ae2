#pragma once
// One IPv4 TCP socket: descriptor, address, host text and port.
#include <netinet/in.h>

class Socket {
public:
    // Longest host text kept (longer text is cut).
    static constexpr int kHostLen = 23;

    Socket();
    Socket(const char* host, unsigned int port);
    virtual ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // Opens an IPv4 stream socket; true when the descriptor is valid.
    bool create();
    // Copies host (at most 23 characters) and port, then connect().
    bool connect(const char* host, unsigned int port);
    // Connects to the stored dotted host and port; false unless it succeeds at once (errno kept).
    bool connect();
    // close(), copy host and port, create(), connect().
    bool reconnect(const char* host, unsigned int port);
    // Closes a valid descriptor; always resets to the constructed state.
    void close();

    // SocketAPI::send_ex / recv_ex on the descriptor, results unchanged.
    int send(const void* buffer, unsigned int length, int flags = 0);
    int receive(void* buffer, unsigned int length, int flags = 0);
    // Bytes waiting to be read.
    unsigned int available() const;

    bool setNonBlocking(bool on = true);
    bool isNonBlocking() const;
    bool isValid() const { return m_SocketID != -1; }
    int getSOCKET() const { return m_SocketID; }
    // 0 when the query of the pending error works (whatever that error is); else getsockopt_ex2's code.
    int isSockError() const;
    int getSockError() const { return isSockError(); }

    // Server-side and option operations (the client never calls them).
    bool bind();
    bool bind(unsigned int port);
    bool listen(int backlog);
    int accept(struct sockaddr* addr, socklen_t* len);
    unsigned int getLinger() const;
    bool setLinger(unsigned int seconds);
    unsigned int getReceiveBufferSize() const;
    bool setReceiveBufferSize(unsigned int size);
    unsigned int getSendBufferSize() const;
    bool setSendBufferSize(unsigned int size);
    bool isReuseAddr() const;
    bool setReuseAddr(bool on = true);

    unsigned int getPort() const { return m_Port; }
    // The stored 32-bit address (network order).
    unsigned int getHostIP() const { return m_SockAddr.sin_addr.s_addr; }
    // The stored host text.
    const char* getHost() const { return m_Host; }

    // Takes over a connected descriptor made elsewhere (the connect thread), with its host and port.
    void adopt(int fd, const char* host, unsigned int port);
    // Gives up the descriptor without closing it; resets the fields.
    int release();

    // Resolves name and writes its first IPv4 address as dotted text (at most size bytes).
    static bool getIPWithHostName(const char* name, char* buffer, unsigned int size);

private:
    void setHost(const char* host);

    int m_SocketID = -1;
    struct sockaddr_in m_SockAddr;
    char m_Host[kHostLen + 1];
    unsigned int m_Port = 0;
};
