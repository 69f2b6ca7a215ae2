/*
 * Puts each hall test at a known start and lets it act on the hall as a player would. SetUp
 * empties the player registry and adds one local player without diamonds; a test then calls
 * enter(), which waits until the hall is the running scene, and after that taps gates or calls
 * handlers. What the client sent is taken off the loopback server by sent() and sentAny(), so a
 * test empties it before the step it checks.
 */
#include "HallFixture.h"

#include <cstdio>

#include "CommonLayout.h"
#include "LButton.h"
#include "LListView.h"
#include "LUIManager.h"
#include "Player.h"
#include "PlayerManager.h"
#include "SceneManager.h"
#include "SelectHero.h"
#include "UIConfig.h"
#include "UnlockHeroAndSkill.h"
#include "engine/TouchDispatcher.h"

namespace hall_test {

HallData fiveGates() {
    HallData d;
    d.bosses = {0, 0, 3, 0, 7};
    d.stars = {3, 2, 1};
    d.heroes = {{1, 3, 20, 1, 12, 1, 30}, {2, 3, 25, 0, 15, 2, 80}};
    d.owned = {1};
    return d;
}

namespace {
void removeAllPlayers() {
    PlayerManager* registry = PlayerManager::Singleton();
    registry->clearOtherPlayer();
    if (Player* me = PlayerManager::Myself()) registry->delPlayer(me);
}
}  // namespace

int HallClient::s_started = 0;

void HallClient::SetUp() {
    ++s_started;
    CampaignClient::SetUp();
    removeAllPlayers();
    Packets::CLIENTUSER user{};
    user.userId = 9;
    std::snprintf(user.account, sizeof user.account, "%s", "hero");
    user.diamonds = 0;
    PlayerManager::Singleton()->newPlayer(&user);
}

void HallClient::TearDown() {
    // The hall is a singleton that outlives the test, so a layer left open would still show in the
    // next one; either pointer may be null here.
    if (SelectHero* s = theHall()->getSelectHero()) s->setVisible(false);
    if (UnlockHeroAndSkill* u = theHall()->getUnlockNotice()) u->setVisible(false);
    CommonLayout::singleton()->justRegistered = false;
    removeAllPlayers();
    CampaignClient::TearDown();
}

void HallClient::enter(const HallData& d) {
    ASSERT_TRUE(sendAndWait(campaign_test::kScreenInfo, campaign_test::screenInfo(d), "人物个数"));
    ASSERT_TRUE(until([] { return SceneManager::scene() == theHall(); }));
    // The map is kept for the run; each test starts on its first page.
    theHall()->m_list->setScrollPos(0);
    theHall()->m_list->resize();
}

void HallClient::setDiamonds(long long n) {
    Player* me = PlayerManager::Myself();
    ASSERT_NE(me, nullptr);
    me->getUserInfo().diamonds = n;
}

std::vector<LoopbackServer::Frame> HallClient::sent(uint16_t id) {
    // Frames with other ids are read and dropped too, so a later call cannot find them.
    frame(10);
    std::vector<LoopbackServer::Frame> out;
    LoopbackServer::Frame f;
    while (server_.readFrame(f, 200))
        if (f.id == id) out.push_back(f);
    return out;
}

std::vector<LoopbackServer::Frame> HallClient::sentAny() {
    frame(10);
    std::vector<LoopbackServer::Frame> out;
    LoopbackServer::Frame f;
    while (server_.readFrame(f, 200)) out.push_back(f);
    return out;
}

void HallClient::tap(const engine::Vec2& at) {
    LUIManager* manager = theHall()->getUIManager();
    engine::Touch touch(1, at);
    manager->ccTouchBegan(&touch);
    manager->ccTouchEnded(&touch);
}

engine::Vec2 HallClient::gatePoint(int i) {
    // The unpassed face serves for passed gates too: it is hidden there, but only its place and
    // size are used.
    LButton* face = gateButton(i)->getFace(false);
    return face->getWorldPosition() + engine::Vec2(face->getContentSize().width / 2, face->getContentSize().height / 2);
}

}  // namespace hall_test
