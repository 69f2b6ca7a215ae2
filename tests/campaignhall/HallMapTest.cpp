// The campaign hall's map, gate clicks, menu, sky and openings, from loopback hall data.
#include <gtest/gtest.h>

#include <cmath>

#include "CommonLayout.h"
#include "HallFixture.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LListView.h"
#include "LWindow.h"
#include "SceneManager.h"
#include "LUIManager.h"
#include "Plot.h"
#include "SelectHero.h"
#include "WMsgBox.h"
#include "engine/Armature.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

using namespace hall_test;
using campaign_test::kScreenInfo;
using campaign_test::screenInfo;

namespace {

// An image without a sprite or texture gives an empty path, so a missing picture fails the
// comparison instead of the process.
std::string picture(LImage* image) {
    engine::Sprite* s = image ? image->getSprite() : nullptr;
    return s && s->getTexture() ? s->getTexture()->getPath() : std::string();
}
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class Map : public HallClient {};

// Indices count from 0: with stars 3, 2, 1 the gates 0 to 2 are passed, so gate 3 is the current
// one and gate 4 lies beyond it.
TEST_F(Map, GateFacesStarsBossesAndTheMarker) {
    enter(fiveGates());
    // Passed, two stars, no boss.
    SpriteGate* two = gateButton(1);
    EXPECT_TRUE(two->getFace(true)->isVisible());
    EXPECT_FALSE(two->getFace(false)->isVisible());
    EXPECT_TRUE(two->getStarBack()->isVisible());
    EXPECT_TRUE(two->getStar(0)->isVisible());
    EXPECT_TRUE(two->getStar(1)->isVisible());
    EXPECT_FALSE(two->getStar(2)->isVisible());
    EXPECT_FALSE(two->getBoss()->isVisible());
    // Passed with boss 3: the passed picture; not passed with boss 7: the other one.
    EXPECT_TRUE(gateButton(2)->getBoss()->isVisible());
    // The file name is the boss number and then 1 for a passed gate or 0 for one not passed.
    EXPECT_TRUE(endsWith(picture(gateButton(2)->getBoss()), "pic/iphone/singgleGame/boss/3_1.png"));
    SpriteGate* boss = gateButton(4);
    EXPECT_TRUE(boss->getFace(false)->isVisible());
    EXPECT_FALSE(boss->getFace(true)->isVisible());
    EXPECT_FALSE(boss->getStarBack()->isVisible());
    ASSERT_TRUE(boss->getBoss()->isVisible());
    EXPECT_TRUE(endsWith(picture(boss->getBoss()), "pic/iphone/singgleGame/boss/7_0.png")) << picture(boss->getBoss());
    // Fewer than 20 gates: the rest hold no gate.
    for (int i = 5; i < SceneSinggleHall::kGateButtons; ++i) EXPECT_EQ(gateButton(i)->getData().index, -1) << i;
    // The marker sits on the current gate (no boss picture: the plain offset), raised above the rest.
    engine::Armature* marker = theHall()->getGateMarker();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->getParent(), gateButton(3));
    EXPECT_TRUE(marker->isVisible());
    EXPECT_EQ(marker->getPosition(), theHall()->getGateMarkerOffset());
    EXPECT_EQ(gateButton(3)->getLocalZOrder(), 1000);
    EXPECT_EQ(gateButton(2)->getLocalZOrder(), 100);
    // The buttons run from 0 to 19, so 20 is the first index without one and gives null.
    EXPECT_EQ(theHall()->getCurrSpriteGate(20), nullptr);
    EXPECT_EQ(theHall()->getCurrSpriteGate(4), gateButton(4));
}

TEST_F(Map, TheMarkerOverABossIsRaisedByItsPicture) {
    HallData d = fiveGates();
    // Four passed gates make gate 4 the current one, and it has boss 7, so the height of that
    // picture is added to the marker's usual offset.
    d.stars = {3, 2, 1, 1};
    enter(d);
    engine::Armature* marker = theHall()->getGateMarker();
    ASSERT_EQ(marker->getParent(), gateButton(4));
    EXPECT_EQ(marker->getPositionY(), theHall()->getGateMarkerOffset().y + gateButton(4)->getBoss()->getContentSize().height);
}

TEST_F(Map, EveryGatePassedHidesTheMarkerOnOpening) {
    HallData d = fiveGates();
    d.stars = {3, 3, 3, 3, 3};
    enter(d);
    EXPECT_FALSE(theHall()->getGateMarker()->isVisible());
}

// An empty frame means nothing may be sent, and a null message means no box may appear.
struct ClickCase {
    const char* name;
    int button;
    int stamina;
    Bytes frame;          // CSGetScreen body, empty for none
    const char* message;  // in the box, or null
};
std::ostream& operator<<(std::ostream& os, const ClickCase& c) { return os << c.name; }

