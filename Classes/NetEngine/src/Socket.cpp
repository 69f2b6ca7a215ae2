/*
 * Holds one IPv4 stream socket: its descriptor together with the host text, port and address that
 * belong to it. The usual path is create, then connect, then send and receive, with reconnect
 * doing a close and a fresh create first. connect accepts only a dotted address, so a host name
 * has to go through getIPWithHostName beforehand. The object owns its descriptor: adopt takes one
 * over, release gives it up, and the destructor calls close on what is left. System calls on the
 * descriptor go through SocketAPI, and most bool methods count a result of 1 as success.
 */
#include "Socket.h"

#include "SocketAPI.h"
#include "engine/Log.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <sys/socket.h>

Socket::Socket() {
    memset(&m_SockAddr, 0, sizeof m_SockAddr);
    m_Host[0] = '\0';
}

// The delegated constructor clears the fields first. A constructor cannot return create's result,
// so the caller has to check isValid before using the socket.
Socket::Socket(const char* host, unsigned int port) : Socket() {
    setHost(host);
    m_Port = port;
    create();
}

Socket::~Socket() { close(); }

void Socket::setHost(const char* host) {
    if (!host) host = "";
    strncpy(m_Host, host, kHostLen);
    // strncpy adds no terminator when the text fills all kHostLen bytes, so it is set here; m_Host
    // must have kHostLen + 1 bytes. Longer names are cut.
    m_Host[kHostLen] = '\0';
}

bool Socket::create() {
    m_SocketID = SocketAPI::socket_ex(AF_INET, SOCK_STREAM, 0);
    memset(&m_SockAddr, 0, sizeof m_SockAddr);
    m_SockAddr.sin_family = AF_INET;
    return isValid();
}

bool Socket::connect(const char* host, unsigned int port) {
    setHost(host);
    m_Port = port;
    return connect();
}

bool Socket::connect() {
    m_SockAddr.sin_family = AF_INET;
    // Only the low 16 bits of the port are used, then put in network byte order, so m_Port must be
    // at most 65535.
    m_SockAddr.sin_port = htons(static_cast<uint16_t>(m_Port));
    // inet_pton returns 0 for text that is not a dotted address and leaves errno alone, hence the
    // EINVAL set below. The descriptor stays open after this failure.
    if (inet_pton(AF_INET, m_Host, &m_SockAddr.sin_addr) != 1) {
        m_SockAddr.sin_addr.s_addr = INADDR_NONE;
        errno = EINVAL;
        return false;
    }
    return SocketAPI::connect_ex(m_SocketID, reinterpret_cast<const sockaddr*>(&m_SockAddr),
                                 sizeof m_SockAddr) == 1;
}

bool Socket::reconnect(const char* host, unsigned int port) {
    // create overwrites m_SocketID without closing what it held, so close has to run first. Since
    // close also empties m_Host and m_Port, host must not point into this object, and the new
    // target is stored only afterwards.
    close();
    setHost(host);
    m_Port = port;
    if (!create()) return false;
    return connect();
}

void Socket::close() {
    if (isValid() && isSockError() == 0) SocketAPI::closesocket_ex(m_SocketID);
    m_SocketID = -1;
    memset(&m_SockAddr, 0, sizeof m_SockAddr);
    m_Host[0] = '\0';
    m_Port = 0;
}

void Socket::adopt(int fd, const char* host, unsigned int port) {
    // This goes first because close resets the fields set below. fd must not be the descriptor
    // already held, as it would be closed before being taken over.
    close();
    m_SocketID = fd;
    setHost(host);
    m_Port = port;
    m_SockAddr.sin_family = AF_INET;
    m_SockAddr.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, m_Host, &m_SockAddr.sin_addr);
}

int Socket::release() {
    // The descriptor is saved before the reset. From here on the caller must close it; the object
    // holds -1, so its destructor leaves that descriptor alone.
    int fd = m_SocketID;
    m_SocketID = -1;
    memset(&m_SockAddr, 0, sizeof m_SockAddr);
    m_Host[0] = '\0';
    m_Port = 0;
    return fd;
}

int Socket::send(const void* buffer, unsigned int length, int flags) {
    return SocketAPI::send_ex(m_SocketID, buffer, static_cast<int>(length), flags);
}

int Socket::receive(void* buffer, unsigned int length, int flags) {
    return SocketAPI::recv_ex(m_SocketID, buffer, static_cast<int>(length), flags);
}

unsigned int Socket::available() const { return SocketAPI::availablesocket_ex(m_SocketID); }

bool Socket::setNonBlocking(bool on) { return SocketAPI::setsocketnonblocking_ex(m_SocketID, on) == 1; }

