#include "Log.h"

#include <cstdarg>
#include <cstdio>
#include <atomic>
#include <chrono>
#include <mutex>
#include <algorithm>

namespace bullserver {
namespace {
std::atomic<bool> g_quiet{false};
// Standard error takes a burst, then a few lines a second: a client's flood of bad frames
// cannot fill the disk through it (every frame is in the --log file anyway).
constexpr double kBurstLines = 200;
constexpr double kLinesPerSecond = 20;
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
    static double tokens = kBurstLines;
    static auto last = std::chrono::steady_clock::now();
    static unsigned long long dropped = 0;
    auto now = std::chrono::steady_clock::now();
    tokens = std::min(kBurstLines, tokens + std::chrono::duration<double>(now - last).count() * kLinesPerSecond);
    last = now;
    if (tokens < 1) {
        ++dropped;
        return;
    }
    tokens -= 1;
    if (dropped) std::fprintf(stderr, "bullserver: (%llu lines left out)\n", dropped);
    dropped = 0;
    std::fprintf(stderr, "bullserver: %s\n", buffer);
}

} // namespace bullserver
