// The slot machine at the loopback game server on a settable clock: its requests, the initial
// data, chips and starts, spins of every hand type (the middle row holds five cards of that
// type, stopping left to right), speeds, frame gaps, the pool and spinner, count-ups, a type out
// of range, and a result that arrives after a close.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "CommonLayout.h"
#include "LButton.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LListView.h"
#include "Packets/PacketCatalogue.h"
#include "SideGame/TigerPKCardSprite.h"
#include "SideGame/WEntertainment.h"
#include "SideGame/WTiger.h"
#include "SideGameFixture.h"
#include "UIConfig.h"

using namespace sidegame_test;
using namespace packettest;

namespace {

// Plays both the user and the server against one window: tests press its buttons through the click
// handlers, take the requests off the wire, send back hand-made messages and then read the
// window's state. The fixture opens the window and feeds it the tables below before each test, so
// a spin runs as chip, lever, request, result, reels, panel. Cards the window picks are judged by
// a separate evaluator here rather than by the window's own idea of a hand. Time passes only in
// the frames and waits a test asks for, so the order of those calls decides what has happened.
// Tests that load another layout read the real one back at the end.
const double kPayouts[10] = {0, 1, 2, 3, 5, 8, 12, 30, 80, 200};
// Levels count in units of 10000 gold and pair by index with kShares. The first level above the
// bet picks the share: a bet of 50000 is 5, the next level is 10 at index 2, so the label reads
// 30%.
const double kLevels[10] = {1, 5, 10, 20, 30, 50, 60, 80, 90, 101};
const double kShares[10] = {0.1, 0.2, 0.3, 0.35, 0.4, 0.45, 0.5, 0.55, 0.6, 0.65};
// Fields are parted by single spaces. The second entry has two in a row on purpose, which gives an
// empty piece that the ranking must skip.
const char* const kRanks[10] = {"1 甲 100", "2  乙 90", "3 丙 80", "4 丁 70", "5 戊 60",
                                "6 己 50", "7 庚 40", "8 辛 30", "9 壬 20", "10 癸 10"};

// A poker evaluator of five slot cards (high nibble 0 = A ... 12 = K).
int handType(const uint8_t* cards) {
    int points[5], suits[5];
    for (int i = 0; i < 5; ++i) {
        points[i] = cards[i] >> 4;
        suits[i] = cards[i] & 0x0F;
    }
    // Counting equal points and sorting the counts downwards gives the hand's shape: a full house
    // becomes {3, 2}, two pairs {2, 2, 1}, five different points {1, 1, 1, 1, 1}.
    std::map<int, int> counts;
    for (int p : points) ++counts[p];
    std::vector<int> shape;
    for (auto& kv : counts) shape.push_back(kv.second);
    std::sort(shape.rbegin(), shape.rend());
    bool flush = std::all_of(suits, suits + 5, [&](int s) { return s == suits[0]; });
    std::vector<int> sorted(points, points + 5);
    std::sort(sorted.begin(), sorted.end());
    // The ace is point 0, so 10 to A sorts as 0, 9, 10, 11, 12 and spans 12 rather than 4; it
    // needs its own test. A to 5 is 0 to 4 and passes the ordinary span test.
    bool royal = sorted == std::vector<int>{0, 9, 10, 11, 12};
    // Five different points are required first, since a hand such as 2, 2, 3, 4, 6 also spans 4.
    bool straight = counts.size() == 5 && (sorted[4] - sorted[0] == 4 || royal);
    if (straight && flush) return royal ? 9 : 8;
    if (shape[0] == 4) return 7;
    // Reading shape[1] is in range here and below: five cards with at most three of one point hold
    // at least two different points.
    if (shape[0] == 3 && shape[1] == 2) return 6;
    if (flush) return 5;
    if (straight) return 4;
    if (shape[0] == 3) return 3;
    if (shape[0] == 2 && shape[1] == 2) return 2;
    if (shape[0] == 2) return 1;
    return 0;
}

// Holds the open window and the steps shared by the tests. The helpers that use ASSERT return
// void, as gtest requires, and a failed ASSERT leaves just the helper, not the test that called
// it.
class TigerTest : public SideGameTest {
protected:
    void SetUp() override {
        SideGameTest::SetUp();
        w = openTiger();
        ASSERT_NE(w, nullptr);
        // The tests count on this speed unless they set their own; 1800 units a second is what the
        // expected distances are worked out from.
        w->setSpeed(1800);
        init(600000, 5000);
    }
    void init(int maxBet, int minBet, int blink = 5000000) {
        send(Packets::Id::SCTigerInitCall, tigerInitBody(maxBet, minBet, blink, kPayouts, kLevels, kShares, kRanks));
        ASSERT_TRUE(until([&] { return std::string(w->getHelpHint(1)->getCaption()).size() > 0; }));
    }
    void chip(int i) { w->onBtnBetClicked(w->getBetButton(i), engine::Vec2()); }
    void pull() { w->onBtnStartClicked(w->getStartButton(), engine::Vec2()); }
    // Bets and pulls; the spin request is taken off the wire.
    void spin(int chipIndex) {
        chip(chipIndex);
        pull();
        Bytes body;
        ASSERT_TRUE(expectSent(Packets::Id::CSTigerCall, &body));
        EXPECT_EQ(body, cat({le32(0), le32(0), le32(uint32_t(w->getBet()))}));
        ASSERT_TRUE(w->isSpinning());
    }
    // The card in each column's middle row once the reels stand.
    std::vector<uint8_t> middleRow() {
        std::vector<uint8_t> out;
        for (int c = 0; c < 5; ++c)
            for (int r = 0; r < 3; ++r) {
                float y = w->reelImage(c, r)->getPosition().y;
                if (std::abs(y - (w->cardStart().y + w->vertInterval())) < 0.01f) out.push_back(w->reelCard(c, r));
            }
        return out;
    }
    WTiger* w = nullptr;
};

// The window is hidden first so that showTiger really opens it. Opening also starts with no bet
// and a share of 0%.
TEST_F(TigerTest, ShowAsksForTheDataThenThePool) {
    w->setVisible(false);
    layout()->showTiger();
    Bytes init, pool;
    ASSERT_TRUE(expectSent(Packets::Id::CSTigerInitCall, &init));
    ASSERT_TRUE(expectSent(Packets::Id::CSTigerCall, &pool));
    EXPECT_EQ(init, le32(0));
    EXPECT_EQ(pool, cat({le32(1), le32(0), le32(0)}));
    EXPECT_EQ(w->getBet(), 0);
    EXPECT_STREQ(w->getShareLabel()->getCaption(), "0%");
}

TEST_F(TigerTest, InitialDataFillsPayoutsHelpAndRanking) {
    EXPECT_STREQ(w->getPayoutLabel(0)->getCaption(), "高牌(再接再厉)X0");
    EXPECT_STREQ(w->getPayoutLabel(6)->getCaption(), "葫芦X12");
    EXPECT_STREQ(w->getPayoutLabel(9)->getCaption(), "皇家同花顺X200");
    // The limits are shortened for display: 5000 becomes 5K and 600000 becomes 60W, W standing for
    // ten thousand.
    EXPECT_STREQ(w->getHelpHint(1)->getCaption(), "押注说明:每注最少押5K金币,最大押60W金币。");
    ASSERT_EQ(w->getRankList()->getChildrenCount(), 10u);
    // Empty pieces (two spaces) make no cell.
    auto* row = static_cast<LControl*>(w->getRankList()->getChildren()[1]);
    // "2  乙 90" splits into "2", an empty piece, "乙" and "90", which leaves three cells.
    EXPECT_EQ(row->getChildrenCount(), 3u);
    // A second message replaces the rows; with a zero bet limit the help text stays.
    send(Packets::Id::SCTigerInitCall, tigerInitBody(0, 5000, 1, kPayouts, kLevels, kShares, kRanks));
    ASSERT_TRUE(until([&] { return std::string(w->getHelpHint(1)->getCaption()).find("60W") != std::string::npos; }, 10) ||
                true);
    frames(3);
    EXPECT_EQ(w->getRankList()->getChildrenCount(), 10u);
    EXPECT_STREQ(w->getHelpHint(1)->getCaption(), "押注说明:每注最少押5K金币,最大押60W金币。");
}

// One run of presses and the state expected after the last of them. Chips 0, 1 and 2 are worth
// 5000, 50000 and 500000; the minimum bet is 5000 throughout.
struct ChipCase {
    const char* name;
    int gold, maxBet;
    std::vector<int> chips;  // chip indexes pressed in order; -1 pulls the lever
    int bet;
    const char* box;  // "" none
    bool sent;
    // An empty string leaves the share label unchecked.
    const char* share;
};

class TigerChips : public TigerTest, public ::testing::WithParamInterface<ChipCase> {};

TEST_P(TigerChips, BetAndStart) {
    const ChipCase& c = GetParam();
    // Gold and limits are set before the first press because each chip is judged against both.
    setGold(c.gold);
    init(c.maxBet, 5000);
    for (int i : c.chips) {
        // A box from an earlier press is closed before the next one, so a box found after the loop
        // comes from the last press.
        if (boxShown()) closeBox();
        if (i < 0)
            pull();
        else
            chip(i);
    }
    EXPECT_EQ(w->getBet(), c.bet);
    EXPECT_EQ(std::to_string(c.bet), w->getBetLabel()->getCaption());
    EXPECT_EQ(boxShown(), c.box[0] != 0);
    if (c.box[0]) {
        EXPECT_EQ(boxText(), c.box);
    }
    if (c.sent) {
        EXPECT_TRUE(expectSent(Packets::Id::CSTigerCall));
        EXPECT_TRUE(w->isSpinning());
    } else {
        EXPECT_TRUE(nothingSent());
        EXPECT_FALSE(w->isSpinning());
    }
    if (c.share[0]) {
        EXPECT_STREQ(w->getShareLabel()->getCaption(), c.share);
    }
}

// Three limits meet here. The floor: 100000 gold must remain, so 150000 allows a bet of 50000
// exactly, while 1000000 refuses a second 500000. The gold itself: 40000 cannot pay a 50000 chip
// and gets its own message. The maximum: two chips of 500000 against 600000 are cut to 600000
// without a box, and the next chip is refused with one.
const ChipCase kChips[] = {
    {"BigChipTakenWhenHalfALeft", 1000000, 10000000, {2}, 500000, "", false, "50%"},
    {"SecondBigChipRefusedForTheFloor", 1000000, 10000000, {2, 2}, 500000,
     "本次游戏后你账户剩余金币少于100000，不能开始游戏", false, ""},
    {"ChipLeavingExactlyTheFloorTaken", 150000, 10000000, {1}, 50000, "", false, ""},
    {"StartLeavingExactlyTheFloorSends", 150000, 10000000, {1, -1}, 50000, "", true, ""},
    {"ChipAboveTheGoldRefused", 40000, 10000000, {1}, 0, "您当前金币不足。", false, ""},
    {"OverTheMaximumRaisesToItSilently", 10000000, 600000, {2, 2}, 600000, "", false, ""},
    {"AtTheMaximumTheChipIsRefused", 10000000, 600000, {2, 2, 0}, 600000, "最大押注为600000，你的押注已经超过最大押注。",
     false, ""},
    {"ShareOfTheFirstLevelAboveTheBet", 10000000, 10000000, {1}, 50000, "", false, "30%"},
    {"LeverWithoutBetShowsTheHintOnly", 1000000, 600000, {-1}, 0, "", false, ""},
    {"StartBelowTheMinimumRefused", 1000000, 600000, {0, -1}, 5000, "", true, ""},
};
// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Chips, TigerChips, ::testing::ValuesIn(kChips),
                         [](const ::testing::TestParamInfo<ChipCase>& i) { return std::string(i.param.name); });

