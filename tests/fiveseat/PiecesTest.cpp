// The five-seat table's pieces: the banker wheel's sequences, the seat flags, card picking and
// the count widget, auto-play (menu, panel, the continue), the chip counts of a result, the
// settlement window, the control bar and the auto-play overlay.
#include <gtest/gtest.h>

#include "CommonLayout.h"
#include "FiveSeatFixture.h"
#include "LButton.h"
#include "LImage.h"
#include "LLabelBMFont.h"
#include "LLabelTTF.h"
#include "LListView.h"
#include "LSpriteEngine.h"
#include "NetManager.h"
#include "Packets/AllPackets.h"
#include "PlayerManager.h"
#include "Reward/WNiuqiBox.h"
#include "Table/CardParser.h"
#include "Table/GamePlayer.h"
#include "Table/ImgFlag.h"
#include "Table/RandWheel.h"
#include "Table/WAutoOutCard.h"
#include "Table/WBalanceNew.h"
#include "Table/WTableControlPanel.h"
#include "TempDir.h"
#include "engine/FileUtils.h"
#include "TestRooms.h"
#include "UIConfig.h"
#include "WMsgBox.h"
#include "CardSprite.h"

using namespace fiveseat_test;
using packettest::cat;
using packettest::le32;

namespace {

// Drives single parts of the five-seat table against a loopback server, mostly by calling click
// and touch handlers directly and then reading the widgets' state. The shared fixture connects,
// seats four players and consumes the first ready message; a helper plays on to the grouping phase
// for tests that need a dealt hand. Behaviour with several outcomes is tested through
// parameterised suites, whose case structs pair the input with the expected state. Time advances
// in frames of a given length, and durations are differences of the test's tick. Some state lives
// in the shared layout, the stored settings or the network block, so several tests reset it before
// they end.
GamePlayer* me() { return static_cast<GamePlayer*>(PlayerManager::Myself()); }
GamePlayer* seated(int seat) { return static_cast<GamePlayer*>(PlayerManager::Singleton()->getSeat(seat)); }

// Common start for the tests: the own player is user 1 at seat 0, with users 2 to 4 at seats 1 to
// 3. SetUp waits for the ready message and takes it, so a later wait for CSPlayerStart sees one
// that the test itself caused.
class Pieces : public FiveSeatTest {
protected:
    void SetUp() override {
        connect();
        seatRound(3);
        LoopbackServer::Frame f;
        ASSERT_TRUE(nextSent(Packets::Id::CSPlayerStart, f));
    }
    // The round up to the last card with the own hand.
    void toGrouping(const Bytes& hand) {
        startGame();
        firstDeal(hand);
        sync();
        // User 2 is the one robber and becomes banker, so the multiples that follow come from
        // users 1, 3 and 4. The own hand is passed to both the first deal and the last card, so
        // the cards stay the same through the round.
        callPoint(2, 1);
        callPoint(1, 0);
        callPoint(3, 0);
        callPoint(4, 0);
        bankerIs(2);
        sync();
        follow(1, 1);
        follow(3, 1);
        follow(4, 1);
        lastCard(hand);
        sync();
    }
    // Finds the own hand's sprite by card value and returns null when no sprite shows that card.
    // The tests use the result without a check, so the hand must have been dealt first, as
    // toGrouping does.
    CardSprite* sprite(uint8_t c) {
        for (CardSprite* s : me()->m_vHandSprites)
            if (s->getCard() == c) return s;
        return nullptr;
    }
};

// ---- banker wheel ---------------------------------------------------------------------------

struct WheelCase {
    // Used as the generated test's name, so it may hold only letters, digits and underscores and
    // must be unique within the suite.
    const char* name;
    // Seats lit before the run, in the order they are passed. The expected sequences show that
    // this order does not matter: 0, 4, 2 runs as 4, 2, 0.
    std::vector<int> robbers;
    int banker;
    // The seats lit one after another, ending with the banker. It is five full laps over the
    // candidates from the highest seat down, then a last lap that stops at the banker. With
    // candidates 4, 2, 0 and banker 2 that is 15 steps plus 4 and 2, 17 in all.
    std::vector<int> sequence;
};

class Wheel : public Pieces, public ::testing::WithParamInterface<WheelCase> {};

// Hides the wheel first to drop earlier candidates, then adds the robbers and names the banker
// last, because that call builds the sequence and shows the wheel. The final Hide stops the run
// before it can reach the banker reveal.
TEST_P(Wheel, RunsOverTheCandidates) {
    const WheelCase& c = GetParam();
    RandWheel* wheel = play_->getWheel();
    wheel->Hide();
    for (int r : c.robbers) wheel->lightenDirect(r);
    wheel->setLastDirect(c.banker);
    EXPECT_EQ(wheel->sequence(), c.sequence);
    EXPECT_TRUE(wheel->isVisible());
    wheel->Hide();
}

// The edge cases follow the same lap rule. A banker who is no candidate is added at the end: 3, 1
// five times, then 3 and 2, so 12 steps. A seat lit twice counts twice, giving 10 steps plus one.
// With no robbers the four seated players are the candidates, and banker 0 makes the sixth lap a
// full one, 24 steps. Seats 7 and -1 are dropped, which leaves seat 2 alone.
INSTANTIATE_TEST_SUITE_P(
    Banker, Wheel,
    ::testing::Values(WheelCase{"ThreeRobbers", {0, 4, 2}, 2, {4, 2, 0, 4, 2, 0, 4, 2, 0, 4, 2, 0, 4, 2, 0, 4, 2}},
                      WheelCase{"OneRobber", {3}, 3, {3, 3, 3, 3, 3, 3}},
                      WheelCase{"BankerNotACandidate", {1, 3}, 2, {3, 1, 3, 1, 3, 1, 3, 1, 3, 1, 3, 2}},
                      WheelCase{"ADuplicate", {1, 1}, 1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
                      WheelCase{"NobodyRobbedTakesTheSeated", {}, 0, {3, 2, 1, 0, 3, 2, 1, 0, 3, 2, 1, 0, 3, 2, 1, 0, 3, 2, 1, 0, 3, 2, 1, 0}},
                      WheelCase{"ASeatOutsideIsIgnored", {7, -1, 2}, 2, {2, 2, 2, 2, 2, 2}}),
    [](const ::testing::TestParamInfo<WheelCase>& i) { return i.param.name; });

TEST_F(Pieces, AWheelReadAgainKeepsFiveLights) {
    // The section gives a position and no entries for lights, yet the lights must exist after a
    // read. Index 4 is the last of five, so finding it with the wheel as parent shows the second
    // read rebuilt the set instead of adding to it or losing it.
    RandWheel* wheel = RandWheel::create(nullptr);
    engine::ValueMap layout{{"randWheel", engine::Value(engine::ValueMap{{"pos", engine::Value("{100,100}")}})}};
    wheel->readLayout(&layout, "randWheel");
    const size_t once = wheel->getChildrenCount();
    wheel->readLayout(&layout, "randWheel");
    EXPECT_EQ(wheel->getChildrenCount(), once);
    ASSERT_NE(wheel->light(4), nullptr);
    EXPECT_EQ(wheel->light(4)->getParent(), wheel);
    wheel->giveUpCreationReference();
}

// A part read again alone replaces that part only, as a whole read would, and leaves the wheel
// with as many children as before.
TEST_F(Pieces, AWheelPartReadAloneReplacesOnlyThatPart) {
    RandWheel* wheel = RandWheel::create(nullptr);
    // Holds one child entry beside the wheel's own position, so the test can tell the three kinds
    // of part apart: a named child, the lights and the wheel's own entries.
    engine::ValueMap section{{"pos", engine::Value("{100,100}")},
                             {"imgPoint", engine::Value(engine::ValueMap{{"pos", engine::Value("{1,2}")}})}};
    engine::ValueMap layout{{"randWheel", engine::Value(section)}};
    ASSERT_EQ(wheel->readLayout(&layout, "randWheel"), 1);
    const size_t children = wheel->getChildrenCount();
    // The raw pointers serve as identities: a part that was read again is a new object, while an
    // untouched part keeps its address. They must be fetched anew after each replacement, as is
    // done below, before they can stand for the current part.
    LWindow* light = wheel->light(0);
    LImage* pointer = wheel->pointer();
    ASSERT_NE(pointer, nullptr);

    EXPECT_TRUE(wheel->readChild(&layout, "randWheel", "imgPoint"));
    EXPECT_NE(wheel->pointer(), pointer);
    EXPECT_EQ(wheel->light(0), light);
    EXPECT_EQ(wheel->getChildrenCount(), children);

    pointer = wheel->pointer();
    EXPECT_EQ(wheel->readLights(&layout, "randWheel"), 1);
    EXPECT_NE(wheel->light(0), light);
    EXPECT_EQ(wheel->pointer(), pointer);
    EXPECT_EQ(wheel->getChildrenCount(), children);

    // Changes the layout in place so that readOwn has something new to apply. The position must
    // move to 7,8 while the light and the pointer stay the same objects.
    layout["randWheel"].asValueMap()["pos"] = engine::Value("{7,8}");
    light = wheel->light(0);
    EXPECT_EQ(wheel->readOwn(&layout, "randWheel"), 1);
    EXPECT_EQ(wheel->getPosition(), engine::Vec2(7, 8));
    EXPECT_EQ(wheel->light(0), light);
    EXPECT_EQ(wheel->pointer(), pointer);

    // Not a child entry, or no section: nothing is read.
    EXPECT_FALSE(wheel->readChild(&layout, "randWheel", "frameFile"));
    EXPECT_FALSE(wheel->readChild(&layout, "missing", "imgPoint"));
    EXPECT_EQ(wheel->readLights(&layout, "missing"), 0);
    EXPECT_EQ(wheel->readOwn(&layout, "missing"), 0);
    EXPECT_EQ(wheel->pointer(), pointer);
    EXPECT_EQ(wheel->light(0), light);
    wheel->giveUpCreationReference();
}

TEST_F(Pieces, HidingTheWheelMidRunBringsNoBankerAction) {
    RandWheel* wheel = play_->getWheel();
    wheel->Hide();
    // The reveal image is hidden up front so that, if it is visible later, this run must have
    // shown it.
    play_->m_pImgLordFan->setVisible(false);
    wheel->lightenDirect(1);
    wheel->setLastDirect(1);
    // About 165 ms in, the wheel is still running when it is hidden. The 120 frames after that
    // cover nearly 4 s, time enough for a reveal that was still pending to show up.
    frames(5, 33);
    wheel->Hide();
    frames(120, 33);
    EXPECT_FALSE(play_->m_pImgLordFan->isVisible());
    EXPECT_TRUE(wheel->sequence().empty());
}

TEST_F(Pieces, TheWheelEndsInTheBankerReveal) {
    RandWheel* wheel = play_->getWheel();
    wheel->Hide();
    // No banker message arrives in this test, so the seat that the reveal works with is set
    // directly. It matches the wheel's last seat.
    play_->m_bankerSeat = 1;
    wheel->lightenDirect(1);
    wheel->setLastDirect(1);
    ASSERT_TRUE(until([this] { return play_->m_pImgLordFan->isVisible(); }, 6000));
    EXPECT_FALSE(wheel->isVisible());
    EXPECT_TRUE(RandWheel::particleMade());
}

// ---- seat flags -----------------------------------------------------------------------------

TEST_F(Pieces, AMultipleClosesItsBubbleIntoTheTextLabel) {
    ImgFlag* flag = play_->getFlag(1);
    GamePlayer* p = seated(1);
    // Sets the multiple directly and shows it without a follow message. The bubble must already be
    // closed when showJB returns, with the value left in the text label.
    p->m_jbMultiple = 10;
    play_->showJB(p);
    EXPECT_FALSE(flag->m_pBubble->isVisible());
    EXPECT_STREQ(flag->m_pLbText->getCaption(), "x10");
    // Seats 1 and 2 use the second bubble, anchored at its lower right.
    EXPECT_EQ(flag->m_nSide, 1);
    EXPECT_EQ(flag->m_pBubble->getAnchorPoint(), engine::Vec2(1, 0));
    EXPECT_EQ(play_->getFlag(0)->m_nSide, 0);
    // Passing one of the flag's images shows that image and hides the one shown before, so a seat
    // never displays both decisions.
    flag->setVisible(flag->m_pImgQZ);
    flag->setVisible(flag->m_pImgBQZ);
    EXPECT_FALSE(flag->m_pImgQZ->isVisible());
    EXPECT_TRUE(flag->m_pImgBQZ->isVisible());
}

// ---- card picking ---------------------------------------------------------------------------

TEST_F(Pieces, PickingFillsTheCountWidget) {
    // A, K, 5, then 7 and 3.
    const Bytes hand{card(12), card(11), card(3), card(5), card(1)};
    // Counted values are A 1, K 10, 5, 7 and 3. The best grouping is K, 7 and 3, which make 20 and
    // leave A and 5 for a six. The test picks a worse three on purpose.
    toGrouping(hand);
    ASSERT_EQ(me()->m_vHandSprites.size(), 5u);
    play_->onTouchCard(sprite(card(12)), true);
    play_->onTouchCard(sprite(card(11)), true);
    play_->onTouchCard(sprite(card(3)), true);
    // Labels 0 to 2 hold the picked cards' values and label 3 their sum: 1 + 10 + 5 = 16. As 16 is
    // no multiple of ten the chosen type is 0, and the not-max hint shows because the hand can do
    // better. The group button needs three cards, not a good three, so it is enabled.
    EXPECT_STREQ(play_->m_pLbNNNum[0]->getCaption(), "1");
    EXPECT_STREQ(play_->m_pLbNNNum[1]->getCaption(), "10");
    EXPECT_STREQ(play_->m_pLbNNNum[2]->getCaption(), "5");
    EXPECT_STREQ(play_->m_pLbNNNum[3]->getCaption(), "16");
    EXPECT_EQ(me()->m_nnChosen, 0);
    EXPECT_STREQ(play_->m_pLbNNType->getCaption(), "0");
    EXPECT_TRUE(play_->m_pBtnOutCard->isEnabled());
    EXPECT_TRUE(play_->m_pImgNotMax->isVisible());
    // A fourth card cannot be picked.
    play_->onTouchCard(sprite(card(5)), true);
    EXPECT_FALSE(sprite(card(5))->isChecked());
    // Dropping the second frees slot 2, which the next pick fills again.
    play_->onTouchCard(sprite(card(11)), false);
    EXPECT_STREQ(play_->m_pLbNNNum[1]->getCaption(), "");
    EXPECT_FALSE(play_->m_pBtnOutCard->isEnabled());
    play_->onTouchCard(sprite(card(5)), true);
    EXPECT_STREQ(play_->m_pLbNNNum[1]->getCaption(), "7");
}

TEST_F(Pieces, GroupingByHandNeedsThreeCards) {
    const Bytes hand{card(12), card(11), card(3), card(5), card(1)};
    toGrouping(hand);
    server_.clearReceived();
    // One picked card is too few: the click logs the refusal text. The pick survives the refusal,
    // so two more cards complete the three.
    play_->onTouchCard(sprite(card(12)), true);
    play_->onBtnOutCardClick(nullptr, engine::Vec2());
    EXPECT_EQ(log_.countContaining("出牌不对"), 1u);
    play_->onTouchCard(sprite(card(11)), true);
    // A, K and 7 add up to 18, which is no multiple of ten. The group message still goes out, so
    // the client does not insist on a valid or best grouping.
    play_->onTouchCard(sprite(card(5)), true);
    play_->onBtnOutCardClick(nullptr, engine::Vec2());
    LoopbackServer::Frame f;
    ASSERT_TRUE(nextSent(Packets::Id::CSGroupCard, f));
    // The picked cards first, in hand order, then the others.
    EXPECT_EQ(f.body, (Bytes{card(12), card(11), card(5), card(3), card(1)}));
    EXPECT_FALSE(play_->m_pWCountNN->isVisible());
}

TEST_F(Pieces, ATapBesideTheCardsDropsThePick) {
    const Bytes hand{card(12), card(11), card(3), card(5), card(1)};
    toGrouping(hand);
    play_->onTouchCard(sprite(card(12)), true);
    play_->onBackTouchBegan(nullptr, engine::Vec2(5, 5));
    play_->onBackTouchEnd(nullptr, engine::Vec2(5, 5));
    EXPECT_FALSE(sprite(card(12))->isChecked());
    // A slide across cards toggles each on release.
    CardSprite* a = sprite(card(11));
    CardSprite* b = sprite(card(3));
    // The background handlers receive points and find the card themselves, so each point is set
    // slightly inside its sprite. The two cards are neighbours in the hand, which keeps the slide
    // from crossing a third one.
    engine::Vec2 pa = a->getPosition() + engine::Vec2(2, 10);
    engine::Vec2 pb = b->getPosition() + engine::Vec2(2, 10);
    play_->onBackTouchBegan(nullptr, pa);
    play_->onBackTouchMove(nullptr, pb);
    play_->onBackTouchEnd(nullptr, pb);
    EXPECT_TRUE(a->isChecked());
    EXPECT_TRUE(b->isChecked());
}

// ---- auto-play ------------------------------------------------------------------------------

TEST_F(Pieces, MenuAutoPlayActsOnEachPhaseAtOnce) {
    startGame();
    firstDeal({card(12), card(11), card(3), card(5), card(1)});
    sync();
    // The rob window opens only after the dealt cards have flown in. Auto-play is switched on with
    // the window open, so that the answer has to come from the click itself and not from a later
    // offer.
    ASSERT_TRUE(until([this] { return play_->m_pWQiang->isVisible(); }));
    server_.clearReceived();
    play_->onBtnAOCardClick(nullptr, engine::Vec2());
    LoopbackServer::Frame f;
    ASSERT_TRUE(nextSent(Packets::Id::CSCallPoint, f));
    // A zero declines to rob. The server's echo for user 1 below carries the same decision.
    EXPECT_EQ(f.body, Bytes{0});
    EXPECT_FALSE(play_->m_pBtnAutoPlay->isEnabled());
    WAutoOutCard* overlay = CommonLayout::singleton()->m_pAutoOutCard;
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(overlay->getClose()->isVisible());
    // The multiple phase: the first multiple, 500 ms after the offer.
    callPoint(1, 0);
    callPoint(2, 1);
    callPoint(3, 0);
    callPoint(4, 0);
    bankerIs(2);
    sync();
    ASSERT_TRUE(nextSent(Packets::Id::CSFollow, f));
    EXPECT_EQ(f.body, Bytes{0});
    follow(1, 1);
    follow(3, 1);
    follow(4, 1);
    lastCard({card(12), card(11), card(3), card(5), card(1)});
    sync();
    ASSERT_TRUE(nextSent(Packets::Id::CSGroupCard, f));
    // The parser takes the message's bytes in the order sent, with the three grouped cards first.
    // For this hand the best is K, 7 and 3 for 20, leaving A and 5, so both counts should be six.
    CardParser parser;
    parser.setCards(f.body.data(), 5);
    EXPECT_EQ(parser.NnCount(), me()->m_maxNN);
    // Cancel: choices off, the button back, the overlay out, nothing sent.
    server_.clearReceived();
    play_->onCancleAOCardClick(nullptr, engine::Vec2());
    EXPECT_EQ(play_->m_autoQZ + play_->m_autoJB + play_->m_autoSN, 0);
    EXPECT_TRUE(play_->m_pBtnAutoPlay->isEnabled());
    // Right after the cancel the overlay is still on screen but no longer takes touches, so both
    // states are checked separately.
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_FALSE(overlay->isCanTouch());
    EXPECT_TRUE(sentSince(Packets::Id::CSAutoOutCard).empty());
}

TEST_F(Pieces, ThePanelPairsExcludeEachOtherAndAreStored) {
    // Clicks the two rob choices in turn: 2 stands for declining, 1 for robbing and 0 for neither.
    // Choosing one replaces the other, and clicking the active one again clears it. Index 1 of
    // each button pair is the part that is visible while the choice is on.
    play_->onBtnautoBQZclick(nullptr, engine::Vec2());
    EXPECT_EQ(play_->m_autoQZ, 2);
    play_->onBtnautoQZclick(nullptr, engine::Vec2());
    EXPECT_EQ(play_->m_autoQZ, 1);
    EXPECT_TRUE(play_->m_pBtnAuto[ScenePlay::kAutoQZ][1]->isVisible());
    EXPECT_FALSE(play_->m_pBtnAuto[ScenePlay::kAutoBQZ][1]->isVisible());
    EXPECT_EQ(UIConfig::readInt("autoQZ", -1), 1);
    play_->onBtnautoQZclick(nullptr, engine::Vec2());
    EXPECT_EQ(play_->m_autoQZ, 0);

    play_->onBtnauto5Bclick(nullptr, engine::Vec2());
    EXPECT_EQ(play_->m_autoJB, 3);
    EXPECT_TRUE(play_->m_pBtnAuto[ScenePlay::kAutoJB][1]->isVisible());
    // The multiples behave as one radio group: of all buttons from kAuto1B to kAuto10B, just the
    // 5B one may look switched on.
    for (int p = ScenePlay::kAuto1B; p <= ScenePlay::kAuto10B; ++p)
        EXPECT_EQ(play_->m_pBtnAuto[p][1]->isVisible(), p == ScenePlay::kAuto5B) << p;
    EXPECT_EQ(UIConfig::readInt("autoJB", -1), 3);
    // The main multiple button works as a switch for the whole group, so with 5B chosen one click
    // brings the value back to 0.
    play_->onBtnautoJBclick(nullptr, engine::Vec2());
    EXPECT_EQ(play_->m_autoJB, 0);

    // Automatic grouping also turns on the automatic continue held in m_boAuto, and the same
    // button turns it off again at the end.
    play_->onBtnautoSNclick(nullptr, engine::Vec2());
    EXPECT_EQ(play_->m_autoText, "自动:   算牛");
    EXPECT_EQ(play_->m_boAuto, 1);
    EXPECT_EQ(UIConfig::readInt("autoSN", -1), 1);
    // A cancel leaves the panel's continue on.
    play_->onCancleAOCardClick(nullptr, engine::Vec2());
    EXPECT_EQ(play_->m_boAuto, 1);
    play_->onBtnautoSNclick(nullptr, engine::Vec2());
    EXPECT_EQ(play_->m_boAuto, 0);
}

// ---- the result -----------------------------------------------------------------------------

struct ChipCase {
    const char* name;
    std::vector<int> golds;
    // Expected m_flyGold by user: positive for chips received, negative for chips given, 0 for
    // none.
    std::vector<int> chips;
};

class Chips : public Pieces, public ::testing::WithParamInterface<ChipCase> {};

// Feeds a result straight into gameOver, without a round before it, and reads each player's chip
// count before any frame runs.
TEST_P(Chips, GivenEqualsReceived) {
    const ChipCase& c = GetParam();
    Packets::GAMERESULT r{};
    r.bankerId = 2;
    r.count = static_cast<uint8_t>(c.golds.size());
    for (size_t i = 0; i < c.golds.size(); ++i) {
        r.players[i].userId = static_cast<int32_t>(i + 1);
        r.players[i].gold = c.golds[i];
        r.players[i].cardType = 5;
        for (int k = 0; k < 5; ++k) r.players[i].cards[k] = card(1 + k);
    }
    // No hands were grouped in this test, so each seat is given the type that its record carries.
    for (int s = 0; s < 4; ++s) seated(s)->m_nnType = 5;
    play_->gameOver(r);
    for (size_t i = 0; i < c.chips.size(); ++i)
        EXPECT_EQ(static_cast<GamePlayer*>(PlayerManager::Singleton()->getPlayer(int(i + 1)))->m_flyGold, c.chips[i]) << i;
    // The chips fly out and are gone once the flight ends.
    frames(3, 33);
    // Together with the three frames above this is about 2.7 s, after which the table's chip list
    // must be empty.
    frames(80, 33);
    EXPECT_TRUE(play_->m_goldChips.empty());
    NetManager::BlockProcess(0);
}

INSTANTIATE_TEST_SUITE_P(Result, Chips,
                         ::testing::Values(ChipCase{"TwoWinnersTwoLosers", {300, 100, -250, -150}, {9, 3, -7, -5}},
                                           ChipCase{"NoLoser", {300, 100, 0, 0}, {9, 3, 0, 0}},
                                           ChipCase{"NoWinner", {0, -100, -100, 0}, {0, 0, 0, 0}}),
                         [](const ::testing::TestParamInfo<ChipCase>& i) { return i.param.name; });

struct TongCase {
    const char* name;
    std::vector<int> wins;
    int shown;  // -1 none, 0 tongpei, 1 tongchi
};

class Tong : public Pieces, public ::testing::WithParamInterface<TongCase> {};

TEST_P(Tong, WholeTableAnimationsAndTheirTimes) {
    const TongCase& c = GetParam();
    Packets::GAMERESULT r{};
    r.bankerId = 1;
    r.count = static_cast<uint8_t>(c.wins.size());
    for (size_t i = 0; i < c.wins.size(); ++i) {
        r.players[i].userId = static_cast<int32_t>(i + 1);
        r.players[i].win = static_cast<uint8_t>(c.wins[i]);
        // The gold follows the win flag, so the two fields of a record never contradict each
        // other.
        r.players[i].gold = c.wins[i] ? 100 : -100;
    }
    // The sounds ship; from an empty folder the effect's file is missing and the engine logs its
    // name, which tells which one the table played.
    support::TempDir empty;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string root = files->getResourceRoot();
    files->setResourceRoot(empty.path());
    const int from = tick();
    play_->gameOver(r);
    const bool shown = until([this] { return play_->getBalance()->isVisible(); }, 6000);
    // The resource root is restored before the assertion on the wait. ASSERT_TRUE leaves the test
    // at once, and a failure would otherwise leave the engine pointing at the temporary folder for
    // the tests after it.
    files->setResourceRoot(root);
    ASSERT_TRUE(shown);
    const int opened = tick() - from;
    // A whole-table animation delays the settlement window to at least 4000 ms. Without one it
    // opens soon after 3001 ms, so the limit of 3400 ms separates the two.
    if (c.shown >= 0) {
        EXPECT_EQ(log_.countContaining(c.shown ? "tongchi" : "tongpei"), 1u);
        EXPECT_GE(opened, 4000);
    } else {
        EXPECT_LT(opened, 3400);
    }
    play_->getBalance()->onBtnContinueClick(nullptr, engine::Vec2());
    NetManager::BlockProcess(0);
}

// User 1 is the banker. He alone winning against three losers is tongchi, and he alone losing is
// tongpei. The same pattern with just two records plays neither, nor does a round in which another
// player wins along with him.
INSTANTIATE_TEST_SUITE_P(Result, Tong,
                         ::testing::Values(TongCase{"BankerTakesAll", {1, 0, 0, 0}, 1}, TongCase{"BankerPaysAll", {0, 1, 1, 1}, 0},
                                           TongCase{"TwoRecordsNever", {1, 0}, -1}, TongCase{"Mixed", {1, 1, 0, 0}, -1}),
                         [](const ::testing::TestParamInfo<TongCase>& i) { return i.param.name; });

// ---- settlement window ----------------------------------------------------------------------

struct BalanceCase {
    const char* name;
    int ownGold;      // the own record's change
    int niuqiPoints;  // bull-luck points now (maximum 100)
    int records;
    int ownGoldNow;   // the own player's gold after the round
    bool won;
    bool choice;
    bool lowGold;
    int rows;
};

class Balance : public Pieces, public ::testing::WithParamInterface<BalanceCase> {};

TEST_P(Balance, ShowsTheResult) {
    const BalanceCase& c = GetParam();
    // The points decide whether a win offers the choice, so they are set before the result. The
    // box belongs to the shared layout, which is why the value goes back to 0 at the end.
    CommonLayout::singleton()->m_pNiuqiBox->m_nPoints = c.niuqiPoints;
    Packets::GAMERESULT r{};
    r.bankerId = 2;
    r.count = static_cast<uint8_t>(c.records);
    for (int i = 0; i < c.records; ++i) {
        r.players[i].userId = i + 1;
        // Record 0 is the own player's and carries the case's gold; the other records are fixed
        // losses.
        r.players[i].gold = i == 0 ? c.ownGold : -10;
        r.players[i].niuqi = 3;
    }
    me()->getUserInfo().gold = c.ownGoldNow;
    WBalanceNew* w = play_->getBalance();
    w->setResult(r);
    w->showBalance();
    frame();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->isWon(), c.won ? 1 : 0);
    EXPECT_EQ(w->isChoiceShown(), c.choice);
    // The plain continue button and the bull-luck choice replace each other, and each has its own
    // timer label. Passing c.choice below picks the label that belongs to the visible variant.
    EXPECT_EQ(w->button("btnContinue")->isVisible(), !c.choice);
    EXPECT_EQ(w->lowGold()->isVisible(), c.lowGold);
    EXPECT_EQ(w->list()->getChildrenCount(), static_cast<size_t>(c.rows));
    EXPECT_STREQ(w->timerLabel(c.choice)->getCaption(), "05");
    EXPECT_EQ(play_->getTableState(), 0);
    CommonLayout::singleton()->m_pNiuqiBox->m_nPoints = 0;
    w->onBtnContinueClick(nullptr, engine::Vec2());
}

// Room 0's minimum gold is 100.
INSTANTIATE_TEST_SUITE_P(Settlement, Balance,
                         ::testing::Values(BalanceCase{"ZeroIsALoss", 0, 0, 4, 5000, false, false, false, 4},
                                           BalanceCase{"AWinOffersTheChoice", 50, 0, 4, 5000, true, true, false, 4},
                                           BalanceCase{"AFullBullLuckBarOffersNone", 50, 100, 4, 5000, true, false, false, 4},
                                           BalanceCase{"ThreeRecordsGiveTwoEmptyRows", -5, 0, 3, 5000, false, false, false, 4},
                                           BalanceCase{"TwiceTheMinimumIsStillLow", -5, 0, 4, 200, false, false, true, 4}),
                         [](const ::testing::TestParamInfo<BalanceCase>& i) { return i.param.name; });

TEST_F(Pieces, TheSettlementContinuesByItselfInTheSeventhSecond) {
    Packets::GAMERESULT r{};
    r.count = 1;
    r.players[0].userId = 1;
    r.players[0].gold = -5;
    WBalanceNew* w = play_->getBalance();
    w->setResult(r);
    server_.clearReceived();
    w->showBalance();
    // 180 frames of 33 ms make 5940 ms, when the window must still be open. Another 30 bring the
    // total to 6930 ms, by which time it has closed and sent the ready message.
    frames(180, 33);
    EXPECT_TRUE(w->isVisible());
    frames(30, 33);
    EXPECT_FALSE(w->isVisible());
    LoopbackServer::Frame f;
    EXPECT_TRUE(nextSent(Packets::Id::CSPlayerStart, f));
}

TEST_F(Pieces, TheBullLuckChoiceSendsItsMessage) {
    // 10 points and a win of 40 meet both conditions for the choice: the bar is not full and the
    // own gold has grown.
    CommonLayout::singleton()->m_pNiuqiBox->m_nPoints = 10;
    Packets::GAMERESULT r{};
    r.count = 1;
    r.players[0].userId = 1;
    r.players[0].gold = 40;
    WBalanceNew* w = play_->getBalance();
    w->setResult(r);
    w->showBalance();
    server_.clearReceived();
    // The choice shares its handler with the continue button, and the button passed as sender
    // makes the difference: btnByNiuqi sends CSNiuqi.
    w->onBtnContinueClick(w->button("btnByNiuqi"), engine::Vec2());
    LoopbackServer::Frame f;
    ASSERT_TRUE(nextSent(Packets::Id::CSNiuqi, f));
    EXPECT_EQ(f.body, Bytes{0});
    CommonLayout::singleton()->m_pNiuqiBox->m_nPoints = 0;
}

TEST_F(Pieces, ASettlementChildOrItsOwnEntriesReadAloneChangeOnlyThat) {
    using engine::Value;
    using engine::ValueMap;
    // Builds a layout entry that holds nothing but a position, so a part's position tells which
    // version of its entry was read last.
    auto at = [](const char* pos) { return Value(ValueMap{{"pos", Value(pos)}}); };
    ValueMap layout{{"balancenew", Value(ValueMap{{"btnReturn", at("{10,10}")}, {"btnContinue", at("{20,10}")},
                                                  {"glodLess", Value(ValueMap{{"btnCZ", at("{3,4}")}})}})}};
    WBalanceNew* w = WBalanceNew::create();
    ASSERT_EQ(w->readLayout(&layout, "balancenew"), 1);
    // A reference into the layout map, not a copy: the edits below change what the next read
    // finds. All three entries change before the first partial read, so a part that moves without
    // being asked for would be noticed.
    ValueMap& s = layout["balancenew"].asValueMap();
    s["btnReturn"] = at("{11,12}");
    s["btnContinue"] = at("{21,12}");
    s["glodLess"] = Value(ValueMap{{"btnCZ", at("{5,6}")}});
    EXPECT_TRUE(w->readChild(&layout, "balancenew", "btnReturn"));
    EXPECT_EQ(w->button("btnReturn")->getPosition(), engine::Vec2(11, 12));
    EXPECT_EQ(w->button("btnContinue")->getPosition(), engine::Vec2(20, 10));
    // The charge button inside the low-gold panel's entry comes with the panel.
    EXPECT_TRUE(w->readChild(&layout, "balancenew", "glodLess"));
    EXPECT_EQ(w->button("btnCZ")->getPosition(), engine::Vec2(5, 6));
    EXPECT_FALSE(w->readChild(&layout, "balancenew", "sBackFile0"));
    EXPECT_FALSE(w->readChild(&layout, "balance", "btnReturn"));
    s["pos"] = Value("{7,8}");
    // Gives the return button a new entry that readOwn must ignore. The window moves to 7,8 while
    // the button stays at 11,12 from its last own read.
    s["btnReturn"] = at("{1,1}");
    w->readOwn(&layout, "balancenew");
    EXPECT_EQ(w->getPosition(), engine::Vec2(7, 8));
    EXPECT_EQ(w->button("btnReturn")->getPosition(), engine::Vec2(11, 12));
    w->giveUpCreationReference();
}

TEST_F(Pieces, AHigherRoomIsOfferedOnlyOutsideTournaments) {
    // 7000 gold is enough for the offer in an ordinary room. Entering the same room with a match
    // attached must withdraw it, although the gold is unchanged.
    me()->getUserInfo().gold = 7000;
    WBalanceNew* w = play_->getBalance();
    EXPECT_TRUE(w->boShowToHigher());
    support::TestMatch match;
    match.id = 100;
    support::TestRooms::enterRoom(0, 0, match);
    EXPECT_FALSE(w->boShowToHigher());
}

// ---- control bar and overlay ---------------------------------------------------------------

TEST_F(Pieces, TheBarsAutoButtonAlternatesAndFollowsTheState) {
    WTableControlPanel* bar = play_->getControlPanel();
    server_.clearReceived();
    play_->setTableState(2);
    EXPECT_TRUE(bar->getAutoButton()->isEnabled());
    // Two clicks with no server answer in between send 1 and then 0, so the button alternates by
    // its own state and does not wait for a confirmation.
    bar->onBtnAutoOutCardClick(nullptr, engine::Vec2());
    bar->onBtnAutoOutCardClick(nullptr, engine::Vec2());
    auto sent = sentSince(Packets::Id::CSAutoOutCard, 300);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].body, Bytes{1});
    EXPECT_EQ(sent[1].body, Bytes{0});
    play_->setTableState(4);
    EXPECT_EQ(bar->getAutoButton()->getQVTag(), 1);
    play_->setTableState(7);
    EXPECT_FALSE(bar->getAutoButton()->isEnabled());
    // Equal visibility changes nothing, the pop-up registration included.
    bar->setVisible(false);
    EXPECT_NE(LControl::getLastControl(), bar);
}

