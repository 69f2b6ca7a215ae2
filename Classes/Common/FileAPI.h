#pragma once
// Thin wrappers over the file-descriptor calls: one call each, the raw result handed back
// (negative on failure), nothing reported. Stateless; any thread.
#include <sys/types.h>

namespace FileAPI {

// True when the path's status can be read (directories included).
bool fileExists(const char* path);
// Creates or truncates path and writes length bytes: the write's result, or the open's
// negative result (nothing written, nothing created).
int writeStrToFile(const char* path, const char* bytes, int length);

int open_ex(const char* path, int flags);
int open_ex(const char* path, int flags, int mode);
int read_ex(int fd, void* buffer, unsigned size);
int write_ex(int fd, const void* data, unsigned length);
void close_ex(int fd);
int fcntl_ex(int fd, int command);
int fcntl_ex(int fd, int command, long argument);
// Non-zero when the descriptor is in non-blocking mode.
int getfilenonblocking_ex(int fd);
// Adds or removes the non-blocking flag.
int setfilenonblocking_ex(int fd, bool on);
int ioctl_ex(int fd, unsigned long request, void* argument);
// Non-blocking mode through device control.
int setfilenonblocking_ex2(int fd, bool on);
// Bytes waiting to be read; 0 when the call fails.
unsigned availablefile_ex(int fd);
int dup_ex(int fd);
long lseek_ex(int fd, long offset, int whence);
// Kept for callers of the old interface: no meaningful position.
long tell_ex(int fd);

} // namespace FileAPI