// The two waits bracket the limit: still shown 4.9 s after the pull, gone at 5.1 s.
TEST_F(TigerTest, BetHintShowsForFiveSecondsAfterAnEmptyPull) {
    pull();
    EXPECT_TRUE(w->getHintBet()->isVisible());
    waitMs(4900);
    EXPECT_TRUE(w->getHintBet()->isVisible());
    waitMs(200);
    EXPECT_FALSE(w->getHintBet()->isVisible());
}

// The limit is raised to 10000 so that a single chip of 5000 falls below it. The refusal must come
// before the request, hence the check that nothing was sent.
TEST_F(TigerTest, MinimumRefusesASmallerStart) {
    init(600000, 10000);
    chip(0);
    pull();
    EXPECT_TRUE(boxShown());
    EXPECT_EQ(boxText(), "最低押注为10000，你的押注小于最低押注");
    EXPECT_TRUE(nothingSent());
}

struct SpinCase {
    int type;
    unsigned seed;
    float speed;
};

class TigerSpins : public TigerTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(TigerSpins, ReelsStopOnTheTypeLeftToRight) {
    const SpinCase& c = GetParam();
    // A fixed seed makes cards drawn from the drand48 family the same on each run, so a failing
    // case can be repeated by its name.
    srand48(c.seed);
    w->setSpeed(c.speed);
    // Read before the spin, so the next gold check shows that the bet of 50000 has gone while the
    // winnings are still held back.
    const int before = gold();
    spin(1);
    send(Packets::Id::SCTigerCall, tigerCallBody(0, c.type, 70000, 3000, 123456));
    ASSERT_TRUE(until([&] { return w->isReelsRunning(); }, 50));
    EXPECT_EQ(gold(), before - 50000) << "the bet comes off when the result arrives";
    const uint8_t* finals = w->finalCards();
    std::set<uint8_t> finalSet(finals, finals + 5);
    ASSERT_EQ(finalSet.size(), 5u);
    EXPECT_EQ(handType(finals), c.type);
    // The reels are filled up from the deck, so a final card left in it could turn up a second
    // time in passing.
    for (uint8_t card : w->deck()) EXPECT_EQ(finalSet.count(card), 0u);
    // Columns come to rest left to right; no card seen on a reel repeats a final card.
    std::vector<int> stopped;
    // Counts how often a final card newly appears in a slot. Comparing with the last card seen in
    // that slot keeps a card that stays for many frames from being counted again.
    std::map<uint8_t, int> finalsShown;
    uint8_t seen[5][3];
    for (int col = 0; col < 5; ++col)
        for (int r = 0; r < 3; ++r) seen[col][r] = w->reelCard(col, r);
    ASSERT_TRUE(until(
        [&] {
            for (int col = 0; col < 5; ++col) {
                for (int r = 0; r < 3; ++r)
                    if (w->reelCard(col, r) != seen[col][r]) {
                        seen[col][r] = w->reelCard(col, r);
                        if (finalSet.count(seen[col][r])) ++finalsShown[seen[col][r]];
                    }
                // A column rests when its counter reaches its own stop, 9, 14, 19, 24 and 29 from
                // left to right, and its bottom picture is exactly at the start height. The exact
                // comparison relies on the column being set to that height when it stops, not
                // merely coming near it.
                if (std::find(stopped.begin(), stopped.end(), col) == stopped.end() &&
                    w->reelCounter(col) == 10 + 5 * col - 1 &&
                    w->reelBottom(col)->getPosition().y == w->cardStart().y)
                    stopped.push_back(col);
            }
            // Asked after the loop so that a column coming to rest in the frame that ends the run
            // is still recorded.
            return !w->isReelsRunning();
        },
        3000));
    EXPECT_EQ(stopped, (std::vector<int>{0, 1, 2, 3, 4}));
    for (uint8_t card : finalSet) EXPECT_EQ(finalsShown[card], 1) << int(card);
    std::vector<uint8_t> middle = middleRow();
    ASSERT_EQ(middle.size(), 5u);
    // Compared as sets because the final cards may be spread over the columns in another order
    // than finalCards() lists them.
    EXPECT_EQ(std::set<uint8_t>(middle.begin(), middle.end()), finalSet);
    EXPECT_EQ(handType(middle.data()), c.type);
    // The payout arrives once the reels stand: 70000 and 3000 less the bet of 50000 leave the
    // player 23000 up.
    EXPECT_EQ(gold(), before - 50000 + 70000 + 3000);
    EXPECT_EQ(w->getPool(), 123456);
    // The panel follows the hand type, not the amounts: type 0 shows the lost panel even though
    // this message pays gold.
    if (c.type == 0) {
        EXPECT_TRUE(w->getLostPanel()->isVisible());
        waitMs(2100);
        EXPECT_FALSE(w->getLostPanel()->isVisible());
    } else {
        EXPECT_TRUE(w->getWinPanel()->isVisible());
        EXPECT_EQ(w->getWinTypeImage()->getSprite(), w->handTypePicture(c.type));
        EXPECT_NE(w->getWinTypeImage()->getSprite(), nullptr);
    }
    EXPECT_FALSE(w->isSpinning());
}

