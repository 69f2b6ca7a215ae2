// Start-up as the host drives it: design resolution by aspect ratio, the splash scene's two
// steps on the client's clock (layout after 1 s, version request after 2 s, then the login
// scene), and the background / foreground hooks.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>

#include "GameApplication.h"
#include "GameScene.h"
#include "HostNatives.h"
#include "Hall/SceneHall.h"
#include "LUIManager.h"
#include "LWindow.h"
#include "Login/SceneLogin.h"
#include "Login/WLogin.h"
#include "NativeEntry.h"
#include "SceneManager.h"
#include "SplashScene.h"
#include "StartupFixture.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/Node.h"
#include "engine/View.h"

using startup_test::ClientTest;
using startup_test::RecordingServer;

namespace {

struct Frame {
    int width, height;
    float designHeight;
    float rateY;
};

void PrintTo(const Frame& f, std::ostream* os) { *os << f.width << "x" << f.height; }

class DesignResolutionTest : public ::testing::TestWithParam<Frame> {};

TEST_P(DesignResolutionTest, LaunchChoosesItFromTheFrame) {
    const Frame f = GetParam();
    support::TempDir dir;
    dir.useAsWritablePath();
    support::LogCapture log;
    support::HeadlessDirector director(f.width, f.height, 0, 0, engine::RenderKind::None);

    ASSERT_TRUE(GameApplication::getInstance()->applicationDidFinishLaunching());

    engine::View* view = engine::Director::getInstance()->getView();
    EXPECT_EQ(view->getDesignResolutionSize().width, 960);
    EXPECT_EQ(view->getDesignResolutionSize().height, f.designHeight);
    EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::EXACT_FIT);
    EXPECT_FLOAT_EQ(LWindow::getFitScreenRateX(), 1.0f);
    EXPECT_NEAR(LWindow::getFitScreenRateY(), f.rateY, 1e-4);
    EXPECT_DOUBLE_EQ(engine::Director::getInstance()->getAnimationInterval(), 1.0 / 30);
    // The splash scene is the first scene.
    EXPECT_NE(dynamic_cast<SplashScene*>(SceneManager::scene()), nullptr);
    EXPECT_EQ(GameApplication::designResolutionFor(float(f.width), float(f.height)).height, f.designHeight);
}

INSTANTIATE_TEST_SUITE_P(
    AspectRatios, DesignResolutionTest,
    ::testing::Values(Frame{1024, 768, 720, 1.3333f}, Frame{960, 640, 640, 1.1852f}, Frame{1280, 800, 640, 1.1852f},
                      Frame{800, 480, 540, 1.0f}, Frame{1280, 720, 540, 1.0f}, Frame{1920, 1080, 540, 1.0f},
                      // Single precision: 1.39999998 is below 1.4, 1.63750005 is not below 1.6375.
                      Frame{1400, 1000, 720, 1.3333f}, Frame{1310, 800, 540, 1.0f}),
    [](const ::testing::TestParamInfo<Frame>& info) {
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

TEST(DesignResolution, FrameNotPositiveKeeps540) {
    EXPECT_EQ(GameApplication::designResolutionFor(0, 0).height, 540);
    EXPECT_EQ(GameApplication::designResolutionFor(1024, 0).height, 540);
    EXPECT_EQ(GameApplication::designResolutionFor(-4, 3).height, 540);
    EXPECT_EQ(GameApplication::designResolutionFor(1400, 1000).width, 960);
}

class SplashTest : public ClientTest {
protected:
    SplashTest() : server_({"/version"}, "<version/>") {
        UIConfig::singeton()->versionUrl = server_.url("/version");
        GameApplication::getInstance()->setArgs("");
    }
    RecordingServer server_;
};

TEST_F(SplashTest, ReadsTheLayoutAfterOneSecondAndLeavesAfterTwo) {
    ASSERT_TRUE(GameApplication::getInstance()->applicationDidFinishLaunching());
    SplashScene* splash = dynamic_cast<SplashScene*>(SceneManager::scene());
    ASSERT_NE(splash, nullptr);
    // A node only the splash scene holds: it goes when the scene is released.
    struct Probe : engine::Node {
        explicit Probe(bool* gone) : gone_(gone) {}
        ~Probe() override { *gone_ = true; }
        bool* gone_;
    };
    bool splashReleased = false;
    auto* probe = new Probe(&splashReleased);
    splash->addChild(probe);
    probe->release();

    int configFrameTick = -1, versionFrameTick = -1;
    unsigned minutes = 0;
    for (int i = 0; i < 120 && versionFrameTick < 0; ++i) {
        bool configBefore = splash->isConfigRead();
        frame();
        if (!configBefore && splash->isConfigRead()) {
            configFrameTick = tick();
            EXPECT_FALSE(splash->isVersionSent()) << "both steps in one frame";
        } else if (splash->isVersionSent()) {
            versionFrameTick = tick();
            minutes = TimeManager::singleton()->GetANSITime() / 60;
        }
    }
    // The first frame past each threshold, measured from launch.
    EXPECT_GT(configFrameTick, 1000);
    EXPECT_LE(configFrameTick, 1000 + 33);
    EXPECT_GT(versionFrameTick, 2000);
    EXPECT_LE(versionFrameTick, 2000 + 33);

    // The change is asked for now and shows from the next frame.
    SceneLogin* login = SceneLogin::singleton();
    EXPECT_EQ(SceneManager::scene(), login);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), splash);
    frame();
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), login);

    ASSERT_TRUE(server_.waitFor(1));
    std::vector<startup_test::Hit> hits = server_.hits();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].path, "/version");
    EXPECT_EQ(hits[0].params["v"], std::to_string(minutes));

    // The login scene gets the reply on the main thread.
    const char* reply = "SceneLogin::onHttpRequestCompleted - version";
    for (int i = 0; i < 500 && startup_test::countLines(log_, reply) == 0; ++i) {
        engine::HttpClient::getInstance()->waitForResponses(10);
        frame();
    }
    EXPECT_EQ(startup_test::countLines(log_, reply), 1u);

    // The splash scene was released and nothing is sent again.
    frames(30);
    EXPECT_EQ(dynamic_cast<SplashScene*>(SceneManager::scene()), nullptr);
    EXPECT_TRUE(splashReleased);
    EXPECT_EQ(server_.hits().size(), 1u);
}

