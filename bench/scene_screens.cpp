// Frame cost of the real screens, reached the way a player reaches them: the client runs in this
// process against the local server (its own thread, free ports), scripts of steps take it from
// screen to screen, and at each screen one whole frame (network pump, visit, software drawing,
// present) is timed beside an empty frame measured in the same run before the client started.
//
//   bench_scene_screens [--size WxH] [--reps N] [--shots DIR] [--log] [benchmark flags]
//     --size   960x540 by default; 1280x720 is the "ipad" layout
//     --reps   timed runs per screen (3); the summary gives their median
//     --shots  a picture of each screen after its row goes into DIR
//     --log    keeps the client's log on the standard output
//
// The summary at the end gives each screen's time per frame and its ratio to the empty frame of
// the same run (timed whatever rows a filter picks). A screen whose setup fails stops the run with
// its reason on stderr instead of timing a screen that is not what the row names.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include "CommonLayout.h"
#include "DesktopHost.h"
#include "EventScript.h"
#include "GameScene.h"
#include "GameServer.h"
#include "HostBridge.h"
#include "LButton.h"
#include "NativeEntry.h"
#include "NetManager.h"
#include "Packet.h"
#include "PacketFactoryManager.h"
#include "Packets/AllPackets.h"
#include "PlayerManager.h"
#include "SceneManager.h"
#include "FigureManager.h"
#include "SceneSinggleGame.h"
#include "SinggleFigure.h"
#include "Table/PKCardSprite.h"
#include "SceneSinggleHall.h"
#include "SinggleDataControl.h"
#include "Socket.h"
#include "SocketInputStream.h"
#include "Hall/SceneRoom.h"
#include "Table/ScenePlay.h"
#include "Table100/ScenePlay2.h"
#include "Table100/WBetSeat.h"
#include "UIConfig.h"
#include "VS.h"
#include "WEmotion.h"
#include "Reward/WNotice.h"
#include "engine/Renderer.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace {

constexpr double kFrame = 1.0 / 30;
// Frames per timed run: two seconds of the game's clock, so that a screen's state (a countdown,
// a bubble, a skill's display) holds through the run.
constexpr int kFramesPerRun = 60;

struct Row {
    std::string name;
    std::vector<double> msPerFrame;  // one per repetition
    double median() const {
        std::vector<double> v = msPerFrame;
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    }
};
std::vector<Row> g_rows;
Row g_empty;  // the baseline, timed whatever rows a filter picks
int g_repetitions = 3;
std::string g_shots;
bool g_log = false;  // --shots DIR: a picture of each screen after its row

// Remembers each repetition's time per frame for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.iterations == 0 || run.run_type != Run::RT_Iteration) continue;
            std::string name = run.benchmark_name();
            name = name.substr(0, name.find("/iterations"));
            name = name.substr(0, name.find("/repeats"));
            const double ms = run.GetAdjustedRealTime() * (run.time_unit == benchmark::kMicrosecond ? 1e-3 : 1.0);
            if (g_rows.empty() || g_rows.back().name != name) g_rows.push_back({name, {}});
            g_rows.back().msPerFrame.push_back(ms);
        }
    }
};

void frame() {
    engine::Director* d = engine::Director::getInstance();
    d->advanceClock(kFrame);
    NativeEntry::renderFrame();
}

// The empty frame, timed directly (a filter that leaves its row out must not leave the ratios
// without their baseline): as many runs of as many frames as a row has.
void measureEmpty(const std::string& name) {
    g_empty = Row{name, {}};
    for (int i = 0; i < 5; ++i) frame();
    for (int r = 0; r < g_repetitions; ++r) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFramesPerRun; ++i) frame();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        g_empty.msPerFrame.push_back(took.count() / kFramesPerRun);
    }
}

// Runs one benchmark row now (rows are measured in the order the screens are reached). `prepare`
// runs before each repetition, untimed (it keeps a passing display up).
void measure(const std::string& name, SummaryReporter& reporter, std::function<void()> prepare = nullptr) {
    benchmark::RegisterBenchmark(name.c_str(), [prepare](benchmark::State& state) {
        if (prepare) prepare();
        for (int i = 0; i < 5; ++i) frame();  // pictures the screen needs are loaded before timing
        for (auto _ : state) frame();
    })->Unit(benchmark::kMillisecond)->Iterations(kFramesPerRun)->Repetitions(g_repetitions);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::ClearRegisteredBenchmarks();
    if (!g_shots.empty()) {
        std::string file = name;
        std::replace(file.begin(), file.end(), '/', '_');
        engine::Director::getInstance()->getRenderer()->screenshot(g_shots + "/" + file + ".png");
    }
}