// Ten types with three seeds each at 1800, and two more at 900 for the other braking rule, 32
// spins in all.
std::vector<SpinCase> spinCases() {
    std::vector<SpinCase> out;
    for (int type = 0; type < 10; ++type)
        for (unsigned seed : {1u, 77u, 4242u}) out.push_back({type, seed, 1800});
    out.push_back({6, 9u, 900});
    out.push_back({4, 10u, 900});
    return out;
}
INSTANTIATE_TEST_SUITE_P(Types, TigerSpins, ::testing::ValuesIn(spinCases()),
                         [](const ::testing::TestParamInfo<SpinCase>& i) {
                             // Type, seed and speed together keep the names apart. The speed is
                             // written as a whole number since a test name cannot hold a decimal
                             // point.
                             return "Type" + std::to_string(i.param.type) + "Seed" + std::to_string(i.param.seed) +
                                    "Speed" + std::to_string(int(i.param.speed));
                         });

// Calls the card picker directly, without spins, and repeats it 300 times because a rare bad draw
// could slip through a single one.
TEST_F(TigerTest, StraightEdgesAndRoyals) {
    for (int i = 0; i < 300; ++i) {
        w->createFinalCard(4);
        const uint8_t* f = w->finalCards();
        bool sameSuit = std::all_of(f, f + 5, [&](uint8_t c) { return (c & 15) == (f[0] & 15); });
        ASSERT_FALSE(sameSuit);
        ASSERT_EQ(handType(f), 4);
        w->createFinalCard(8);
        std::vector<int> p;
        for (int k = 0; k < 5; ++k) p.push_back(w->finalCards()[k] >> 4);
        // An ace and a king share a straight only in 10 to A. In one suit that is the royal flush,
        // type 9, so a type 8 hand holding both would be paid as the wrong type.
        ASSERT_EQ(std::count(p.begin(), p.end(), 0) == 1 && std::count(p.begin(), p.end(), 12) == 1, false)
            << "never 10 to A";
        w->createFinalCard(9);
        ASSERT_EQ(handType(w->finalCards()), 9);
        for (int t : {0, 5, 1, 2, 3, 6, 7}) {
            w->createFinalCard(t);
            ASSERT_EQ(handType(w->finalCards()), t);
        }
    }
}