TEST_F(SplashTest, AFailedVersionReplySaysWhereAndWhy) {
    // Nothing listens on port 1.
    UIConfig::singeton()->versionUrl = "http://127.0.0.1:1/version";
    ASSERT_TRUE(GameApplication::getInstance()->applicationDidFinishLaunching());
    const char* failed = "SceneLogin: version reply failed";
    for (int i = 0; i < 500 && startup_test::countLines(log_, failed) == 0; ++i) {
        engine::HttpClient::getInstance()->waitForResponses(10);
        frame();
    }
    std::string line;
    for (const std::string& l : log_.lines())
        if (l.find(failed) != std::string::npos) line = l;
    ASSERT_FALSE(line.empty());
    // The address without its query, then the HTTP client's reason.
    EXPECT_NE(line.find("from http://127.0.0.1:1/version ("), std::string::npos) << line;
    EXPECT_EQ(line.find("?v="), std::string::npos) << line;
    EXPECT_EQ(line.find("()"), std::string::npos) << line;
    EXPECT_EQ(line.find("no error text"), std::string::npos) << line;
    EXPECT_NE(line.find("status 0"), std::string::npos) << line;
}

class LifeCycleTest : public ClientTest {
protected:
    LifeCycleTest() { GameApplication::getInstance()->setArgs(""); }
    ~LifeCycleTest() override {
        GameApplication::getInstance()->setArgs("");
        NativeEntry::startAnimation();
    }
    GameApplication* app() { return GameApplication::getInstance(); }
    unsigned long long drawn() const { return engine::Director::getInstance()->getFrameCount(); }
};

TEST_F(LifeCycleTest, BackgroundStopsTheFramesAndTheLoginSceneSkipsTenAfterwards) {
    SceneLogin* login = SceneLogin::singleton();
    show(login);
    frames(20);

    app()->applicationDidEnterBackground();
    EXPECT_FALSE(NativeEntry::isAnimating());
    EXPECT_EQ(login->getWaitCount(), 10);
    unsigned long long before = drawn();
    for (int i = 0; i < 5; ++i) {
        advance(33);
        NativeEntry::renderFrame();
    }
    EXPECT_EQ(drawn(), before);

    // The login scene's resumeSound does nothing: the counter set by pauseSound still runs down.
    app()->applicationWillEnterForeground();
    EXPECT_TRUE(NativeEntry::isAnimating());
    EXPECT_EQ(SceneManager::scene(), login);
    EXPECT_EQ(login->getWaitCount(), 10);
    log_.clear();
    for (int i = 0; i < 10; ++i) {
        advance(33);
        NativeEntry::renderFrame();
    }
    EXPECT_EQ(drawn(), before + 10);
    EXPECT_EQ(startup_test::countLines(log_, "Gvisit W = "), 9u);
    EXPECT_EQ(startup_test::countLines(log_, "Gvisit W = 10"), 1u);
    EXPECT_EQ(startup_test::countLines(log_, "Gvisit W = 2"), 1u);
    EXPECT_EQ(startup_test::countLines(log_, "Gvisit W = 1"), 1u);  // only "= 10"
}

