/*
 * Runs one frame of a scene and switches its window manager on and off as the scene opens and
 * closes. Each visit takes in host calls and network input first and flushes output last, so what
 * the players, windows and children queue goes out in the same frame. pauseSound and resumeSound
 * share one counter with visit, which holds back network input and windows for a few frames. The
 * section name ties together layout loading and the page reports to the host, while the start tick
 * and page id feed the usage record.
 */
#include "GameScene.h"

#include <climits>
#include <cstdio>

#include "GameApplication.h"
#include "GameTool.h"
#include "HostNatives.h"
#include "LControl.h"
#include "LSpriteEngine.h"
#include "LUIManager.h"
#include "NetManager.h"
#include "Player.h"
#include "PlayerManager.h"
#include "SceneManager.h"
#include "StatisticalData.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/RenderTexture.h"

namespace {
constexpr int kSkipFrames = 10;

// Without a player of our own the id is 0, so a record can still be built before there is one.
int myChrId() {
    Player* me = PlayerManager::Myself();
    return me ? me->getChrId() : 0;
}
} // namespace

GameScene::GameScene() {
    m_pUIManager = LUIManager::create();
    // Windows stay hidden until openScene shows them.
    if (m_pUIManager) m_pUIManager->setVisible(false);
}

GameScene::~GameScene() {
    SceneManager::singleton()->forget(this);
    if (m_pUIManager) m_pUIManager->release();
}

void GameScene::onEnter() {
    engine::Scene::onEnter();
    if (m_pUIManager) m_pUIManager->onEnter();
}

void GameScene::onExit() {
    engine::Scene::onExit();
    if (m_pUIManager) m_pUIManager->onExit();
}

void GameScene::visit() {
    HostNatives::drain();
    // From 10, nine visits are skipped (10 down to 2); the visit that finds 1 runs the network and
    // windows again. Players, children and output run in every visit.
    if (m_nWaitCount > 1) {
        engine::log("Gvisit W = %d", m_nWaitCount);
    } else {
        NetManager::Singleton()->Tick();
        if (m_pUIManager) m_pUIManager->visit();
    }
    if (m_nWaitCount > INT_MIN) --m_nWaitCount;  // falls below 0 and stays there; never wraps
    // Tested after the decrement, so the trace covers the same nine visits as the skip.
    bool trace = m_nWaitCount > 0;
    if (trace) engine::log("GVisit 3");
    PlayerManager::Singleton()->run();
    if (trace) engine::log("GVisit 4");
    engine::Scene::visit();
    if (trace) engine::log("GVisit 5");
    NetManager::Singleton()->ProcessOutput();
    if (trace) engine::log("GVisit 6");
}

void GameScene::visitWithSprites() {
    LSpriteEngine* sprites = LSpriteEngine::singleton();
    sprites->update();
    // The qualified call bypasses virtual dispatch, so an override of visit can call this method
    // without recursing. Sprites are drawn after the windows and children, hence on top, and swept
    // only once drawn.
    GameScene::visit();
    sprites->visit();
    sprites->dead();
}

void GameScene::initialize() { m_bInitialized = true; }

void GameScene::finalize() { m_bInitialized = false; }

void GameScene::openScene() {
    if (m_pUIManager) {
        m_pUIManager->setTouchEnabled(true);
        m_pUIManager->setVisible(true);
        LControl::setLastSelectControl(nullptr);
        m_pUIManager->setKeypadEnabled(true);
        m_pUIManager->setOnKeypadInWindow(nullptr, nullptr, nullptr);
    }
    GameApplication::getInstance()->UmengPageStart(m_sSectionName.c_str());
}

void GameScene::closeScene() {
    if (m_pUIManager) {
        m_pUIManager->setTouchEnabled(false);
        m_pUIManager->setVisible(false);
        m_pUIManager->setKeypadEnabled(false);
        m_pUIManager->setOnKeypadInWindow(nullptr, nullptr, nullptr);
    }
    // Matches the page start from openScene only while the section name stays unchanged between
    // the two.
    GameApplication::getInstance()->UmengPageEnd(m_sSectionName.c_str());
}

void GameScene::playEffect(const char* name) {
    if (!name || !UIConfig::singeton()->playEffect) return;
    engine::Audio::getInstance()->playEffect(std::string("sound/") + name + ".ogg");
}

void GameScene::pauseSound() { m_nWaitCount = kSkipFrames; }

void GameScene::resumeSound() { m_nWaitCount = kSkipFrames; }

bool GameScene::isLoaded(const char* name) {
    // The base load leaves m_bLoaded false, so this stays false until a derived class sets the
    // flag.
    return m_bLoaded && (!name || m_sSectionName == name);
}

void GameScene::load(const char*) {}

void GameScene::setSectionName(const char* name) {
    // Null counts as the empty name. The same name again returns early, without a reload; on a
    // scene that is not current, a new name only clears the flag.
    std::string next = name ? name : "";
    if (next == m_sSectionName) return;
    m_sSectionName = next;
    m_bLoaded = false;
    if (SceneManager::scene() == this) load(m_sSectionName.c_str());
}

void GameScene::startStatisticalTime() { m_nStatStartTick = TimeManager::singleton()->RunTick(); }

std::string GameScene::statisticalRecord() {
    TimeManager* clock = TimeManager::singleton();
    unsigned now = clock->GetANSITime();
    int elapsed = clock->RunTick() - m_nStatStartTick;
    // A clock set back gives 0 s, not a wrapped-around count.
    unsigned spent = elapsed > 0 ? static_cast<unsigned>(elapsed) / 1000u : 0u;
    int chrId = myChrId();
    // Start tick and character id are joined without a separator. With time 1700000000, id 42,
    // start tick 5000, page 7 and tick 12500 the record is
    // "10008|53|1700000000|42|1|500042|7|7|0".
    char record[160];
    std::snprintf(record, sizeof record, "10008|%d|%u|%d|%d|%d%d|%d|%u|%d", kGameId, now, chrId, 1,
                  m_nStatStartTick, chrId, m_nStatPageId, spent, 0);
    return record;
}

void GameScene::endStatisticalTime() {
    if (m_nStatPageId == kNoStatistics) return;
    StatisticalData::singeton()->sendData(statisticalRecord());
}

std::optional<std::string> GameScene::screenShoot(const char* name, int format) {
    bool png = format == static_cast<int>(engine::ImageFormat::PNG);
    std::string file = std::string(name ? name : "") + (png ? ".png" : ".jpg");
    engine::Director* director = engine::Director::getInstance();
    engine::Size size = director->getWinSize();
    engine::RenderTexture* texture =
        engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!texture) return std::nullopt;
    // Holds the texture through the nested visit and the save; the release below balances it on
    // success and failure alike.
    texture->retain();
    bool drawn = texture->begin();
    if (drawn) {
        // visit is virtual, so a running GameScene does its whole frame work once more here,
        // including the counter drop and the network steps.
        if (engine::Scene* running = director->getRunningScene()) running->visit();
        texture->end();
    }
    bool saved = drawn && texture->save(file, png ? engine::ImageFormat::PNG : engine::ImageFormat::JPEG);
    texture->release();
    if (!saved) {
        engine::log("GameScene: no screenshot saved as %s", file.c_str());
        return std::nullopt;
    }
    return file;
}

void GameScene::shareToQQ(const char* a, const char* b, const char* c, const char* d, const char* e) {
    engine::log("imgurl 111 %s ", d ? d : "");
    GameTool::shareToQQ(a, b, c, d, e);
}
