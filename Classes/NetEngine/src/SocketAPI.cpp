/*
 * Wraps the BSD socket calls so that callers get fixed return codes instead of errno. The set-up
 * calls answer 1 for success and 0 for failure, while calls that create a descriptor return it or
 * -1. The receive calls and send_ex report SOCKET_ERROR_WOULDBLOCK when a non-blocking socket
 * cannot go on yet, and callers must keep that apart from a real error. No state is kept here; the
 * blocking mode lives in the descriptor's own flags.
 */
#include "SocketAPI.h"

#include "FileAPI.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace SocketAPI {

int socket_ex(int domain, int type, int protocol) {
    int fd = ::socket(domain, type, protocol);
    return fd < 0 ? -1 : fd;
}

int bind_ex(int fd, const struct sockaddr* addr, socklen_t len) { return ::bind(fd, addr, len) == 0 ? 1 : 0; }

int connect_ex(int fd, const struct sockaddr* addr, socklen_t len) {
    return ::connect(fd, addr, len) == 0 ? 1 : 0;
}

int listen_ex(int fd, int backlog) { return ::listen(fd, backlog) == 0 ? 1 : 0; }

int accept_ex(int fd, struct sockaddr* addr, socklen_t* len) {
    int r = ::accept(fd, addr, len);
    return r < 0 ? -1 : r;
}

int getsockopt_ex(int fd, int level, int name, void* value, socklen_t* len) {
    return ::getsockopt(fd, level, name, value, len) == 0 ? 1 : 0;
}

// Runs opposite to getsockopt_ex: 0 is success and 1 to 5 name the cause, so the two results must
// not be tested alike. errno is read straight after the call, before anything can overwrite it.
int getsockopt_ex2(int fd, int level, int name, void* value, socklen_t* len) {
    if (::getsockopt(fd, level, name, value, len) == 0) return 0;
    switch (errno) {
    case EBADF: return 1;
    case ENOTSOCK: return 2;
    case ENOPROTOOPT: return 3;
    case EFAULT: return 4;
    default: return 5;
    }
}

int setsockopt_ex(int fd, int level, int name, const void* value, socklen_t len) {
    return ::setsockopt(fd, level, name, value, len) == 0 ? 1 : 0;
}

int send_ex(int fd, const void* buffer, int len, int flags) {
    // MSG_NOSIGNAL: a peer that went away must not kill the process with SIGPIPE.
    int r = static_cast<int>(::send(fd, buffer, static_cast<size_t>(len), flags | MSG_NOSIGNAL));
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return SOCKET_ERROR_WOULDBLOCK;
    return r;
}

int sendto_ex(int fd, const void* buffer, int len, int flags, const struct sockaddr* to, socklen_t tolen) {
    int r = static_cast<int>(::sendto(fd, buffer, static_cast<size_t>(len), flags | MSG_NOSIGNAL, to, tolen));
    // A datagram that would block gives 0 here, unlike send_ex, and -1 is left for real errors.
    if (r < 0) return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
    return r;
}

int recv_ex(int fd, void* buffer, int len, int flags) {
    int r = static_cast<int>(::recv(fd, buffer, static_cast<size_t>(len), flags));
    // 0 passes through: on a stream socket it means the peer has closed, so waiting has to look
    // different.
    if (r < 0) return (errno == EAGAIN || errno == EWOULDBLOCK) ? SOCKET_ERROR_WOULDBLOCK : -1;
    return r;
}

int recvfrom_ex(int fd, void* buffer, int len, int flags, struct sockaddr* from, socklen_t* fromlen) {
    int r = static_cast<int>(::recvfrom(fd, buffer, static_cast<size_t>(len), flags, from, fromlen));
    if (r < 0) return (errno == EAGAIN || errno == EWOULDBLOCK) ? SOCKET_ERROR_WOULDBLOCK : -1;
    return r;
}

int closesocket_ex(int fd) {
    ::close(fd);
    return 1;
}

int ioctlsocket_ex(int, long, unsigned long*) { return 1; }

bool getsocketnonblocking_ex(int fd) {
    int flags = FileAPI::fcntl_ex(fd, F_GETFL);
    return flags >= 0 && (flags & O_NONBLOCK) != 0;
}

int setsocketnonblocking_ex(int fd, bool on) {
    int flags = FileAPI::fcntl_ex(fd, F_GETFL);
    if (flags < 0) flags = 0;
    // F_SETFL replaces the status flags as a set, so the one bit is changed within the flags just
    // read.
    flags = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    FileAPI::fcntl_ex(fd, F_SETFL, flags);
    return 1;
}

unsigned int availablesocket_ex(int fd) {
    return FileAPI::availablefile_ex(fd);
}

int shutdown_ex(int fd, int how) { return ::shutdown(fd, how) == 0 ? 1 : 0; }

int select_ex(int n, fd_set* readSet, fd_set* writeSet, fd_set* errorSet, struct timeval* timeout) {
    return ::select(n, readSet, writeSet, errorSet, timeout);
}

} // namespace SocketAPI