TEST_F(TigerTest, SpeedsBrakeColumnZeroAfterTheirOwnCards) {
    // 1800: the first column slows after its first recycled card; 900 after its fifth.
    for (float speed : {1800.f, 900.f}) {
        SCOPED_TRACE(speed);
        w->setSpeed(speed);
        spin(0);
        send(Packets::Id::SCTigerCall, tigerCallBody(0, 1, 0, 0, 1));
        ASSERT_TRUE(until([&] { return w->isReelsRunning(); }, 50));
        // The number of recycled cards the column still passes at full speed; braking starts with
        // the next one.
        const int fullCards = speed == 1800 ? 0 : 5;
        // Measure column 0's step over one 33 ms frame at each counter.
        std::map<int, float> step;
        float last = w->reelImage(0, 0)->getPosition().y;
        int lastCounter = w->reelCounter(0);
        while (w->isReelsRunning() && w->reelCounter(0) < 9) {
            frame(33);
            float y = w->reelImage(0, 0)->getPosition().y;
            // A frame in which a card is recycled changes the counter and lifts a picture back to
            // the top, so its distance says nothing about the speed and is left out.
            if (w->reelCounter(0) == lastCounter && y < last) step[lastCounter] = last - y;
            last = y;
            lastCounter = w->reelCounter(0);
        }
        for (auto& kv : step) {
            // Each card past the full-speed ones takes 180 off the speed. At 1800, counter 1 gives
            // 1620, or 53.46 in 33 ms; at 900, counter 6 gives 720, or 23.76. Both speeds are down
            // to 360 at counter 8.
            int h = kv.first - fullCards;
            float v = h > 0 ? speed - 180 * h : speed;
            EXPECT_NEAR(kv.second, v * 33 / 1000, 0.01f) << "counter " << kv.first;
        }
        ASSERT_TRUE(until([&] { return !w->isReelsRunning(); }, 3000));
        // Betting is off while a win panel is up, which lasts 5 s, so the next round's chip would
        // be ignored without this wait.
        waitMs(5100);
    }
}

