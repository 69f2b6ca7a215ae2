// The bull-luck window on simulated messages and a settable clock: the bar, the rooms' reward
// lists, the full bar's boxes (face up, shuffle, pick) and the server's prize.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "CommonLayout.h"
#include "Hall/SceneHall.h"
#include "Hall/WRoomList.h"
#include "GameScene.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LListView.h"
#include "LUIManager.h"
#include "Packets/AllPackets.h"
#include "Packets/PacketCatalogue.h"
#include "Reward/RewardHandlers.h"
#include "Reward/WNiuqiBox.h"
#include "RewardFixture.h"
#include "engine/ProgressTimer.h"

namespace reward_test {
namespace {

// The box belongs to the layout and outlives a single test, so the constructor and destructor both
// bring it to the same empty state: no data, panels hidden, the bar stopped at 0. The helpers call
// the message handlers directly, and tests step time with frames(count, milliseconds).
class Niuqi : public RewardTest {
protected:
    Niuqi() {
        // The bar takes the room scene's room at each change.
        if (SceneHall* hall = SceneHall::made())
            if (WRoomList* rooms = hall->getRoomList()) {
                // Room 1 is forced because a bar message takes the room from this list again; the
                // destructor puts the old id back for later tests.
                savedRoom_ = rooms->m_nRoomId;
                rooms->m_nRoomId = 1;
            }
        box()->initializeData();
        box()->setCurrentRoom(1);
        box()->getChoosePanel()->setVisible(false);
        box()->getRewardPanel()->setVisible(false);
        box()->getProgress()->stopAllActions();
        box()->getProgress()->setPercentage(0);
        if (!box()->getParent()) scene()->getUIManager()->addControl(box());
    }
    ~Niuqi() override {
        box()->initializeData();
        box()->getChoosePanel()->stopAllActions();
        box()->getChoosePanel()->setVisible(false);
        box()->getRewardPanel()->setVisible(false);
        box()->getProgress()->stopAllActions();
        box()->getProgress()->setPercentage(0);
        box()->m_nPoints = 0;
        layout()->m_pMsgHint->setVisible(false);
        // Taken out without cleanup: the layout still points to the box, and the next fixture adds
        // it again when it finds no parent.
        if (box()->getParent()) box()->getParent()->removeChild(box(), false);
        if (SceneHall* hall = SceneHall::made())
            if (WRoomList* rooms = hall->getRoomList()) rooms->m_nRoomId = savedRoom_;
    }
    int savedRoom_ = -1;
    WNiuqiBox* box() const { return layout()->m_pNiuqiBox; }
    // The value travels as one byte, so 0 to 255 can be sent. With no hall made there is no room
    // list to supply the room, and it is set by hand.
    void bar(int value) {
        Packets::SCNiuqi m;
        m.value = static_cast<uint8_t>(value);
        EXPECT_EQ(Packets::SCNiuqiHandle::Execute(&m, nullptr), 2);
        if (!SceneHall::made()) box()->setCurrentRoom(1);
    }
    void prizes(int room, const std::vector<std::string>& names) {
        Packets::SCNiuqiPrize m;
        m.room = static_cast<uint8_t>(room);
        m.count = static_cast<uint8_t>(names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            std::snprintf(m.names[i], sizeof m.names[i], "%s", names[i].c_str());
            // Amounts follow the position, 100, 200, 300 and so on, so an amount seen on a box
            // tells its entry: x400 is index 3.
            m.amounts[i] = static_cast<int32_t>(100 * (i + 1));
        }
        EXPECT_EQ(Packets::SCNiuqiPrizeHandle::Execute(&m, nullptr), 2);
    }
    void prizeId(int index) {
        Packets::SCNiuqiPrizeID m;
        m.index = static_cast<uint8_t>(index);
        EXPECT_EQ(Packets::SCNiuqiPrizeIDHandle::Execute(&m, nullptr), 2);
    }
    // 40 frames of 33 ms make 1.32 s, enough for the bar to finish its run. A failed ASSERT leaves
    // this helper but not the test that called it.
    void fullBar() {
        bar(100);
        frames(40, 33);
        ASSERT_FLOAT_EQ(box()->getProgress()->getPercentage(), 100);
    }
    // The count label texts the boxes show, by box.
    std::vector<std::string> counts() {
        // A hidden label counts as an empty string, so five of them mean that no box shows an
        // amount.
        std::vector<std::string> out;
        for (int i = 0; i < 5; ++i)
            out.push_back(box()->getBoxCount(i)->isVisible() ? box()->getBoxCount(i)->getCaption() : "");
        return out;
    }
};

class BarValues : public Niuqi, public ::testing::WithParamInterface<std::pair<int, bool>> {};

TEST_P(BarValues, TheBarRunsThereAndOnlyNinetyNineRemindsLater) {
    bar(GetParam().first);
    EXPECT_TRUE(box()->isRunning());
    frames(40, 33);
    EXPECT_FALSE(box()->isRunning());
    // Values above 100 are held there: 255 must give a full bar, the label (100/100) and 100
    // points.
    int expect = std::min(GetParam().first, 100);
    EXPECT_FLOAT_EQ(box()->getProgress()->getPercentage(), expect);
    char label[32];
    std::snprintf(label, sizeof label, "(%d/100)", expect);
    EXPECT_EQ(std::string(box()->getBarLabel()->getCaption()), label);
    EXPECT_EQ(box()->m_nPoints, expect);
    // 70 frames alone are 2.31 s, short of the delay; with the 40 before them 3.63 s have passed
    // since the message.
    frames(70, 33);  // past the hint's 3 s delay
    EXPECT_EQ(layout()->m_pMsgHint->isVisible(), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Values, BarValues,
                         ::testing::Values(std::make_pair(99, true), std::make_pair(98, false), std::make_pair(100, false),
                                           std::make_pair(255, false)));

TEST_F(Niuqi, ListsStoreKindsAndAddATabEach) {
    prizes(1, {"金币", "钻石", "礼券", "喇叭"});
    // The kind comes from the name, not the position. Here the two agree, but the second name sent
    // alone below lands at index 0 with kind 1.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(box()->reward(1, i).kind, i);
    EXPECT_EQ(box()->reward(1, 3).name, "喇叭");
    prizes(1, {"钻石"});
    EXPECT_EQ(box()->reward(1, 0).kind, 1);
    EXPECT_EQ(box()->reward(1, 1).kind, 1);  // the rest of the room's list stays
    prizes(2, {});
    // An accepted message adds a tab even when it repeats a room or has an empty list, so room 1
    // stands here twice.
    EXPECT_EQ(box()->rooms(), (std::vector<uint8_t>{1, 1, 2}));
    EXPECT_EQ(box()->lists().back()->getCount(), 0);
    // Room 9 is outside the table: nothing is stored and no tab added.
    prizes(9, {"金币"});
    EXPECT_EQ(box()->tabs().size(), 3u);
    // Twenty entries: the first fifteen, in rows of four.
    std::vector<std::string> many(20, "金币");
    prizes(3, many);
    // 15 stored entries in rows of four are 4 + 4 + 4 + 3, so 4 rows; all 20 would have made 5.
    EXPECT_EQ(box()->lists().back()->getCount(), 4);
}

TEST_F(Niuqi, AShortBarOpensTheListOfTheRoom) {
    prizes(0, {"金币"});
    prizes(1, {"钻石", "礼券"});
    bar(99);
    frames(40, 33);
    box()->onBtnClick(box()->getBar(), engine::Vec2());
    EXPECT_TRUE(box()->getRewardPanel()->isVisible());
    EXPECT_FALSE(box()->getChoosePanel()->isVisible());
    // Tabs stand in the order the messages came: index 1 is room 1 because room 0 was sent first.
    EXPECT_TRUE(box()->tabs()[1]->isChecked());
    EXPECT_TRUE(box()->lists()[1]->isVisible());
    EXPECT_FALSE(box()->lists()[0]->isVisible());
}

TEST_F(Niuqi, AFullBarShowsTheBoxesFaceUpThenShufflesThenWaits) {
    prizes(1, {"金币", "钻石", "礼券", "喇叭", "金币"});
    fullBar();
    box()->onBtnClick(box()->getBar(), engine::Vec2());
    ASSERT_TRUE(box()->getChoosePanel()->isVisible());
    std::vector<std::string> faceUp = counts();
    std::multiset<std::string> shown(faceUp.begin(), faceUp.end());
    // A multiset, since the test leaves open which box holds which entry.
    EXPECT_EQ(shown, (std::multiset<std::string>{"x100", "x200", "x300", "x400", "x500"}));
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(box()->getBox(i)->isCanTouch());
    frames(31, 33);  // past 1 s: the shuffle began
    EXPECT_EQ(counts(), std::vector<std::string>(5, ""));
    // Touch is off while the entries lie face up and must be on once the shuffle is over, 2.01 s
    // after the click.
    frames(30, 33);  // past the 0.9 s of the shuffle
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(box()->getBox(i)->isCanTouch());
}

TEST_F(Niuqi, ClosingInTheFirstSecondSkipsTheShuffle) {
    prizes(1, {"金币", "钻石", "礼券", "喇叭", "金币"});
    fullBar();
    box()->onBtnClick(box()->getBar(), engine::Vec2());
    // After 0.495 s the shuffle is still waiting. The 40 frames after the close reach 1.8 s, past
    // its start, so a wait that outlived the close would show in the box's position or touch
    // state.
    frames(15, 33);
    box()->onBtnClick(box()->getCloseButton(), engine::Vec2());
    EXPECT_FALSE(box()->getChoosePanel()->isVisible());
    engine::Vec2 home = box()->getBox(0)->getPosition();
    frames(40, 33);
    EXPECT_EQ(box()->getBox(0)->getPosition().x, home.x);
    EXPECT_FALSE(box()->getBox(0)->isCanTouch());
    // The bar stays full and opens the panel again.
    box()->onBtnClick(box()->getBar(), engine::Vec2());
    EXPECT_TRUE(box()->getChoosePanel()->isVisible());
}

TEST_F(Niuqi, EachBoxTapAsksTheServerAgain) {
    prizes(1, {"金币", "钻石", "礼券", "喇叭", "金币"});
    box()->onCKBoxClick(box()->getBox(3), engine::Vec2());
    box()->onCKBoxClick(box()->getBox(1), engine::Vec2());
    std::vector<uint8_t> body;
    ASSERT_TRUE(sent(Packets::Id::CSNiuqi, body));
    EXPECT_EQ(body, std::vector<uint8_t>{2});
    ASSERT_TRUE(sent(Packets::Id::CSNiuqi, body));
    EXPECT_EQ(box()->chosenBox(), 1);
}

TEST_F(Niuqi, ThePrizeShowsOnTheChosenBoxThenTheOthers) {
    prizes(1, {"金币", "钻石", "礼券", "喇叭", "金币"});
    fullBar();
    box()->onBtnClick(box()->getBar(), engine::Vec2());
    // 62 frames are 2.05 s, past the 1 s face up and the 0.9 s shuffle.
    frames(62, 33);
    box()->onCKBoxClick(box()->getBox(2), engine::Vec2());
    prizeId(3);
    EXPECT_EQ(box()->m_nPoints, 0);
    ASSERT_EQ(box()->revealOrder().size(), 5u);
    // The prize index comes last in the order whichever box was tapped: box 2 shows entry 3, and
    // the other four boxes take the rest.
    EXPECT_EQ(box()->revealOrder().back(), 3);
    EXPECT_EQ(counts()[2], "x400");
    EXPECT_EQ(std::string(box()->getHint()->getCaption()), "恭喜您获得: 喇叭 x400");
    EXPECT_TRUE(box()->getOpenBoxImage()->isVisible());
    frames(32, 33);  // past 1 s: the others
    std::vector<std::string> all = counts();
    std::multiset<std::string> others;
    for (int i = 0; i < 5; ++i)
        if (i != 2) others.insert(all[i]);
    EXPECT_EQ(others, (std::multiset<std::string>{"x100", "x200", "x300", "x500"}));
    frames(40, 33);  // the bar emptied on the way
    EXPECT_FLOAT_EQ(box()->getProgress()->getPercentage(), 0);
    frames(60, 33);  // 3 s later the panel closes
    EXPECT_FALSE(box()->getChoosePanel()->isVisible());
}

TEST_F(Niuqi, APrizeBeyondTheListClosesThePanelAndStillEmptiesTheBar) {
    prizes(1, {"金币", "钻石", "礼券", "喇叭", "金币"});
    fullBar();
    box()->onBtnClick(box()->getBar(), engine::Vec2());
    // Index 20 has no entry in a list of five, so there is nothing to reveal, yet the bar must
    // still run down.
    prizeId(20);
    EXPECT_FALSE(box()->getChoosePanel()->isVisible());
    frames(40, 33);
    EXPECT_FLOAT_EQ(box()->getProgress()->getPercentage(), 0);
}

TEST_F(Niuqi, ARoomWithoutAListOpensNothing) {
    fullBar();
    box()->onBtnClick(box()->getBar(), engine::Vec2());
    EXPECT_FALSE(box()->getChoosePanel()->isVisible());
}

// Sorting a copy and comparing it with 0 to 4 shows that no value is lost or doubled; the order of
// the four before the kept one is left open.
TEST(NiuqiRandIndex, KeepsTheValueLastAndTheOthersAll) {
    for (int kept = 0; kept < 5; ++kept) {
        std::vector<int> list{0, 1, 2, 3, 4};
        WNiuqiBox::getRandIndex(kept, list);
        ASSERT_EQ(list.size(), 5u);
        EXPECT_EQ(list.back(), kept);
        std::vector<int> sorted = list;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4}));
    }
}

} // namespace
} // namespace reward_test
