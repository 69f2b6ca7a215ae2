#pragma once
// The server's own diagnostics: one line on standard error per call, "bullserver: " first.
namespace bullserver {

void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Quiet: nothing is written (the fuzz target, whose drops log a lot).
void setLogQuiet(bool quiet);

} // namespace bullserver