TEST_F(TigerTest, AFiveSecondFrameGapMovesByOneMillisecond) {
    spin(0);
    send(Packets::Id::SCTigerCall, tigerCallBody(0, 3, 0, 0, 1));
    ASSERT_TRUE(until([&] { return w->isReelsRunning(); }, 50));
    frames(3);
    // Column 4 is the last to brake, so three frames in it still moves at the full 1800.
    float before = w->reelImage(4, 0)->getPosition().y;
    int counter = w->reelCounter(4);
    frame(5000);
    // One millisecond at 1800 is 1.8. If a card happens to be recycled in this very frame, the
    // picture jumps and the distance cannot be compared.
    if (w->reelCounter(4) == counter) {
        EXPECT_NEAR(before - w->reelImage(4, 0)->getPosition().y, 1.8f, 0.01f);
    }
    EXPECT_TRUE(w->isReelsRunning());
}

// A result with code 1 carries just the pool. It neither starts the reels nor ends the spin, so
// the window goes on waiting for the real result.
TEST_F(TigerTest, CodeOneShowsThePoolAndTheSpinnerTurnsAfterTwoSeconds) {
    spin(0);
    send(Packets::Id::SCTigerCall, tigerCallBody(1, 0, 0, 0, 7654321));
    ASSERT_TRUE(until([&] { return w->getPool() == 7654321; }, 50));
    EXPECT_FALSE(w->isReelsRunning());
    EXPECT_TRUE(w->isSpinning());
    EXPECT_EQ(w->getWaiting()->getRotation(), 0.f);
    waitMs(2100);
    float turned = w->getWaiting()->getRotation();
    EXPECT_GT(turned, 0.f);
    waitMs(100);
    EXPECT_NE(w->getWaiting()->getRotation(), turned);
    // Close is allowed while only waiting; the reels do not run.
    w->onBtnCloseClicked(w->getCloseButton(), engine::Vec2());
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(menu()->getBack()->isVisible());
}

