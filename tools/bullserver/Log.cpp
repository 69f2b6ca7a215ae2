#include "Log.h"

#include <cstdarg>
#include <cstdio>
#include <atomic>
#include <mutex>

namespace bullserver {
namespace {
std::atomic<bool> g_quiet{false};
}

void setLogQuiet(bool quiet) { g_quiet = quiet; }

void logLine(const char* format, ...) {
    if (g_quiet) return;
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
