// Frame cost of the real screens, reached the way a player reaches them: the client runs in this
// process against the local server (its own thread, free ports), scripts of steps take it from
// screen to screen, and at each screen one whole frame (network pump, visit, software drawing,
// present) is timed beside an empty frame measured in the same run before the client started.
//
//   bench_scene_screens [--size WxH] [benchmark flags]     (960x540 by default; 1280x720: "ipad")
//
// The summary at the end gives each screen's time per frame and its ratio to the empty frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "DesktopHost.h"
#include "EventScript.h"
#include "GameScene.h"
#include "GameServer.h"
#include "HostBridge.h"
#include "NativeEntry.h"
#include "UIConfig.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"

namespace {

constexpr double kFrame = 1.0 / 30;

struct Row {
    std::string name;
    double msPerFrame = 0;
};
std::vector<Row> g_rows;

// Remembers each row's time per iteration for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.iterations == 0 || run.run_type != Run::RT_Iteration) continue;
            std::string name = run.benchmark_name();
            name = name.substr(0, name.find("/min_time"));
            g_rows.push_back({name, run.GetAdjustedRealTime() *
                                                        (run.time_unit == benchmark::kMicrosecond ? 1e-3 : 1.0)});
        }
    }
};

void frame() {
    engine::Director* d = engine::Director::getInstance();
    d->advanceClock(kFrame);
    NativeEntry::renderFrame();
}

// Runs one benchmark row now (rows are measured in the order the screens are reached).
void measure(const std::string& name, SummaryReporter& reporter) {
    benchmark::RegisterBenchmark(name.c_str(), [](benchmark::State& state) {
        for (auto _ : state) frame();
    })->Unit(benchmark::kMillisecond)->MinTime(1.0);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::ClearRegisteredBenchmarks();
}

std::string sceneNow() {
    return EventScript::sceneName(dynamic_cast<GameScene*>(engine::Director::getInstance()->getRunningScene()));
}

// Runs the steps, then frames until the named scene runs (at most `frames` of them, about 3 ms of
// real time apart so that answers can arrive); false with a line on stderr when it does not come.
bool reach(const std::string& steps, const std::string& scene, int frames = 3000) {
    EventScript script;
    std::string error;
    if (!script.parse(steps, "steps", error)) {
        std::fprintf(stderr, "scene_screens: %s\n", error.c_str());
        return false;
    }
    for (int i = 0; i < frames; ++i) {
        EventScript::Status status = script.beforeFrame();
        if (status == EventScript::Status::Failed) {
            std::fprintf(stderr, "scene_screens: %s\n", script.failure().c_str());
            return false;
        }
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        if (script.finished() && sceneNow() == scene) return true;
    }
    std::fprintf(stderr, "scene_screens: \"%s\" not reached; the scene is \"%s\"\n", scene.c_str(), sceneNow().c_str());
    return false;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The shipped configuration, pointed at the server's ports.
std::string clientConfig(const std::string& dir, int gamePort, int httpPort) {
    std::string text = readFile(std::string(BULL_RESOURCES_DIR) + "/config.plist");
    text = std::regex_replace(text, std::regex("127\\.0\\.0\\.1:9180"), "127.0.0.1:" + std::to_string(httpPort));
    text = std::regex_replace(text, std::regex("<key>Port</key>(\\s*)<integer>\\d+</integer>"),
                              "<key>Port</key>$1<integer>" + std::to_string(gamePort) + "</integer>");
    std::string path = dir + "/config.plist";
    std::ofstream(path) << text;
    return path;
}

// Takes --size WxH off the command line.
void takeSize(int& argc, char** argv, int& width, int& height) {
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        const char* v = nullptr;
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) v = argv[++i];
        else if (std::strncmp(argv[i], "--size=", 7) == 0) v = argv[i] + 7;
        if (v) {
            if (std::sscanf(v, "%dx%d", &width, &height) != 2) std::fprintf(stderr, "scene_screens: bad size %s\n", v);
            continue;
        }
        argv[out++] = argv[i];
    }
    argc = out;
    argv[argc] = nullptr;
}

} // namespace

int main(int argc, char** argv) {
    int width = 960, height = 540;
    takeSize(argc, argv, width, height);
    benchmark::Initialize(&argc, argv);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);

    char dirTemplate[] = "/tmp/scene_screens_XXXXXX";
    if (!mkdtemp(dirTemplate)) return 1;
    const std::string dir = dirTemplate;

    // The server: free ports, accounts in memory, a slow pace so each screen stays put while it
    // is timed.
    bullserver::ServerOptions options;
    options.config = std::string(BULL_RESOURCES_DIR) + "/config.plist";
    options.port = 0;
    options.httpPort = 0;
    options.paceMs = 3000;
    bullserver::GameServer server(options);
    std::string error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "scene_screens: the server did not start: %s\n", error.c_str());
        return 1;
    }
    std::thread serverThread([&server] { server.run(); });

    engine::FileUtils::getInstance()->setWritablePath(dir + "/writable/");
    HostBridge::setKeyDir(dir + "/keys");
    UIConfig::setConfigFile(clientConfig(dir, server.gamePort(), server.httpPort()));
    std::string launch = "--args=bench01|secret|x|y|z|w";
    char* hostArgs[] = {argv[0], launch.data(), nullptr};
    DesktopHost::parseOptions(2, hostArgs);

    engine::Director* director = engine::Director::getInstance();
    director->initRenderer(engine::RenderKind::Software, width, height);
    director->setManualClock(true);
    SummaryReporter reporter;

    // The baseline: the same frame with nothing in the scene.
    director->runWithScene(engine::Scene::create());
    frame();
    measure("EmptyFrame/" + size, reporter);

    // Start-up as the phone's host starts the core; the launch arguments log in.
    NativeEntry::initRenderer(width, height);
    bool ok = reach("wait 1\n", "hall");
    if (ok) measure("Hall/" + size, reporter);

    director->end();
    server.stop();
    serverThread.join();

    if (!g_rows.empty()) {
        const double empty = g_rows.front().msPerFrame;
        std::printf("\n%-28s %12s %12s\n", "screen", "ms/frame", "x empty");
        for (const Row& row : g_rows)
            std::printf("%-28s %12.3f %12.1f\n", row.name.c_str(), row.msPerFrame, empty > 0 ? row.msPerFrame / empty : 0.0);
    }
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
