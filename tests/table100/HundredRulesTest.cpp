// The hundred-player table's rules on its own: the bet limits, the chip the table chooses, the
// chip sprites on the areas, the banker panel, pictures and queue, and the history list.
#include <gtest/gtest.h>

#include <climits>

#include "ColourSheet.h"
#include "CommonLayout.h"
#include "HundredTable.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LImage.h"
#include "LLabelBMFont.h"
#include "LLabelTTF.h"
#include "LListItem.h"
#include "LListView.h"
#include "LWindow.h"
#include "Packets/AllPackets.h"
#include "Player.h"
#include "PlayerManager.h"
#include "Table100/ScenePlay2.h"
#include "Table100/WBetSeat.h"
#include "engine/FileUtils.h"
#include "engine/LabelBMFont.h"

using namespace hundred_test;
using startup_test::countLines;

namespace {

// ---- limits ---------------------------------------------------------------------------------

struct LimitCase {
    // GoogleTest appends this name to the test's own through the lambda below, so it must be
    // unique in the list and hold no spaces or punctuation.
    const char* name;
    // INT_MAX takes a limit out of play, so that each case puts one rule to the test. The last
    // field is the new bet, not yet counted in myBets or allBets.
    int maxBet, myBets, allBets, bankerGold, myGold, bet;
    // What boOverMaxBet must answer: 0 lets the bet through, 1 refuses it.
    int over;
};

class Limits : public HundredTest, public ::testing::WithParamInterface<LimitCase> {};

// The edges of the limits differ. The room maximum may be reached: 900 + 100 = 1000 passes and 101
// does not. A tenth of the banker's gold may not: with 100000 gold, 9900 + 99 = 9999 passes and
// 9900 + 100 = 10000 is refused.
TEST_P(Limits, DecideTheBet) {
    const LimitCase& c = GetParam();
    t_->m_nMaxBet = c.maxBet;
    t_->m_nMyBetsTotal = c.myBets;
    t_->m_nAllBetsTotal = c.allBets;
    t_->m_banker.gold = c.bankerGold;
    me_->getUserInfo().gold = c.myGold;
    EXPECT_EQ(t_->boOverMaxBet(c.bet), c.over);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Limits,
    ::testing::Values(LimitCase{"RoomMaximumReached", 1000, 900, 0, INT_MAX, INT_MAX, 100, 0},
                      LimitCase{"RoomMaximumPassed", 1000, 900, 0, INT_MAX, INT_MAX, 101, 1},
                      LimitCase{"BelowATenthOfTheBanker", INT_MAX, 0, 9900, 100000, INT_MAX, 99, 0},
                      LimitCase{"AtATenthOfTheBanker", INT_MAX, 0, 9900, 100000, INT_MAX, 100, 1},
                      LimitCase{"NineTimesKept", INT_MAX, 0, 0, INT_MAX, 1000, 100, 0},
                      LimitCase{"NineTimesShort", INT_MAX, 0, 0, INT_MAX, 1000, 101, 1},
                      LimitCase{"NineTimesNearTheTop", INT_MAX, 100000000, 0, INT_MAX, INT_MAX, 100000000, 0},
                      // (bets + gold) x 9 passes 2^31: 32 bits would call it allowed.
                      LimitCase{"NineTimesPastTwoToThe31", INT_MAX, 100000000, 0, INT_MAX, INT_MAX, 138609295, 1}),
    [](const ::testing::TestParamInfo<LimitCase>& i) { return i.param.name; });

// ---- the chosen chip --------------------------------------------------------------------------

class Chips : public HundredTest {
protected:
    // The banker is somebody else, since a banker gets no chip and no open area. The table is left
    // idle, so that open() makes the step into betting.
    void SetUp() override {
        seatBanker();
        gameInfo(tsIdle);
    }
    // Betting opens with my stake so far; the table chooses a chip.
    void open(int maxBet, int myBets = 0) {
        // Both amounts must be set before the state: the table chooses the chip and enables the
        // buttons inside setTableState(tsStart), from the values it finds then.
        t_->m_nMaxBet = maxBet;
        t_->m_nMyBetsTotal = myBets;
        t_->setTableState(tsStart);
    }
    // Calls the handler itself, without a touch. The button passed as sender tells it which chip
    // was meant.
    void click(int chip) { t_->onBtnChipClick(t_->getChipButton(chip), engine::Vec2()); }
};

TEST_F(Chips, TheLargestAllowedChipIsChosenWithoutAChoice) {
    open(20000);  // chips 100, 1000, 10000 fit
    // m_nChipPrice holds the index of a chip, not its value: 2 is the 10000 chip, and -1 means
    // that none is chosen.
    EXPECT_EQ(t_->m_nChipPrice, 2);
    EXPECT_TRUE(t_->getHalo()->isVisible());
    EXPECT_FALSE(t_->getChipButton(3)->isEnabled());
    EXPECT_TRUE(t_->getChipButton(0)->isEnabled());
}

// Two fields are at work: m_nChipPrice is the chip in hand and is dropped when betting ends,
// m_nLastChosenChip is my last click and outlives the round. The next opening takes the click
// before the largest chip, so 1 comes back although 2 would fit.
TEST_F(Chips, MyChoiceComesBackNextRound) {
    open(20000);
    click(1);
    EXPECT_EQ(t_->m_nLastChosenChip, 1);
    t_->setTableState(tsDeal);
    EXPECT_EQ(t_->m_nChipPrice, -1);
    EXPECT_FALSE(t_->getHalo()->isVisible());
    open(20000);
    EXPECT_EQ(t_->m_nChipPrice, 1);
    // Written once, by the second opening. The first had no click to go back to, and took the
    // largest chip without this line.
    EXPECT_EQ(countLines(log_, "++++++++++++选择历史筹码 1"), 1u);
}

// Chip 4 fits under 2000000 but not under 20000, so the second opening goes down to 10000, index
// 2. The fallback must not be stored as my choice, or a richer round could not return to chip 4.
TEST_F(Chips, AChoiceNoLongerAllowedFallsToTheLargestBelow) {
    open(2000000);
    click(4);
    t_->setTableState(tsIdle);
    open(20000);
    EXPECT_EQ(t_->m_nChipPrice, 2);
    // The choice is still mine for a later round.
    EXPECT_EQ(t_->m_nLastChosenChip, 4);
}

TEST_F(Chips, WithEveryChipOverNoneIsChosen) {
    // 50 is less than the smallest chip, 100.
    open(50);
    EXPECT_EQ(t_->m_nChipPrice, -1);
    EXPECT_FALSE(t_->getHalo()->isVisible());
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(t_->getChipButton(i)->isEnabled()) << i;
}

TEST_F(Chips, NothingLeftTurnsTheLimitRedAndClosesTheAreas) {
    // The stake equals the maximum, so 1000 - 1000 = 0 is left to bet.
    open(1000, 1000);
    t_->updateSelfLimitChip();
    EXPECT_STREQ(t_->getLimitLabel()->getCaption(), "剩余下注额：0");
    EXPECT_EQ(t_->getLimitLabel()->getColor(), engine::Color3B(255, 0, 0));
    // The red label also has an action running on it, a second sign beside the colour.
    EXPECT_GT(t_->getLimitLabel()->getNumberOfRunningActions(), 0u);
    for (int a = 0; a < 4; ++a) EXPECT_FALSE(t_->getBetSeat(a)->isEnabled());
    // With room to bet again the same call must bring the normal colour back. The amount shown
    // here is the maximum less my stake, 123456789 - 0, with a comma after each four digits from
    // the right.
    t_->m_nMyBetsTotal = 0;
    t_->m_nMaxBet = 123456789;
    t_->updateSelfLimitChip();
    EXPECT_STREQ(t_->getLimitLabel()->getCaption(), "剩余下注额：1,2345,6789");
    EXPECT_EQ(t_->getLimitLabel()->getColor(), engine::Color3B(197, 152, 56));
}

TEST_F(Chips, AreasOpenOnlyWhileBettingWithAnotherBanker) {
    open(20000);
    for (int a = 0; a < 4; ++a) EXPECT_TRUE(t_->getBetSeat(a)->isEnabled());
    t_->setTableState(tsDeal);
    EXPECT_FALSE(t_->getBetSeat(0)->isEnabled());
    seatBanker(100000000, me_->getUserId());
    open(20000);
    EXPECT_FALSE(t_->getBetSeat(0)->isEnabled());
    EXPECT_TRUE(t_->getIsBankerImage()->isVisible());
    EXPECT_EQ(t_->m_nChipPrice, -1);
}

// The sign is no digit: -1234 has four digits and gets no comma, where counting the minus would
// give "-,1234". -12345 has five, so one digit stands before the comma.
TEST(Grouping, CommasCountFromTheRight) {
    EXPECT_EQ(ScenePlay2::getNum(123456789, 4), "1,2345,6789");
    EXPECT_EQ(ScenePlay2::getNum(-12345, 4), "-1,2345");
    EXPECT_EQ(ScenePlay2::getNum(-1234, 4), "-1234");
    EXPECT_EQ(ScenePlay2::getNum(0, 4), "0");
}

// ---- chip sprites --------------------------------------------------------------------------------

class ChipSprites : public HundredTest {
protected:
    // The state is betting from the start. Tests then call chipsAction(chip, mine, area) directly,
    // where mine is 1 for my own bet and 0 for another player's.
    void SetUp() override { gameInfo(tsStart); }
    // m_vChips holds the sprites of all areas together, so one area's share has to be counted out.
    int onArea(int area) const {
        int n = 0;
        for (const CHIPSPRITE& c : t_->m_vChips) n += c.area == area ? 1 : 0;
        return n;
    }
};

TEST_F(ChipSprites, OthersStopAboveFiftyMineAlwaysDraw) {
    // Chip 0 makes one sprite per call, so calls and sprites agree here.
    for (int i = 0; i < 50; ++i) t_->chipsAction(0, 0, 1);
    EXPECT_EQ(onArea(1), 50);
    t_->chipsAction(0, 0, 1);
    EXPECT_EQ(onArea(1), 51);
    // The count is looked at before adding: with 50 on the area one more is still drawn, with 51
    // the next is dropped and logged. The cap in effect is 51 for others, and my own chip goes
    // past it to 52.
    t_->chipsAction(0, 0, 1);
    EXPECT_EQ(onArea(1), 51);
    EXPECT_EQ(countLines(log_, "1方位筹码个数超出!不再生成筹码!"), 1u);
    t_->chipsAction(0, 1, 1);
    EXPECT_EQ(onArea(1), 52);
}

TEST_F(ChipSprites, MyChipsFlyFromTheirButtonInTheirNumber) {
    // Sprites per chip, by index: a single bet on chip 4, for example, throws four sprites.
    const int counts[6] = {1, 2, 3, 3, 4, 1};
    for (int chip = 0; chip < 6; ++chip) {
        // Without clearing, the sprites of the chips before would be counted in with this one's.
        t_->clearScene();
        t_->chipsAction(chip, 1, 2);
        ASSERT_EQ(static_cast<int>(t_->m_vChips.size()), counts[chip]) << chip;
        const LImage* c = t_->m_vChips.front().image;
        // Looked at before any frame runs, while the sprite still lies on its button and is fully
        // transparent. After a frame both values may have moved on.
        EXPECT_EQ(c->getPosition(), t_->getChipButton(chip)->getWorldPosition());
        EXPECT_EQ(c->getOpacity(), 0);
    }
    // 20 frames of 33 ms, about 660 ms, give the flight time to end. What lies on the table now is
    // the one sprite of chip 5, since each turn of the loop cleared the table first.
    frames(20, 33);
    WBetSeat* area = t_->getBetSeat(2);
    for (const CHIPSPRITE& c : t_->m_vChips) {
        const engine::Vec2 p = c.image->getPosition();
        EXPECT_GE(p.x, area->getPosition().x);
        EXPECT_LE(p.x, area->getPosition().x + area->getSize().width);
        EXPECT_GE(p.y, area->getPosition().y);
        EXPECT_LE(p.y, area->getPosition().y + area->getSize().height);
    }
}

// Chips run from 0 to 5 and areas from 0 to 3. Each call is one step outside one of these ranges
// and must return without adding a sprite, for my bets as for those of others.
TEST_F(ChipSprites, OutsideTheTablesNothingIsDrawn) {
    t_->chipsAction(6, 0, 0);
    t_->chipsAction(0, 0, 4);
    t_->chipsAction(-1, 1, 0);
    EXPECT_TRUE(t_->m_vChips.empty());
}

// ---- banker ------------------------------------------------------------------------------------------

class Banker : public HundredTest {
protected:
    // Codes as these tests use them: 2 puts a player in the queue, 3 takes him out by name, 4
    // seats a banker, 5 with an empty name leaves nobody.
    void rob(int code, const char* name, int userId = 0, int gold = 0, int deals = 0, int sex = 0) {
        auto* r = new Packets::SCRobBanker();
        // One byte carries both: the code in the low bits and the sex in bit 7. Code 4 with sex 1
        // is 4 | 128 = 132.
        r->value = static_cast<uint8_t>(code | (sex << 7));
        std::snprintf(r->name, sizeof r->name, "%s", name);
        r->userId = userId;
        r->gold = gold;
        r->deals = deals;
        deliver(r);
    }
    // Columns of a queue row: 0 is the place counted from 1, 1 the name, 2 the gold.
    std::string row(int i, int column) {
        auto* item = dynamic_cast<LListItem*>(t_->getBankerList()->getChildren().at(static_cast<size_t>(i)));
        return static_cast<LLabelTTF*>(item->getSubitem(column))->getCaption();
    }
    // Reads the colour of the name column as the row's colour.
    engine::Color3B colour(int i) {
        auto* item = dynamic_cast<LListItem*>(t_->getBankerList()->getChildren().at(static_cast<size_t>(i)));
        return static_cast<LLabelTTF*>(item->getSubitem(1))->getColor();
    }
};

// A full set shows as 3/3 and not as 0/3, so a plain rounds % 3 will not do. Above zero it is (n -
// 1) % 3 + 1: 3 gives 3, 4 gives 1, 7 gives 1. Zero stays 0.
TEST_F(Banker, RoundsCountInThrees) {
    const char* shown[] = {"0/3", "1/3", "2/3", "3/3", "1/3", "2/3", "3/3", "1/3"};
    for (int n = 0; n <= 7; ++n) {
        t_->m_banker.rounds = n;
        t_->updateBankerInfo();
        EXPECT_STREQ(t_->getBankerCountLabel()->getCaption(), shown[n]) << n;
    }
}

TEST_F(Banker, ANewBankerNeverGetsMyFaceAndKeepsHisOwn) {
    faces(2, 0);
    CommonLayout::singleton()->facePath = "pic/face/";
    me_->setHeadPaths("pic/face/boy0.png");
    // A fixed seed makes rand() give the same picks in each run with the same library.
    std::srand(7);
    // Twenty new bankers, as one or two could miss my face by luck.
    for (int id = 100; id < 120; ++id) {
        rob(4, "庄家", id, 1000000);
        const std::string pic = t_->m_sBankerPic;
        EXPECT_NE(pic, "pic/face/boy0.png") << id;
        EXPECT_EQ(pic.rfind("pic/face/boy", 0), 0u) << pic;
        // The same id again is the same banker. A second message must not draw a new face for him.
        rob(4, "庄家", id, 1000000);
        EXPECT_EQ(t_->m_sBankerPic, pic);
    }
    rob(4, "女庄", 200, 1000000, 0, 1);
    EXPECT_EQ(t_->m_sBankerPic.rfind("pic/face/girl", 0), 0u);
    // Without faces, face 0.
    faces(0, 0);
    // The fallback goes before the rule against my face: boy0 is mine, and this other banker still
    // gets it when there is nothing to pick from.
    rob(4, "庄家", 300, 1000000);
    EXPECT_EQ(t_->m_sBankerPic, "pic/face/boy0.png");
    // Me as banker: my own face.
    rob(4, "自己", me_->getUserId(), 1000000);
    EXPECT_EQ(t_->m_sBankerPic, "pic/face/boy0.png");
}

TEST_F(Banker, NobodyShowsTheNoBankerPictureCentred) {
    // User id 0 stands for nobody.
    rob(4, "", 0);
    EXPECT_TRUE(t_->getNoBankerImage()->isVisible());
    EXPECT_TRUE(t_->getNoBankerImage()->isCanTouch());
    // The position is the left edge, so centring on a width of 960 leaves half of the rest on each
    // side.
    EXPECT_FLOAT_EQ(t_->getNoBankerImage()->getPosition().x, (960 - t_->getNoBankerImage()->getContentSize().width) / 2);
    // The areas stay as they were.
    EXPECT_FALSE(t_->getBetSeat(0)->isEnabled());
    rob(5, "");
    EXPECT_EQ(t_->m_banker.name, "无人坐庄");
    EXPECT_STREQ(t_->getBankerNameLabel()->getCaption(), "无人坐庄");
    // A real banker undoes it all: the picture goes together with its touch, which would otherwise
    // take clicks unseen, and the areas open.
    rob(4, "庄家", 50, 1000);
    EXPECT_FALSE(t_->getNoBankerImage()->isVisible());
    EXPECT_FALSE(t_->getNoBankerImage()->isCanTouch());
    EXPECT_TRUE(t_->getBetSeat(0)->isEnabled());
}

TEST_F(Banker, TheQueueColoursItsFirstRowAndMine) {
    rob(2, "甲", 11, 5000);
    // Id 1 is me. My row is told from the others by its red colour and sets m_nOnBankerList.
    rob(2, "自己", 1, 6000);
    rob(2, "乙", 12, 7000);
    ASSERT_EQ(t_->getBankerList()->getCount(), 3);
    EXPECT_EQ(row(2, 0), "3");
    EXPECT_EQ(colour(0), engine::Color3B(95, 23, 23));
    EXPECT_EQ(colour(1), engine::Color3B(255, 0, 0));
    EXPECT_EQ(colour(2), engine::Color3B(171, 33, 33));
    EXPECT_EQ(t_->m_nOnBankerList, 1);
    EXPECT_TRUE(t_->getButton("btnwoffbanker")->isVisible());
    // Leaving goes by name; the id in this message is 0. The rows behind move up and must be
    // numbered and coloured again.
    rob(3, "甲");
    EXPECT_EQ(row(0, 1), "自己");
    EXPECT_EQ(row(0, 0), "1");
    // My row became the first: the first-row colour wins.
    EXPECT_EQ(colour(0), engine::Color3B(95, 23, 23));
    // With my row gone the flag has to fall too, as the banker buttons go by it. The row of 乙 is
    // what remains.
    rob(3, "自己");
    EXPECT_EQ(t_->m_nOnBankerList, 0);
    EXPECT_EQ(t_->getBankerList()->getCount(), 1);
}

TEST_F(Banker, AGoldUpdateNeverRemovesARow) {
    rob(2, "甲", 11, 5000);
    // No row has this name, so the message changes nothing and adds nothing.
    auto* g = new Packets::SCRobBankerGold();
    std::snprintf(g->name, sizeof g->name, "无名");
    g->gold = 9;
    deliver(g);
    EXPECT_EQ(row(0, 2), "5000");
    g = new Packets::SCRobBankerGold();
    std::snprintf(g->name, sizeof g->name, "甲");
    // A negative amount is shown like any other. It is no sign that the player has left the queue.
    g->gold = -1;
    deliver(g);
    EXPECT_EQ(t_->getBankerList()->getCount(), 1);
    EXPECT_EQ(row(0, 2), "-1");
}

TEST_F(Banker, AutoApplyWithoutEnoughGoldOnlyHints) {
    gameInfo(tsIdle);  // minimum 1000000 gold
    me_->getUserInfo().gold = 10;
    // Checking the box applies for nothing by itself; the next frame sees it and compares my 10
    // gold with the minimum. Too little gives the hint and leaves m_bRobPending false.
    t_->getAutoApplyBox()->setChecked(true);
    frame();
    EXPECT_STREQ(t_->getBankerTotalHint()->getCaption(), "金币不足 100,0000 ! 不能上庄！");
    EXPECT_FLOAT_EQ(t_->getBankerTotalHint()->getPosition().x, (587 - t_->getBankerTotalHint()->getContentSize().width) / 2);
    EXPECT_FALSE(t_->m_bRobPending);
    // The hint goes 8 s after the last application click.
    t_->onBtnAppBankerClick(t_->getAutoApplyBox(), engine::Vec2());
    // The box must be off before the time runs, or the frames would go on trying to apply and
    // could write the hint again. 8100 ms is just past the 8 s, and the emptied caption is one
    // space.
    t_->getAutoApplyBox()->setChecked(false);
    runFor(8100, 100);
    EXPECT_STREQ(t_->getBankerTotalHint()->getCaption(), " ");
}

struct ButtonCase {
    const char* name;
    bool banker, onList;
    // The number handed to setTableState: the cases use 0 for idle, 1 for betting and 7 for
    // settling.
    int state;
    // What must show. The two enabled flags count only while their button is visible; for a hidden
    // one the value in the case is not compared.
    bool app, appEnabled, wapp, off, woff, woffEnabled;
};

class BankerButtons : public HundredTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(BankerButtons, FollowTheSituation) {
    const ButtonCase& c = GetParam();
    // 50 is just any id other than mine.
    t_->m_banker.userId = c.banker ? me_->getUserId() : 50;
    t_->m_nOnBankerList = c.onList ? 1 : 0;
    t_->setTableState(c.state);
    // Called again after the three inputs are set, so that the buttons are judged from exactly
    // this situation.
    t_->appBankerContrl();
    EXPECT_EQ(t_->getButton("btnappbanker")->isVisible(), c.app);
    if (c.app) {
        EXPECT_EQ(t_->getButton("btnappbanker")->isEnabled(), c.appEnabled);
    }
    EXPECT_EQ(t_->getButton("btnwappbanker")->isVisible(), c.wapp);
    EXPECT_EQ(t_->getButton("btnoffbanker")->isVisible(), c.off);
    EXPECT_EQ(t_->getButton("btnwoffbanker")->isVisible(), c.woff);
    if (c.woff) {
        EXPECT_EQ(t_->getButton("btnwoffbanker")->isEnabled(), c.woffEnabled);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Situations, BankerButtons,
    ::testing::Values(ButtonCase{"BankerIdle", true, false, 0, false, false, false, true, true, true},
                      ButtonCase{"BankerSettling", true, false, 7, false, false, false, true, true, true},
                      ButtonCase{"BankerBetting", true, false, 1, true, false, true, false, true, true},
                      ButtonCase{"Queued", false, true, 1, false, false, false, true, true, true},
                      ButtonCase{"Otherwise", false, false, 0, true, true, true, false, false, false}),
    [](const ::testing::TestParamInfo<ButtonCase>& i) { return i.param.name; });

class StarBanker : public HundredTest {
protected:
    // The 2 is the game type, the hundred-player table where the banker is a star.
    StarBanker() : HundredTest(540, false, 2) {}
};

TEST_F(StarBanker, TheStarsPictureComesFromTheWritableFolder) {
    support::writeColourSheet(dir_, "7.png", 8, 8, 0);
    StarChoice& star = ScenePlay2::starChoice();
    // index points into pictures, and the number found there names the file: index 1 gives 7, so
    // "7.png".
    star.pictures = {3, 7};
    star.defaultPicture = "pic/iphone/common/head0.png";
    star.index = 1;
    auto* r = new Packets::SCRobBanker();
    r->value = 4;
    r->userId = 60;
    deliver(r);
    EXPECT_EQ(t_->m_sBankerPic, engine::FileUtils::getInstance()->getWritablePath() + "7.png");
    // The file is 8 x 8, yet the image must keep its 100 x 100 place on the panel.
    EXPECT_EQ(t_->getBankerImage()->getContentSize(), engine::Size(100, 100));
    // No choice yet: the star list's default picture.
    star.index = -1;
    r = new Packets::SCRobBanker();
    r->value = 4;
    r->userId = 61;
    deliver(r);
    EXPECT_EQ(t_->m_sBankerPic, "pic/iphone/common/head0.png");
    // A picture that does not load falls back too.
    star.index = 0;
    // Index 0 means picture 3, and no "3.png" was written. The ids 60, 61 and 62 differ so that
    // each message brings a new banker.
    r = new Packets::SCRobBanker();
    r->value = 4;
    r->userId = 62;
    deliver(r);
    EXPECT_EQ(t_->m_sBankerPic, "pic/iphone/common/head0.png");
    // starChoice() hands out one shared object, so the choice has to be cleared or later tests
    // would start with it.
    star = StarChoice();
}

// ---- history -------------------------------------------------------------------------------------

class History : public HundredTest {
protected:
    // Round cards: banker type, area types and wins.
    void round(int bankerType, const int types[4], const bool wins[4]) {
        // After the 25 cards of the five hands come the banker's type at 25, the areas' types at
        // 26 to 29 and their wins at 30 to 33. addToHistoryList reads them there, so they are
        // filled first.
        t_->m_roundCards[25] = static_cast<uint8_t>(bankerType);
        for (int a = 0; a < 4; ++a) {
            t_->m_roundCards[26 + a] = static_cast<uint8_t>(types[a]);
            t_->m_roundCards[30 + a] = wins[a] ? 1 : 0;
        }
        t_->addToHistoryList();
    }
    // A column is one round, oldest first. Its cell 0 is the banker and cells 1 to 4 are the
    // areas.
    engine::LabelBMFont* cell(int column, int j) {
        auto* item = dynamic_cast<LListItem*>(t_->getHistoryList()->getChildren().at(static_cast<size_t>(column)));
        return static_cast<LLabelBMFont*>(item->getSubitem(j))->getLabel();
    }
    const int types_[4] = {10, 14, 7, 0};
};

TEST_F(History, EntriesCarryTypesAndWinBits) {
    const bool none[4] = {false, false, false, false};
    round(3, types_, none);
    ASSERT_EQ(t_->m_vHistory.size(), 1u);
    // Six bits per hand, banker lowest: five for the type and one for the win. The banker's 3 with
    // 0x20 makes 35, since he wins when no area does. Types print as one sign each, 10 as "A" and
    // 14 as "E".
    EXPECT_EQ(t_->m_vHistory[0], 3u | 0x20u | (10u << 6) | (14u << 12) | (7u << 18) | (0u << 24));
    EXPECT_EQ(cell(0, 0)->getString(), "3");
    EXPECT_EQ(cell(0, 1)->getString(), "A");
    EXPECT_EQ(cell(0, 2)->getString(), "E");
    EXPECT_EQ(cell(0, 3)->getString(), "7");
    EXPECT_EQ(cell(0, 0)->getFntFile(), "fonts/hundredwin.fnt");
    EXPECT_EQ(cell(0, 1)->getFntFile(), "fonts/hundred.fnt");
    const bool all[4] = {true, true, true, true};
    round(3, types_, all);
    EXPECT_EQ(cell(1, 0)->getFntFile(), "fonts/hundred.fnt");
    for (int j = 1; j < 5; ++j) EXPECT_EQ(cell(1, j)->getFntFile(), "fonts/hundredwin.fnt");
    EXPECT_FALSE(t_->getButton("btnright")->isEnabled());
}

// Each round rebuilds the list: the cells of the last build are freed with their rows.
TEST_F(History, ARebuildFreesTheCellsBefore) {
    const bool none[4] = {false, false, false, false};
    round(0, types_, none);
    auto* row = dynamic_cast<LListItem*>(t_->getHistoryList()->getChildren().at(0));
    ASSERT_NE(row, nullptr);
    LControl* cellControl = row->getSubitem(0);
    ASSERT_NE(cellControl, nullptr);
    // Our own reference keeps the cell alive after its row is gone, so that it can still be asked
    // for its parent and count.
    cellControl->retain();
    round(0, types_, none);
    // Objects waiting in the pool still hold references. They must go before the count means
    // anything; then 1 is ours alone.
    engine::AutoreleasePool::getInstance()->clear();  // as the end of a frame does
    EXPECT_EQ(cellControl->getParent(), nullptr);
    EXPECT_EQ(cellControl->getReferenceCount(), 1u) << "the old cell is still held";
    cellControl->release();
}

TEST_F(History, KeepsTheNewest129) {
    const bool none[4] = {false, false, false, false};
    for (int i = 0; i < 131; ++i) {
        // The first area's type marks the round. Of rounds 0 to 130 the oldest two drop out, so
        // the front is round 2 and the back round 130, with 130 % 15 = 10.
        int types[4] = {i % 15, 0, 0, 0};
        round(0, types, none);
    }
    ASSERT_EQ(t_->m_vHistory.size(), 129u);
    // Shifting by 6 skips the banker's bits, and 0x1F leaves out the area's win bit.
    EXPECT_EQ((t_->m_vHistory.front() >> 6) & 0x1F, 2u);
    EXPECT_EQ((t_->m_vHistory.back() >> 6) & 0x1F, 130u % 15);
}

TEST_F(History, PagingStaysInsideTheList) {
    const bool none[4] = {false, false, false, false};
    for (int i = 0; i < 30; ++i) round(0, types_, none);
    LListView* list = t_->getHistoryList();
    const float item = list->getItemHeight();
    // The list runs sideways, so an item's height is measured along the list's width. The last
    // position is the length of 30 items less the part in view.
    const float end = 30 * item - list->getContentSize().width;
    EXPECT_FLOAT_EQ(list->getScrollPos(), end);
    LButton* left = t_->getButton("btnleft");
    LButton* right = t_->getButton("btnright");
    t_->onBtnPageHistoryClick(right, engine::Vec2());
    EXPECT_FLOAT_EQ(list->getScrollPos(), end);
    t_->onBtnPageHistoryClick(left, engine::Vec2());
    EXPECT_FLOAT_EQ(list->getScrollPos(), end - 6 * item);
    // Ten pages of six are 60 items, twice the whole list, so the position must stop at 0.
    for (int i = 0; i < 10; ++i) t_->onBtnPageHistoryClick(left, engine::Vec2());
    EXPECT_FLOAT_EQ(list->getScrollPos(), 0);
    t_->btnHisControl();
    EXPECT_FALSE(left->isEnabled());
    EXPECT_TRUE(right->isEnabled());
    // A sender that is neither button moves nothing.
    t_->onBtnPageHistoryClick(nullptr, engine::Vec2());
    EXPECT_FLOAT_EQ(list->getScrollPos(), 0);
}

TEST_F(History, TheTrendButtonToggles) {
    LButton* trend = t_->getButton("btnTrend");
    t_->onBtnTrendClick(trend, engine::Vec2());
    EXPECT_TRUE(t_->getHistoryWindow()->isVisible());
    // The window itself may be the sender as well: a click on the open window closes it.
    t_->onBtnTrendClick(t_->getHistoryWindow(), engine::Vec2());
    EXPECT_FALSE(t_->getHistoryWindow()->isVisible());
}

}  // namespace