bool Socket::isNonBlocking() const { return SocketAPI::getsocketnonblocking_ex(m_SocketID); }

int Socket::isSockError() const {
    int error = 0;
    socklen_t len = sizeof error;
    return SocketAPI::getsockopt_ex2(m_SocketID, SOL_SOCKET, SO_ERROR, &error, &len);
}

bool Socket::bind() {
    m_SockAddr.sin_family = AF_INET;
    // INADDR_ANY listens on all local interfaces and replaces an address left by an earlier
    // connect.
    m_SockAddr.sin_addr.s_addr = htonl(INADDR_ANY);
    m_SockAddr.sin_port = htons(static_cast<uint16_t>(m_Port));
    return SocketAPI::bind_ex(m_SocketID, reinterpret_cast<const sockaddr*>(&m_SockAddr), sizeof m_SockAddr) == 1;
}

bool Socket::bind(unsigned int port) {
    m_Port = port;
    return bind();
}

bool Socket::listen(int backlog) { return SocketAPI::listen_ex(m_SocketID, backlog) == 1; }

int Socket::accept(struct sockaddr* addr, socklen_t* len) { return SocketAPI::accept_ex(m_SocketID, addr, len); }

unsigned int Socket::getLinger() const {
    // Zeroed so that a failed query reports 0, the same answer as no linger time.
    struct linger ling = {0, 0};
    socklen_t len = sizeof ling;
    SocketAPI::getsockopt_ex(m_SocketID, SOL_SOCKET, SO_LINGER, &ling, &len);
    return static_cast<unsigned int>(ling.l_linger);
}

bool Socket::setLinger(unsigned int seconds) {
    struct linger ling;
    // Zero seconds switches lingering off. Leaving it on with a time of 0 would instead make close
    // drop the connection and its unsent data.
    ling.l_onoff = seconds ? 1 : 0;
    ling.l_linger = static_cast<int>(seconds);
    return SocketAPI::setsockopt_ex(m_SocketID, SOL_SOCKET, SO_LINGER, &ling, sizeof ling) == 1;
}

static unsigned int getIntOption(int fd, int name) {
    // A failed query returns this 0, so callers cannot tell it from an option that is 0.
    int value = 0;
    socklen_t len = sizeof value;
    SocketAPI::getsockopt_ex(fd, SOL_SOCKET, name, &value, &len);
    return static_cast<unsigned int>(value);
}

static bool setIntOption(int fd, int name, int value) {
    return SocketAPI::setsockopt_ex(fd, SOL_SOCKET, name, &value, sizeof value) == 1;
}

// On Linux the kernel doubles the size set for a buffer, so a get after a set of 65536 can report
// 131072.
unsigned int Socket::getReceiveBufferSize() const { return getIntOption(m_SocketID, SO_RCVBUF); }
bool Socket::setReceiveBufferSize(unsigned int size) { return setIntOption(m_SocketID, SO_RCVBUF, static_cast<int>(size)); }
unsigned int Socket::getSendBufferSize() const { return getIntOption(m_SocketID, SO_SNDBUF); }
bool Socket::setSendBufferSize(unsigned int size) { return setIntOption(m_SocketID, SO_SNDBUF, static_cast<int>(size)); }
bool Socket::isReuseAddr() const { return getIntOption(m_SocketID, SO_REUSEADDR) == 1; }
bool Socket::setReuseAddr(bool on) { return setIntOption(m_SocketID, SO_REUSEADDR, on ? 1 : 0); }

bool Socket::getIPWithHostName(const char* name, char* buffer, unsigned int size) {
    // getaddrinfo: the thread-safe form of the system resolver (the connect thread calls this).
    struct addrinfo hints;
    memset(&hints, 0, sizeof hints);
    // Asking for IPv4 only is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    struct addrinfo* result = nullptr;
    // The arguments are tested before the resolver runs, and result starts as null, so the cleanup
    // below frees a list only if there is one.
    if (!name || !buffer || size == 0 || getaddrinfo(name, nullptr, &hints, &result) != 0 || !result) {
        if (result) freeaddrinfo(result);
        engine::log("getIPWithHostName:NULL!");
        return false;
    }
    const auto* addr = reinterpret_cast<const sockaddr_in*>(result->ai_addr);
    // Only the first address is used. The buffer needs 16 bytes for the longest dotted form; a
    // smaller one can make inet_ntop fail. The outcome is kept in ok so the list is freed once, on
    // success and failure alike.
    bool ok = inet_ntop(AF_INET, &addr->sin_addr, buffer, size) != nullptr;
    freeaddrinfo(result);
    if (!ok) {
        engine::log("getIPWithHostName:NULL!");
        return false;
    }
    return true;
}
