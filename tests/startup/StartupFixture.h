#pragma once
// The client driven the way the host drives it, frame by frame on a manual clock: the
// client's clock (TimeManager) and the director's move together. A local HTTP server records
// what the client asks of the web services.
#include <gtest/gtest.h>

#include <sys/time.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HeadlessDirector.h"
#include "HttpServer.h"
#include "LogCapture.h"
#include "TempDir.h"

class GameScene;

namespace startup_test {

// One GET the server saw.
struct Hit {
    std::string path;
    std::map<std::string, std::string> params;
};

// A local server answering every GET of the paths given with the body; it keeps what it saw.
class RecordingServer {
public:
    explicit RecordingServer(const std::vector<std::string>& paths, const std::string& body = "ok");
    std::string url(const std::string& path) const { return server_.url(path); }
    std::vector<Hit> hits() const;
    // Waits (bounded, 5 s) until at least n requests arrived.
    bool waitFor(size_t n);

private:
    support::HttpServer server_;
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Hit> hits_;
};

class ClientTest : public ::testing::Test {
protected:
    // Frame size, and a software renderer (pixels) or none.
    explicit ClientTest(int width = 960, int height = 540, bool pixels = false);
    ~ClientTest() override;

    // Moves both clocks by ms and draws one frame through the director.
    void frame(int ms = 33);
    // n frames of ms each.
    void frames(int n, int ms = 33);
    // Moves the clocks without a frame.
    void advance(int ms);
    // Milliseconds on the client's clock since the fixture started it.
    int tick() const;
    // Makes the scene current and shows it (one frame).
    void show(GameScene* scene);

    support::TempDir dir_;
    support::LogCapture log_;
    std::unique_ptr<support::HeadlessDirector> director_;
    timeval now_{};
};

// Lines of the capture that contain text.
size_t countLines(const support::LogCapture& log, const std::string& text);

} // namespace startup_test
