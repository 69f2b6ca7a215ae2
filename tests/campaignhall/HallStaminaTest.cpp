// The campaign hall's stamina bar: icons, countdown, the flying icon and the purchase.
#include <gtest/gtest.h>

#include "HallFixture.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LUIManager.h"
#include "LWindow.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

using namespace hall_test;
using campaign_test::kVit;

namespace {

class Stamina : public HallClient {};

struct BarCase {
    const char* name;
    uint8_t stamina;
    int full;  // full icons of the five
    // Selects which of two controls is visible: the countdown label when true, the full image when
    // false.
    bool countdown;
};
std::ostream& operator<<(std::ostream& os, const BarCase& c) { return os << c.name; }

class Bar : public HallClient, public ::testing::WithParamInterface<BarCase> {};

TEST_P(Bar, IconsAndCountdownOrFullImage) {
    const BarCase& c = GetParam();
    HallData d = fiveGates();
    d.stamina = c.stamina;
    d.next = 30;
    enter(d);
    const auto& icons = theHall()->vitSprite->getChildren();
    // The row holds five icons whatever the stamina, so 7 shows five full ones and no more.
    ASSERT_EQ(icons.size(), 5u);
    int full = 0;
    // Starts below zero so that a first icon at x = 0 passes the comparison.
    float lastX = -1;
    for (engine::Node* n : icons) {
        LImage* icon = dynamic_cast<LImage*>(n);
        ASSERT_NE(icon, nullptr);
        // Whether an icon is full can be told only from its texture's file; an icon without a
        // sprite gives an empty path and is not counted.
        const std::string file = icon->getSprite() ? icon->getSprite()->getTexture()->getPath() : "";
        if (file.find("vit1.png") != std::string::npos) ++full;
        // Side by side, two apart.
        EXPECT_GT(icon->getPositionX(), lastX);
        lastX = icon->getPositionX();
    }
    EXPECT_EQ(full, c.full);
    EXPECT_EQ(icons[1]->getPositionX() - icons[0]->getPositionX(), icons[0]->getContentSize().width + 2);
    EXPECT_EQ(theHall()->lbAddVITTime->isVisible(), c.countdown);
    EXPECT_EQ(theHall()->imgVitMax->isVisible(), !c.countdown);
    // The emptied icon is the one at the stamina's index, inside the row; none at or above the top.
    if (c.countdown)
        EXPECT_EQ(theHall()->m_emptiedIcon, icons[c.stamina]);
    else
        EXPECT_EQ(theHall()->m_emptiedIcon, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, Bar,
                         ::testing::Values(BarCase{"Empty", 0, 0, true}, BarCase{"Three", 3, 3, true},
                                           BarCase{"Full", 5, 5, false}, BarCase{"AboveTheBar", 7, 5, false}),
                         [](const ::testing::TestParamInfo<BarCase>& info) { return std::string(info.param.name); });

TEST_F(Stamina, ADropInTheHallFliesAnIconToTheEnteredGate) {
    enter(fiveGates());
    // Names the gate the icon has to fly to. It is set before the drop arrives, because the flight
    // starts when the drop is handled.
    hub()->m_enterScreenId = 2;
    // Stamina falls from 5 to 4, so the icon at index 4 is the one emptied, and the flight has to
    // start from its place.
    LImage* fifth = dynamic_cast<LImage*>(theHall()->vitSprite->getChildren().at(4));
    const engine::Vec2 from = fifth->getWorldPosition();
    ASSERT_TRUE(sendAndWait(kVit, {4}, "SCVitHandle"));
    LImage* flying = theHall()->m_flyingIcon;
    ASSERT_NE(flying, nullptr);
    EXPECT_TRUE(theHall()->getUIManager()->hasControl(flying));
    EXPECT_EQ(flying->getPosition(), from);
    EXPECT_NE(theHall()->m_particle, nullptr);
    // Twenty frames of 33 ms make 660 ms, by which the icon has arrived. The twelve after that add
    // 396 ms, in which it shrinks to nothing and is hidden.
    frames(20, 33);
    const engine::Vec2 target = gateButton(2)->getWorldPosition() + engine::Vec2(12, 12);
    EXPECT_NEAR(flying->getPositionX(), target.x, 0.5f);
    EXPECT_NEAR(flying->getPositionY(), target.y, 0.5f);
    frames(12, 33);
    EXPECT_FALSE(flying->isVisible());
    EXPECT_EQ(flying->getScale(), 0.f);
    // The next drop replaces it. Held here, so that its address cannot come back for the new one.
    flying->retain();
    ASSERT_TRUE(sendAndWait(kVit, {3}, "SCVitHandle"));
    EXPECT_NE(theHall()->m_flyingIcon, flying);
    EXPECT_FALSE(theHall()->getUIManager()->hasControl(flying));
    EXPECT_EQ(theHall()->getUIManager()->hasControl(theHall()->m_flyingIcon), true);
    // Balances the retain above, once the old pointer is no longer compared.
    flying->release();
}

// Going from 7 to 6 touches index 6, while the row ends at index 4, so there is no icon to empty
// or to fly.
TEST_F(Stamina, ADropAboveTheBarFliesNothing) {
    HallData d = fiveGates();
    d.stamina = 7;
    enter(d);
    ASSERT_TRUE(sendAndWait(kVit, {6}, "SCVitHandle"));
    EXPECT_EQ(theHall()->m_flyingIcon, nullptr);
    EXPECT_EQ(theHall()->m_emptiedIcon, nullptr);
}

TEST_F(Stamina, TheCountdownRunsFromTheServersSecondsThenTheInterval) {
    enter(fiveGates());
    HallData d = fiveGates();
    d.stamina = 2;
    d.interval = 300;
    d.next = 30;
    // Arriving while the hall runs: the frame that takes them draws the caption.
    ASSERT_TRUE(sendAndWait(campaign_test::kScreenInfo, campaign_test::screenInfo(d), "人物个数"));
    EXPECT_STREQ(theHall()->lbAddVITTime->getCaption(), "00:30");
    // One frame per second: ten take 00:30 to 00:20, and twenty more use up the rest. At that
    // moment the label shows the full interval of 300 seconds, 05:00, and not 00:00.
    frames(10, 1000);
    EXPECT_STREQ(theHall()->lbAddVITTime->getCaption(), "00:20");
    frames(20, 1000);
    EXPECT_STREQ(theHall()->lbAddVITTime->getCaption(), "05:00");
    frames(1, 1000);
    EXPECT_STREQ(theHall()->lbAddVITTime->getCaption(), "04:59");
}

TEST(Countdown, Captions) {
    // The first argument is elapsed milliseconds, the second the period in seconds: 300000 -
    // 270000 leaves 30 seconds. A completed period starts over at 05:00, while a last remaining
    // millisecond is cut down to 00:00.
    EXPECT_EQ(SceneSinggleHall::countdownText(270000, 300), "00:30");
    EXPECT_EQ(SceneSinggleHall::countdownText(300000, 300), "05:00");
    EXPECT_EQ(SceneSinggleHall::countdownText(299999, 300), "00:00");
    // No interval: no period to count.
    EXPECT_EQ(SceneSinggleHall::countdownText(12345, 0), "00:00");
}

TEST_F(Stamina, BuyingSendsAStaminaPurchase) {
    HallData d = fiveGates();
    d.stamina = 3;
    enter(d);
    setDiamonds(30);
    // Takes out the purchase frames sent so far, so the second call returns only those caused by
    // the tap.
    sent(kCSGoBuy);
    theHall()->onBtnAddVit(nullptr, engine::Vec2());
    auto frames = sent(kCSGoBuy);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].body, Bytes{0});
}

// With stamina at the top the request goes out even with no diamonds, so the price check must not
// come before the check for a full bar.
TEST_F(Stamina, AFullBarAsksTheServerWhateverTheDiamonds) {
    enter(fiveGates());
    setDiamonds(0);
    sent(kCSGoBuy);
    theHall()->onBtnAddVit(nullptr, engine::Vec2());
    EXPECT_EQ(sent(kCSGoBuy).size(), 1u);
}

TEST_F(Stamina, ShortOfDiamondsNothingIsSent) {
    HallData d = fiveGates();
    d.stamina = 3;
    enter(d);
    // One short of the price of 30; the purchase test above has exactly 30, and that is enough.
    setDiamonds(29);
    sent(kCSGoBuy);
    theHall()->onBtnAddVit(nullptr, engine::Vec2());
    EXPECT_TRUE(sent(kCSGoBuy).empty());
    ASSERT_TRUE(boxShown());
    EXPECT_EQ(boxText(), "购买体力需要30钻石！您的钻石不够！请购买钻石！");
}

}  // namespace
