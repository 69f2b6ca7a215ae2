// The table base: which scene the accessors give per game type, the ready button and the bet
// multiple at a loopback game server (and nothing sent offline), seating and leaving filling
// and hiding the faces, the emotion button's rest, and that no seat keeps a destroyed card.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "LBaseSprite.h"
#include "LButton.h"
#include "LLabelTTF.h"
#include "LSpriteEngine.h"
#include "LoopbackServer.h"
#include "NetError.h"
#include "NetManager.h"
#include "PlayerManager.h"
#include "Table/GamePlayer.h"
#include "Table/TableNet.h"
#include "Table/WPlayerFace.h"
#include "TestTableScene.h"
#include "WEmotion.h"
#include "engine/Ref.h"

using namespace table_test;
using players_test::user;
using startup_test::countLines;

namespace {

struct AccessCase {
    const char* name;
    int type;
    // 0 none, 1 the table, 2 the campaign's scene.
    int scene;
    // False means tableScene() must answer null. The campaign row uses this to show that a scene
    // can be the current one without being a table.
    bool table;
};

class Accessors : public TableTest, public ::testing::WithParamInterface<AccessCase> {};

// enterType only changes the room. The scene is looked up when singleton() is called, so the room
// must be entered before either accessor is asked.
TEST_P(Accessors, AnswerForTheCurrentType) {
    const AccessCase& c = GetParam();
    enterType(c.type);
    GameScene* want = c.scene == 1 ? static_cast<GameScene*>(table_) : c.scene == 2 ? campaign_ : nullptr;
    EXPECT_EQ(SceneGame::singleton(), want);
    EXPECT_EQ(SceneGame::tableScene(), c.table ? table_ : nullptr);
}

// Types 0 and 1 expect the same object because the fixture stores its one table in both slots.
// Type 2 is left out because its slot is empty and asking for it would create a scene. Type 9
// expects null only because nothing is current yet; the next test covers an unknown type met while
// a scene is current.
INSTANTIATE_TEST_SUITE_P(Types, Accessors,
                         ::testing::Values(AccessCase{"FiveSeat", 0, 1, true}, AccessCase{"Hundred", 1, 1, true},
                                           AccessCase{"Campaign", 3, 2, false}, AccessCase{"Unknown", 9, 0, false}),
                         [](const ::testing::TestParamInfo<AccessCase>& i) { return i.param.name; });

TEST_F(TableTest, AnUnknownTypeLeavesTheCurrentSceneCurrent) {
    enterType(3);
    // This call does more than check: asking for the singleton is what makes the campaign current,
    // so that the unknown type has a scene to fall back on.
    ASSERT_EQ(SceneGame::singleton(), campaign_);
    enterType(9);
    EXPECT_EQ(SceneGame::singleton(), campaign_);
    EXPECT_EQ(SceneGame::tableScene(), nullptr);
    EXPECT_GE(countLines(log_, "there any scene for this gametype!"), 1u);
    // The star rooms' type makes its hundred-player scene on first use.
    enterType(2);
    GameScene* star = SceneGame::singleton();
    EXPECT_NE(star, campaign_);
    EXPECT_EQ(SceneGame::tableScene(), star);
    // The fixture releases only its own table and campaign, so the scene made for type 2 has to be
    // released here. Both static pointers are cleared first so that neither is left naming a freed
    // scene.
    SceneGame::m_vecGameScene[2] = nullptr;
    SceneGame::m_instance = nullptr;
    if (star) star->release();
}

// Types 0 and 1 share the table, so switching between them fetches the same stored scene twice.
// The fixture has already initialised it once, which is why the count is compared with its earlier
// value and not with zero.
TEST_F(TableTest, AStoredSceneIsNotInitialisedAgain) {
    int before = table_->initCount;
    enterType(0);
    SceneGame::singleton();
    enterType(1);
    SceneGame::singleton();
    EXPECT_EQ(table_->initCount, before);
}

// The fixture never sets a current player, so both hooks run with none. TestTableScene does not
// override showTableInfo, so the base version answers with its warning, and the logged text must
// match to the character.
TEST_F(TableTest, TurnHooksWithoutATurnDoNothing) {
    table_->curPlayerTurnOff();
    table_->playReConnectCurPlayTurnOutCard(3);
    EXPECT_EQ(table_->getCurPlayer(), nullptr);
    table_->showTableInfo();
    EXPECT_EQ(countLines(log_, "warning !!!!! :: scene game show tableinfo ---- 自己没实现？？"), 1u);
}

TEST_F(TableTest, TheCurrentPlayerIsHeld) {
    Player* me = login(user(1, "自己", 1));
    // Login may leave references of its own on the player, so only the change is checked: one more
    // while the player is current, and back to the start once it is replaced by null.
    int before = me->getReferenceCount();
    table_->setCurPlayer(static_cast<GamePlayer*>(me));
    EXPECT_EQ(me->getReferenceCount(), before + 1);
    table_->setCurPlayer(nullptr);
    EXPECT_EQ(me->getReferenceCount(), before);
}

TEST_F(TableTest, EmotionButtonRestsEightSeconds) {
    WEmotion* emotion = WEmotion::create();
    ASSERT_NE(emotion, nullptr);
    LButton item;
    item.setTag(2);
    emotion->onItemClick(&item, engine::Vec2());
    EXPECT_FALSE(table_->getEmotionButton()->isEnabled());
    // The rest is measured in frame time, not wall time: 240 frames of 33 ms give 7920 ms, just
    // short of 8000, and the five that follow bring it to 8085 ms.
    frames(240, 33);  // 7.92 s
    EXPECT_FALSE(table_->getEmotionButton()->isEnabled());
    frames(5, 33);
    EXPECT_TRUE(table_->getEmotionButton()->isEnabled());
    // The emotion window was never added to a parent, so the test itself has to drop the reference
    // it got from create().
    emotion->giveUpCreationReference();
}

TEST_F(TableTest, NoSeatKeepsACardAfterTheTableClears) {
    loadCards("{480,100}", 40, 1.0);
    Player* me = login(user(1, "自己", 1));
    me->setRelativeSeat(0);
    me->m_nHandCount = 5;
    for (int i = 0; i < 5; ++i) me->m_Hand[i] = static_cast<uint8_t>(0x01 + i);
    me->makeCardSprites();
    ASSERT_EQ(me->m_vHandSprites.size(), 5u);
    // Clearing the table destroys the card sprites while the player lives on, so the player's
    // lists have to let go of them at the same moment.
    SceneGame::killAllSprites();
    EXPECT_TRUE(me->m_vHandSprites.empty());
    EXPECT_TRUE(me->m_vPlayedSprites.empty());
    // Drawing again touches every listed sprite: a kept dead one would be a use after free.
    me->makeCardSprites();
    EXPECT_EQ(me->m_vHandSprites.size(), 5u);
    frame();
}

// A callback target that counts how often it is told of a death. It ignores which sprite died, so
// each sprite in the test gets a target of its own.
class Fired : public engine::Ref {
public:
    void onDead(LBaseSprite*) { ++count; }
    int count = 0;
};

// Both targets live on the stack, so both callbacks have to fire before the test returns. The
// unmarked one fires during the clearing; the marked one fires when its 60000 ms are up: 60 * 990
// = 59400 ms is too early, and 20 * 33 = 660 ms more passes the limit.
TEST_F(TableTest, AMarkedTimerOutlivesTheTableClearing) {
    Fired marked, plain;
    LBaseSprite* keep = LBaseSprite::create(nullptr, nullptr, nullptr);
    keep->setOnDead(&marked, &Fired::onDead);
    keep->setLifeLen(60000);
    keep->setKeepOnDeadAll(true);
    LBaseSprite* drop = LBaseSprite::create(nullptr, nullptr, nullptr);
    drop->setOnDead(&plain, &Fired::onDead);
    drop->setLifeLen(60000);
    SceneGame::killAllSprites();
    EXPECT_EQ(plain.count, 1);
    EXPECT_EQ(marked.count, 0);
    frames(60, 990);  // 59.4 s
    EXPECT_EQ(marked.count, 0);
    frames(20, 33);
    EXPECT_EQ(marked.count, 1);
    EXPECT_EQ(plain.count, 1);
}

// ---- at a loopback game server ------------------------------------------------------------

class TableServerTest : public TableTest {
protected:
    // A client accepted by the server does not yet mean that the client side is ready, so frames
    // are run until the manager reports state 3 as well.
    void SetUp() override {
        packettest::registerCatalogue();
        ASSERT_GT(server_.port(), 0);
        net_->ConnectToServer("127.0.0.1", server_.port());
        ASSERT_TRUE(server_.waitForClient());
        ASSERT_TRUE(until([this] { return net_->getConnectState() == 3; }));
        NetError::Singleton()->setMyNetFlag(false);
    }
    // The network manager is a singleton shared by the tests. Frames are run until it has really
    // gone back to state 0, so the next test does not start connecting during a close.
    void TearDown() override {
        NetError::Singleton()->setMyNetFlag(false);
        NetManager::BlockProcess(0);
        net_->Close();
        until([this] { return !net_->isConnecting() && net_->getConnectState() == 0; });
    }
    // Runs a frame before each check, since the client makes progress only as frames run. The
    // condition is tested before the deadline, so a success on the last frame still counts.
    bool until(const std::function<bool()>& pred) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            frame();
            if (pred()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // The next client frame other than a heartbeat.
    bool next(LoopbackServer::Frame& f, int timeoutMs = 2000) {
        // The timeout applies to each read, so a heartbeat starts the wait afresh. False means
        // that a whole timeout passed without any frame.
        while (server_.readFrame(f, timeoutMs))
            if (f.id != 46) return true;
        return false;
    }

    LoopbackServer server_;
    NetManager* net_ = NetManager::Singleton();
};

TEST_F(TableServerTest, ReadySendsOneStartAndHidesTheButton) {
    table_->showReadyBtn(true);
    table_->onBtnReady(table_->getReadyButton(), engine::Vec2());
    frame();
    LoopbackServer::Frame f;
    ASSERT_TRUE(next(f));
    EXPECT_EQ(f.id, 16);
    EXPECT_TRUE(f.body.empty());
    EXPECT_FALSE(table_->getReadyButton()->isVisible());
    // A second read that finds nothing proves that one press sent exactly one start.
    EXPECT_FALSE(next(f, 200));
    table_->showReadyBtn(true);
    EXPECT_TRUE(table_->getReadyButton()->isVisible());
}

// The connection is up throughout, so the silence comes from the offline switch and not from a
// missing socket. Neither the watchdog nor the packet block may stay set, as no answer would come
// to clear them.
TEST_F(TableServerTest, OfflineNothingLeaves) {
    TableNet::setOffline(true);
    table_->showReadyBtn(true);
    table_->onBtnReady(table_->getReadyButton(), engine::Vec2());
    Player* me = login(user(1, "自己", 1));
    static_cast<GamePlayer*>(me)->CallPoint(2);
    NetManager::BlockProcess(500);
    TableNet::hold(4000);
    TableNet::release(16);
    frame();
    LoopbackServer::Frame f;
    EXPECT_FALSE(next(f, 200));
    EXPECT_FALSE(table_->getReadyButton()->isVisible());
    EXPECT_FALSE(NetError::Singleton()->isWaiting());
    EXPECT_EQ(NetManager::getBlockPacketId(), 0);
}

TEST_F(TableServerTest, CallPointSendsTheIndexWithTheWatchdogArmed) {
    Player* me = login(user(1, "自己", 1));
    static_cast<GamePlayer*>(me)->CallPoint(3);
    // Checked before the frame runs, so it is the call itself that arms the watchdog.
    EXPECT_TRUE(NetError::Singleton()->isWaiting());
    frame();
    LoopbackServer::Frame f;
    ASSERT_TRUE(next(f));
    EXPECT_EQ(f.id, 156);
    EXPECT_EQ(f.body, std::vector<uint8_t>{3});
    EXPECT_EQ(countLines(log_, "CS加:3 倍"), 1u);
}

TEST_F(TableServerTest, SeatingPressesReadyAndFillsTheFaces) {
    Player* me = login(user(1, "自己", 2));
    Packets::CLIENTUSER mine = user(1, "自己", 2);
    PlayerManager::Singleton()->enterTable(3, mine);
    LoopbackServer::Frame f;
    // The short 10 ms read keeps frames running between attempts; one long read would stall the
    // client that has to send the start.
    ASSERT_TRUE(until([&] { return next(f, 10); }));
    EXPECT_EQ(f.id, 16);
    EXPECT_FALSE(table_->getReadyButton()->isVisible());
    EXPECT_EQ(table_->m_nTableNum, 3);
    WPlayerFace* own = table_->getPlayerFace(0);
    EXPECT_TRUE(own->isVisible());
    EXPECT_STREQ(own->getNameLabel()->getCaption(), "自己");
    Packets::CLIENTUSER other = user(2, "对手", 3);
    Player* them = PlayerManager::Singleton()->enterTable(3, other);
    ASSERT_NE(them, nullptr);
    // Faces go by place relative to the own player: the users are made with 2 and 3, and appear on
    // faces 0 and 1.
    WPlayerFace* face = table_->getPlayerFace(1);
    EXPECT_TRUE(face->isVisible());
    EXPECT_STREQ(face->getNameLabel()->getCaption(), "对手");
    PlayerManager::Singleton()->leaveTable(2);
    EXPECT_FALSE(face->isVisible());
    PlayerManager::Singleton()->leaveTable(1);
    EXPECT_FALSE(own->isVisible());
    (void)me;
}

} // namespace