TEST_F(TigerTest, ABigWinCountsUpIn64Bits) {
    setGold(200000000);
    init(100000000, 5000);
    spin(2);
    send(Packets::Id::SCTigerCall, tigerCallBody(0, 9, 20000000, 0, 1));
    ASSERT_TRUE(until([&] { return !w->isReelsRunning() && w->getWinPanel()->isVisible(); }, 3000));
    // The count takes about 1.5 s, so halfway it should be near 10000000. Multiplying 20000000 by
    // 750 ms gives 15000000000, far past a 32-bit int, which is why an amount this large is used.
    waitMs(750);
    long long shown = std::atoll(w->getWinLabel()->getCaption());
    EXPECT_GT(shown, 9000000);
    EXPECT_LT(shown, 11000000);
    waitMs(800);
    EXPECT_STREQ(w->getWinLabel()->getCaption(), "20000000");
    // The panel stays 5 s, then betting comes back.
    EXPECT_FALSE(w->getBetButton(0)->isEnabled());
    // Together with the two waits above this makes 5050 ms since the panel appeared, just over its
    // 5 s.
    waitMs(3500);
    EXPECT_FALSE(w->getWinPanel()->isVisible());
    EXPECT_TRUE(w->getBetButton(0)->isEnabled());
}

// Type 12 has no hand and no picture. The cards fall back to type 0, yet the win panel opens
// because the server paid 90000, and its type picture stays hidden.
TEST_F(TigerTest, TypeOutOfRangeStopsOnAHighCardWithTheServersAmounts) {
    const int before = gold();
    spin(1);
    send(Packets::Id::SCTigerCall, tigerCallBody(0, 12, 90000, 0, 1));
    ASSERT_TRUE(until([&] { return !w->isSpinning(); }, 3000));
    EXPECT_EQ(handType(w->finalCards()), 0);
    EXPECT_TRUE(w->getWinPanel()->isVisible());
    EXPECT_FALSE(w->getWinTypeImage()->isVisible());
    EXPECT_EQ(gold(), before - 50000 + 90000);
}

TEST_F(TigerTest, CloseWhileTheReelsRunIsIgnored) {
    spin(0);
    send(Packets::Id::SCTigerCall, tigerCallBody(0, 2, 0, 0, 1));
    ASSERT_TRUE(until([&] { return w->isReelsRunning(); }, 50));
    w->onBtnCloseClicked(w->getCloseButton(), engine::Vec2());
    EXPECT_TRUE(w->isVisible());
}

TEST_F(TigerTest, AResultAfterACloseSettlesOnce) {
    const int before = gold();
    spin(1);
    w->onBtnCloseClicked(w->getCloseButton(), engine::Vec2());
    ASSERT_FALSE(w->isVisible());
    send(Packets::Id::SCTigerCall, tigerCallBody(0, 5, 400000, 5000, 1));
    // Waits for the first change of gold and then compares the full sum, so bet and winnings must
    // be settled together: 400000 and 5000 less 50000.
    ASSERT_TRUE(until([&] { return gold() != before; }, 50));
    EXPECT_EQ(gold(), before - 50000 + 400000 + 5000);
    EXPECT_FALSE(w->isReelsRunning());
    // Opened again, nothing more changes.
    openTiger();
    frames(30);
    EXPECT_EQ(gold(), before - 50000 + 400000 + 5000);
    EXPECT_FALSE(w->isReelsRunning());
}

