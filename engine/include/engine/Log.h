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

// Off: log() returns at once, before formatting (readers run millions of times on bad input
// under the fuzz targets, which read no line anyway). On by default.
void setLogOn(bool on);

} // namespace engine