class GateClick : public HallClient, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(GateClick, FirstRuleThatMatches) {
    const ClickCase& c = GetParam();
    HallData d = fiveGates();
    d.stamina = static_cast<uint8_t>(c.stamina);
    enter(d);
    // Drops any frame sent while entering, so the one read after the tap belongs to the click.
    sent(kCSGetScreen);
    const float scrollBefore = theHall()->m_list->getScrollPos();
    tap(gatePoint(c.button));
    auto frames = sent(kCSGetScreen);
    if (c.frame.empty()) {
        EXPECT_TRUE(frames.empty());
    } else {
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].body, c.frame);
        // The hub keeps the button's index while the frame carries the gate number, one higher:
        // button 3 is sent as 4 and kept as 3.
        EXPECT_EQ(hub()->m_enterScreenId, c.button);
    }
    if (c.message) {
        EXPECT_TRUE(boxShown());
        EXPECT_NE(boxText().find(c.message), std::string::npos) << boxText();
    } else {
        EXPECT_FALSE(boxShown()) << boxText();
    }
    // A gate beyond the open one scrolls the map towards the current gate.
    if (c.button == 4) {
        EXPECT_NE(theHall()->m_list->getScrollPos(), scrollBefore);
    }
}

// Gates 0 to 2 are passed, so 3 is open, 4 waits for it and 9 holds no gate. The last case clicks
// the open gate without stamina; the player from SetUp has 0 diamonds, so the box tells that they
// do not suffice.
INSTANTIATE_TEST_SUITE_P(
    ScreenIdThree, GateClick,
    ::testing::Values(ClickCase{"FirstGate", 0, 5, {1, 1}, nullptr}, ClickCase{"PassedGate", 2, 5, {3, 1}, nullptr},
                      ClickCase{"CurrentGate", 3, 5, {4, 1}, nullptr},
                      ClickCase{"EarlierGateOpen", 4, 5, {}, "请先完成前面的关卡！"},
                      ClickCase{"NoGate", 9, 5, {}, "关卡尚未开放，敬请期待！"},
                      ClickCase{"NoStamina", 3, 0, {}, "购买体力需要30钻石！您的钻石不够！请购买钻石！"}),
    [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

TEST_F(Map, TogglingWhileTheMenuSlidesIsUndone) {
    // An earlier opening's slide is over.
    theHall()->wMenu->stopAllActions();
    enter(fiveGates());
    LCheckBox* box = theHall()->btnMenu;
    ASSERT_NE(box, nullptr);
    // The opening's slide up ends first.
    frames(20, 33);
    EXPECT_FALSE(box->isChecked());
    box->setChecked(true);
    theHall()->onBtnMenuClick(box, engine::Vec2());
    // Three frames of 33 ms leave the slide unfinished. The assertion below makes sure of it,
    // since otherwise the second click would be an ordinary one.
    frames(3, 33);
    ASSERT_GT(theHall()->wMenu->getNumberOfRunningActions(), 0u);
    // The handler is called with the box already toggled, as after a real click. Here it has to
    // put the mark back, and the menu still has to reach its rest position.
    box->setChecked(false);
    theHall()->onBtnMenuClick(box, engine::Vec2());
    EXPECT_TRUE(box->isChecked());
    frames(30, 33);
    EXPECT_EQ(theHall()->wMenu->getPosition(), theHall()->m_menuRest);
    // Unchecked, it slides up above the screen and stays visible.
    box->setChecked(false);
    theHall()->onBtnMenuClick(box, engine::Vec2());
    frames(20, 33);
    EXPECT_EQ(theHall()->wMenu->getPositionY(), 720.f);
    EXPECT_TRUE(theHall()->wMenu->isVisible());
}

TEST_F(Map, HallDataWhileTheHallRunsKeepOneSkyChain) {
    enter(fiveGates());
    // Twice more while the hall runs: one chain still moves the cloud 0.5 per 0.05 s.
    ASSERT_TRUE(sendAndWait(kScreenInfo, screenInfo(fiveGates()), "人物个数"));
    ASSERT_TRUE(sendAndWait(kScreenInfo, screenInfo(fiveGates()), "人物个数"));
    frames(2, 50);
    const float x0 = theHall()->imgClound1->getPositionX();
    frames(40, 50);
    // 40 frames of 50 ms are 40 steps of 0.5, which is 20. A second chain would give 40 and a
    // third 60, far outside the tolerance of 2.
    EXPECT_NEAR(theHall()->imgClound1->getPositionX() - x0, 20.f * 0.5f * 2, 2.f);
    // Leaving stops it.
    theHall()->onBtnCloseClick(nullptr, engine::Vec2());
    // Two frames pass before the position is noted, so that leaving can take effect first.
    frames(2, 50);
    const float x1 = theHall()->imgClound1->getPositionX();
    frames(20, 50);
    EXPECT_EQ(theHall()->imgClound1->getPositionX(), x1);
}

TEST_F(Map, AfterARegistrationEveryOpeningShowsTheHeroChoice) {
    CommonLayout::singleton()->justRegistered = true;
    enter(fiveGates());
    ASSERT_NE(theHall()->getSelectHero(), nullptr);
    EXPECT_TRUE(theHall()->getSelectHero()->isVisible());
    theHall()->onBtnCloseClick(nullptr, engine::Vec2());
    frame();
    // No hall data are sent for this second opening: the mark, still set after the first, brings
    // the layer up again.
    SceneManager::changeScene(theHall());
    frame();
    EXPECT_TRUE(theHall()->getSelectHero()->isVisible());
    // Without the mark an opening hides it.
    CommonLayout::singleton()->justRegistered = false;
    theHall()->onBtnCloseClick(nullptr, engine::Vec2());
    frame();
    SceneManager::changeScene(theHall());
    frame();
    EXPECT_FALSE(theHall()->getSelectHero()->isVisible());
}

TEST_F(Map, TheBackKeyClosesTheBoxFirstThenLeaves) {
    enter(fiveGates());
    // Button 9 holds no gate, so the tap opens a message box and the hall stays.
    tap(gatePoint(9));
    ASSERT_TRUE(boxShown());
    theHall()->onKeypadBackClicked(nullptr);
    EXPECT_FALSE(boxShown());
    EXPECT_EQ(SceneManager::scene(), theHall());
    theHall()->onKeypadBackClicked(nullptr);
    frame();
    EXPECT_NE(SceneManager::scene(), theHall());
}

// Hero 1 has one star of three, so its skill is still locked and the label tells that full stars
// unlock it; 12 is its present life.
TEST_F(Map, TheHeroPanelShowsTheCurrentHero) {
    enter(fiveGates());
    EXPECT_STREQ(theHall()->lbName->getCaption(), hub()->getNativeDataHero(1).name);
    EXPECT_STREQ(theHall()->lbSkillName->getCaption(), "满星解锁技能");
    EXPECT_STREQ(theHall()->lbBlood->getCaption(), "12");
    EXPECT_STREQ(theHall()->lbBloodName->getCaption(), "生命值:");
}

}  // namespace

namespace {

TEST_F(Map, AGateNoButtonHoldsEndsTheCallers) {
    enter(fiveGates());
    ASSERT_EQ(theHall()->getCurrSpriteGate(25), nullptr);
    // The scroll, the flying icon and the hero choice's start each stop at the missing button.
    const float scroll = theHall()->m_list->getScrollPos();
    theHall()->doTouchMoveTo(25, 3);
    EXPECT_EQ(theHall()->m_list->getScrollPos(), scroll);
    // The handler of the message below looks for the button of the gate last entered; 25 is past
    // the last button, so no flying icon may be made.
    hub()->m_enterScreenId = 25;
    ASSERT_TRUE(sendAndWait(campaign_test::kVit, {4}, "SCVitHandle"));
    EXPECT_EQ(theHall()->m_flyingIcon, nullptr);
    // With no gates there is no last gate for the start to fall back on, so it must send nothing.
    hub()->m_gateCount = 0;
    theHall()->onbtnAvatarClick(nullptr, engine::Vec2());
    sent(kCSGetScreen);
    theHall()->getSelectHero()->onBtnSelectLayerGaming(nullptr, engine::Vec2());
    EXPECT_TRUE(sent(kCSGetScreen).empty());
}

TEST_F(Map, TheHallMakesTheStoryLayerAndTellsTheFirstEntry) {
    HallData d = fiveGates();
    d.stars = {};
    d.stamina = 0x85;  // bit 7: nothing passed yet
    enter(d);
    Plot* plot = CommonLayout::singleton()->m_pPlot;
    ASSERT_NE(plot, nullptr);
    EXPECT_TRUE(theHall()->getUIManager()->hasControl(reinterpret_cast<LControl*>(plot)));
    EXPECT_TRUE(plot->isVisible());
    // The layer belongs to CommonLayout and TearDown does not hide it, so the test does.
    plot->setVisible(false);
}

}  // namespace

namespace {

// No hall data are sent again, so the changes seen at the second opening can come only from the
// hub's fields.
TEST_F(Map, ReopeningRedrawsFromTheHubAndRestartsTheSky) {
    enter(fiveGates());
    theHall()->onBtnCloseClick(nullptr, engine::Vec2());
    frame();
    // What a won fourth gate leaves in the hub.
    hub()->m_gates[3].passed = 1;
    hub()->m_gates[3].stars = 2;
    // Four gates are passed now, and the same number is the index of the current gate, where the
    // marker is expected.
    hub()->m_screenId = 4;
    SceneManager::changeScene(theHall());
    frames(2, 50);
    EXPECT_TRUE(gateButton(3)->getFace(true)->isVisible());
    EXPECT_EQ(theHall()->getGateMarker()->getParent(), gateButton(4));
    const float x0 = theHall()->imgClound1->getPositionX();
    frames(10, 50);
    EXPECT_GT(theHall()->imgClound1->getPositionX(), x0);
}

}  // namespace
