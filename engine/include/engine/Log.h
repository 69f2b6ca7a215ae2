#pragma once
// The engine's one log call: printf formats, one line per call, one sink.
#include <functional>
#include <string>

namespace engine {

// Writes one line through the current sink (standard error by default).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaces the sink; an empty function restores standard error. Tests capture lines with it.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);

} // namespace engine
