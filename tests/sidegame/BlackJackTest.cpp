// Blackjack at the loopback game server on a settable clock: chips, the start request, the first
// deal's timeline and its message hold, hit and stand, the hidden card turning, the result
// display with and without a blackjack, refused starts and the close button.
#include <gtest/gtest.h>

#include "CommonLayout.h"
#include "LButton.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "NetManager.h"
#include "Packets/PacketCatalogue.h"
#include "SideGame/TigerPKCardSprite.h"
#include "SideGame/WBlackJack.h"
#include "SideGame/WEntertainment.h"
#include "SideGameFixture.h"
#include "UIConfig.h"

using namespace sidegame_test;
using namespace packettest;
namespace Id = Packets::Id;

namespace {

// Builds the deal answer in wire order: the card bytes, the dealer's total, the player's total,
// the refusal code, then a 4-byte limit. The four cards are the dealer's two followed by the
// player's two, so the example deal comes to 11 bytes: 1F 33 C1 52 05 12 00 and four zeros.
Bytes firstCardBody(Bytes cards, uint8_t dealer, uint8_t player, uint8_t code, int limit = 0) {
    return cat({cards, Bytes{dealer, player, code}, le32(uint32_t(limit))});
}
// Seven bytes: the win in little-endian order, the result, a fixed 0, then the blackjack code. A
// win of 75000 with result 1 and code 2 becomes F8 24 01 00 01 00 02.
Bytes overBody(int win, uint8_t result, uint8_t blackjack) { return cat({le32(uint32_t(win)), Bytes{result, 0, blackjack}}); }

class BlackJackTest : public SideGameTest {
protected:
    // Opens the window through the fixture, which has just set 1000000 gold, and fixes the maximum
    // bet so that the expected figures do not depend on the configured one.
    void SetUp() override {
        SideGameTest::SetUp();
        w = openBlackJack();
        ASSERT_NE(w, nullptr);
        w->setMaxBet(1000000);
    }
    void TearDown() override {
        // Let any round end before the next test.
        until([this] { return !w->isBusy(); }, 600);
        // The hold is static state of NetManager and outlives a test. The refusal tests end with
        // it still set, so it is cleared here before the next test sends anything.
        NetManager::BlockProcess(0);
        SideGameTest::TearDown();
    }
    // Calls the click handler directly, so a disabled button does not stop the bet.
    void chip(int i) { w->onBtnBetClick(w->getBetButton(i), engine::Vec2()); }
    // Bets 50000 and starts; the request is taken off the wire.
    void start() {
        chip(1);
        w->onBtnStartClick(w->getStartButton(), engine::Vec2());
        Bytes body;
        ASSERT_TRUE(expectSent(Id::CSBlackJackFirstCard, &body));
        EXPECT_EQ(body, le32(50000));
    }
    // The example deal: dealer 0x1F (face down), 0x33; player 0xC1, 0x52; totals 5 and 18.
    void deal() {
        start();
        send(Id::SCBlackJackFirstCard, firstCardBody({0x1F, 0x33, 0xC1, 0x52}, 5, 18, 0));
        ASSERT_TRUE(until([&] { return w->isBusy(); }, 20));
        // The mark is taken after the frame in which the window first reports busy; every time
        // passed to waitUntilMs counts from here.
        dealt_ = tick();
    }
    // The target is absolute from the deal, not added to the previous wait, and a time already
    // past returns at once. Steps are at most 10 ms and the last one is cut to fit, so 700 is
    // reached in 70 steps without overshooting.
    void waitUntilMs(int sinceDeal) {
        while (tick() - dealt_ < sinceDeal) frame(std::min(10, sinceDeal - (tick() - dealt_)));
    }
    WBlackJack* w = nullptr;
    int dealt_ = 0;
};

// One row clicks the listed chip buttons in order and states the bet and message left after the
// last click. Button 0 adds 5000 and button 1 adds 50000.
struct ChipCase {
    const char* name;
    int gold, maxBet;
    std::vector<int> chips;
    int bet;
    const char* box;
};

class BlackJackChips : public BlackJackTest, public ::testing::WithParamInterface<ChipCase> {};

TEST_P(BlackJackChips, Bets) {
    const ChipCase& c = GetParam();
    setGold(c.gold);
    w->setMaxBet(c.maxBet);
    for (size_t i = 0; i < c.chips.size(); ++i) {
        // Closing a box left by an earlier chip makes the check after the loop speak for the last
        // chip alone.
        if (boxShown()) closeBox();
        chip(c.chips[i]);
    }
    EXPECT_EQ(w->getBet(), c.bet);
    EXPECT_EQ(std::to_string(c.bet), w->getBetLabel()->getCaption());
    EXPECT_EQ(boxShown(), c.box[0] != 0);
    if (c.box[0]) {
        EXPECT_EQ(boxText(), c.box);
    }
    // This holds for the rows that end at 0 too: even a single refused chip leaves the start
    // button enabled and the hint hidden, unlike the state right after opening.
    EXPECT_TRUE(w->getStartButton()->isEnabled());
    EXPECT_FALSE(w->getHintBet()->isVisible());
}

// The floor is what must remain after the bet. With 300000 gold a bet of 200000 leaves exactly
// 100000 and stands; another 5000 makes 205000, leaves 95000 and is refused. In the last row the
// third chip takes 55000 to 105000, which is cut to 100000 silently, and the fourth chip brings
// the message.
const ChipCase kChips[] = {
    // 150000 bet by three 50000 chips: the fourth leaves exactly 100000.
    {"ChipLeavingExactlyTheFloorTaken", 300000, 1000000, {1, 1, 1, 1}, 200000, ""},
    {"FurtherChipRefusedAndTheBetCleared", 300000, 1000000, {1, 1, 1, 1, 0}, 0,
     "本次游戏后你账户剩余金币少于100000，不能开始游戏"},
    {"ChipAboveTheGoldClearsTheBet", 40000, 1000000, {1}, 0, "您当前金币不足。"},
    // 55000 leaves 105000; raised to the maximum it would leave 60000, and no test asks.
    {"OverTheMaximumRaisesToItWithoutGoldTests", 160000, 100000, {1, 0, 1}, 100000, ""},
    {"AtTheMaximumTheMessageKeepsTheBet", 10000000, 100000, {1, 0, 1, 0}, 100000,
     "最大押注为100000，你的押注已经超过最大押注。"},
};
// The row's name becomes part of the test name. GoogleTest accepts only letters, digits and
// underscores there and needs the names to differ, which binds new rows as well.
INSTANTIATE_TEST_SUITE_P(Chips, BlackJackChips, ::testing::ValuesIn(kChips),
                         [](const ::testing::TestParamInfo<ChipCase>& i) { return std::string(i.param.name); });

TEST_F(BlackJackTest, OpeningShowsTheBetHintAndStartWaitsForAChip) {
    EXPECT_GT(w->getHintBet()->getNumberOfRunningActions(), 0u) << "the hint blinks";
    EXPECT_FALSE(w->getStartButton()->isEnabled());
    EXPECT_FALSE(w->getHitButton()->isVisible());
    // A start is sent as it stands, even a bet of 0.
    w->onBtnStartClick(w->getStartButton(), engine::Vec2());
    Bytes body;
    ASSERT_TRUE(expectSent(Id::CSBlackJackFirstCard, &body));
    EXPECT_EQ(body, le32(0));
    // The chips lock once the request is out, before any answer has come.
    EXPECT_FALSE(w->getBetButton(0)->isEnabled());
}

// Follows the deal by the clock: the player's cards have landed by 700 and 1700 ms, the dealer's
// by 2700 and 3700 ms. A second message sent at the start shows that the queue stays held until
// the last landing.
TEST_F(BlackJackTest, FirstDealLandsInOrderAndHoldsMessagesUntilTheLastCard) {
    deal();
    EXPECT_EQ(NetManager::getBlockPacketId(), Id::SCBlackJackFirstCard);
    // A hit answer sent at once waits for the deal's last landing.
    send(Id::SCBlackJackNaPai, {0x83, 21, 0});
    waitUntilMs(700);
    ASSERT_EQ(w->playerCards().size(), 1u);
    // The player's total stays at 0 after the first card and takes the server's 18 with the
    // second.
    EXPECT_STREQ(w->getPlayerTotal()->getCaption(), "0");
    EXPECT_EQ(w->playerCards()[0]->getSprite(), TigerPKCardSprite::getFaceSpr(0xC1));
    waitUntilMs(1700);
    ASSERT_EQ(w->playerCards().size(), 2u);
    EXPECT_STREQ(w->getPlayerTotal()->getCaption(), "18");
    waitUntilMs(2700);
    ASSERT_EQ(w->dealerCards().size(), 1u);
    // The face-down card lands as a back at the dealer's first place.
    EXPECT_EQ(w->dealerCards()[0]->getPosition(), w->dealerStart());
    EXPECT_NE(w->dealerCards()[0]->getSprite(), TigerPKCardSprite::getFaceSpr(0x1F));
    EXPECT_FALSE(w->getHitButton()->isEnabled());
    waitUntilMs(3600);
    // Just before the dealer's second card the waiting hit has still not run: the player has two
    // cards and the button is locked.
    EXPECT_FALSE(w->getHitButton()->isEnabled());
    EXPECT_EQ(w->playerCards().size(), 2u);
    waitUntilMs(3700);
    ASSERT_EQ(w->dealerCards().size(), 2u);
    EXPECT_STREQ(w->getDealerTotal()->getCaption(), "5");
    // The hold is released: the waiting hit runs at once and flies its card.
    frames(2);
    // The hold has passed from the deal to the hit, which keeps it while its own card flies. It
    // drops to 0 once that card has landed.
    EXPECT_EQ(NetManager::getBlockPacketId(), Id::SCBlackJackNaPai);
    EXPECT_FALSE(w->getHitButton()->isEnabled());
    waitUntilMs(3700 + 700);
    ASSERT_EQ(w->playerCards().size(), 3u);
    EXPECT_EQ(w->playerCards()[2]->getPosition(), w->playerStart() + engine::Vec2(70, 2));
    EXPECT_STREQ(w->getPlayerTotal()->getCaption(), "21");
    EXPECT_TRUE(w->getHitButton()->isEnabled());
    EXPECT_EQ(NetManager::getBlockPacketId(), 0);
}

TEST_F(BlackJackTest, CardsFlyFromTheDealPlaceTurnedAndRaised) {
    deal();
    std::vector<LImage*> flying;
    // The cards in flight are picked out by their draw order of 100 among the back's children. The
    // cast relies on nothing but card images having that order, and the count of four below guards
    // the selection.
    for (engine::Node* n : w->getBack()->getChildren())
        if (n->getLocalZOrder() == 100) flying.push_back(static_cast<LImage*>(n));
    ASSERT_EQ(flying.size(), 4u);
    for (LImage* f : flying) {
        EXPECT_EQ(f->getPosition(), w->dealPlace());
        EXPECT_FLOAT_EQ(f->getRotation(), -64);
        EXPECT_FLOAT_EQ(f->getScaleX(), 0.71f);
        EXPECT_EQ(f->getAnchorPoint(), engine::Vec2(0, 1));
    }
    // The first flies at once and stands straight after 0.15 s; the dealer's first waits 2 s.
    waitUntilMs(200);
    EXPECT_TRUE(flying[0]->isVisible());
    EXPECT_FLOAT_EQ(flying[0]->getRotation(), 0);
    EXPECT_EQ(flying[0]->getPosition(), w->playerStart());
    // The second card is still hidden at the deal place, because the cards leave one after
    // another; it lands by 1700 ms.
    EXPECT_FALSE(flying[1]->isVisible());
    EXPECT_EQ(flying[1]->getPosition(), w->dealPlace());
}

TEST_F(BlackJackTest, HitAndStandSendTheirRequests) {
    deal();
    // By 3700 ms the last card has landed and the hold of the deal is over, so the two requests
    // are made from the player's turn.
    waitUntilMs(3700);
    w->onBtnHitClick(w->getHitButton(), engine::Vec2());
    EXPECT_TRUE(expectSent(Id::CSBlackJackNaPai));
    w->onBtnStandClick(w->getStandButton(), engine::Vec2());
    EXPECT_TRUE(expectSent(Id::CSBlackJackJQNaPai));
    EXPECT_FALSE(w->getHitButton()->isVisible());
    EXPECT_FALSE(w->getStandButton()->isVisible());
}

// The answer's bytes are card, total and flag. With flag 255 the card replaces the back at the
// dealer's first place, so the count stays at two; with flag 0 it is a new card and the count
// grows to three.
TEST_F(BlackJackTest, FlagTwoFiftyFiveTurnsTheFirstDealerCardInPlace) {
    deal();
    waitUntilMs(3700);
    send(Id::SCBlackJackJQNaPai, {0x73, 15, 255});
    ASSERT_TRUE(until([&] { return std::string(w->getDealerTotal()->getCaption()) == "15"; }, 20));
    ASSERT_EQ(w->dealerCards().size(), 2u);
    EXPECT_EQ(w->dealerCards()[0]->getSprite(), TigerPKCardSprite::getFaceSpr(0x73));
    EXPECT_EQ(w->dealerCards()[0]->getPosition(), w->dealerStart() + engine::Vec2(0, 2));
    EXPECT_EQ(NetManager::getBlockPacketId(), Id::SCBlackJackJQNaPai);
    // A dealer draw right after waits out the 1.5 s hold, then flies.
    const int sent = tick();
    send(Id::SCBlackJackJQNaPai, {0x43, 21, 0});
    ASSERT_TRUE(until([&] { return w->dealerCards().size() == 3; }, 200));
    // The turn had already begun when the clock was read, so part of the 1500 ms hold was gone.
    // Asking for 1400 leaves 100 ms of slack; with 650 ms of flight the third card may not land
    // before 2050 ms.
    EXPECT_GE(tick() - sent, 1400 + 650);
    EXPECT_STREQ(w->getDealerTotal()->getCaption(), "21");
}

TEST_F(BlackJackTest, FlagTwoFiftyFiveBeforeAnyDealerCardShowsOnlyTheTotal) {
    deal();
    send(Id::SCBlackJackJQNaPai, {0x73, 15, 255});
    waitUntilMs(3700);
    // The message arrives while the deal still holds the queue. The check therefore starts at 3700
    // ms, when the deal has written its own total of 5, and allows 60 frames for 15 to replace it.
    ASSERT_TRUE(until([&] { return std::string(w->getDealerTotal()->getCaption()) == "15"; }, 60));
}

struct ResultCase {
    const char* name;
    int win;
    // Result 1 is a win and 3 a tie; the remaining rows use 2 for a loss. Blackjack code 2 marks
    // the player, 3 the dealer, 1 both, and 0 neither.
    uint8_t result, blackjack;
    int panelFrom, panelUntil;  // ms after the result
    bool playerMark, dealerMark;
};

class BlackJackResults : public BlackJackTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(BlackJackResults, PanelShowsAtItsTimes) {
    const ResultCase& c = GetParam();
    deal();
    waitUntilMs(3700);
    // Compared at the end: a win of 20000000 must not change the gold held by the client.
    const int goldBefore = gold();
    send(Id::SCBlackJackGameOver, overBody(c.win, c.result, c.blackjack));
    ASSERT_TRUE(until([&] { return w->isOver(); }, 20));
    const int at = tick();
    LWindow* panel = c.result == 1 ? w->getWinPanel() : c.result == 3 ? w->getTiePanel() : w->getLostPanel();
    frame(1);
    EXPECT_EQ(w->getPlayerMark()->isVisible(), c.playerMark);
    EXPECT_EQ(w->getDealerMark()->isVisible(), c.dealerMark);
    while (tick() - at < c.panelFrom - 60) frame(30);
    // Frames of 30 ms with 60 ms of margin keep the checks clear of the exact moment. For a panel
    // due at 1500 ms the first loop stops at 1441 and the next at 1561.
    EXPECT_FALSE(panel->isVisible());
    while (tick() - at < c.panelFrom + 60) frame(30);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(w->getPlayerMark()->isVisible());
    if (c.result == 1) {
        while (tick() - at < c.panelFrom + 900) frame(30);
        int shown = std::atoi(w->getWinLabel()->getCaption());
        // The win label counts up. About 900 ms after the panel is due it must be past half and
        // short of the full sum, between 37500 and 75000 for a win of 75000. A faster or slower
        // count needs other bounds.
        EXPECT_GT(shown, c.win / 2);
        EXPECT_LT(shown, c.win);
    }
    while (tick() - at < c.panelUntil - 60) frame(30);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(w->isBusy());
    while (tick() - at < c.panelUntil + 60) frame(30);
    EXPECT_FALSE(panel->isVisible());
    // The round ends together with the panel: the table is cleared, the bet is back at 0 and chips
    // can be placed, while start waits for a new chip.
    EXPECT_FALSE(w->isBusy());
    EXPECT_TRUE(w->playerCards().empty());
    EXPECT_EQ(w->getBet(), 0);
    EXPECT_TRUE(w->getBetButton(0)->isEnabled());
    EXPECT_FALSE(w->getStartButton()->isEnabled());
    EXPECT_EQ(gold(), goldBefore) << "the window leaves the gold to the server";
}

// A blackjack moves the panel from 1500 to 4000 ms, leaving time for the marks. The win panel
// stays 4500 ms, as in 4000 to 8500, and the loss and tie panels 2000 ms.
const ResultCase kResults[] = {
    {"WinShowsAfterOneAndAHalfSecondsForFourAndAHalf", 20000000, 1, 0, 1500, 6000, false, false},
    {"LossShowsForTwoSeconds", 0, 2, 0, 1500, 3500, false, false},
    {"TieShowsForTwoSeconds", 0, 3, 0, 1500, 3500, false, false},
    {"PlayerBlackjackDelaysTheWinToFourSecondsUntilEightAndAHalf", 75000, 1, 2, 4000, 8500, true, false},
    {"DealerBlackjackMarksTheDealer", 0, 2, 3, 4000, 6000, false, true},
    {"BothBlackjacksMarkBoth", 0, 3, 1, 4000, 6000, true, true},
};
INSTANTIATE_TEST_SUITE_P(Results, BlackJackResults, ::testing::ValuesIn(kResults),
                         [](const ::testing::TestParamInfo<ResultCase>& i) { return std::string(i.param.name); });

struct RefusalCase {
    const char* name;
    uint8_t code;
    int limit;
    const char* text;
};

class BlackJackRefusals : public BlackJackTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(BlackJackRefusals, ShowTheReasonAndGiveTheChipsBack) {
    const RefusalCase& c = GetParam();
    start();
    send(Id::SCBlackJackFirstCard, firstCardBody({0, 0, 0, 0}, 0, 0, c.code, c.limit));
    ASSERT_TRUE(until([&] { return boxShown(); }, 20));
    EXPECT_EQ(boxText(), c.text);
    EXPECT_EQ(w->getBet(), 0);
    EXPECT_TRUE(w->getBetButton(0)->isEnabled());
    EXPECT_FALSE(w->getStartButton()->isEnabled());
    EXPECT_FALSE(w->isBusy());
    // A refusal ends the round but leaves the hold on the queue; TearDown releases it.
    EXPECT_EQ(NetManager::getBlockPacketId(), Id::SCBlackJackFirstCard);
}

// The limit in the body matters for the last row, whose text repeats its 100000. The 1000000 in
// the second row's text cannot come from the body, where the limit is 0; it equals the maximum set
// in SetUp.
const RefusalCase kRefusals[] = {
    {"Closed", 1, 0, "对不起，黑杰克未在开放时间，给你带来不便敬请谅解！"},
    {"AboveTheCeiling", 2, 0, "对不起，黑杰克金币押注最高额度为1000000，请重新押注！"},
    {"GoldShort", 3, 0, "执行本操作后将导致金币不足以进行游戏，无法操作！"},
    {"BelowTheLimit", 4, 100000, "本次游戏押注后你账户剩余金币少于100000，不能开始游戏！"},
};
INSTANTIATE_TEST_SUITE_P(Refusals, BlackJackRefusals, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& i) { return std::string(i.param.name); });

