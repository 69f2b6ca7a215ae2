#pragma once
// Static wrappers over the POSIX socket calls with the return conventions the network code tests.
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/time.h>

// Result of send_ex/recv_ex when the call would block.
constexpr int SOCKET_ERROR_WOULDBLOCK = -100;

namespace SocketAPI {

// The descriptor, or -1.
int socket_ex(int domain, int type, int protocol);
// 1 on success, 0 on failure.
int bind_ex(int fd, const struct sockaddr* addr, socklen_t len);
// 1 on success, 0 on failure; errno stays readable.
int connect_ex(int fd, const struct sockaddr* addr, socklen_t len);
int listen_ex(int fd, int backlog);
// The new descriptor, or -1.
int accept_ex(int fd, struct sockaddr* addr, socklen_t* len);
// 1 / 0.
int getsockopt_ex(int fd, int level, int name, void* value, socklen_t* len);
// 0 when the call works; else EBADF 1, ENOTSOCK 2, ENOPROTOOPT 3, EFAULT 4, other 5.
int getsockopt_ex2(int fd, int level, int name, void* value, socklen_t* len);
int setsockopt_ex(int fd, int level, int name, const void* value, socklen_t len);
// Bytes sent; -100 when it would block; otherwise the system's result.
int send_ex(int fd, const void* buffer, int len, int flags);
// Bytes sent; 0 when it would block; -1 on error.
int sendto_ex(int fd, const void* buffer, int len, int flags, const struct sockaddr* to, socklen_t tolen);
// Bytes received; -100 when it would block; 0 when the peer has closed; -1 on error.
int recv_ex(int fd, void* buffer, int len, int flags);
int recvfrom_ex(int fd, void* buffer, int len, int flags, struct sockaddr* from, socklen_t* fromlen);
// 1.
int closesocket_ex(int fd);
// 1; does nothing.
int ioctlsocket_ex(int fd, long request, unsigned long* arg);
bool getsocketnonblocking_ex(int fd);
// Sets or clears O_NONBLOCK, leaving the other flags; 1.
int setsocketnonblocking_ex(int fd, bool on);
// Bytes that can be read now.
unsigned int availablesocket_ex(int fd);
int shutdown_ex(int fd, int how);
// The system's result.
int select_ex(int n, fd_set* readSet, fd_set* writeSet, fd_set* errorSet, struct timeval* timeout);

} // namespace SocketAPI