struct OverlayCase {
    const char* name;
    // The message's single byte. Both 1 and 2 bring the overlay in; 0 takes it out.
    uint8_t byte;
    bool touchable;
};

class Overlay : public Pieces, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(Overlay, FollowsTheServer) {
    const OverlayCase& c = GetParam();
    // Switched on first so that the check below can see the message clear it, whichever byte
    // arrives.
    play_->m_boAuto = 1;
    send(45, {c.byte});
    sync();
    WAutoOutCard* overlay = CommonLayout::singleton()->m_pAutoOutCard;
    EXPECT_EQ(overlay->isCanTouch(), c.touchable);
    EXPECT_EQ(overlay->getClose()->isVisible(), c.touchable);
    // The five-seat table only stops its own continue.
    EXPECT_EQ(play_->m_boAuto, 0);
    // Some 660 ms let the overlay's exit finish, leaving the figure at its end position and fully
    // transparent.
    frames(20, 33);
    if (!c.touchable) {
        EXPECT_EQ(overlay->getFigure()->getPosition(), engine::Vec2(960, -10));
        EXPECT_EQ(overlay->getFigure()->getOpacity(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Bar, Overlay,
                         ::testing::Values(OverlayCase{"TwoShows", 2, true}, OverlayCase{"OneShows", 1, true},
                                           OverlayCase{"ZeroHides", 0, false}),
                         [](const ::testing::TestParamInfo<OverlayCase>& i) { return i.param.name; });

TEST_F(Pieces, TheOverlaysCloseButtonSendsNothingAtTheTable) {
    WAutoOutCard* overlay = CommonLayout::singleton()->m_pAutoOutCard;
    overlay->setVisible(true);
    overlay->show();
    // Gives the close button a choice to cancel. Its reset shows that the click reached the
    // table's cancel, which is local and sends no CSAutoOutCard.
    play_->m_autoSN = 1;
    server_.clearReceived();
    overlay->onBtnCloseClick(overlay->getClose(), engine::Vec2());
    EXPECT_EQ(play_->m_autoSN, 0);
    EXPECT_TRUE(sentSince(Packets::Id::CSAutoOutCard).empty());
}

TEST_F(Pieces, NextTableIsRefusedInARoundAndWrapsToTableZero) {
    // During a round the request is answered with the message box. The flag is then cleared so
    // that the second click gets through.
    me()->m_btInRound = 1;
    play_->onBtnNextTable(nullptr, engine::Vec2());
    EXPECT_TRUE(CommonLayout::singleton()->m_pMsgBox->isVisible());
    CommonLayout::singleton()->m_pMsgBox->setVisible(false);
    me()->m_btInRound = 0;
    play_->m_nTableNum = 9;  // the last of ten
    server_.clearReceived();
    play_->onBtnNextTable(nullptr, engine::Vec2());
    LoopbackServer::Frame f;
    ASSERT_TRUE(nextSent(Packets::Id::CSChangeNewTable, f));
    // Table 9 is followed by table 0, so the body is two zero bytes. The button is then locked
    // against repeated requests and is free again within 70 frames, about 2.3 s.
    EXPECT_EQ(f.body, (Bytes{0, 0}));
    EXPECT_FALSE(play_->m_pBtnCtable->isEnabled());
    frames(70, 33);
    EXPECT_TRUE(play_->m_pBtnCtable->isEnabled());
}

} // namespace

namespace {

struct ContinueCase {
    const char* name;
    std::vector<int> wins;
    // Whether the window is expected to close by itself; if not, the test checks that it stays
    // open.
    bool continued;
};

// Runs real result messages through the server connection, unlike the suites above that call
// gameOver on the table directly.
class AutoContinue : public Pieces, public ::testing::WithParamInterface<ContinueCase> {};

// The panel's automatic grouping makes every result continue by itself after 3000 ms: the
// window of a mixed round (due at 3001 ms, made first) is open by then and continues; that of a
// whole-table round (due at 4000 ms) is not and stays open.
TEST_P(AutoContinue, PressesTheWindowWhenItIsOpen) {
    const ContinueCase& c = GetParam();
    play_->onBtnautoSNclick(nullptr, engine::Vec2());
    ASSERT_EQ(play_->m_boAuto, 1);
    std::vector<Line> lines;
    for (size_t i = 0; i < c.wins.size(); ++i)
        lines.push_back(Line{int(i + 1), c.wins[i] ? 100 : -100, 5, c.wins[i], Bytes(5, 0x13)});
    server_.clearReceived();
    const int from = tick();
    gameOver(1, lines);
    LoopbackServer::Frame f;
    if (c.continued) {
        // Shown and continued in the same frame: the ready message goes out after 3001 ms.
        ASSERT_TRUE(nextSent(Packets::Id::CSPlayerStart, f, 8000));
        EXPECT_GE(tick() - from, 3001);
        EXPECT_FALSE(play_->getBalance()->isVisible());
    } else {
        ASSERT_TRUE(until([this] { return play_->getBalance()->isVisible(); }, 6000));
        EXPECT_GE(tick() - from, 4000);
        // Waits a further 300 ms after the window has opened, to catch a continue that comes late.
        EXPECT_FALSE(nextSent(Packets::Id::CSPlayerStart, f, 300));
        EXPECT_TRUE(play_->getBalance()->isVisible());
    }
    // The click that turned automatic grouping on now turns it off. The choice is stored through
    // UIConfig, so leaving it on could reach later tests. The window is also hidden, since the
    // waiting case leaves it open.
    play_->onBtnautoSNclick(nullptr, engine::Vec2());
    play_->getBalance()->setVisible(false);
    NetManager::BlockProcess(0);
}

INSTANTIATE_TEST_SUITE_P(Auto, AutoContinue,
                         ::testing::Values(ContinueCase{"MixedRoundContinues", {1, 1, 0, 0}, true},
                                           ContinueCase{"WholeTableRoundWaits", {1, 0, 0, 0}, false}),
                         [](const ::testing::TestParamInfo<ContinueCase>& i) { return i.param.name; });

} // namespace
