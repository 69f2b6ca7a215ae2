/*
 * Installs a log sink that appends each line under a mutex, which the reading methods take as
 * well, so logging threads and the test can overlap. The sink captures this object, so the
 * destructor removes it.
 */
#include "LogCapture.h"

#include "engine/Log.h"

namespace support {

LogCapture::LogCapture() {
    engine::setLogSink([this](const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(line);
    });
}

LogCapture::~LogCapture() { engine::setLogSink(nullptr); }

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

size_t LogCapture::count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_.size();
}

size_t LogCapture::countContaining(const std::string& text) const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    // A line counts once however often text occurs in it.
    for (const auto& l : lines_) n += l.find(text) != std::string::npos;
    return n;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

} // namespace support