std::string sceneNow() {
    return EventScript::sceneName(dynamic_cast<GameScene*>(engine::Director::getInstance()->getRunningScene()));
}

// Frames about 3 ms of real time apart (answers can arrive) until the condition holds; false with
// a line on stderr after `seconds`.
bool until(const char* what, const std::function<bool()>& pred, int seconds = 60) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        frame();
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    std::fprintf(stderr, "scene_screens: %s did not come; the scene is \"%s\"\n", what, sceneNow().c_str());
    return false;
}

// Frames a player's frame time apart for that many seconds of real time.
void settle(int seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
}

// Runs the steps, then frames until the named scene runs; false with a line on stderr when a
// step fails or the scene does not come.
bool reach(const std::string& steps, const std::string& scene) {
    EventScript script;
    std::string error;
    if (!script.parse(steps, "steps", error)) {
        std::fprintf(stderr, "scene_screens: %s\n", error.c_str());
        return false;
    }
    bool failed = false;
    bool ok = until(("scene \"" + scene + "\"").c_str(), [&] {
        if (failed) return true;
        if (script.beforeFrame() == EventScript::Status::Failed) {
            std::fprintf(stderr, "scene_screens: %s\n", script.failure().c_str());
            failed = true;
            return true;
        }
        return script.finished() && sceneNow() == scene;
    });
    return ok && !failed;
}

// Messages as a server sends them, read from their bytes by the client's own readers and run
// through their handlers on this thread; a socket pair stands in for the connection.
class Injector {
public:
    Injector() {
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds_) != 0) return;
        fcntl(fds_[1], F_SETFL, fcntl(fds_[1], F_GETFL) | O_NONBLOCK);
        socket_ = new Socket();
        socket_->adopt(fds_[0], "bench", 0);
        socket_->setNonBlocking(true);
        in_ = new SocketInputStream(socket_, 1 << 12, 1 << 16);
    }
    ~Injector() {
        delete in_;
        delete socket_;
        if (fds_[1] >= 0) ::close(fds_[1]);
    }
    bool send(uint16_t id, const std::vector<uint8_t>& body) {
        PacketFactoryManager* factories = PacketFactoryManager::singleton();
        Packet* packet = in_ ? factories->CreatePacket(id) : nullptr;
        if (!packet) return false;
        std::vector<uint8_t> f = {uint8_t(id), uint8_t(id >> 8), uint8_t(body.size()), uint8_t(body.size() >> 8), 0, 0};
        f.insert(f.end(), body.begin(), body.end());
        bool ok = ::write(fds_[1], f.data(), f.size()) == static_cast<ssize_t>(f.size());
        while (ok && in_->Length() < f.size() && in_->Fill() > 0) {
        }
        ok = ok && in_->ReadPacket(packet) != 0 && !in_->BodyOverrun();
        if (in_->Length() > 0) in_->Skip(in_->Length());
        if (ok) packet->Execute(nullptr);
        else std::fprintf(stderr, "scene_screens: message %u was refused\n", unsigned(id));
        factories->RemovePacket(packet);
        return ok;
    }

private:
    int fds_[2] = {-1, -1};
    Socket* socket_ = nullptr;
    SocketInputStream* in_ = nullptr;
};

using Bytes = std::vector<uint8_t>;
void le16(Bytes& b, unsigned v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); }
void le32(Bytes& b, uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i))); }

GameScene* running() { return dynamic_cast<GameScene*>(engine::Director::getInstance()->getRunningScene()); }

// A seated other player says the first phrase of the list (its bubble shows for five seconds).
void chatFromOther(Injector& inject) {
    CommonLayout* layout = CommonLayout::singleton();
    if (!layout || !layout->m_pEmotion || layout->m_pEmotion->getEmotions().empty()) return;
    const VOICEEMOTION& phrase = layout->m_pEmotion->getEmotions().front();
    for (Player* p : PlayerManager::Singleton()->getPlayers()) {
        if (!p || p == PlayerManager::Myself()) continue;
        Bytes body;
        le16(body, unsigned(phrase.id) * 256 + phrase.emotionClass);
        le32(body, uint32_t(p->getUserInfo().userId));
        body.push_back(0);
        inject.send(Packets::Id::SCVoiceEmotion, body);
        return;
    }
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

// Removes the run's folder at exit, whichever way main returns.
struct FolderGone {
    std::string dir;
    ~FolderGone() {
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
};

// Takes --reps N and --shots DIR off the command line.
void takeOptions(int& argc, char** argv) {
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc) {
            g_repetitions = std::max(1, std::atoi(argv[++i]));
            continue;
        }
        if (std::strcmp(argv[i], "--log") == 0) {
            g_log = true;
            continue;
        }
        if (std::strcmp(argv[i], "--shots") == 0 && i + 1 < argc) {
            g_shots = argv[++i];
            continue;
        }
        argv[out++] = argv[i];
    }
    argc = out;
    argv[argc] = nullptr;
}