// The result belongs to a spin of the earlier opening. It must change the gold, 60000 less 50000,
// but must not start reels in a window where the player has not pulled yet.
TEST_F(TigerTest, AResultAfterReopeningSettlesWithoutReels) {
    const int before = gold();
    spin(1);
    w->onBtnCloseClicked(w->getCloseButton(), engine::Vec2());
    openTiger();
    send(Packets::Id::SCTigerCall, tigerCallBody(0, 1, 60000, 0, 1));
    ASSERT_TRUE(until([&] { return gold() != before; }, 50));
    EXPECT_EQ(gold(), before + 10000);
    EXPECT_FALSE(w->isReelsRunning());
    // This opening's own spin still runs its reels.
    spin(0);
    send(Packets::Id::SCTigerCall, tigerCallBody(0, 2, 0, 0, 1));
    ASSERT_TRUE(until([&] { return w->isReelsRunning(); }, 50));
}

// The threshold is the 5000000 that init sends by default, and it is inclusive: 4999999 still
// blinks every 400 ms, 5000000 every 100 ms.
TEST_F(TigerTest, PoolLightBlinksFasterAtTheThreshold) {
    struct Blink {
        int pool, period;
    };
    for (Blink b : {Blink{4999999, 400}, Blink{5000000, 100}}) {
        send(Packets::Id::SCTigerCall, tigerCallBody(1, 0, 0, 0, b.pool));
        ASSERT_TRUE(until([&] { return w->getPool() == b.pool; }, 50));
        // Toggle moments over 2 s of 10 ms frames.
        std::vector<int> toggles;
        bool shown = w->getPoolLight()->isVisible();
        for (int i = 0; i < 200; ++i) {
            frame(10);
            if (w->getPoolLight()->isVisible() != shown) {
                shown = !shown;
                toggles.push_back(tick());
            }
        }
        ASSERT_GE(toggles.size(), 3u);
        // A toggle can fall only on a frame, so a gap may run over the period by up to two frames
        // of 10 ms: 400 to 420, or 100 to 120. The time before the first toggle is not measured,
        // as the light was already partway through a period.
        for (size_t i = 1; i < toggles.size(); ++i) EXPECT_NEAR(toggles[i] - toggles[i - 1], b.period + 10, 10);
    }
}

// No opening yet: the message is logged and dropped.
TEST_F(TigerTest, ResultBeforeAnyOpeningIsDropped) {
    WTiger* saved = layout()->m_pTiger;
    layout()->m_pTiger = nullptr;
    const int before = gold();
    send(Packets::Id::SCTigerCall, tigerCallBody(0, 3, 1000, 0, 1));
    send(Packets::Id::SCTigerInitCall, tigerInitBody(1, 1, 1, kPayouts, kLevels, kShares, kRanks));
    // Both messages must be handled while the pointer is still null, so the frames run before it
    // is put back.
    frames(10);
    layout()->m_pTiger = saved;
    EXPECT_EQ(gold(), before);
    EXPECT_GE(startup_test::countLines(log_, "slot machine was never opened"), 2u);
}

}  // namespace

