// The treasure box at a game server over a real loopback connection: the state message, the
// pick and the one request it sends, the prize and the decoys, the automatic close on the
// client's clock, the light picture, and the boxes after a pick on screen at three heights.
#include "SharedWindowsFixture.h"

#include <chrono>
#include <thread>

#include "CommonLayout.h"
#include "GameScene.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LImage.h"
#include "LLabelBMFont.h"
#include "LLabelTTF.h"
#include "LUIManager.h"
#include "LoopbackServer.h"
#include "NetManager.h"
#include "PacketTestUtil.h"
#include "Packets/PacketCatalogue.h"
#include "Reward/WGiftBagCentre.h"
#include "Reward/WTreasureBox.h"
#include "Screenshot.h"
#include "engine/Texture.h"

using namespace packettest;
namespace Id = Packets::Id;

namespace rewardbox_test {
namespace {

class TreasureBox : public corewin_test::SharedWindowsTest {
protected:
    explicit TreasureBox(int height = 540, bool pixels = false) : SharedWindowsTest(height, pixels) {}
    // The connection is made here and not in the constructor because ASSERT macros return from the
    // function, which a constructor does not allow. The server must have accepted the client and
    // the client must have reached state 3 before a test sends anything.
    void SetUp() override {
        registerCatalogue();
        ASSERT_GT(server_.port(), 0);
        net_->ConnectToServer("127.0.0.1", server_.port());
        ASSERT_TRUE(server_.waitForClient());
        ASSERT_TRUE(until([this] { return net_->getConnectState() == 3; }));
        box()->setVisible(false);
        // The window is shared and keeps its prize between tests. The tests without a ready
        // message count on -1 here.
        box()->m_nPrizeIndex = -1;
        LUIManager* m = scene()->getUIManager();
        if (!m->hasControl(box())) m->addControl(box());
        m->bringToFront(box());
    }
    // The network manager is a singleton, so the connection is closed and frames run until it is
    // back in state 0; the next test then connects from a clean start.
    void TearDown() override {
        box()->setVisible(false);
        net_->Close();
        until([this] { return !net_->isConnecting() && net_->getConnectState() == 0; });
    }
    // Runs a frame before each check and gives up after five seconds of real time, so a lost
    // connection fails the test instead of hanging it.
    bool until(const std::function<bool()>& pred) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            frame();
            if (pred()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void send(const Bytes& body) {
        server_.sendFrame(Id::SCBBox, body, 0x44);
        // This covers only the server's side. The eight frames with short sleeps that follow let
        // the client receive the message and hand it to the window.
        ASSERT_TRUE(server_.waitSent());
        for (int i = 0; i < 8; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            frame();
        }
    }
    void tapBox(int i) {
        engine::Vec2 c = centreOf(box()->getBox(i));
        tap(c.x, c.y);
    }
    WTreasureBox* box() { return layout()->m_pTreasureBox; }
    LoopbackServer server_;
    NetManager* net_ = NetManager::Singleton();
};

// The messages are sent in order and the fields describe the state after the last one.
struct StateCase {
    const char* name;
    std::vector<Bytes> messages;
    uint8_t state, played, needed;
    int prize;
    std::string logLine;
};

class BoxState : public TreasureBox, public ::testing::WithParamInterface<StateCase> {};

TEST_P(BoxState, IsStoredFromTheMessage) {
    const StateCase& c = GetParam();
    for (const Bytes& m : c.messages) send(m);
    EXPECT_EQ(box()->m_nBoxState, c.state);
    EXPECT_EQ(box()->m_nPlayed, c.played);
    EXPECT_EQ(box()->m_nNeeded, c.needed);
    EXPECT_EQ(box()->m_nPrizeIndex, c.prize);
    // Exactly one match, so in a case with several messages the line must come from the last one
    // alone.
    EXPECT_EQ(log_.countContaining(c.logLine), 1u);
}

// The message is the state, the games played, the games needed and, in the ready state, the prize.
// {1, 10, 10, 4} is ready after 10 of 10 with prize 4. {2, 0, 10} carries no prize, so the 4 from
// before stays, in the window and in the log line.
INSTANTIATE_TEST_SUITE_P(
    Reward, BoxState,
    ::testing::Values(StateCase{"CountingThreeOfTen", {{0, 3, 10}}, 0, 3, 10, -1, "wintag  = -1 all =  10  curr = 3   flag = 0"},
                      StateCase{"ReadyWithPrizeFour", {{1, 10, 10, 4}}, 1, 10, 10, 4, "wintag  = 4 all =  10  curr = 10   flag = 1"},
                      StateCase{"ALaterStateKeepsThePrize", {{1, 10, 10, 4}, {2, 0, 10}}, 2, 0, 10, 4,
                                "wintag  = 4 all =  10  curr = 0   flag = 2"}),
    [](const ::testing::TestParamInfo<StateCase>& i) { return std::string(i.param.name); });

TEST_F(TreasureBox, WithoutTheWindowsOnlyTheLogLine) {
    WTreasureBox* kept = box();
    WGiftBagCentre* centre = layout()->m_pGiftBagCentre;
    // With both pointers null the message has no window to update. A failed ASSERT inside send
    // returns only from send, so the pointers are put back in any case.
    layout()->m_pTreasureBox = nullptr;
    layout()->m_pGiftBagCentre = nullptr;
    send({1, 5, 6, 3});
    layout()->m_pTreasureBox = kept;
    layout()->m_pGiftBagCentre = centre;
    EXPECT_EQ(log_.countContaining("wintag  = 3 all =  6  curr = 5   flag = 1"), 1u);
    EXPECT_EQ(kept->m_nPrizeIndex, -1);
    EXPECT_EQ(kept->m_nPlayed, 0);
}

TEST_F(TreasureBox, OnePickSendsOneRequestAndShowsThePrize) {
    send({1, 10, 10, 4});
    box()->setVisible(true);
    frame();
    // Drops what the client sent while connecting, so that the next frame read is the one from the
    // pick.
    server_.clearReceived();
    tapBox(1);
    // The second tap hits another box after the choice is made and must neither count nor send.
    tapBox(2);
    frames(3);
    LoopbackServer::Frame f;
    ASSERT_TRUE(server_.readFrame(f, 2000));
    EXPECT_EQ(f.id, Id::CSBBox);
    EXPECT_TRUE(f.body.empty());
    for (int i = 0; i < 5; ++i) frame();
    // Waits a short time for a second request, which must not come.
    EXPECT_FALSE(server_.readFrame(f, 100));
    EXPECT_EQ(box()->getClickCount(), 1);
    EXPECT_EQ(box()->shownKind(1), 4);
    EXPECT_TRUE(box()->getPrize(1)->isVisible());
    EXPECT_TRUE(box()->getLight(1)->isVisible());
    EXPECT_FALSE(box()->getShade(1)->isVisible());
    EXPECT_FALSE(box()->getHint()->isVisible());
    // One of the two decoys always shows kind 1, but which of them is left open.
    const bool decoyOne = box()->shownKind(0) == 1 || box()->shownKind(2) == 1;
    EXPECT_TRUE(decoyOne);
    // The decoys open together with the pick and show their amounts at once, under a shade. The
    // amount of the picked box has to wait for its animation.
    for (int i : {0, 2}) {
        EXPECT_TRUE(box()->getShade(i)->isVisible());
        EXPECT_TRUE(box()->getBox(i)->isChecked());
        EXPECT_TRUE(box()->getAmount(i)->isVisible());
        char caption[16];
        std::snprintf(caption, sizeof caption, "x%d", box()->prizeAmount(box()->shownKind(i)));
        EXPECT_STREQ(box()->getAmount(i)->getCaption(), caption);
    }
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(box()->getBox(i)->isCanTouch());
    // The amount of the picked box shows at the end of the pop.
    frames(25);
    EXPECT_TRUE(box()->getAmount(1)->isVisible());
    EXPECT_STREQ(box()->getAmount(1)->getCaption(), "x1");
}

TEST_F(TreasureBox, PrizeKindsChooseThePicture) {
    EXPECT_STREQ(WTreasureBox::prizePicture(4), "pic/iphone/common/Items/2008.png");
    // Kind 4 alone has a picture of its own. Values outside the prizes, such as -1 and 5, get the
    // common one as well and do not fail.
    for (int k : {-1, 0, 1, 2, 3, 5}) EXPECT_STREQ(WTreasureBox::prizePicture(k), "pic/iphone/common/Items/28w.png");
    // No ready report yet: the gold picture and x0, logged.
    box()->setVisible(true);
    frame();
    tapBox(0);
    EXPECT_EQ(box()->shownKind(0), -1);
    EXPECT_STREQ(box()->getAmount(0)->getCaption(), "x0");
    EXPECT_EQ(log_.countContaining("prize index -1 outside the prizes"), 1u);
}

TEST_F(TreasureBox, ClosesItselfAt13800MsUnlessClosedAndShownAgain) {
    box()->setVisible(true);
    frame();
    tapBox(0);
    // The time is taken right after the tap. The loop then advances by at most 500 ms and shortens
    // the last step, 27 times 500 and once 299, to land exactly on 13799; one more millisecond has
    // to close the window.
    const int pickedAt = tick();
    while (tick() - pickedAt < 13799) frame(std::min(500, 13799 - (tick() - pickedAt)));
    EXPECT_TRUE(box()->isVisible());
    frame(1);
    EXPECT_FALSE(box()->isVisible());
    // Picked, closed early, shown again: the old pick no longer closes it.
    box()->setVisible(true);
    frame();
    tapBox(2);
    frame(5000);
    box()->onBtnCloseClicked(box()->getCloseButton(), engine::Vec2());
    box()->setVisible(true);
    // Showing the window again starts a new round: no click counted, the boxes closed and
    // touchable, the prizes and shades hidden and the hint back.
    EXPECT_EQ(box()->getClickCount(), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(box()->getBox(i)->isChecked());
        EXPECT_TRUE(box()->getBox(i)->isCanTouch());
        EXPECT_FALSE(box()->getPrize(i)->isVisible());
        EXPECT_FALSE(box()->getShade(i)->isVisible());
    }
    EXPECT_TRUE(box()->getHint()->isVisible());
    // 40 frames of 500 ms are 20 seconds, on top of the 5 before the close, so the moment at which
    // the old pick would have closed the window is well past.
    for (int i = 0; i < 40; ++i) frame(500);
    EXPECT_TRUE(box()->isVisible());
}

TEST_F(TreasureBox, TheLightIsSeeThroughWhereItIsDark) {
    // Four RGBA pixels, row by row from the top. The alpha of each result is its brightest
    // channel: 200 for (10, 200, 30), 0 for black, 250 for (250, 5, 5) and 9 for (9, 9, 9). The
    // alpha in the file, 17 and 0 in the last two, plays no part, and the colour is kept.
    const uint8_t pixels[] = {10, 200, 30, 255, 0, 0, 0, 255, 250, 5, 5, 17, 9, 9, 9, 0};
    const std::string path = dir_.file("light.png");
    ASSERT_TRUE(engine::savePNG(path, pixels, 2, 2));
    engine::Texture* t = WTreasureBox::makeLightTexture(path.c_str());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixel(0, 0).a, 200);
    EXPECT_EQ(t->getPixel(1, 0).a, 0);
    EXPECT_EQ(t->getPixel(0, 1).a, 250);
    EXPECT_EQ(t->getPixel(1, 1).a, 9);
    EXPECT_EQ(t->getPixel(0, 0).g, 200);
    EXPECT_EQ(WTreasureBox::makeLightTexture(dir_.file("none.png").c_str()), nullptr);
}

class TreasurePixels : public TreasureBox, public ::testing::WithParamInterface<int> {
protected:
    TreasurePixels() : TreasureBox(GetParam(), true) {}
};

TEST_P(TreasurePixels, BoxesAfterAPick) {
    send({1, 10, 10, 4});
    box()->setVisible(true);
    frame();
    tapBox(1);
    // Longer than the 25 frames after which the other test finds the pop finished, so the picture
    // is taken at rest.
    frames(40);
    const std::string path = dir_.file("box.png");
    ASSERT_TRUE(director_->screenshot(path));
    support::PngImage image;
    ASSERT_TRUE(image.load(path));
    const float h = static_cast<float>(GetParam());
    // The veil darkens the grey backdrop outside the window.
    engine::Color4B veil = image.atDesign(20, 20, 960, h);
    EXPECT_TRUE(support::colorNear(veil, engine::Color4B(102, 102, 102, 255), 12)) << support::describe(veil);
    // The picked box shows the blue fragment picture above its box; the decoys their shade.
    engine::Vec2 prize = centreOf(box()->getPrize(1));
    engine::Color4B blue = image.atDesign(prize.x, prize.y, 960, h);
    EXPECT_TRUE(support::colorNear(blue, engine::Color4B(80, 170, 240, 255), 30)) << support::describe(blue);
    // Box 0 is a decoy since box 1 was picked; the sample lies 10 units in from the position of
    // its shade.
    engine::Vec2 shade = box()->getShade(0)->getWorldPosition() + engine::Vec2(10, 10);
    engine::Color4B dark = image.atDesign(shade.x, shade.y, 960, h);
    EXPECT_LT(dark.r, 60) << support::describe(dark);
}

INSTANTIATE_TEST_SUITE_P(Reward, TreasurePixels, ::testing::Values(540, 640, 720),
                         [](const ::testing::TestParamInfo<int>& i) { return "H" + std::to_string(i.param); });

} // namespace
} // namespace rewardbox_test
