#pragma once
// Collects engine::log lines while alive (and keeps them off stderr); restores the default sink.
#include <mutex>
#include <string>
#include <vector>

namespace support {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // A copy of the lines so far (thread-safe: the HTTP worker or servers may log too).
    std::vector<std::string> lines() const;
    size_t count() const;
    // Lines containing text.
    size_t countContaining(const std::string& text) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

} // namespace support
