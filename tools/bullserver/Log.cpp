#include "Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace bullserver {

void logLine(const char* format, ...) {
    static std::mutex mutex;
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(mutex);
    std::fprintf(stderr, "bullserver: %s\n", buffer);
}

} // namespace bullserver
