/*
 * Drives start-up from its own drawing: each visit() compares the client's clock with two
 * thresholds and takes at most one step, first reading the configuration, then sending the version
 * request and leaving. Two flags hold the progress, so neither step runs twice. The request goes
 * out before the scene change, with the login scene as its receiver.
 */
#include "SplashScene.h"

#include <cstdio>

#include "GameApplication.h"
#include "LWindow.h"
#include "Login/SceneLogin.h"
#include "Login/WLogin.h"
#include "LButton.h"
#include "SceneManager.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace {
SplashScene* g_splash = nullptr;
constexpr int kReadConfigAfterMs = 1000;
constexpr int kLeaveAfterMs = 2000;
} // namespace

SplashScene* SplashScene::create() {
    SplashScene* scene = new SplashScene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

SplashScene* SplashScene::singleton() {
    // A failed create() leaves the pointer null, so the next call tries again.
    if (!g_splash) g_splash = create();
    return g_splash;
}

SplashScene::~SplashScene() {
    // create() can also make scenes that are not the shared one; their end must not clear the
    // pointer.
    if (g_splash == this) g_splash = nullptr;
}

bool SplashScene::init() {
    if (!GameScene::init()) return false;
    engine::Size win = engine::Director::getInstance()->getWinSize();

    engine::Sprite* splash = engine::Sprite::create("pic/splash.jpg");
    if (splash) {
        splash->setPosition(engine::Vec2(win.width / 2, win.height / 2));
        splash->setScaleX(LWindow::getFitScreenRateX());
        splash->setScaleY(LWindow::getFitScreenRateY());
        splash->setOpacity(0);
        splash->runAction(engine::FadeIn::create(0.8f));
        addChild(splash, 0);
    }

    engine::log("getNetState ----%d", GameApplication::getInstance()->getNetState());

    m_pStatus = engine::Label::create("", "sans", 24);
    if (m_pStatus) {
        m_pStatus->setPosition(engine::Vec2(win.width / 2, 100));
        addChild(m_pStatus);
    }
    m_bConfigRead = false;
    return true;
}

engine::ValueMap* SplashScene::readConfig() {
    m_pDict = UIConfig::sharedDict();
    return m_pDict;
}

void SplashScene::visit() {
    GameScene::visit();
    int tick = TimeManager::singleton()->RunTick();
    if (!m_bConfigRead) {
        if (tick > kReadConfigAfterMs) {
            readConfig();
            m_bConfigRead = true;
        }
        // Reading and leaving never share a visit: if the first visit comes at tick 2500, it only
        // reads the configuration and the next one sends the request.
        return;
    }
    // Once: the director shows the login scene from the next frame.
    if (!m_bVersionSent && tick > kLeaveAfterMs) sendVersionRequest();
}

void SplashScene::sendVersionRequest() {
    m_bVersionSent = true;
    char query[32];
    // Dividing by 60 gives the same query for 60 consecutive time values: 120 to 179 all give
    // "?v=2".
    std::snprintf(query, sizeof query, "?v=%u", TimeManager::singleton()->GetANSITime() / 60u);
    SceneLogin* login = SceneLogin::singleton();

    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(UIConfig::singeton()->versionUrl + query);
    request->setRequestType(engine::HttpRequest::Type::GET);
    request->setTag("version");
    if (login) request->setResponseCallback(login, &SceneLogin::onHttpRequestCompleted);
    if (!engine::HttpClient::getInstance()->send(request)) engine::log("SplashScene: the version request was refused");

    playEffect("logo");
    const char* args = GameApplication::getInstance()->getArgs();
    bool hasArgs = args && *args;
    if (!login) return;
    SceneManager::changeScene(login);
    // The start button's handler is called directly, after the scene change, only when the host
    // passed arguments and autoLogin is off.
    if (hasArgs && !UIConfig::singeton()->autoLogin) {
        if (WLogin* window = login->getLogin()) window->onBtnStartClicked(window->getStartButton(), engine::Vec2());
    }
}