namespace {

// The layout's text is used as a printf format with two ints. Any other conversion, or a third
// one, would read arguments that were never passed, so each bad format is turned down with one log
// line. An escaped %% takes no argument and is allowed, which is why the count stays at 4 after
// the good one.
TEST_F(TigerTest, GlowFormatTakesOnlyTwoInts) {
    for (const char* bad : {"pic/%s.png", "pic/%d_%d_%d.png", "pic/%n.png", "pic/%"}) {
        engine::ValueMap section{{"highLight", engine::Value(bad)}};
        engine::ValueMap dict{{"wTiger", engine::Value(section)}};
        w->readFromPlist(&dict, "wTiger");
    }
    EXPECT_EQ(startup_test::countLines(log_, "takes only %d"), 4u);
    engine::ValueMap good{{"wTiger", engine::Value(engine::ValueMap{{"highLight", engine::Value("g%d_%d%%.png")}})}};
    w->readFromPlist(&good, "wTiger");
    EXPECT_EQ(startup_test::countLines(log_, "takes only %d"), 4u);
    // The real layout back for the next tests.
    w->readFromPlist(LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox"), "wTiger");
}

}  // namespace

namespace {

// Reading again moves only the controls whose entries it is told changed, nested ones too;
// the window's own values (the lost panel's place over the back) stay as the whole read left them.
TEST_F(TigerTest, ReadingAgainTakesOnlyTheChangedControls) {
    engine::ValueMap* common = LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox");
    engine::ValueMap dict{{"wTiger", engine::Value(*LControl::getSectionByKey(common, "wTiger"))}};
    engine::ValueMap& section = dict["wTiger"].asValueMap();
    // All three get a new place, but only btnClose is reported as changed below. The other two
    // show that an unreported entry is not read.
    for (const char* key : {"btnClose", "btnReset", "imgLost"}) section[key].asValueMap()["pos"] = engine::Value("{7,9}");
    section["ZJStep"].asValueMap()["ZJStep3"].asValueMap()["pos"] = engine::Value("{11,13}");
    const engine::Vec2 reset = w->getResetButton()->getPosition(), lost = w->getLostPanel()->getPosition();
    w->rereadLayout(&dict, "wTiger", [](const char* sub, const char* key) {
        // A top-level entry comes with a null sub and its own key; a nested one comes with its
        // group's name in sub. This reports btnClose and the whole ZJStep group, whose ZJStep3
        // places payout label 3.
        return sub ? std::string(sub) == "ZJStep" : std::string(key) == "btnClose";
    });
    EXPECT_EQ(w->getCloseButton()->getPosition(), engine::Vec2(7, 9));
    EXPECT_EQ(w->getPayoutLabel(3)->getPosition(), engine::Vec2(11, 13));
    EXPECT_EQ(w->getResetButton()->getPosition(), reset);
    EXPECT_EQ(w->getLostPanel()->getPosition(), lost);
    w->readFromPlist(common, "wTiger");
}

}  // namespace

namespace {

// Reading the window's own entries again takes their values and places the panels from the back
// once, as the whole read does (twice would move them again); the other controls keep where
// they are; the hand-type sheet is cut again only when changed names it.
TEST_F(TigerTest, ReadingItsOwnEntriesAgainPlacesThePanelsOnce) {
    engine::ValueMap* common = LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox");
    engine::ValueMap dict{{"wTiger", engine::Value(*LControl::getSectionByKey(common, "wTiger"))}};
    engine::ValueMap& section = dict["wTiger"].asValueMap();
    section["vertCardInterval"] = engine::Value(77);
    section["btnClose"].asValueMap()["pos"] = engine::Value("{7,9}");
    const engine::Vec2 lost = w->getLostPanel()->getPosition(), close = w->getCloseButton()->getPosition();
    engine::Sprite* sheet = w->handTypePicture(1);
    ASSERT_NE(sheet, nullptr);
    auto none = [](const char*, const char*) { return false; };
    w->readOwn(&dict, "wTiger", none);
    // The second read is the real check: an offset added to the panel's present place, instead of
    // worked out afresh, would show up as a shift.
    w->readOwn(&dict, "wTiger", none);
    EXPECT_EQ(w->vertInterval(), 77.f);
    EXPECT_EQ(w->getLostPanel()->getPosition(), lost);
    EXPECT_EQ(w->getCloseButton()->getPosition(), close);
    // The same pointer means the sheet was not cut again; once winType is named below, a new
    // picture must take its place.
    EXPECT_EQ(w->handTypePicture(1), sheet);
    w->readOwn(&dict, "wTiger", [](const char* sub, const char* key) { return !sub && std::string(key) == "winType"; });
    EXPECT_NE(w->handTypePicture(1), sheet);
    EXPECT_EQ(w->getLostPanel()->getPosition(), lost);
    w->readFromPlist(common, "wTiger");
}

}  // namespace

namespace {

// A reel speed from the layout that the stopping count cannot hold leaves the reels standing,
// logged, as a speed of 0 does: the spin settles at once instead of counting past an int.
TEST_F(TigerTest, AReelSpeedOutOfRangeLeavesTheReelsStanding) {
    // Both signs are tried, since a large negative speed is as far outside an int as a large
    // positive one. Each is replaced by 0 and logged once.
    for (double speed : {1e12, -1e12}) {
        engine::ValueMap dict{{"wTiger", engine::Value(engine::ValueMap{{"speed", engine::Value(speed)}})}};
        w->readFromPlist(&dict, "wTiger");
        EXPECT_EQ(w->getSpeed(), 0.f);
    }
    EXPECT_EQ(startup_test::countLines(log_, "reel speed"), 2u);
    spin(0);
    send(Packets::Id::SCTigerCall, tigerCallBody(0, 1, 0, 0, 1));
    frames(20);
    EXPECT_FALSE(w->isReelsRunning());
    // Gives a result panel its 5 s to go before the real layout, with its real speed, is read
    // back.
    waitMs(5100);
    w->readFromPlist(LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox"), "wTiger");
}

}  // namespace