TEST_F(BlackJackTest, CloseDuringARoundDoesNothingAndBetweenRoundsReturnsToTheMenu) {
    deal();
    w->onBtnCloseClick(w->getCloseButton(), engine::Vec2());
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(menu()->getBack()->isVisible());
    waitUntilMs(3700);
    send(Id::SCBlackJackGameOver, overBody(0, 2, 0));
    // A loss without a blackjack is over after about 3500 ms, well within 300 frames of 33 ms.
    ASSERT_TRUE(until([&] { return !w->isBusy(); }, 300));
    w->onBtnCloseClick(w->getCloseButton(), engine::Vec2());
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(menu()->getBack()->isVisible());
}

TEST_F(BlackJackTest, MessagesBeforeAnyOpeningAreDroppedWithoutAHold) {
    WBlackJack* saved = layout()->m_pBlackJack;
    // The layout's pointer is taken away to imitate a window that was not yet created. It has to
    // be put back, as later tests reach the window through it. An ASSERT before the restoring line
    // would return early and skip it, so the checks in between are EXPECTs.
    layout()->m_pBlackJack = nullptr;
    send(Id::SCBlackJackFirstCard, firstCardBody({0x1F, 0x33, 0xC1, 0x52}, 5, 18, 0));
    frames(5);
    EXPECT_EQ(NetManager::getBlockPacketId(), 0);
    layout()->m_pBlackJack = saved;
    EXPECT_FALSE(w->isBusy());
    EXPECT_GE(startup_test::countLines(log_, "blackjack was never opened"), 1u);
}

}  // namespace

