// The scene manager and the base scene: changes, the frame-skip counter, layout sections,
// the usage record (kind 10008) to a local statistics server, and the screenshot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameScene.h"
#include "LUIManager.h"
#include "LWindow.h"
#include "LoopbackServer.h"
#include "Md5.h"
#include "NetManager.h"
#include "Player.h"
#include "PlayerManager.h"
#include "SceneManager.h"
#include "StartupFixture.h"
#include "Screenshot.h"
#include "StatisticalData.h"
#include "TimeManager.h"
#include "engine/HttpClient.h"
#include "engine/Layer.h"
#include "engine/RenderTexture.h"

using startup_test::ClientTest;
using startup_test::RecordingServer;

namespace {

// A scene as the client's scenes are made: constructed, initialised, kept.
class PageScene : public GameScene {
public:
    static PageScene* create(int pageId) {
        auto* s = new PageScene();
        s->m_nStatPageId = pageId;
        s->init();
        s->autorelease();
        s->retain();
        return s;
    }
    void load(const char* name) override {
        loads.push_back(name ? name : "(null)");
        m_bLoaded = true;
    }
    void onWindowVisit(LWindow*) { ++windowVisits; }

    std::vector<std::string> loads;
    int windowVisits = 0;
};

class SceneTest : public ClientTest {
protected:
    SceneTest() : ClientTest(960, 540, true) {}
    ~SceneTest() override {
        for (PageScene* s : made_) s->release();
    }
    PageScene* make(int pageId = GameScene::kNoStatistics) {
        PageScene* s = PageScene::create(pageId);
        made_.push_back(s);
        return s;
    }
    std::vector<PageScene*> made_;
};

TEST_F(SceneTest, ChangesRecordCurrentPreviousAndNext) {
    PageScene* a = make();
    PageScene* b = make();
    SceneManager::changeScene(a);
    EXPECT_EQ(SceneManager::scene(), a);
    EXPECT_EQ(SceneManager::nextScene(), a);
    // Opening turns the window manager on; the director shows the scene from the next frame.
    EXPECT_TRUE(a->getUIManager()->isVisible());
    EXPECT_TRUE(a->getUIManager()->isTouchEnabled());
    frame();
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), a);

    SceneManager::changeScene(b);
    EXPECT_EQ(SceneManager::scene(), b);
    EXPECT_EQ(SceneManager::lastScene(), a);
    EXPECT_EQ(SceneManager::nextScene(), b);
    EXPECT_FALSE(a->getUIManager()->isVisible());
    EXPECT_FALSE(a->getUIManager()->isTouchEnabled());
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), a);
    frame();
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), b);
}

TEST_F(SceneTest, AfterAPauseNineVisitsSkipThePumpAndTheWindows) {
    PageScene* s = make();
    LWindow* window = LWindow::create();
    window->setOnVisit(s, &PageScene::onWindowVisit);
    s->getUIManager()->addControl(window);
    window->release();
    show(s);
    // A connection whose input only the network pump (NetManager::Tick) reads.
    LoopbackServer server;
    NetManager* net = NetManager::Singleton();
    net->ConnectToServer("127.0.0.1", server.port());
    ASSERT_TRUE(server.waitForClient());
    for (int i = 0; i < 200 && net->getConnectState() != 3; ++i) frame();
    ASSERT_EQ(net->getConnectState(), 3);
    frames(3);
    int visits = s->windowVisits;
    EXPECT_GE(visits, 3);

    s->pauseSound();
    EXPECT_EQ(s->getWaitCount(), 10);
    // Three bytes of a header wait on the socket: nothing to frame, only to read.
    server.sendBytes(std::vector<uint8_t>{1, 2, 3});
    ASSERT_TRUE(server.waitSent());
    const uint64_t before = net->getRecvBytes();
    log_.clear();
    std::vector<int> drawnPerFrame;
    std::vector<uint64_t> readPerFrame;
    for (int i = 0; i < 10; ++i) {
        frame();
        drawnPerFrame.push_back(s->windowVisits - visits);
        readPerFrame.push_back(net->getRecvBytes() - before);
    }
    EXPECT_EQ(drawnPerFrame, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    // The pump is skipped with the windows, and runs again in the tenth frame.
    EXPECT_EQ(readPerFrame, (std::vector<uint64_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 3}));
    EXPECT_EQ(startup_test::countLines(log_, "Gvisit W = "), 9u);
    // The trace lines come while the counter is above 0 after its step: the players' run, the
    // node tree and the output step are passed in every skipped frame.
    for (const char* step : {"GVisit 3", "GVisit 4", "GVisit 5", "GVisit 6"})
        EXPECT_EQ(startup_test::countLines(log_, step), 9u) << step;
    // The counter keeps falling past the skip.
    frames(5);
    EXPECT_LT(s->getWaitCount(), 0);
    EXPECT_EQ(startup_test::countLines(log_, "GVisit 3"), 9u);
    net->Close();
    frame();
}

TEST_F(SceneTest, SectionNames) {
    PageScene* current = make();
    PageScene* other = make();
    show(current);

    current->setSectionName("sRoom");
    EXPECT_EQ(current->loads, (std::vector<std::string>{"sRoom"}));
    EXPECT_TRUE(current->isLoaded("sRoom"));
    EXPECT_TRUE(current->isLoaded(nullptr));
    EXPECT_FALSE(current->isLoaded("sHall"));
    // The same name again neither clears loaded nor loads.
    current->setSectionName("sRoom");
    EXPECT_EQ(current->loads.size(), 1u);
    EXPECT_TRUE(current->isLoaded(nullptr));

    // A scene that is not current only records the name.
    other->setSectionName("sTable");
    EXPECT_TRUE(other->loads.empty());
    EXPECT_EQ(other->getSectionName(), "sTable");
    EXPECT_FALSE(other->isLoaded(nullptr));
}

