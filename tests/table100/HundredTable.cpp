/*
 * Puts a client into the hundred-player room for a test and takes it apart again afterwards. The
 * constructor loads the cards and the layout, fills the room list, enters a room and logs the
 * player in before ChangeGameType builds the scene, which is then shown. Tests drive it by
 * building packets that deliver() executes and deletes, and by advancing frames. Scenes, layout
 * and sound player are process-wide, so the destructor restores or clears them for the next test.
 */
#include "HundredTable.h"

#include "CommonLayout.h"
#include "LSpriteEngine.h"
#include "LWindow.h"
#include "Shop/WBag.h"
#include "Shop/WMall.h"
#include "WEmotion.h"
#include "WMsgBox.h"
#include "NetError.h"
#include "NetManager.h"
#include "Packets/AllPackets.h"
#include "PlayerManager.h"
#include "Table/SceneGame.h"
#include "Table/TableNet.h"
#include "Table100/NNCardSprite.h"
#include "Table100/ScenePlay2.h"
#include "Table100Stage.h"
#include "TestRooms.h"
#include "UIConfig.h"
#include "engine/FileUtils.h"
#include "engine/Plist.h"
#include "engine/Ref.h"

using players_test::user;

namespace hundred_test {

namespace {
// The shared windows a test may leave open.
void hideSharedWindows() {
    // The shared layout may not exist yet, as when the first fixture of the process is
    // constructed.
    CommonLayout* c = CommonLayout::singleton();
    if (!c) return;
    for (LWindow* w : {static_cast<LWindow*>(c->m_pMall), static_cast<LWindow*>(c->m_pMsgBox),
                       static_cast<LWindow*>(c->m_pBag), static_cast<LWindow*>(c->m_pEmotion)})
        if (w) w->setVisible(false);
}
const char* plistFor(int height) { return height == 720 ? "ipad.plist" : height == 640 ? "iphone4.plist" : "iphone.plist"; }
}  // namespace

HundredTest::HundredTest(int height, bool pixels, int type) : PlayersTest(960, height, pixels) {
    table100_test::ensureCardsLoaded();
    hideSharedWindows();
    NNCardSprite::setSoundPlayer([this](const std::string& f) { sounds_.push_back(f); });
    TableNet::setOffline(false);
    // A full copy, since the shared dictionary is overwritten next and the destructor puts this
    // one back.
    savedLayout_ = *UIConfig::sharedDict();
    *UIConfig::sharedDict() =
        engine::loadPlistDictionary(engine::FileUtils::getInstance()->fullPathForFilename(plistFor(height)));
    // Forgets scenes left in slots 1 and 2, so the table below is built anew for this room type.
    for (int i = 1; i <= 2; ++i) SceneGame::m_vecGameScene[i] = nullptr;
    SceneGame::m_instance = nullptr;
    support::TestRooms::setRooms({{0, "five", 1, 10, 0}, {1, "百人场", 1, 10, 1}, {2, "明星场", 1, 10, 2}});
    support::TestRooms::enterRoom(type);
    me_ = login(user(1, "自己", 1, 100000000));
    SceneGame::ChangeGameType();
    t_ = ScenePlay2::singleton();
    if (t_) show(t_);
}

HundredTest::~HundredTest() {
    NetError::Singleton()->setMyNetFlag(false);
    hideSharedWindows();
    // Switches back to the plain scene first, so the table is no longer on show when its
    // references are released below.
    show(scene_);
    SceneGame::killAllSprites();
    for (int i = 1; i <= 2; ++i) {
        if (GameScene* s = SceneGame::m_vecGameScene[i]) s->release();
        SceneGame::m_vecGameScene[i] = nullptr;
    }
    SceneGame::m_instance = nullptr;
    LSpriteEngine::singleton()->deadAll(false);
    engine::AutoreleasePool::getInstance()->clear();
    *UIConfig::sharedDict() = savedLayout_;
    // The player lambda captures this, so it must be gone before the fixture is.
    NNCardSprite::setSoundPlayer(nullptr);
    NetManager::BlockProcess(0);
}

int HundredTest::deliver(Packet* message) {
    // The result is taken before the delete, so callers must not touch the message afterwards.
    int r = message->Execute(PlayerManager::Myself());
    delete message;
    return r;
}

void HundredTest::seatBanker(int gold, int userId) {
    auto* rob = new Packets::SCRobBanker();
    rob->value = 4;
    std::snprintf(rob->name, sizeof rob->name, "庄家");
    rob->userId = userId;
    rob->gold = gold;
    deliver(rob);
}

void HundredTest::gameInfo(int state, int maxBet, int seconds) {
    auto* info = new Packets::SCGameInfo();
    info->maxBet = maxBet;
    info->bankerGold = 1000000;
    const int32_t chips[6] = {100, 1000, 10000, 100000, 1000000, 5000000};
    for (int i = 0; i < 6; ++i) info->chips[i] = chips[i];
    for (int32_t& h : info->history) h = -1;
    info->state = static_cast<uint8_t>(state);
    info->m_btTime = static_cast<uint8_t>(seconds);
    deliver(info);
}

// Whole steps only, so the time is rounded up: 120 ms in steps of 50 runs three frames, 150 ms.
// The step must be positive or the loop does not end.
void HundredTest::runFor(int ms, int step) {
    for (int done = 0; done < ms; done += step) frame(step);
}

} // namespace hundred_test
