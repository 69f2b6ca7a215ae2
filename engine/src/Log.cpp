#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {
std::mutex& sinkMutex() { static std::mutex m; return m; }
LogSink& sink() { static LogSink s; return s; }
} // namespace

void log(const char* format, ...) {
    char stackBuf[1024];
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = vsnprintf(stackBuf, sizeof stackBuf, format, args);
    va_end(args);
    const bool fits = n >= 0 && static_cast<size_t>(n) < sizeof stackBuf;
    std::string other;  // a line longer than the buffer, or the format when it cannot be formatted
    if (n < 0) {
        other = format;
    } else if (!fits) {
        std::vector<char> big(static_cast<size_t>(n) + 1);
        vsnprintf(big.data(), big.size(), format, copy);
        other.assign(big.data(), static_cast<size_t>(n));
    }
    va_end(copy);
    std::lock_guard<std::mutex> lock(sinkMutex());
    const std::string* line = &other;
    if (fits) {
        // Lines that fit the buffer share one text, used under the lock: once it has grown, a
        // line costs no allocation. Never destroyed, so a log call at exit still finds it.
        static std::string* shared = new std::string;
        shared->assign(stackBuf, static_cast<size_t>(n));
        line = shared;
    }
    if (sink()) {
        sink()(*line);
    } else {
        fprintf(stderr, "%s\n", line->c_str());
    }
}

void setLogSink(LogSink s) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    sink() = std::move(s);
}

} // namespace engine
