/*
 * Keeps a test's client on a hand-moved clock and records the requests that reach a local server.
 * Request handlers run on server threads and append to hits_ under mutex_, while the test thread
 * blocks in waitFor and then copies the list with hits. On the fixture side, frame moves time
 * first and draws second, and show and frames are built on it.
 */
#include "StartupFixture.h"

#include "HostBridge.h"

#include <chrono>

#include "GameScene.h"
#include "HostNatives.h"
#include "LSpriteEngine.h"
#include "SceneManager.h"
#include "StatisticalData.h"
#include "TimeManager.h"
#include "engine/HttpClient.h"

namespace startup_test {

RecordingServer::RecordingServer(const std::vector<std::string>& paths, const std::string& body) {
    for (const std::string& path : paths) {
        server_.server().Get(path, [this, body](const httplib::Request& req, httplib::Response& res) {
            Hit hit;
            hit.path = req.path;
            // A parameter given twice keeps its last value.
            for (const auto& p : req.params) hit.params[p.first] = p.second;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                hits_.push_back(hit);
            }
            arrived_.notify_all();
            res.set_content(body, "text/plain");
        });
    }
    server_.start();
}

std::vector<Hit> RecordingServer::hits() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return hits_;
}

bool RecordingServer::waitFor(size_t n) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate is tested before sleeping, so requests that came in before the call count too.
    // False means five seconds passed with fewer than n.
    return arrived_.wait_for(lock, std::chrono::seconds(5), [&] { return hits_.size() >= n; });
}

ClientTest::ClientTest(int width, int height, bool pixels) {
    dir_.useAsWritablePath();
    // The password key of remembered accounts stays in the test's folder too.
    HostBridge::setKeyDir(dir_.path() + "keys");
    now_ = timeval{1700000000, 0};
    TimeManager::setClock([this] { return now_; });
    TimeManager::singleton()->Init();
    director_ = std::make_unique<support::HeadlessDirector>(
        width, height, 0, 0, pixels ? engine::RenderKind::Software : engine::RenderKind::None);
    // Scenes closed by a test report nowhere unless the test points the sender at its server.
    StatisticalData::singeton()->setService("", "");
    // Host calls left over by an earlier test go first.
    HostNatives::drain();
}

ClientTest::~ClientTest() {
    LSpriteEngine::singleton()->deadAll(false);
    director_.reset();
    engine::HttpClient::getInstance()->dispatchResponses();
    // The clock callback captures this fixture, so it has to be removed before now_ is gone.
    TimeManager::setClock(nullptr);
}

void ClientTest::advance(int ms) {
    // Whole seconds are carried over to keep tv_usec below a million: 990000 us plus 33 ms gives
    // 1023000, which becomes one more second and 23000 us.
    long long us = static_cast<long long>(now_.tv_usec) + ms * 1000LL;
    now_.tv_sec += static_cast<time_t>(us / 1000000);
    now_.tv_usec = static_cast<suseconds_t>(us % 1000000);
    engine::Director::getInstance()->advanceClock(ms / 1000.0);
}

void ClientTest::frame(int ms) {
    advance(ms);
    engine::Director::getInstance()->drawFrame();
}

void ClientTest::frames(int n, int ms) {
    for (int i = 0; i < n; ++i) frame(ms);
}

int ClientTest::tick() const { return TimeManager::singleton()->RunTick(); }

void ClientTest::show(GameScene* scene) {
    SceneManager::changeScene(scene);
    frame();
}

size_t countLines(const support::LogCapture& log, const std::string& text) { return log.countContaining(text); }

} // namespace startup_test
