/*
 * Forwards file work to the POSIX descriptor calls and hands their results back as plain integers.
 * The helpers for writing a string, switching blocking mode and counting waiting bytes are built
 * on these wrappers. No descriptor is remembered here, so a caller must close what it opens.
 */
#include "FileAPI.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileAPI {

bool fileExists(const char* path) {
    struct stat st;
    // The null test comes first, so a null path counts as missing.
    return path && stat(path, &st) == 0;
}

int writeStrToFile(const char* path, const char* bytes, int length) {
    // Readable and writable by the owner, readable by others: the owners read the files back.
    int fd = open_ex(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return fd;
    // A length of zero or less leaves an empty file and returns 0. One write may store fewer bytes
    // than asked, so only a result equal to a positive length means everything was written.
    int written = length > 0 ? write_ex(fd, bytes, static_cast<unsigned>(length)) : 0;
    close_ex(fd);
    return written;
}

int open_ex(const char* path, int flags) { return open(path, flags); }

int open_ex(const char* path, int flags, int mode) { return open(path, flags, static_cast<mode_t>(mode)); }

int read_ex(int fd, void* buffer, unsigned size) { return static_cast<int>(read(fd, buffer, size)); }

int write_ex(int fd, const void* data, unsigned length) { return static_cast<int>(write(fd, data, length)); }

void close_ex(int fd) { close(fd); }

int fcntl_ex(int fd, int command) { return fcntl(fd, command); }

int fcntl_ex(int fd, int command, long argument) { return fcntl(fd, command, argument); }

int getfilenonblocking_ex(int fd) {
    int flags = fcntl_ex(fd, F_GETFL);
    if (flags < 0) return 0;
    // Gives the flag bit itself, not 1; a failed query also reads as 0.
    return flags & O_NONBLOCK;
}

int setfilenonblocking_ex(int fd, bool on) {
    int flags = fcntl_ex(fd, F_GETFL);
    if (flags < 0) return flags;
    // Starts from the current flags because F_SETFL replaces the whole set; O_NONBLOCK alone would
    // drop others such as O_APPEND.
    flags = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return fcntl_ex(fd, F_SETFL, static_cast<long>(flags));
}

int ioctl_ex(int fd, unsigned long request, void* argument) { return ioctl(fd, request, argument); }

int setfilenonblocking_ex2(int fd, bool on) {
    int value = on ? 1 : 0;
    return ioctl_ex(fd, FIONBIO, &value);
}

unsigned availablefile_ex(int fd) {
    int count = 0;
    if (ioctl_ex(fd, FIONREAD, &count) < 0 || count < 0) return 0;
    return static_cast<unsigned>(count);
}

int dup_ex(int fd) { return dup(fd); }

long lseek_ex(int fd, long offset, int whence) { return static_cast<long>(lseek(fd, offset, whence)); }

long tell_ex(int) { return 0; }

} // namespace FileAPI
