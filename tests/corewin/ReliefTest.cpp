// The relief box driven by SCRelief from a loopback game server: each kind with each pick
// state as one table (buttons, texts, decorations, what the answers send, the 1000 ms hold),
// and the three dialogs in place at the three layout heights.
#include <string>

#include "CommonLayout.h"
#include "CoreWindowsFixture.h"
#include "ProbePacket.h"
#include "LButton.h"
#include "LRichText.h"
#include "NetManager.h"
#include "Packets/AllPackets.h"
#include "WMsgBox.h"
#include "WReliefMsgBox.h"

using namespace packettest;
namespace Id = Packets::Id;

namespace corewin_test {

// Stands outside the unnamed namespace to keep external linkage; declared inside, it would name a
// different function local to this file.
std::string shownText(LRichText* text);

namespace {

// Kind 0: the kind byte and a 32-bit zero.
Bytes broke() { return cat({{0}, le32(0)}); }
// Kind 1: the text travels in GBK, while the expected texts in this file are compared as they are
// shown.
Bytes removed(const std::string& why) { return cat({{1}, str(gbk(why))}); }
// Kind 2: threshold and gold as little-endian 32-bit values, then two single bytes. state(500,
// 1000, 3, 2) is 02, F4 01 00 00, E8 03 00 00, 03, 02.
Bytes state(int32_t threshold, int32_t gold, uint8_t perDay, uint8_t left) {
    return cat({{2}, le32(uint32_t(threshold)), le32(uint32_t(gold)), {perDay, left}});
}

// What a pressed button leads to.
enum class Press { None, Buy, Take, Cancel, Rally, GiveUp };

struct ReliefCase {
    const char* name;
    // Picked flag set before the reply arrives. With 0 the reply opens the relief box, with 1 it
    // reports a finished take in the shared box, and with 2 it shows nothing.
    int pickState;
    Bytes body;
    // Shown afterwards.
    bool reliefBox, buy, take, cancel, rally, bowl;
    // Compared only when the relief box is expected, so rows without it leave this empty.
    const char* text;
    Press press;
    // CSRelief value sent by the press (-1 none).
    int sends;
    // The shared box shows this text afterwards ("" none).
    const char* sharedText;
    // A flag of 1 or 2 is used up by one reply and falls back to 0.
    int pickAfter;
};

// The shared box shows this after Buy or Rally, because the test leaves nothing to sell.
const char* kOfficial = "您目前游戏版本不包含支付功能，需要更新至官方版本进行游戏么？";

std::string caseName(const ::testing::TestParamInfo<ReliefCase>& info) { return info.param.name; }

class ReliefKinds : public CoreWindowsTest, public ::testing::WithParamInterface<ReliefCase> {};

TEST_P(ReliefKinds, ShowAnswerAndHold) {
    const ReliefCase& c = GetParam();
    // Without goods or pay channels: the cases with goods come with the payments.
    sellNothing();
    WReliefMsgBox* box = layout()->m_pReliefMsgBox;
    // Has to be set before the packet is sent, since the reply is handled according to the flag.
    box->setPickedFlag(c.pickState);
    send(Id::SCRelief, c.body);
    sync();
    // Taken once sync has let the relief reply run. The probe packet sent next is held back by
    // that reply, so the time until it runs measures the hold.
    const int ranAt = tick();
    send(support::kProbeId, {});

    EXPECT_EQ(box->isVisible(), c.reliefBox);
    if (c.reliefBox) {
        EXPECT_EQ(box->getBuyButton()->isVisible(), c.buy);
        EXPECT_EQ(box->getPickButton()->isVisible(), c.take);
        EXPECT_EQ(box->getNewCancelButton()->isVisible(), c.cancel);
        EXPECT_EQ(box->getRallyButton()->isVisible(), c.rally);
        EXPECT_EQ(box->getGiveUpButton()->isVisible(), c.rally);
        EXPECT_EQ(box->getPicBack()->isVisible(), c.rally);
        EXPECT_EQ(box->getBowl()->isVisible(), c.bowl);
        // The ordinary OK and Cancel buttons stay hidden for each kind; the dialogs use their own
        // buttons, so the table has no columns for these two.
        EXPECT_FALSE(box->getOKButton()->isVisible());
        EXPECT_FALSE(box->getCancelButton()->isVisible());
        EXPECT_EQ(shownText(box->getMsg()), c.text);
    }
    EXPECT_EQ(box->getPickedFlag(), c.pickAfter);

    // The next blocking message waits 1000 ms, not the default 3000.
    ASSERT_TRUE(until([this] { return probeRanAt_ >= 0; }));
    // (The marker may run a frame or two after the relief when the bytes arrive apart.)
    EXPECT_GE(probeRanAt_ - ranAt, 900);
    EXPECT_LE(probeRanAt_ - ranAt, 1200);

    LButton* pressed = nullptr;
    switch (c.press) {
    case Press::Buy: pressed = box->getBuyButton(); break;
    case Press::Take: pressed = box->getPickButton(); break;
    case Press::Cancel: pressed = box->getNewCancelButton(); break;
    case Press::Rally: pressed = box->getRallyButton(); break;
    case Press::GiveUp: pressed = box->getGiveUpButton(); break;
    case Press::None: break;
    }
    // Rows with Press::None leave pressed null and skip the tap. Any press that does happen closes
    // the relief box.
    if (pressed) {
        frames(8);
        tapControl(pressed);
        EXPECT_FALSE(box->isVisible());
    }
    LoopbackServer::Frame f;
    // Giving up sends 0, which asks for the state, and taking sends 1. The other presses must send
    // nothing at all, which is checked as well.
    if (c.sends >= 0) {
        ASSERT_TRUE(nextFrame(f));
        EXPECT_EQ(f.id, Id::CSRelief);
        EXPECT_EQ(f.body, Bytes{uint8_t(c.sends)});
    } else {
        EXPECT_TRUE(sendsNothing());
    }
    WMsgBox* shared = layout()->m_pMsgBox;
    // An empty expected text also means that the shared box must stay hidden.
    EXPECT_EQ(shared->isVisible(), *c.sharedText != 0);
    if (*c.sharedText) {
        EXPECT_EQ(shownText(shared->getMsg()), c.sharedText);
    }
}

// The same reply can appear in two rows with different presses. The number of uses left picks the
// dialog: 0 of 3 offers Buy, 2 of 3 offers Take and reads "2 / 3". After a take, the text names
// the 1000 gold and the 1 use left.
INSTANTIATE_TEST_SUITE_P(
    Relief, ReliefKinds,
    ::testing::Values(
        ReliefCase{"BrokeGiveUpAsksForTheState", 0, broke(), true, false, false, false, true, false,
                   "您的金币已不足以进行下一场游戏，是否购买金币？", Press::GiveUp, 0, "", 0},
        ReliefCase{"BrokeRallyOffersTheOfficialBuild", 0, broke(), true, false, false, false, true, false,
                   "您的金币已不足以进行下一场游戏，是否购买金币？", Press::Rally, -1, kOfficial, 0},
        ReliefCase{"NoneLeftBuyOffersTheOfficialBuild", 0, state(500, 1000, 3, 0), true, true, false, true, false,
                   false, "您今日救济已经领完，是否购买金币？", Press::Buy, -1, kOfficial, 0},
        ReliefCase{"NoneLeftCancelSendsNothing", 0, state(500, 1000, 3, 0), true, true, false, true, false, false,
                   "您今日救济已经领完，是否购买金币？", Press::Cancel, -1, "", 0},
        ReliefCase{"UsesLeftOfferTheTakeWithTheBowl", 0, state(500, 1000, 3, 2), true, false, true, true, false,
                   true, "您今日还可以领取 2 / 3 次救济，是否现在领取？", Press::Take, 1, "", 0},
        ReliefCase{"AfterATakeTheSharedBoxSaysSo", 1, state(500, 1000, 3, 1), false, false, false, false, false,
                   false, "", Press::None, -1, "成功领取救济! 金币 x 1000,今日还可以领取1次", 0},
        ReliefCase{"TheHallsRequestShowsNothing", 2, state(500, 1000, 3, 2), false, false, false, false, false,
                   false, "", Press::None, -1, "", 0},
        ReliefCase{"RemovedWithoutGoodsOffersTheMall", 0, removed("您的金币低于房间下限"), true, true, false, true,
                   false, false, "您的金币低于房间下限", Press::Buy, -1, kOfficial, 0}),
    caseName);

class ReliefFlow : public CoreWindowsTest {};

TEST_F(ReliefFlow, TheHallsRequestKeepsTheFigures) {
    WReliefMsgBox* box = layout()->m_pReliefMsgBox;
    box->setPickedFlag(2);
    send(Id::SCRelief, state(2000, 800, 3, 2));
    sync();
    // The reply is stored even though flag 2 keeps the dialog from opening.
    EXPECT_EQ(box->m_nThreshold, 2000);
    EXPECT_EQ(box->m_nReliefGold, 800);
    EXPECT_EQ(box->m_btDailyCount, 3);
    EXPECT_EQ(box->m_btLeftToday, 2);
}

TEST_F(ReliefFlow, GiveUpThenTheStateOffersTheTake) {
    WReliefMsgBox* box = layout()->m_pReliefMsgBox;
    send(Id::SCRelief, broke());
    sync();
    frames(8);
    tapControl(box->getGiveUpButton());
    LoopbackServer::Frame f;
    ASSERT_TRUE(nextFrame(f));
    EXPECT_EQ(f.body, Bytes{0});
    // The cancel flag is used up: a second cancel asks nothing.
    EXPECT_EQ(box->getCancelFlag(), 0);
    // Lifts the hold the first reply put on the queue, so the next packet is handled now instead
    // of after up to 1000 ms.
    NetManager::BlockProcess(0);
    send(Id::SCRelief, state(500, 1000, 3, 3));
    sync();
    ASSERT_TRUE(box->isVisible());
    EXPECT_TRUE(box->getPickButton()->isVisible());
    frames(8);
    tapControl(box->getNewCancelButton());
    // Cancelling the take dialog sends nothing, unlike giving up in the first one.
    EXPECT_TRUE(sendsNothing());
}

TEST_F(ReliefFlow, AfterASuccessfulTakeTheNextDialogShowsTheBowl) {
    WReliefMsgBox* box = layout()->m_pReliefMsgBox;
    box->setPickedFlag(1);
    send(Id::SCRelief, state(500, 1000, 3, 1));
    sync();
    EXPECT_EQ(box->m_btLeftToday, 1);
    // A successful take is reported in the shared box, which is closed here before the next dialog
    // is opened.
    layout()->m_pMsgBox->setVisible(false);
    NetManager::BlockProcess(0);
    // Used up by the next dialog, even one of buy and cancel.
    send(Id::SCRelief, removed("踢出"));
    sync();
    ASSERT_TRUE(box->isVisible());
    // This kind has no bowl of its own, as its row in the table shows, so the bowl can only come
    // from the earlier take.
    EXPECT_TRUE(box->getBowl()->isVisible());
    box->setVisible(false);
    NetManager::BlockProcess(0);
    send(Id::SCRelief, removed("踢出"));
    sync();
    // The same packet again gives no bowl: the mark left by the take lasts for one dialog.
    EXPECT_FALSE(box->getBowl()->isVisible());
}

// The three dialogs in place: the message box's panel in the middle, buttons in its bottom row.
class ReliefOnScreen : public CoreWindowsTest, public ::testing::WithParamInterface<int> {
protected:
    // The parameter is already set when the fixture is constructed, so it can choose the layout
    // height here.
    ReliefOnScreen() : CoreWindowsTest(GetParam(), true) {}
};

TEST_P(ReliefOnScreen, DialogsSitInThePanel) {
    const float H = height_;
    WReliefMsgBox* box = layout()->m_pReliefMsgBox;
    // Lower edge of a panel 320 high centred on the screen: 110 at height 540, 160 at 640 and 200
    // at 720.
    const float bottom = (H - 320) / 2;
    struct Shown {
        const char* name;
        Bytes body;
        std::vector<LButton*> buttons;
    } shown[] = {{"relief-rally", broke(), {box->getRallyButton(), box->getGiveUpButton()}},
                 {"relief-take", state(500, 1000, 3, 2), {box->getPickButton(), box->getNewCancelButton()}},
                 {"relief-buy", state(500, 1000, 3, 0), {box->getBuyButton(), box->getNewCancelButton()}}};
    for (Shown& s : shown) {
        // The three kinds go through one box in turn, and each reply holds up the packets after
        // it, so the hold is lifted before the next is sent.
        NetManager::BlockProcess(0);
        send(Id::SCRelief, s.body);
        sync();
        ASSERT_TRUE(box->isVisible()) << s.name;
        frames(10);
        support::PngImage image = shot(std::string(s.name) + "-" + std::to_string(GetParam()));
        EXPECT_TRUE(backdropAt(image, 20, 20, 0)) << s.name;
        // The panel reaches from x 200 to 760. The backdrop must still show 12 units outside
        // either edge, and must be covered 5 units inside two opposite corners.
        EXPECT_TRUE(backdropAt(image, 188, H / 2, 0)) << s.name;
        EXPECT_TRUE(backdropAt(image, 772, H / 2, 0)) << s.name;
        EXPECT_FALSE(backdropAt(image, 205, bottom + 5, 0)) << s.name;
        EXPECT_FALSE(backdropAt(image, 755, bottom + 315, 0)) << s.name;
        for (LButton* b : s.buttons) {
            engine::Vec2 c = centreOf(b);
            // Button centres lie 44 above the panel's lower edge, so at y 154 when the height is
            // 540.
            EXPECT_NEAR(c.y, bottom + 44, 1) << s.name;
            EXPECT_GT(c.x, 200);
            EXPECT_LT(c.x, 760);
        }
        // Closed before the next kind, so that the visibility check in the next round proves that
        // the new packet opened the box.
        box->setVisible(false);
    }
}

INSTANTIATE_TEST_SUITE_P(Heights, ReliefOnScreen, ::testing::Values(540, 640, 720),
                         ::testing::PrintToStringParamName());

} // namespace
} // namespace corewin_test