TEST_F(LifeCycleTest, ComingBackWithLaunchArgumentsLogsInAgain) {
    SceneHall* hall = SceneHall::singleton();
    show(hall);
    WLogin* window = SceneLogin::singleton()->getLogin();
    ASSERT_NE(window, nullptr);
    window->setConnected(true);

    app()->applicationDidEnterBackground();
    EXPECT_EQ(hall->getWaitCount(), 10);
    app()->setArgs("acc|token");
    app()->applicationWillEnterForeground();

    EXPECT_EQ(SceneManager::scene(), SceneLogin::singleton());
    EXPECT_EQ(SceneManager::lastScene(), hall);
    EXPECT_FALSE(window->isConnected());
    frame();
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), SceneLogin::singleton());
}

TEST_F(LifeCycleTest, LaunchArgumentsDeliveredJustBeforeTheResumeLogInAgain) {
    // The host's road: the renderer is up, the activity pauses, the arguments arrive on a host
    // thread, and the activity resumes before any frame is drawn.
    if (!NativeEntry::hasView()) NativeEntry::initRenderer(960, 540);
    SceneHall* hall = SceneHall::singleton();
    show(hall);
    WLogin* window = SceneLogin::singleton()->getLogin();
    ASSERT_NE(window, nullptr);
    window->setConnected(true);

    NativeEntry::onPause();
    std::thread host([] { HostNatives::nativeLogin("acc|pwd|1"); });
    host.join();
    NativeEntry::onResume();

    // The login scene's opening took the text over (three fields fill no box).
    const char* left = app()->getArgs();
    EXPECT_TRUE(!left || !*left) << left;
    EXPECT_EQ(SceneManager::scene(), SceneLogin::singleton());
    EXPECT_EQ(SceneManager::lastScene(), hall);
    EXPECT_FALSE(window->isConnected());
    EXPECT_EQ(HostNatives::queuedCount(), 0u);
}

TEST_F(LifeCycleTest, ComingBackWithoutArgumentsOnlyResumes) {
    SceneHall* hall = SceneHall::singleton();
    show(hall);
    app()->applicationDidEnterBackground();
    app()->applicationWillEnterForeground();
    EXPECT_EQ(SceneManager::scene(), hall);
    // The hall's resumeSound is the base's: the counter is 10 again.
    EXPECT_EQ(hall->getWaitCount(), 10);
}

TEST_F(LifeCycleTest, TheSplashSceneIsNotLeftForALogin) {
    ASSERT_TRUE(app()->applicationDidFinishLaunching());
    frame();
    GameScene* splash = SceneManager::scene();
    ASSERT_NE(dynamic_cast<SplashScene*>(splash), nullptr);

    app()->applicationDidEnterBackground();
    app()->setArgs("acc|token");
    app()->applicationWillEnterForeground();
    EXPECT_EQ(SceneManager::scene(), splash);
    EXPECT_EQ(engine::Director::getInstance()->getNextScene(), nullptr);

    // Another app's launch text does not log in either while the splash scene is current.
    app()->launchedFromOtherApp("a%20b&2&c%7Cd&4&5&6");
    EXPECT_STREQ(app()->getArgs(), "a b|2|c|d|4|5|6");
    EXPECT_EQ(SceneManager::scene(), splash);
}

TEST_F(LifeCycleTest, LaunchTextFromAnotherApp) {
    SceneHall* hall = SceneHall::singleton();
    show(hall);
    // Five pieces or fewer: nothing at all.
    app()->setArgs("kept");
    app()->launchedFromOtherApp("a&b&c&d&e");
    EXPECT_STREQ(app()->getArgs(), "kept");
    EXPECT_EQ(SceneManager::scene(), hall);

    // Pieces 0 and 2 are percent-decoded; with the hall current the login starts again.
    // The login scene takes the text over into its boxes.
    app()->launchedFromOtherApp("u%31&p%32&x%33&y%34&z&w");
    EXPECT_EQ(SceneManager::scene(), SceneLogin::singleton());
    WLogin* login = SceneLogin::singleton()->getLogin();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->getUserID(), "u1");
    EXPECT_EQ(login->getPassword(), "p%32");
}

} // namespace