namespace {

// Reading the window's own entries again takes their values and lifts the totals over their
// backs once, as the whole read does; the other controls keep where they are.
TEST_F(BlackJackTest, ReadingItsOwnEntriesAgainLiftsTheTotalsOnce) {
    engine::ValueMap* common = LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox");
    engine::ValueMap dict{{"wBlackJack", engine::Value(*LControl::getSectionByKey(common, "wBlackJack"))}};
    engine::ValueMap& section = dict["wBlackJack"].asValueMap();
    section["maxBetGold"] = engine::Value(4321);
    section["btnClose"].asValueMap()["pos"] = engine::Value("{7,9}");
    // Kept by value before the reads, so the comparisons below are against the old places.
    const engine::Vec2 total = w->getPlayerTotal()->getPosition(), close = w->getCloseButton()->getPosition();
    w->readOwn(&dict, "wBlackJack");
    w->readOwn(&dict, "wBlackJack");
    EXPECT_EQ(w->getMaxBet(), 4321);
    // Two reads must end where one whole read did. A lift added to the current position would move
    // the total further with each read.
    EXPECT_EQ(w->getPlayerTotal()->getPosition(), total);
    // The edited {7,9} is not taken: placing the other controls belongs to the whole read.
    EXPECT_EQ(w->getCloseButton()->getPosition(), close);
    // Reads the whole entry from the shared dictionary again, so that the window does not go on
    // with the test's values.
    w->readFromPlist(common, "wBlackJack");
}

}  // namespace
