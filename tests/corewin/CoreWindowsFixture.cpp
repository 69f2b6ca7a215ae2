/*
 * Brings the layout's reused windows and a client connected to a loopback game server into a known
 * state for each test. The constructor removes the players and lays the windows out again; SetUp
 * then registers the packets and connects, and TearDown closes the connection before the
 * destructor hides the windows. The waiting helpers keep running frames, so the client goes on
 * working while they wait, and real time bounds them. send() passes a packet from the server, and
 * sync() follows it with a numbered marker to learn that it has been handled.
 */
#include "CoreWindowsFixture.h"

#include "ProbePacket.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "CommonLayout.h"
#include "GameScene.h"
#include "Hall/SceneRoom.h"
#include "LUIManager.h"
#include "NetManager.h"
#include "Packets/AllPackets.h"
#include "Packets/PacketCatalogue.h"
#include "Packets/PacketHandler.h"
#include "Player.h"
#include "PlayerManager.h"
#include "UIConfig.h"
#include "WEmotion.h"
#include "WReliefMsgBox.h"
#include "WSetup.h"
#include "engine/TouchDispatcher.h"

using namespace packettest;
namespace Id = Packets::Id;

namespace corewin_test {

namespace {
// The loop takes whatever the two steps before it left, always from the front, as each removal
// changes the list.
void removePlayers() {
    PlayerManager* registry = PlayerManager::Singleton();
    registry->clearOtherPlayer();
    if (Player* me = PlayerManager::Myself()) registry->delPlayer(me);
    while (!registry->getPlayers().empty()) registry->delPlayer(registry->getPlayers().front());
}
} // namespace

CoreWindowsTest::CoreWindowsTest(int height, bool pixels) : SharedWindowsTest(height, pixels) {
    removePlayers();
    CommonLayout* l = layout();
    engine::ValueMap* dict = UIConfig::sharedDict();
    if (!l->m_pSetup) l->m_pSetup = WSetup::create();
    // The qualified call goes straight to the base class and skips any override in WSetup.
    l->m_pSetup->LWindow::setVisible(false);
    // Laid out again for this frame's height.
    l->m_pReliefMsgBox->getPanel()->setScale(1);
    l->m_pReliefMsgBox->readFromPlist(dict, "MsgBox");
    l->m_pReliefMsgBox->readFromPlistNew(LControl::getSectionByKey(dict, "CommonBox"), "wReliefMsgBox");
    l->m_pEmotion->readFromPlist(LControl::getSectionByKey(dict, "CommonBox"), "emotion");
    l->m_pSetup->readFromPlist(dict, "wSetup");
    LUIManager* manager = scene()->getUIManager();
    manager->addControl(l->m_pEmotion);
    manager->addControl(l->m_pSetup);
    manager->addControl(l->m_pReliefMsgBox);
}

// The windows outlive the fixture in the layout, so flags set by a test are put back here.
CoreWindowsTest::~CoreWindowsTest() {
    CommonLayout* l = layout();
    l->m_pReliefMsgBox->setVisible(false);
    l->m_pReliefMsgBox->setPickedFlag(0);
    l->m_pReliefMsgBox->setCancelFlag(0);
    l->m_pReliefMsgBox->setRallyMode(false);
    l->m_pReliefMsgBox->setBowlFlag(false);
    l->m_pEmotion->setVisible(false);
    l->m_pSetup->LWindow::setVisible(false);
    LControl::setNeedCloseControl(nullptr, false);
    removePlayers();
}

// The catalogue and the probe are in place before the connection opens, so no packet can arrive
// ahead of them.
void CoreWindowsTest::SetUp() {
    registerCatalogue();
    support::installProbe();
    net_ = NetManager::Singleton();
    ASSERT_GT(server_.port(), 0);
    net_->ConnectToServer("127.0.0.1", server_.port());
    ASSERT_TRUE(server_.waitForClient());
    ASSERT_TRUE(until([this] { return net_->getConnectState() == 3; }));
    support::setProbeObserver([this] { probeRanAt_ = tick(); });
}

void CoreWindowsTest::TearDown() {
    // The observer captures this fixture, so it goes before the fixture does.
    support::setProbeObserver(nullptr);
    NetManager::BlockProcess(0);
    net_->Close();
    // Closing may need more frames to finish; the result is ignored, so a slow close doesn't fail
    // the test.
    until([this] { return !net_->isConnecting() && net_->getConnectState() == 0; });
}

// At least one frame runs before pred is asked, and pred is asked once more before giving up after
// five seconds.
bool CoreWindowsTest::until(const std::function<bool()>& pred) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        frame();
        if (pred()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void CoreWindowsTest::send(uint16_t id, const Bytes& body) {
    server_.sendFrame(id, body, 0x2b);
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_TRUE(server_.waitSent());
}

void CoreWindowsTest::sync() {
    // Markers count from 1, so the 0 written below can never pass for one, nor can an older
    // marker.
    int n = ++markers_;
    // The room scene keeps the last queue length: the marker has run when it shows n.
    SceneRoom::singleton()->m_nQueueLen = 0;
    send(Id::SCQueueLen, le32(uint32_t(n)));
    ASSERT_TRUE(until([n] { return SceneRoom::singleton()->m_nQueueLen == n; }));
}

bool CoreWindowsTest::nextFrame(LoopbackServer::Frame& f, int waitMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        frame();
        if (server_.readFrame(f, 1)) return true;
        if (std::chrono::steady_clock::now() > end) return false;
    }
}

bool CoreWindowsTest::sendsNothing() {
    frames(3);
    LoopbackServer::Frame f;
    // No frames run during this wait of up to 100 ms; it only gives data already sent time to
    // arrive.
    return !server_.readFrame(f, 100);
}

void CoreWindowsTest::tapControl(LControl* control) {
    engine::Vec2 c = centreOf(control);
    tap(c.x, c.y);
}

Player* CoreWindowsTest::login(int userId, const std::string& nickname, bool female) {
    Packets::CLIENTUSER u{};
    u.userId = userId;
    // User 5 gets the account "acc5"; snprintf cuts longer text to the field and keeps the closing
    // zero.
    std::snprintf(u.account, sizeof u.account, "acc%d", userId);
    std::snprintf(u.nickname, sizeof u.nickname, "%s", nickname.c_str());
    u.flags = female ? 1 : 0;
    u.gold = 1000;
    return PlayerManager::Singleton()->newPlayer(&u);
}

support::PngImage CoreWindowsTest::shot(const std::string& name) {
    return support::shoot(*director_, dir_.file(name + ".png"), name + ".png");
}

bool CoreWindowsTest::backdropAt(const support::PngImage& image, float x, float y, float veil) const {
    // The bare backdrop is 0.8 * 255 = 204; a black veil of 0.5 leaves 102. Adding 0.5 rounds
    // before the cast cuts off the fraction.
    auto v = static_cast<uint8_t>(0.8f * 255 * (1 - veil) + 0.5f);
    return support::colorNear(image.atDesign(x, y, 960, height_), engine::Color4B(v, v, v, 255), 10);
}

} // namespace corewin_test
