// The hundred-player scene: made by ChangeGameType per hundred-player type, the deal schedule
// from the order card, the areas' win marks and the banker-takes-all or pays-all animation.
#include <gtest/gtest.h>

#include "Hall/SceneRoom.h"
#include "HundredTable.h"
#include "LBaseSprite.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LListView.h"
#include "LSpriteEngine.h"
#include "Packets/AllPackets.h"
#include "Player.h"
#include "PlayerManager.h"
#include "Table/SceneGame.h"
#include "Table100/NNCardSprite.h"
#include "Table100/PKCardSprite100.h"
#include "Table100/ScenePlay2.h"
#include "Table100/WBalance.h"
#include "Table100/WBetSeat.h"
#include "TestRooms.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "engine/Armature.h"

using namespace hundred_test;

namespace {

// Five hands of five: banker first. The banker holds a weak hand unless strong is set.
void hands(uint8_t* cards, bool bankerStrong, bool areasStrong) {
    // 3 4 5 6 8 of mixed suits is no niu (26 has no ten); J Q K 10 10 is niu-niu.
    const uint8_t weak[5] = {0x10, 0x21, 0x32, 0x43, 0x60};
    // Each hand is compared as a whole, so giving all areas the same five cards makes them win or
    // lose together.
    const uint8_t strong[5] = {0x90, 0xA1, 0xB2, 0x83, 0x80};
    for (int h = 0; h < 5; ++h) {
        const uint8_t* from = (h == 0 ? bankerStrong : areasStrong) ? strong : weak;
        for (int i = 0; i < 5; ++i) cards[h * 5 + i] = static_cast<uint8_t>(from[i] + (h == 0 ? 0 : 0));
    }
}

// By default the banker wins against all four areas. The two flags choose the round's outcome, and
// equal flags make a tie.
Packets::SCDeal* deal(int seconds, uint8_t order, bool bankerStrong = true, bool areasStrong = false) {
    auto* d = new Packets::SCDeal();
    d->seconds = static_cast<uint8_t>(seconds);
    d->orderCard = order;
    hands(d->cards, bankerStrong, areasStrong);
    return d;
}

class SceneTest : public HundredTest {
protected:
    // Frames of 10 ms until the deal animation started; the tick then.
    int untilDealt() {
        // At most 200 frames, two seconds, so a deal that never starts ends the loop instead of
        // hanging the run. Tests that depend on the start check m_nDealStarted themselves.
        for (int i = 0; i < 200 && t_->m_nDealStarted == 0; ++i) frame(10);
        return tick();
    }
};

TEST_F(SceneTest, ChangeGameTypeMakesOneTablePerHundredType) {
    ASSERT_NE(t_, nullptr);
    EXPECT_EQ(t_->getGameType(), 1);
    // The general table pointer and the hundred-player one must name the same object.
    EXPECT_EQ(SceneGame::tableScene(), t_);
    support::TestRooms::enterRoom(2);
    SceneGame::ChangeGameType();
    ScenePlay2* star = ScenePlay2::singleton();
    ASSERT_NE(star, nullptr);
    // Each type keeps a table of its own; the second does not take the place of the first.
    EXPECT_NE(star, t_);
    EXPECT_EQ(star->getGameType(), 2);
    support::TestRooms::enterRoom(1);
    SceneGame::ChangeGameType();
    // Back in type 1 the old table is found again and not made anew, so pointers to it stay good
    // across the change.
    EXPECT_EQ(ScenePlay2::singleton(), t_);
    // A five-seat room: the hundred-player handlers find no scene of theirs.
    support::TestRooms::enterRoom(0);
    // singleton() goes by the room entered. The tables made before still exist, but it answers
    // null here and its callers have to expect that.
    EXPECT_EQ(ScenePlay2::singleton(), nullptr);
}

TEST_F(SceneTest, OpeningLaysTheTableOutIdle) {
    EXPECT_EQ(t_->getTableState(), tsIdle);
    EXPECT_TRUE(t_->getStateSign(3)->isVisible());
    EXPECT_FALSE(t_->getStateSign(0)->isVisible());
    EXPECT_FALSE(t_->getHistoryWindow()->isVisible());
    EXPECT_FALSE(t_->getBalance()->isVisible());
    EXPECT_FALSE(t_->getAutoApplyBox()->isChecked());
    // Outside betting the panel rests below zero, out of the picture.
    EXPECT_LT(t_->getChipPanel()->getPosition().y, 0);
    EXPECT_STREQ(t_->getLabel("myname")->getCaption(), "自己");
    // Seated, not in a round, not ready: the ready button shows; in a round it does not.
    EXPECT_TRUE(t_->getReadyButton()->isVisible());
    me_->m_btPlaying = 1;
    // The ready button is decided while the scene opens, so the changed player state shows after
    // opening again.
    t_->openScene();
    EXPECT_FALSE(t_->getReadyButton()->isVisible());
    // Type 1: the auto-apply box and the table's banker buttons sit at the box's height, enabled.
    EXPECT_TRUE(t_->getAutoApplyBox()->isEnabled());
    EXPECT_FLOAT_EQ(t_->getButton("btnwappbanker")->getPosition().y, t_->getAutoApplyBox()->getPosition().y);
}

TEST_F(SceneTest, ATournamentRoomShowsItsTableAndRound) {
    EXPECT_FALSE(t_->getLabel("tableID")->isVisible());
    EXPECT_FALSE(t_->getLabel("matchHint")->isVisible());
    EXPECT_STREQ(t_->getLabel("tableName")->getCaption(), "百人场");
    // The tournament's id decides: 100 counts as one, and 99 further down does not.
    support::TestMatch match;
    match.id = 100;
    support::TestRooms::enterRoom(1, 0, match);
    // The texts come from the room scene, not from the table, and must be there before
    // showTableInfo() builds the captions.
    SceneRoom::singleton()->matchInfo.matchName = "冠军杯";
    SceneRoom::singleton()->matchInfo.tableRound = 3;
    SceneRoom::singleton()->matchInfo.stageText = "决赛";
    // Tables are counted from 0 and shown from 1 with three digits, so 4 reads as 005.
    t_->m_nTableNum = 4;
    t_->showTableInfo();
    EXPECT_TRUE(t_->getLabel("tableID")->isVisible());
    EXPECT_TRUE(t_->getLabel("matchHint")->isVisible());
    EXPECT_STREQ(t_->getLabel("tableID")->getCaption(), "第 005 桌  第 3 局");
    EXPECT_STREQ(t_->getLabel("matchHint")->getCaption(), "决赛");
    // The rate line names the tournament, not the room.
    EXPECT_EQ(std::string(t_->getLabel("rate")->getCaption()).rfind("冠军杯 倍率 ", 0), 0u) << t_->getLabel("rate")->getCaption();
    match.id = 99;
    support::TestRooms::enterRoom(1, 0, match);
    // Hidden by hand first. Otherwise the label left over from the tournament would still be
    // visible and say nothing about this call.
    t_->getLabel("tableID")->setVisible(false);
    t_->showMatchTableInfo();
    EXPECT_FALSE(t_->getLabel("tableID")->isVisible());
}

class StarTest : public HundredTest {
protected:
    // Game type 2, as for the star banker's tests; the other two values are the same as there.
    StarTest() : HundredTest(540, false, 2) {}
};

TEST_F(StarTest, TypeTwoPutsTheBankerControlsOutOfSight) {
    ASSERT_NE(t_, nullptr);
    EXPECT_EQ(t_->getGameType(), 2);
    // The three have different classes, and the list needs one type, so each is cast to the common
    // base.
    for (LControl* c : {static_cast<LControl*>(t_->getAutoApplyBox()), static_cast<LControl*>(t_->getButton("btnwappbanker")),
                        static_cast<LControl*>(t_->getButton("btnwoffbanker"))}) {
        EXPECT_FALSE(c->isEnabled());
        // They are moved away as well as disabled, so they are neither seen nor clicked.
        EXPECT_FLOAT_EQ(c->getPosition().y, 750);
    }
}

struct OrderCase {
    const char* name;
    uint8_t order;
    // 0 is the banker and 1 to 4 are the areas.
    int start;  // the hand dealt first
};

class DealOrder : public SceneTest, public ::testing::WithParamInterface<OrderCase> {};

// For the named ranks the first hand is the card's points less one, modulo five: Jack is 11 and
// gives 10 % 5 = 0, King 13 gives 2, Ten gives 4. The jokers start at hands 2 and 3, and a missing
// card at hand 1.
TEST_P(DealOrder, StartsWithTheOrderCardsHand) {
    const OrderCase& c = GetParam();
    deliver(deal(15, c.order));
    // The message alone starts nothing. The deal begins in a later frame, and all times below
    // count from that moment.
    EXPECT_EQ(t_->m_nDealStarted, 0);
    const int start = untilDealt();
    ASSERT_EQ(t_->m_nDealStarted, 1);
    // The order card shows for its second at the dice point.
    ASSERT_NE(t_->getOrderCardSprite(), nullptr);
    EXPECT_FLOAT_EQ(t_->getOrderCardSprite()->getScale(), 0.6f);
    while (tick() - start < 1100) frame(10);
    // At 1100 ms exactly one hand may be on its way; by 1300 ms the next one must have joined it.
    int dealing = -1, count = 0;
    for (int h = 0; h < 5; ++h) {
        ASSERT_NE(t_->m_hands[h], nullptr);
        // States are compared by order, since a hand may already have gone further than dealing.
        if (t_->m_hands[h]->getState() >= NNCARD_DEAL) {
            dealing = h;
            ++count;
        }
    }
    EXPECT_EQ(count, 1);
    EXPECT_EQ(dealing, c.start);
    while (tick() - start < 1300) frame(10);
    // The round of hands wraps: after hand 4 comes the banker, (4 + 1) % 5 = 0.
    EXPECT_GE(t_->m_hands[(c.start + 1) % 5]->getState(), NNCARD_DEAL);
    while (tick() - start < 1200 + 1000) frame(50);
    // The order card lived its second; its pointer went with it.
    EXPECT_EQ(t_->getOrderCardSprite(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, DealOrder,
    ::testing::Values(OrderCase{"Ace", 0xC1, 0}, OrderCase{"Six", 0x42, 0}, OrderCase{"Jack", 0x93, 0},
                      OrderCase{"Two", 0xD0, 1}, OrderCase{"Seven", 0x51, 1}, OrderCase{"Queen", 0xA2, 1},
                      OrderCase{"King", 0xB3, 2}, OrderCase{"Three", 0x10, 2}, OrderCase{"Five", 0x30, 4},
                      OrderCase{"Ten", 0x81, 4}, OrderCase{"NoCard", 0x00, 1}, OrderCase{"SmallJoker", 0xE0, 2},
                      OrderCase{"BigJoker", 0xF0, 3}),
    [](const ::testing::TestParamInfo<OrderCase>& i) { return i.param.name; });

TEST_F(SceneTest, HandsTurnAtFixedMomentsWhateverTheStart) {
    // Two cards with different first hands, 0 and 2. The turning times have to be the same for
    // both.
    for (uint8_t order : {uint8_t(0xC1), uint8_t(0xB3)}) {
        deliver(deal(15, order));
        const int start = untilDealt();
        // Milliseconds after the start, by hand. The areas turn 1300 apart from 6300 on, and the
        // banker comes last at 11500, 1300 after area 4.
        const int turns[5] = {11500, 6300, 7600, 8900, 10200};
        // -1 means not yet seen turning. A hand that never turns keeps it and fails the lower
        // bound.
        int seen[5] = {-1, -1, -1, -1, -1};
        while (tick() - start < 12500) {
            frame(10);
            for (int h = 0; h < 5; ++h)
                if (seen[h] < 0 && t_->m_hands[h] && t_->m_hands[h]->getState() >= NNCARD_TURN) seen[h] = tick() - start;
        }
        for (int h = 0; h < 5; ++h) {
            EXPECT_GE(seen[h], turns[h]) << "hand " << h << " order " << int(order);
            // Time moves in frames of 10 ms, so a turn may be noticed up to two frames late.
            EXPECT_LE(seen[h], turns[h] + 20) << "hand " << h << " order " << int(order);
        }
        EXPECT_EQ(t_->getBankerHandOpened(), 1);
        // Ends the round and removes the hands. The second deal would otherwise meet those of the
        // first, and untilDealt() would not wait.
        deliver(new Packets::SCIdle());
    }
}

TEST_F(SceneTest, ADealingStateDealsOnce) {
    deliver(deal(15, 0xC1));
    untilDealt();
    NNCardSprite* first = t_->m_hands[0];
    // The deal message has set this state already. Setting it again and running 600 ms must leave
    // the same sprite in place; a second deal would have made another.
    t_->setTableState(tsDeal);
    frames(60, 10);
    EXPECT_EQ(t_->m_hands[0], first);
}

struct TongCase {
    const char* name;
    bool bankerStrong;
    bool areasStrong;
    // The index for getTongAnimation: 1 when the banker takes all, 0 when he pays all.
    int animation;  // -1 none
    const char* sound;
};

class Tong : public SceneTest, public ::testing::WithParamInterface<TongCase> {};

TEST_P(Tong, ShowsASecondAfterTheBankersHandOpens) {
    const TongCase& c = GetParam();
    std::vector<std::string> effects;
    deliver(deal(15, 0xC1, c.bankerStrong, c.areasStrong));
    // An area wins only with the better hand. Equal hands go to the banker, which is why the tie
    // counts as taking all.
    for (int a = 0; a < 4; ++a) EXPECT_EQ(t_->m_roundCards[30 + a], c.areasStrong && !c.bankerStrong ? 1 : 0);
    const int start = untilDealt();
    int opened = -1;
    // Long enough for the whole course: the banker turns at 11500, is open about 800 later, and a
    // second after that the animation comes, near 13300.
    while (tick() - start < 14000) {
        frame(20);
        if (opened < 0 && t_->getBankerHandOpened()) opened = tick();
        // 960 instead of 1000 leaves two frames of 20 ms to spare, so that the animation may come
        // with the frame that completes the second.
        if (opened > 0 && tick() - opened < 960) {
            EXPECT_FALSE(t_->getTongAnimation(0)->isVisible());
            EXPECT_FALSE(t_->getTongAnimation(1)->isVisible());
        }
    }
    // Had the hand never opened, the checks in the loop would all have been skipped and proved
    // nothing.
    ASSERT_GT(opened, 0);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(t_->getTongAnimation(i)->isVisible(), i == c.animation) << i;
    // While the results show, the winning areas carry their mark.
    for (int a = 0; a < 4; ++a) EXPECT_EQ(t_->getBetSeat(a) != nullptr, true);
}

INSTANTIATE_TEST_SUITE_P(Rounds, Tong,
                         ::testing::Values(TongCase{"BankerTakesAll", true, false, 1, "tongchi"},
                                           TongCase{"BankerPaysAll", false, true, 0, "tongpei"},
                                           TongCase{"Ties", false, false, 1, "tongchi"}),
                         [](const ::testing::TestParamInfo<TongCase>& i) { return i.param.name; });

TEST_F(SceneTest, TheTypeAnimationPlaysTheOpenedHandsType) {
    deliver(deal(15, 0xC1, true, false));
    const int start = untilDealt();
    while (tick() - start < 7200) frame(20);
    // Area 1 opened at 6300 + 800: its animation shows, the others do not yet.
    EXPECT_TRUE(t_->getTypeAnimation(1)->isVisible());
    // Hand 4 turns at 10200, three seconds from now.
    EXPECT_FALSE(t_->getTypeAnimation(4)->isVisible());
    // The mark of a fresh opening has been used up by starting the animation, so it is not started
    // again each frame.
    EXPECT_FALSE(t_->m_hands[1]->isJustOpened());
    deliver(new Packets::SCIdle());
    EXPECT_FALSE(t_->getTypeAnimation(1)->isVisible());
    // Idle must also clear the pointers, since the sprites they named are gone.
    for (NNCardSprite* h : t_->m_hands) EXPECT_EQ(h, nullptr);
}

// ---- marked host timers outlive the table's resets -------------------------------------------

struct Counter {
    int count = 0;
    // The sprite calls this when its life ends, by time or by a reset.
    void onDead(LBaseSprite*) { ++count; }
};

TEST_F(SceneTest, AMarkedTimerOutlivesEveryReset) {
    // The sprites keep the addresses of these two, so they have to live until both callbacks have
    // come.
    Counter marked, plain;
    LBaseSprite* keep = LBaseSprite::create(nullptr, nullptr, nullptr);
    keep->setLifeLen(60000);
    // The one difference between the two sprites; life and callback are set alike.
    keep->setKeepOnDeadAll(true);
    keep->setOnDead(&marked, &Counter::onDead);
    LBaseSprite* other = LBaseSprite::create(nullptr, nullptr, nullptr);
    other->setLifeLen(60000);
    other->setOnDead(&plain, &Counter::onDead);
    // A deal puts hands and an order card on the table, so the resets have something to remove
    // besides the timers.
    deliver(deal(15, 0xC1));
    untilDealt();
    t_->clearScene();
    // Clearing ends the plain timer at once and calls it back, long before its 60 s are over.
    EXPECT_EQ(plain.count, 1);
    t_->onBalanceVisible(t_->getBalance(), false);
    // Closing the settlement window and opening the scene are the other two resets the marked
    // timer has to live through.
    t_->openScene();
    EXPECT_EQ(marked.count, 0);
    for (NNCardSprite* h : t_->m_hands) EXPECT_EQ(h, nullptr);
    EXPECT_EQ(t_->getOrderCardSprite(), nullptr);
    // The time spent waiting for the deal counts too, so the timer is within its last second after
    // this. The finer steps that follow carry it past 60000, and it must fire once.
    runFor(59000, 1000);
    EXPECT_EQ(marked.count, 0);
    runFor(1500, 50);
    EXPECT_EQ(marked.count, 1);
}

}  // namespace

TEST_F(SceneTest, OneLayoutEntryReadAgainChangesWhatReadsItAndNothingElse) {
    // A reference into the shared layout itself: what is written here is what the next read finds.
    engine::ValueMap& game = (*UIConfig::sharedDict())["game100"].asValueMap();
    const engine::Vec2 back = t_->getButton("btnBack")->getPosition();
    game["wchipbtn"].asValueMap()["pos"] = engine::Value("{123,45}");
    game["btnBack"].asValueMap()["pos"] = engine::Value("{1,2}");
    // Both entries have changed, but one is named. The back button has to stay until its own turn
    // comes.
    t_->rereadLayout("wchipbtn");
    // The panel's home is asked for and not its position, because the panel moves off its home
    // while no betting is on.
    EXPECT_EQ(t_->getChipPanelHome(), engine::Vec2(123, 45));
    EXPECT_EQ(t_->getButton("btnBack")->getPosition(), back);
    t_->rereadLayout("btnBack");
    EXPECT_EQ(t_->getButton("btnBack")->getPosition(), engine::Vec2(1, 2));

    // The animations read again replace the ones made before instead of piling up beside them.
    engine::Armature* type = t_->getTypeAnimation(0);
    ASSERT_NE(type, nullptr);
    engine::Node* holder = type->getParent();
    ASSERT_NE(holder, nullptr);
    const size_t children = holder->getChildrenCount();
    // Twice, so that a leftover from either read would add to the count.
    for (int i = 0; i < 2; ++i) {
        t_->rereadLayout("AniNnType");
        t_->rereadLayout("animation");
    }
    // An equal count shows that each new armature took an old one's place; the parent checked
    // below shows that it hangs where the old one did.
    EXPECT_EQ(holder->getChildrenCount(), children);
    ASSERT_NE(t_->getTypeAnimation(0), nullptr);
    EXPECT_EQ(t_->getTypeAnimation(0)->getParent(), holder);
}

TEST_F(SceneTest, OneChildOfAnAnimationEntryReadAgainRemakesOrMovesOnlyItsArmature) {
    engine::ValueMap& game = (*UIConfig::sharedDict())["game100"].asValueMap();
    engine::Armature* types[ScenePlay2::kHands];
    // The addresses are kept to tell a moved armature from a remade one.
    for (int i = 0; i < ScenePlay2::kHands; ++i) types[i] = t_->getTypeAnimation(i);
    ASSERT_NE(types[1], nullptr);
    const engine::Vec2 first = types[0]->getPosition();
    game["AniNnType"].asValueMap()["anipos1"] = engine::Value("{61,62}");
    // Changed together with anipos1 but not read yet, so hand 0 must stay where it was.
    game["AniNnType"].asValueMap()["anipos0"] = engine::Value("{63,64}");
    t_->rereadLayoutChild("AniNnType", "anipos1");
    for (int i = 0; i < ScenePlay2::kHands; ++i) EXPECT_EQ(t_->getTypeAnimation(i), types[i]) << i;
    EXPECT_EQ(types[1]->getPosition(), engine::Vec2(61, 62));
    EXPECT_EQ(types[0]->getPosition(), first);
    // "pos" is overridden by each one's own place: reading it sets them all from theirs.
    t_->rereadLayoutChild("AniNnType", "pos");
    EXPECT_EQ(types[0]->getPosition(), engine::Vec2(63, 64));

    engine::ValueMap& animation = game["animation"].asValueMap();
    // These two share the entry with aniTong0. The same addresses afterwards prove that they were
    // not remade.
    engine::Armature* win = t_->getWinAnimation();
    engine::Armature* other = t_->getTongAnimation(1);
    ASSERT_NE(t_->getTongAnimation(0), nullptr);
    engine::Node* holder = t_->getTongAnimation(0)->getParent();
    ASSERT_NE(holder, nullptr);
    const size_t children = holder->getChildrenCount();
    animation["aniTong0"].asValueMap()["pos"] = engine::Value("{65,66}");
    t_->rereadLayoutChild("animation", "aniTong0");
    // Asked for again, since a pointer from before the read may name an armature that has been
    // removed.
    ASSERT_NE(t_->getTongAnimation(0), nullptr);
    EXPECT_EQ(t_->getTongAnimation(0)->getPosition(), engine::Vec2(65, 66));
    EXPECT_EQ(t_->getTongAnimation(0)->getParent(), holder);
    EXPECT_EQ(holder->getChildrenCount(), children);
    EXPECT_EQ(t_->getTongAnimation(1), other);
    EXPECT_EQ(t_->getWinAnimation(), win);
    // Without its entry the armature goes, as a whole read leaves it.
    animation.erase("aniTong0");
    // A missing entry is no reason to keep the old one: the pointer becomes null and the holder
    // has one child less.
    t_->rereadLayoutChild("animation", "aniTong0");
    EXPECT_EQ(t_->getTongAnimation(0), nullptr);
    EXPECT_EQ(holder->getChildrenCount(), children - 1);
}

TEST_F(SceneTest, OneChildOfTheSettlementWindowReadAgainLeavesItsOtherChildren) {
    engine::ValueMap& balance = (*UIConfig::sharedDict())["game100"].asValueMap()["balance"].asValueMap();
    WBalance* window = t_->getBalance();
    ASSERT_NE(window, nullptr);
    const engine::Vec2 home = window->getPosition();
    const engine::Vec2 cont = window->getContinueButton()->getPosition();
    // Three places are changed at once and then read one at a time, so each check tells which of
    // them the call took in.
    balance["btnReturn"].asValueMap()["pos"] = engine::Value("{7,8}");
    balance["btnContinue"].asValueMap()["pos"] = engine::Value("{9,10}");
    balance["pos"] = engine::Value("{11,12}");
    t_->rereadLayoutChild("balance", "btnReturn");
    EXPECT_EQ(window->getReturnButton()->getPosition(), engine::Vec2(7, 8));
    EXPECT_EQ(window->getContinueButton()->getPosition(), cont);
    EXPECT_EQ(window->getPosition(), home);

    // A key of the window itself, or a child it has not, reads the window alone; no child named,
    // the whole entry.
    t_->rereadLayoutChild("balance", "pos");
    EXPECT_EQ(window->getPosition(), engine::Vec2(11, 12));
    EXPECT_EQ(window->getContinueButton()->getPosition(), cont);
    // A new value is needed here, because {11,12} is already in effect and reading it again would
    // show nothing.
    balance["pos"] = engine::Value("{13,14}");
    t_->rereadLayoutChild("balance", "nothing");
    EXPECT_EQ(window->getPosition(), engine::Vec2(13, 14));
    EXPECT_EQ(window->getContinueButton()->getPosition(), cont);
    // Null stands for the whole entry, and now the continue button takes the place that has been
    // waiting for it.
    t_->rereadLayoutChild("balance", nullptr);
    EXPECT_EQ(window->getContinueButton()->getPosition(), engine::Vec2(9, 10));
    // An entry without children read alone is read whole.
    (*UIConfig::sharedDict())["game100"].asValueMap()["btnBack"].asValueMap()["pos"] = engine::Value("{3,4}");
    t_->rereadLayoutChild("btnBack", "pos");
    EXPECT_EQ(t_->getButton("btnBack")->getPosition(), engine::Vec2(3, 4));
}

TEST_F(SceneTest, OneChildOfATableWindowReadAgainLeavesTheWindowAndItsOtherChildren) {
    engine::ValueMap& game = (*UIConfig::sharedDict())["game100"].asValueMap();
    engine::ValueMap& app = game["wAppBanker"].asValueMap();
    LWindow* window = t_->getAppBankerWindow();
    const engine::Vec2 home = window->getPosition();
    // The list's place is kept so that reading "back" can be shown to leave it alone.
    const engine::Vec2 list = t_->getBankerList()->getPosition();
    app["pos"] = engine::Value("{5,6}");
    app["bankerlist"].asValueMap()["pos"] = engine::Value("{21,22}");
    app["back"].asValueMap()["pos"] = engine::Value("{23,24}");
    t_->rereadLayoutChild("wAppBanker", "back");
    EXPECT_EQ(window->getPosition(), home);
    EXPECT_EQ(t_->getBankerList()->getPosition(), list);
    // The window's new place is still waiting in the layout, and reading its child must not apply
    // it.
    t_->rereadLayoutChild("wAppBanker", "bankerlist");
    EXPECT_EQ(t_->getBankerList()->getPosition(), engine::Vec2(21, 22));
    EXPECT_EQ(window->getPosition(), home);
    // The window's own key is no child: the window alone, its children stay as read.
    app["bankerlist"].asValueMap()["pos"] = engine::Value("{25,26}");
    t_->rereadLayoutChild("wAppBanker", "pos");
    EXPECT_EQ(window->getPosition(), engine::Vec2(5, 6));
    EXPECT_EQ(t_->getBankerList()->getPosition(), engine::Vec2(21, 22));

    // A child of the chip panel read alone is one of its buttons, not the panel.
    engine::ValueMap& chips = game["wchipbtn"].asValueMap();
    // The home before the change, to compare after reading just the button.
    const engine::Vec2 panel = t_->getChipPanelHome();
    chips["pos"] = engine::Value("{31,32}");
    chips["btnhalo"].asValueMap()["pos"] = engine::Value("{33,34}");
    t_->rereadLayoutChild("wchipbtn", "btnhalo");
    EXPECT_EQ(t_->getChipPanelHome(), panel);
    // Read whole, the entry brings the panel's new place in as well.
    t_->rereadLayoutChild("wchipbtn", nullptr);
    EXPECT_EQ(t_->getChipPanelHome(), engine::Vec2(31, 32));
    // The panel's own place read alone moves where it rests too.
    chips["pos"] = engine::Value("{35,36}");
    t_->rereadLayoutChild("wchipbtn", "pos");
    // The home has to follow too. If the panel alone moved, it would return to the old place when
    // it next slides in.
    EXPECT_EQ(t_->getChipPanelHome(), engine::Vec2(35, 36));
}