// The screens one after another, the way a player goes: hall, room, five-seat table, the
// hundred-player table, the campaign fight. False at the first screen that does not come.
bool screens(const std::string& size, SummaryReporter& reporter) {
    Injector inject;
    // Start-up as the phone's host starts the core; the launch arguments log in.
    NativeEntry::initRenderer(engine::Director::getInstance()->getRenderer()->getFrameWidth(),
                              engine::Director::getInstance()->getRenderer()->getFrameHeight());
    if (!reach("wait 1\n", "hall")) return false;
    // The enter animation and the shop's login offer, at a player's pace in real time (the offer
    // comes from the web services).
    settle(3);
    if (!reach("key back         # the offer closes\n"
               "wait 5\n",
               "hall"))
        return false;
    // As the player first sees it: the board the login notices open, over the hall.
    WNotice* board = CommonLayout::singleton() ? CommonLayout::singleton()->m_pNotice : nullptr;
    if (!board || !board->isVisible()) {
        std::fprintf(stderr, "scene_screens: the notice board did not open over the hall\n");
        return false;
    }
    measure("Hall/" + size, reporter);
    // The board closed by its button; the first charge it offers on closing closes too.
    if (!reach("tap wNotice btnclose\n"
               "wait 1\n"
               "key back\n"
               "wait 2\n",
               "hall"))
        return false;
    if (board->isVisible()) {
        std::fprintf(stderr, "scene_screens: the notice board did not close\n");
        return false;
    }
    measure("HallBoardClosed/" + size, reporter);

    // Quick start: the room scene queues the player; the server seats him after its pace.
    if (!reach("tap quickStartTree btnquickstarthall\n", "room")) return false;
    measure("Room/" + size, reporter);
    if (running() != SceneRoom::singleton()) std::fprintf(stderr, "scene_screens: the room scene left during its row\n");

    // The five-seat table: four bots, the deal, then the rob decision's countdown runs.
    ScenePlay* play = ScenePlay::singleton();
    if (!until("the five-seat deal", [play] {
            return running() == play && play->m_pWQiang && play->m_pWQiang->isVisible();
        }))
        return false;
    measure("FiveSeat/" + size, reporter, [&inject] { chatFromOther(inject); });

    // The hundred-player table: entered like the room list does, ten rounds of history as a
    // table's info tells them, a bet on each area, the history window open.
    Packets::CSEnterRoom enter;
    enter.roomIndex = 4;
    NetManager::SendPacket(&enter);
    ScenePlay2* hundred = nullptr;
    if (!until("the hundred-player table", [&hundred] {
            hundred = ScenePlay2::singleton();
            return hundred && running() == hundred && hundred->m_banker.userId != 0;
        }))
        return false;
    {
        Bytes info;
        le32(info, 1000000);
        le32(info, 1000000);
        info.push_back(0);
        for (uint32_t c : {100u, 1000u, 10000u, 100000u, 1000000u, 5000000u}) le32(info, c);
        for (uint32_t i = 0; i < 10; ++i) {
            uint32_t entry = (i * 3) % 11 | (i % 2 ? 0x20 : 0);
            for (uint32_t a = 0; a < 4; ++a) entry |= (((i + a * 5) % 14) | ((i + a) % 3 == 0 ? 0x20u : 0u)) << (6 * (a + 1));
            le32(info, entry);
        }
        info.push_back(0);  // idle
        le32(info, 0);
        info.push_back(3);
        inject.send(Packets::Id::SCGameInfo, info);
    }
    if (!until("the hundred-player betting", [hundred] { return hundred->getTableState() == tsStart; }, 90)) return false;
    // The smallest chip, as a player picks it: the one chosen for him can be over his limits.
    if (LButton* smallest = hundred->getChipButton(0)) hundred->onBtnChipClick(smallest, engine::Vec2());
    for (int a = 0; a < 4; ++a) {
        WBetSeat* area = hundred->getBetSeat(a);
        for (int k = 0; k < 3; ++k) {
            hundred->onBackTouchBegan(hundred->getBack(), area->getPosition() + engine::Vec2(20 + 15 * k, 20 + 10 * k));
            hundred->onBackTouchEnd(hundred->getBack(), engine::Vec2());
        }
    }
    // Bets the server refused (over the table's limits) leave the row without what it times.
    if (!until("the bets", [hundred] {
            for (int a = 0; a < 4; ++a)
                if (hundred->getBetSeat(a)->MyBetGold() == 0) return false;
            return true;
        }, 10))
        return false;
    for (int i = 0; i < 60; ++i) frame();  // the chips land
    hundred->onBtnTrendClick(hundred->getButton("btnTrend"), engine::Vec2());
    measure("Hundred/" + size, reporter);

    // The campaign: its hall from the server, then a fight.
    Packets::CSEnterRoom leave;
    leave.roomIndex = -1;
    NetManager::SendPacket(&leave);
    Packets::CSGetScreen screen;
    screen.gate = 0;
    NetManager::SendPacket(&screen);
    SceneSinggleHall* campaignHall = SceneSinggleHall::singleton();
    if (!until("the campaign hall", [campaignHall] { return running() == campaignHall; })) return false;
    for (int i = 0; i < 30; ++i) frame();
    // The fourth gate (four monsters, the boss last) and its first deal, as the server writes them;
    // a new account has only the first gate open.
    Bytes gate{4};
    le16(gate, 10);
    gate.push_back(4);
    for (uint8_t i = 0; i < 4; ++i) {
        const uint8_t monster[4] = {uint8_t(1 + (4 + i) % 8), uint8_t(i == 3 ? 26 : 16), uint8_t(1 + i % 3), uint8_t(i + 1)};
        gate.insert(gate.end(), monster, monster + 4);
    }
    gate.push_back(4);
    gate.insert(gate.end(), {0, 0, 0, 0});
    inject.send(366, gate);
    SceneSinggleGame* fight = SceneSinggleGame::singleton();
    if (!until("the campaign fight", [fight] { return running() == fight && !fight->isOpeningUp(); })) return false;
    if (fight->m_vs && fight->m_vs->isVisible()) fight->m_vs->onBackTouchEnd(nullptr, engine::Vec2());
    NetManager::BlockProcess(0);
    inject.send(368, Bytes{1, 4, 3, 5, 1, 0, 6, 2, 0, 7, 3, 0, 8, 4, 0});
    if (!until("the campaign deal", [fight] {
            if (FigureManager::Singleton()->m_players.size() < 5 || !fight->m_dealQueue.empty()) return false;
            for (SinggleFigure* f : FigureManager::Singleton()->m_players)
                for (PKCardSprite* c : f->m_cardSprites)
                    if (c->getNumberOfRunningActions() > 0) return false;
            return true;
        }, 30))
        return false;
    // A skill's display runs through each repetition (the double damage: price and marks).
    measure("Fight/" + size, reporter, [&inject] { inject.send(371, Bytes{5, 0}); });
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int width = 960, height = 540;
    takeSize(argc, argv, width, height);
    takeOptions(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The client's log would bury the figures; --log keeps it.
    if (!g_log) engine::setLogSink([](const std::string&) {});
    const std::string size = std::to_string(width) + "x" + std::to_string(height);

    char dirTemplate[] = "/tmp/scene_screens_XXXXXX";
    if (!mkdtemp(dirTemplate)) return 1;
    FolderGone gone{dirTemplate};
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
    measureEmpty("EmptyFrame/" + size);

    bool ok = screens(size, reporter);

    director->end();
    server.stop();
    serverThread.join();

    // Every ratio is against the empty frame of this run.
    const double empty = g_empty.median();
    std::printf("\n%-28s %12s %12s   (median of %d runs of %d frames)\n", "screen", "ms/frame", "x empty",
                g_repetitions, kFramesPerRun);
    std::printf("%-28s %12.3f %12.1f\n", g_empty.name.c_str(), empty, 1.0);
    for (const Row& row : g_rows)
        std::printf("%-28s %12.3f %12.1f\n", row.name.c_str(), row.median(), empty > 0 ? row.median() / empty : 0.0);
    if (!ok) std::fprintf(stderr, "scene_screens: stopped at a screen whose setup failed; its rows and the later ones are missing\n");
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
