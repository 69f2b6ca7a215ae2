/*
 * Turns life-cycle events into calls on the scene manager, the frame loop and the network, and
 * passes host operations on through GameTool or the host bridge. Launch sets the resolution and
 * registers the packets before it shows the first scene. The launch-argument text is the shared
 * state: setArgs replaces it, getArgs fetches it from the host when none is held, and a return to
 * the foreground with such text leads to a new login. While the splash scene is current, that
 * login is not started from here.
 */
#include "GameApplication.h"

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "GameScene.h"
#include "GameTool.h"
#include "HostBridge.h"
#include "LButton.h"
#include "LWindow.h"
#include "Login/SceneLogin.h"
#include "Login/WLogin.h"
#include "NativeEntry.h"
#include "NetManager.h"
#include "Packets/CommonPackets.h"
#include "SceneManager.h"
#include "SplashScene.h"
#include "StringUtil.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/View.h"

namespace {
// A null for %s is undefined in printf-style formatting, so the log gets a fixed text.
const char* orNone(const char* s) { return s ? s : "(null)"; }

// dynamic_cast of a null pointer gives null, so having no scene counts as not being on the splash
// scene.
bool splashIsCurrent() { return dynamic_cast<SplashScene*>(SceneManager::scene()) != nullptr; }
}

engine::Size GameApplication::designResolutionFor(float frameWidth, float frameHeight) {
    engine::Size design(kDesignWidth, 540);
    if (frameHeight > 0 && frameWidth > 0) {
        // Single precision on purpose: 1400 x 1000 is below 1.4, 1310 x 800 is not below 1.6375.
        float ratio = frameWidth / frameHeight;
        // 1024 x 768 gives 1.333 and height 720; 1280 x 800 gives 1.6 and 640; 1920 x 1080 gives
        // 1.778 and 540.
        if (ratio < 1.4) design.height = 720;
        else if (ratio < 1.6375) design.height = 640;
        else design.height = 540;
    }
    return design;
}

bool GameApplication::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    engine::View* view = director->getView();
    engine::Size frame = view->getFrameSize();
    engine::Size design = designResolutionFor(frame.width, frame.height);
    // Rates are relative to 960 x 540: the width rate is 1 for each design size, the height rate
    // 720 / 540 = 1.333 for the tallest.
    LWindow::setFitScreenRate(design.width / kDesignWidth, design.height / 540.0f);
    view->setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::EXACT_FIT);
    director->setAnimationInterval(1.0 / 30);
    srand48(static_cast<long>(std::time(nullptr)));
    // The registry refuses a second registration; the hook runs once per process on the phone.
    static bool registered = false;
    if (!registered) {
        registered = true;
        CommonPackets::init();
        GamePackets::init();
    }
    SceneManager::changeScene(SplashScene::singleton());
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    NativeEntry::stopAnimation();
    if (GameScene* scene = SceneManager::scene()) scene->pauseSound();
}

void GameApplication::applicationWillEnterForeground() {
    engine::log("GameApplication::applicationWillEnterForeground");
    const char* args = getArgs();
    // The login may change the scene, so the scene is looked up afresh for resumeSound below.
    if (args && *args && !splashIsCurrent()) loginAgain();
    NativeEntry::startAnimation();
    if (GameScene* scene = SceneManager::scene()) scene->resumeSound();
}

void GameApplication::loginAgain() {
    SceneLogin* login = SceneLogin::singleton();
    WLogin* window = login ? login->getLogin() : nullptr;
    // The window is marked as not connected before the start button's handler runs at the end.
    // Without a login scene only the connection is closed.
    if (window) window->setConnected(false);
    NetManager::Singleton()->Close();
    if (login) SceneManager::changeScene(login);
    if (window) window->onBtnStartClicked(window->getStartButton(), engine::Vec2());
}

void GameApplication::launchedFromOtherApp(const char* text) {
    if (!text) return;
    std::vector<std::string> pieces;
    // Splitting comes before decoding, so an encoded & does not cut a piece. Only pieces 0 and 2
    // are decoded: "a%20b&c&d%26e&f&g&h" becomes "a b|c|d&e|f|g|h".
    split(text, "&", pieces);
    if (pieces.size() <= 5) return;
    std::string joined = URLDecode(pieces[0]);
    for (size_t i = 1; i < pieces.size(); ++i) {
        joined += "|";
        joined += i == 2 ? URLDecode(pieces[i]) : pieces[i];
    }
    setArgs(joined.c_str());
    if (!splashIsCurrent()) loginAgain();
}

GameApplication* GameApplication::getInstance() {
    static GameApplication* app = new GameApplication();
    return app;
}

void GameApplication::setArgs(const char* text) {
    if (text) args_ = std::string(text);
    else args_.reset();
}

const char* GameApplication::getArgs() {
    // An empty answer is stored and returned as "", and the next call asks the host again. The
    // returned pointer leads into args_, so it holds only until the text is next replaced.
    if (!args_ || args_->empty()) {
        const char* answer = GameTool::getStartParams();
        if (!answer) {
            args_.reset();
            return nullptr;
        }
        args_ = std::string(answer);
    }
    return args_->c_str();
}

void GameApplication::openUrl(const char* address) { HostBridge::current()->openUrl(address); }

bool GameApplication::launchGameCenter(const char* params) { return GameTool::startGameCenter(params); }

const char* GameApplication::getChannelName() { return GameTool::getChannelName(); }

bool GameApplication::sendSMS(const char* number, const char* text) { return GameTool::sendSMS(number, text); }

bool GameApplication::callTel(const char* number) { return GameTool::callTel(number); }

const char* GameApplication::getIMSI() { return GameTool::getIMSI(); }

const char* GameApplication::getIMEI() { return GameTool::getDeviceId(); }

const char* GameApplication::getProviderName() { return GameTool::getProviderName(); }

const char* GameApplication::getVersionName() { return GameTool::getVersionName(); }

int GameApplication::getVersionBuild() { return GameTool::getVersionBuild(); }

// The cast comes before the division to keep the fraction: 75 gives 0.75, not 0.
float GameApplication::getBatteryLevel() { return static_cast<float>(GameTool::getBatteryLevel()) / 100.0f; }

int GameApplication::getNetState() { return GameTool::getNetType(); }

bool GameApplication::canOpenApp(const char* package) { return GameTool::checkApp(package) != 0; }

bool GameApplication::openApp(const char* name, const char* package, const char* downloadAddress,
                              const char* params) {
    // Only a null address means starting the app; an empty one still goes to the download, which
    // uses neither package nor params.
    if (!downloadAddress) {
        // The launch text carries the password: never logged.
        engine::log("启动应用:%s", orNone(name));
        return GameTool::startOtherApp(package, nullptr, params);
    }
    engine::log("下载应用:%s...地址：%s", orNone(name), downloadAddress);
    return GameTool::startDownLoad("应用下载", name, downloadAddress);
}

bool GameApplication::startDownload(const char* title, const char* text, const char* address) {
    return GameTool::startDownLoad(title, text, address);
}

void GameApplication::UmengPageStart(const char* page) { GameTool::onPageStart(page); }

void GameApplication::UmengPageEnd(const char* page) { GameTool::onPageEnd(page); }

void GameApplication::createShortcut() { GameTool::installShortcut(); }
