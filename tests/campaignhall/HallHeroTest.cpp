// The hero choice and the unlock notice of the campaign hall (and the fight scene's notice).
#include <gtest/gtest.h>

#include "CommonLayout.h"
#include "HallFixture.h"
#include "LButton.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LRichText.h"
#include "LWindow.h"
#include "SceneManager.h"
#include "SceneSinggleGame.h"
#include "SelectHero.h"
#include "UIConfig.h"
#include "UnlockHeroAndSkill.h"
#include "WMsgBox.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

class LRichText;
namespace corewin_test {
std::string shownText(LRichText* text);
}

using namespace hall_test;
using campaign_test::kGetPeople;

namespace {

std::string picture(LWindow* w) {
    engine::Sprite* s = w ? w->getBackground() : nullptr;
    return s && s->getTexture() ? s->getTexture()->getPath() : std::string();
}
// The size check comes first because the subtraction is unsigned: a path shorter than the tail
// would otherwise give a huge start position.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Owned below its stars, not owned at 3 of 5, owned at full stars, not open.
HallData fourHeroes() {
    HallData d = fiveGates();
    // For hero 2 the values read: id 2, at most 5 stars, at most 25 life, 3 stars now, 15 life
    // now, and the price 80 in seventh place. The closing true makes hero 4 the one that is not
    // open.
    d.heroes = {{1, 3, 20, 1, 12, 1, 30}, {2, 5, 25, 3, 15, 2, 80}, {3, 3, 30, 3, 30, 3, 90}, {4, 3, 20, 0, 10, 4, 70, true}};
    d.owned = {1, 3};
    return d;
}

class Choice : public HallClient {
protected:
    // The current hero is kept in the config and drawing an owned hero rewrites it, so id 1 is
    // written back before the hall data arrive. The layer is then opened through the avatar's own
    // click handler.
    SelectHero* open(const HallData& d) {
        UIConfig::writeInt("currPeopleID", 1);
        enter(d);
        theHall()->onbtnAvatarClick(nullptr, engine::Vec2());
        SelectHero* s = theHall()->getSelectHero();
        // Made once for the run: the count follows these tests' lists.
        s->setCurMaxIdNum(static_cast<char>(hub()->m_heroList.size()));
        return s;
    }
};

// startEnabled and startAtSecond count only when start is set, and badgeEnabled only when badge
// is; elsewhere their values are ignored.
struct DrawCase {
    const char* name;
    int index;
    bool start, startEnabled, startAtSecond, buy, raise, badge, badgeEnabled, notOpen, hint, skill;
    int current;  // the hero current afterwards
};
std::ostream& operator<<(std::ostream& os, const DrawCase& c) { return os << c.name; }

class Draw : public Choice, public ::testing::WithParamInterface<DrawCase> {};

// Drawing a hero also decides who is current: an owned one takes over in the hub, the config and
// the hall's name label. Index 1 is hero 2, not owned, so hero 1 stays current; index 2 is hero 3,
// owned, so 3 is expected in all three places.
TEST_P(Draw, ButtonsAndHintsByOwnershipStarsAndOpening) {
    const DrawCase& c = GetParam();
    SelectHero* s = open(fourHeroes());
    ASSERT_TRUE(s->isVisible());
    s->upDateCurSelectData(c.index);
    EXPECT_EQ(s->kscg->isVisible(), c.start);
    if (c.start) {
        EXPECT_EQ(s->kscg->isEnabled(), c.startEnabled);
        EXPECT_EQ(s->kscg->getPosition(), c.startAtSecond ? s->m_btnPos2 : s->m_btnPos1);
    }
    EXPECT_EQ(s->tqsy->isVisible(), c.buy);
    EXPECT_EQ(s->sx->isVisible(), c.raise);
    EXPECT_EQ(s->wjs->isVisible(), c.badge);
    if (c.badge) {
        EXPECT_EQ(s->wjs->isEnabled(), c.badgeEnabled);
    }
    EXPECT_EQ(s->wkf->isVisible(), c.notOpen);
    EXPECT_EQ(s->mxjn->isVisible(), c.hint);
    EXPECT_EQ(s->jn->isVisible(), c.skill);
    EXPECT_EQ(hub()->m_currPeopleID, c.current);
    EXPECT_EQ(UIConfig::readInt("currPeopleID", 0), c.current);
    EXPECT_STREQ(theHall()->lbName->getCaption(), hub()->getNativeDataHero(c.current).name);
    // The layer's picture and price follow the hero drawn, not the current one: at index 1 the
    // hall's label names hero 1 while the picture is shname2.png and the price 80.
    const FigureData hero = hub()->m_heroList[c.index];
    EXPECT_TRUE(endsWith(picture(s->hw), "pic/iphone/singgleGame/selecthero/shname" + std::to_string(hero.id) + ".png"));
    EXPECT_STREQ(s->lsx->getCaption(), std::to_string(hero.price).c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Heroes, Draw,
    ::testing::Values(
        DrawCase{"OwnedBelowItsStars", 0, true, true, false, false, true, false, false, false, true, false, 1},
        DrawCase{"NotOwned", 1, true, false, false, true, false, true, true, false, true, false, 1},
        DrawCase{"OwnedAtFullStarsBecomesCurrent", 2, true, true, true, false, false, false, false, false, false, true, 3},
        DrawCase{"NotOpen", 3, false, false, false, false, false, true, false, true, true, false, 1}),
    [](const ::testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

// Window 0 stays shown, windows 1 and 2 carry star1img, and 3 and 4 carry star2img, which makes
// three lit out of five. Windows 5 to 9 lie past this hero's maximum and have to be hidden.
TEST_F(Choice, ThreeOfFiveStarsLightTwoWindowsAfterTheFirst) {
    SelectHero* s = open(fourHeroes());
    s->setCurSelectIndex(1);
    ASSERT_EQ(s->m_stars.size(), 10u);
    EXPECT_TRUE(s->m_stars[0]->isVisible());
    EXPECT_TRUE(endsWith(picture(s->m_stars[1]), "star1img.png"));
    EXPECT_TRUE(endsWith(picture(s->m_stars[2]), "star1img.png"));
    EXPECT_TRUE(endsWith(picture(s->m_stars[3]), "star2img.png"));
    EXPECT_TRUE(endsWith(picture(s->m_stars[4]), "star2img.png"));
    for (int i = 1; i < 5; ++i) EXPECT_TRUE(s->m_stars[i]->isVisible()) << i;
    for (int i = 5; i < 10; ++i) EXPECT_FALSE(s->m_stars[i]->isVisible()) << i;
    EXPECT_FLOAT_EQ(s->m_stars[3]->getPositionX() - s->m_stars[0]->getPositionX(), 3 * 32.5f);
    EXPECT_STREQ(s->smzsj->getCaption(), "15/25");
    // The width is a float and is multiplied first, so 15 / 25 is not cut to 0 by integer
    // division; the bar takes 0.6 of its frame.
    EXPECT_FLOAT_EQ(s->smzls->getContentSize().width, s->smzd->getContentSize().width * 15 / 25);
}

TEST_F(Choice, PagingWrapsBothWays) {
    SelectHero* s = open(fourHeroes());
    ASSERT_EQ(s->getCurSelectIndex(), 0);
    // With four heroes, one step back from index 0 lands on 3, the hero that is not open.
    s->onBtnSelectLayerPrev(nullptr, engine::Vec2());
    EXPECT_EQ(s->getCurSelectIndex(), 3);
    EXPECT_TRUE(s->wkf->isVisible());
    s->onBtnSelectLayerNext(nullptr, engine::Vec2());
    EXPECT_EQ(s->getCurSelectIndex(), 0);
    s->onBtnSelectLayerNext(nullptr, engine::Vec2());
    EXPECT_EQ(s->getCurSelectIndex(), 1);
}

struct ListCase {
    const char* name;
    std::vector<Hero> heroes;
    std::vector<uint8_t> owned;
    int count;  // the layer's hero count
};
std::ostream& operator<<(std::ostream& os, const ListCase& c) { return os << c.name; }

class Lists : public Choice, public ::testing::WithParamInterface<ListCase> {};

// The count given to the layer and the length of the hub's list can differ, 2 against 1 in the
// last case, so drawing and the buttons have to check the index against the list itself.
TEST_P(Lists, NothingIsDrawnOrPagedOutsideTheList) {
    const ListCase& c = GetParam();
    HallData d = fiveGates();
    d.heroes = c.heroes;
    d.owned = c.owned;
    SelectHero* s = open(d);
    s->setCurMaxIdNum(static_cast<char>(c.count));
    const int before = s->getCurSelectIndex();
    // A marker caption: drawing hero 1 would put its life text, 12/20, over it.
    s->smzsj->setCaption("untouched");
    s->onBtnSelectLayerNext(nullptr, engine::Vec2());
    s->onBtnSelectLayerPrev(nullptr, engine::Vec2());
    s->upDateCurSelectData(-1);
    sent(kCSGoBuy);
    s->onBtnSelectLayerBuy(nullptr, engine::Vec2());
    s->onBtnSelectLayerGaming(nullptr, engine::Vec2());
    EXPECT_EQ(s->getCurSelectIndex(), before);
    // With an empty list this holds for any index. Where the index lies in the list, drawing and
    // starting are allowed, so neither is checked.
    if (before < 0 || static_cast<size_t>(before) >= hub()->m_heroList.size()) {
        EXPECT_STREQ(s->smzsj->getCaption(), "untouched");
        EXPECT_TRUE(sent(kCSGetScreen).empty());
    }
    EXPECT_TRUE(sent(kCSGoBuy).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Lists,
    ::testing::Values(ListCase{"OneHeroPagesNowhere", {{1, 3, 20, 1, 12, 1, 30}}, {1}, 1},
                      ListCase{"EmptyList", {}, {}, 0},
                      ListCase{"CurrentHeroNotListed", {{2, 3, 20, 1, 12, 1, 30}}, {}, 1},
                      ListCase{"CountLongerThanTheList", {{1, 3, 20, 1, 12, 1, 30}}, {1}, 2}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST_F(Choice, TheLifeBarStaysInsideItsFrame) {
    SelectHero* s = open(fourHeroes());
    const float full = s->smzd->getContentSize().width;
    // 0.f / 0.f is NaN, which fails every ordered comparison, so a plain clamp by < and > would
    // let it through as a width.
    s->setMyContentSize(0.f / 0.f);
    EXPECT_EQ(s->smzls->getContentSize().width, 0.f);
    s->setMyContentSize(3.f);
    EXPECT_EQ(s->smzls->getContentSize().width, full);
    HallData d = fourHeroes();
    // Hero 1 has 12 life, so its share would be 12 / 0; the bar is expected empty, not full as for
    // a share above 1.
    d.heroes[0].maxLife = 0;
    s = open(d);
    s->upDateCurSelectData(0);
    EXPECT_EQ(s->smzls->getContentSize().width, 0.f);
}

TEST_F(Choice, StartWithEveryGatePassedEntersTheLastGate) {
    HallData d = fourHeroes();
    // All five gates have stars, so no gate is left to open and the start falls back to the last.
    // Gates are numbered from 1 in the frame: 5 stands for index 4.
    d.stars = {3, 3, 3, 3, 3};
    SelectHero* s = open(d);
    sent(kCSGetScreen);
    s->onBtnSelectLayerGaming(nullptr, engine::Vec2());
    EXPECT_FALSE(s->isVisible());
    auto frames = sent(kCSGetScreen);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].body, (Bytes{5, 1}));
}

TEST_F(Choice, BuyAndRaiseSendTheHeroId) {
    SelectHero* s = open(fourHeroes());
    // 500 covers both prices, 80 for hero 2 and 30 for hero 1. Buying and raising use the same
    // message with the hero's id as its whole body, so both frames are read in one go and told
    // apart by their order.
    setDiamonds(500);
    sent(kCSGoBuy);
    s->setCurSelectIndex(1);
    s->onBtnSelectLayerBuy(nullptr, engine::Vec2());
    s->setCurSelectIndex(0);
    s->onBtnUpXing(nullptr, engine::Vec2());
    auto frames = sent(kCSGoBuy);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].body, Bytes{2});
    EXPECT_EQ(frames[1].body, Bytes{1});
    // Short of diamonds: the mall prompt, nothing sent.
    setDiamonds(10);
    s->onBtnUpXing(nullptr, engine::Vec2());
    EXPECT_TRUE(sent(kCSGoBuy).empty());
    EXPECT_EQ(boxText(), "您的钻石不足。赶快购买钻石吧。");
}

TEST_F(Choice, AGainedHeroRedrawsTheOpenLayer) {
    SelectHero* s = open(fourHeroes());
    s->setCurSelectIndex(1);
    ASSERT_TRUE(s->tqsy->isVisible());
    // Hero 2 bought: four stars now, owned.
    ASSERT_TRUE(sendAndWait(kGetPeople, {2, 4, 18, 80, 0}, "SCGetPeopleHandle=="));
    // Hero 2 can have five stars, so with four the raise button takes over from buy. The hero also
    // becomes current without being picked again.
    EXPECT_FALSE(s->tqsy->isVisible());
    EXPECT_TRUE(s->sx->isVisible());
    EXPECT_EQ(hub()->m_currPeopleID, 2);
}

// ---- unlock notice ------------------------------------------------------------------------------

class Notice : public HallClient {};

TEST_F(Notice, ANewHeroInTheHallUsesTheSecondText) {
    enter(fourHeroes());
    ASSERT_TRUE(sendAndWait(kGetPeople, {2, 3, 15, 80, 0}, "SCGetPeopleHandle=="));
    UnlockHeroAndSkill* n = theHall()->getUnlockNotice();
    ASSERT_TRUE(n->isVisible());
    const std::string name = hub()->getNativeDataHero(2).name;
    // m_heroTexts[1] opens the sentence in the hall and m_heroTexts[2] closes it; m_heroTexts[0]
    // is the opening used by the fight scene.
    EXPECT_EQ(corewin_test::shownText(n->m_text), n->m_heroTexts[1] + "\"" + name + "\"" + n->m_heroTexts[2]);
    // An empty opening would still match above, so it is ruled out separately.
    EXPECT_FALSE(n->m_heroTexts[1].empty());
    EXPECT_TRUE(endsWith(picture(n->m_title), n->m_heroTitle));
    // Either button only hides it.
    sentAny();
    n->onBtnOkClick(nullptr, engine::Vec2());
    EXPECT_FALSE(n->isVisible());
    EXPECT_TRUE(sentAny().empty());
}

TEST_F(Notice, ASkillNoticeShowsTheSkillsOwnPicture) {
    enter(fourHeroes());
    // Hero 1 reaches its third star.
    ASSERT_TRUE(sendAndWait(kGetPeople, {1, 3, 14, 40, 0}, "SCGetPeopleHandle=="));
    UnlockHeroAndSkill* n = theHall()->getUnlockNotice();
    ASSERT_TRUE(n->isVisible());
    // Three is hero 1's maximum, so this star completes it, and the notice names both the hero and
    // its skill.
    const SkillData skill = hub()->getSkillData(1, 0);
    const std::string name = hub()->getNativeDataHero(1).name;
    EXPECT_EQ(corewin_test::shownText(n->m_text), n->m_skillTexts[0] + "\"" + name + "\"" + n->m_skillTexts[1] + "\"" +
                                                      skill.name + "\"" + n->m_skillTexts[2]);
    EXPECT_TRUE(endsWith(picture(n->m_title), n->m_skillTitle));
    n->onBtnCloseClick(nullptr, engine::Vec2());
    EXPECT_FALSE(n->isVisible());
}

TEST_F(Notice, TheFightsNoticeUsesTheFirstText) {
    enter(fourHeroes());
    SceneSinggleGame* fight = SceneSinggleGame::singleton();
    ASSERT_NE(fight->m_unlock, nullptr);
    fight->updateUnlockHeroAndSkill(2, true, false);
    const std::string name = hub()->getNativeDataHero(2).name;
    EXPECT_TRUE(fight->m_unlock->isVisible());
    EXPECT_EQ(corewin_test::shownText(fight->m_unlock->m_text),
              fight->m_unlock->m_heroTexts[0] + "\"" + name + "\"" + fight->m_unlock->m_heroTexts[2]);
    // TearDown hides the hall's notice, not this one, which belongs to the fight scene.
    fight->m_unlock->setVisible(false);
}

TEST(NoticeText, LayoutTextsAreNeverFormats) {
    // A percent sign in the layout's text stays as it is.
    EXPECT_EQ(UnlockHeroAndSkill::heroSentence("得%s了", "牛%d", "%n!"), "得%s了\"牛%d\"%n!");
    const std::string texts[3] = {"a%s", "b", "c%%"};
    // The pieces enclose the hero's name first and the skill's second; even c%% keeps both its
    // signs.
    EXPECT_EQ(UnlockHeroAndSkill::skillSentence(texts, "h", "s"), "a%s\"h\"b\"s\"c%%");
}

}  // namespace