class StatisticsTest : public SceneTest {
protected:
    StatisticsTest() : server_({"/statistics"}) {
        // Whatever an earlier test left current closes before the sender points here.
        SceneManager::changeScene(make());
        StatisticalData::singeton()->setService(server_.url("/statistics"), "stat-key");
    }
    ~StatisticsTest() override { StatisticalData::singeton()->setService("", ""); }
    // A clock at `seconds` since the epoch after `ms` from the fixture's start.
    void startClockAt(long long endSeconds, int msBeforeEnd) {
        long long startUs = endSeconds * 1000000LL - msBeforeEnd * 1000LL;
        now_.tv_sec = static_cast<time_t>(startUs / 1000000);
        now_.tv_usec = static_cast<suseconds_t>(startUs % 1000000);
        TimeManager::singleton()->Init();
    }
    RecordingServer server_;
};

TEST_F(StatisticsTest, ClosingTheHallSendsItsSignedRecord) {
    // Opened at tick 120500, closed 75.6 s later at 1400000000 by character 8812.
    startClockAt(1400000000, 120500 + 75600);
    Packets::CLIENTUSER user{};
    std::snprintf(user.account, sizeof user.account, "%s", "player1");
    Player* me = PlayerManager::Singleton()->newPlayer(&user);
    me->setChrId(8812);

    PageScene* hall = make(1);
    PageScene* next = make();
    advance(120500);
    SceneManager::changeScene(hall);
    EXPECT_EQ(hall->getStatisticalStartTick(), 120500);
    advance(75600);
    SceneManager::changeScene(next);
    PlayerManager::Singleton()->delPlayer(me);

    ASSERT_TRUE(server_.waitFor(1));
    std::vector<startup_test::Hit> hits = server_.hits();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].params["str"], "10008|53|1400000000|8812|1|1205008812|1|75|0");
    EXPECT_EQ(hits[0].params["sig"], test_md5::hex("10008|53|1400000000|8812|1|1205008812|1|75|0stat-key"));
}

TEST_F(StatisticsTest, WithoutAPlayerAndWithinASecond) {
    PageScene* room = make(2);
    PageScene* next = make();
    advance(5000);
    SceneManager::changeScene(room);
    advance(999);
    SceneManager::changeScene(next);
    ASSERT_TRUE(server_.waitFor(1));
    std::string record = server_.hits()[0].params["str"];
    unsigned now = TimeManager::singleton()->GetANSITime();
    EXPECT_EQ(record, "10008|53|" + std::to_string(now) + "|0|1|50000|2|0|0");
}

TEST_F(StatisticsTest, PageFourSendsNothing) {
    PageScene* quiet = make();
    PageScene* next = make();
    SceneManager::changeScene(quiet);
    advance(3000);
    SceneManager::changeScene(next);
    EXPECT_EQ(engine::HttpClient::getInstance()->getPendingCount(), 0u);
    // Closing a reporting scene afterwards shows the server is listening.
    SceneManager::changeScene(make(3));
    SceneManager::changeScene(make());
    ASSERT_TRUE(server_.waitFor(1));
    ASSERT_EQ(server_.hits().size(), 1u);
    EXPECT_NE(server_.hits()[0].params["str"].find("|3|"), std::string::npos);
}

TEST_F(SceneTest, ScreenshotSavesTheRunningSceneInTheWritableDirectory) {
    PageScene* s = make();
    engine::LayerColor* red = engine::LayerColor::create(engine::Color4B{255, 0, 0, 255});
    red->setContentSize(engine::Size(480, 540));
    s->addChild(red);
    show(s);

    // The left half red, the right half as the capture's clear left it (transparent).
    EXPECT_EQ(s->screenShoot("shot", static_cast<int>(engine::ImageFormat::PNG)), std::string("shot.png"));
    support::PngImage png;
    ASSERT_TRUE(png.load(dir_.file("shot.png")));
    EXPECT_EQ(png.width, 960);
    EXPECT_EQ(png.height, 540);
    EXPECT_TRUE(support::pixelNear(png, 100, 270, engine::Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(support::pixelNear(png, 860, 270, engine::Color4B(0, 0, 0, 0)));

    EXPECT_EQ(s->screenShoot("shot", static_cast<int>(engine::ImageFormat::JPEG)), std::string("shot.jpg"));
    std::string jpg = dir_.read("shot.jpg");
    ASSERT_GT(jpg.size(), 3u);
    EXPECT_EQ(static_cast<unsigned char>(jpg[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(jpg[1]), 0xD8);
    support::PngImage decoded;
    ASSERT_TRUE(decoded.load(dir_.file("shot.jpg")));
    EXPECT_TRUE(support::pixelNear(decoded, 100, 270, engine::Color4B(255, 0, 0, 255), 24));
    EXPECT_TRUE(support::pixelNear(decoded, 860, 270, engine::Color4B(0, 0, 0, 255), 24));

    // Nothing saved (no such folder): no file name.
    EXPECT_EQ(s->screenShoot("no-such-folder/shot", static_cast<int>(engine::ImageFormat::PNG)), std::nullopt);
}

} // namespace
