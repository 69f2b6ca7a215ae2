// What the fight shows, read back from the software renderer at the three design heights:
// the dealt hands, three checked cards, the revealed hands, the shake's reels, the steal's
// choice and a peek.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "FightFixture.h"
#include "LButton.h"
#include "LImage.h"
#include "NetManager.h"
#include "Screenshot.h"
#include "SinggleBalance.h"
#include "SinggleSkill.h"
#include "SkillManager.h"
#include "UIConfig.h"

using namespace fight_test;
using namespace campaign_test;
using packettest::cat;

namespace {

struct HeightCase {
    const char* name;
    int height;
};
// GoogleTest prints a parameter through this operator, so a failure names the height instead of
// dumping the struct's bytes.
std::ostream& operator<<(std::ostream& os, const HeightCase& c) { return os << c.name; }

// Each test takes pictures before and after a step and compares single points where the step
// should have drawn something. The scene is 960 wide and as high as the parameter, so the points
// are taken from live sprite positions wherever the layout may move with the height.
class Screens : public FightClient, public ::testing::WithParamInterface<HeightCase> {
protected:
    Screens() : FightClient(960, GetParam().height, true) {}
    void SetUp() override {
        // The seat placements of this height.
        UIConfig::reloadDictionariesForTest();
        FightClient::SetUp();
    }
    // The fight is taken down first, and the dictionaries are read again afterwards, so the
    // placements of this height do not stay behind for the next test.
    void TearDown() override {
        FightClient::TearDown();
        UIConfig::reloadDictionariesForTest();
    }
    // Runs one 16 ms frame first so that the picture holds the state just set. The checks are
    // EXPECT because GoogleTest's ASSERT macros cannot be used in a function that returns a value;
    // after a failed capture the caller still gets a picture object.
    support::PngImage shot(const std::string& name) {
        frame(16);
        support::PngImage png;
        auto file = fight()->screenShoot(name.c_str(), 1);
        EXPECT_TRUE(file.has_value());
        if (file) {
            EXPECT_TRUE(png.load(dir_.file(*file)));
            // FIGHT_SHOTS=<folder> keeps the pictures for a look by eye.
            if (const char* keep = std::getenv("FIGHT_SHOTS"))
                std::filesystem::copy_file(dir_.file(*file),
                                           std::string(keep) + "/" + GetParam().name + "-" + *file,
                                           std::filesystem::copy_options::overwrite_existing);
        }
        EXPECT_EQ(png.height, GetParam().height);
        return png;
    }
    // Takes a point in design coordinates, so sprite positions can be passed without scaling them
    // to the picture's pixels.
    engine::Color4B at(const support::PngImage& png, float x, float y) {
        return png.atDesign(x, y, 960, static_cast<float>(GetParam().height));
    }
    // Colours within a tolerance of 12 count as equal, so only a clear change at the point is
    // reported.
    bool differs(const support::PngImage& a, const support::PngImage& b, float x, float y) {
        return !support::colorNear(at(a, x, y), at(b, x, y), 12);
    }
};

TEST_P(Screens, DealtCheckedAndRevealed) {
    hall();
    fourMonsters();
    support::PngImage empty = shot("empty");
    deal(9);
    support::PngImage dealt = shot("dealt");
    // Every hand's first card covers the table where it lands.
    for (int ord = 0; ord < 5; ++ord) {
        engine::Vec2 p = seat(ord)->m_cardSprites[0]->getPosition();
        EXPECT_TRUE(differs(empty, dealt, p.x + 20, p.y + 30)) << "seat " << ord;
    }
    fight()->onBtnHintCardClick(nullptr, engine::Vec2());
    support::PngImage checked = shot("checked");
    // A checked card stands 20 higher: just above an unchecked card's top edge.
    for (PKCardSprite* s : seat(0)->m_cardSprites) {
        if (!s->isChecked()) continue;
        // The row lies at y = 4 and its cards end at 4 + 108 = 112. A checked card ends at 132, so
        // y = 122 is table in the earlier picture and card in the later one.
        EXPECT_TRUE(differs(dealt, checked, s->getPositionX() + 20, 4 + 108 + 10)) << int(s->getCard());
    }
    fight()->onBtnTestClick(nullptr, engine::Vec2());
    // The index has to pass all five seats, 0 to 4, before the picture is taken; earlier, some
    // hands would still show their backs.
    ASSERT_TRUE(until([] { return fight()->m_revealIndex >= 5; }, 50));
    support::PngImage revealed = shot("revealed");
    // The monsters' backs turned into faces.
    int turned = 0;
    for (int ord = 1; ord < 5; ++ord) {
        engine::Vec2 p = seat(ord)->m_cardSprites[4]->getPosition();
        // The bool adds 0 or 1, so the sum is the number of monster seats whose sample point
        // changed.
        turned += differs(dealt, revealed, p.x + 24, p.y + 32);
    }
    // One of the four points may miss, since a face can have a colour close to the back's at that
    // spot.
    EXPECT_GE(turned, 3);
    NetManager::BlockProcess(0);
}

TEST_P(Screens, ReelsStealAndPeek) {
    hallWithHero(2);
    fourMonsters();
    deal();
    support::PngImage before = shot("before");
    fight()->onBtnSkillBossClick2(fight()->btnskillBoss2, engine::Vec2());
    // Five frames of 33 ms are 165 ms, early enough that the reels are still turning.
    frames(5, 33);
    support::PngImage spinning = shot("reels");
    // The cast is unchecked, so the id must belong to the class: 1 is the shake here, 4 the steal
    // and 3 the peek further down.
    SkillSharking* shake = static_cast<SkillSharking*>(SkillManager::Singleton()->FindSkillFromId(1));
    // Some reel card shows inside the strip, and nothing of the reels outside it.
    int inside = 0;
    for (int i = 0; i < 5; ++i)
        for (PKCardSprite* a : shake->m_reel[i]) {
            engine::Vec2 p = a->getPosition();
            if (p.y + 40 >= shake->m_clipOrigin.y && p.y + 40 < shake->m_clipOrigin.y + SkillSharking::kClipH)
                inside += differs(before, spinning, p.x + 20, p.y + 40);
        }
    // Reel cards outside the strip are skipped by the height test above, which uses the same y +
    // 40 as the colour sample.
    EXPECT_GE(inside, 5);
    EXPECT_FALSE(differs(before, spinning, 900, shake->m_clipOrigin.y + SkillSharking::kClipH + 150));
    // This round never got its result, so its flag is cleared by hand before the scene closes and
    // the next hero's fight opens.
    fight()->m_inRound = false;
    fight()->closeScene();

    hallWithHero(5);
    fourMonsters(2);
    deal();
    support::PngImage hand = shot("hand");
    fight()->onBtnSkillBossClickTouPai(fight()->btnskillBossToupai, engine::Vec2());
    // 21 frames of 100 ms are 2.1 s, enough for the new card to land and the skill to reach state
    // 2, where it waits for the choice.
    frames(21, 100);
    support::PngImage choice = shot("steal");
    SkillTouPai* steal = static_cast<SkillTouPai*>(SkillManager::Singleton()->FindSkillFromId(4));
    ASSERT_EQ(steal->getState(), 2);
    engine::Vec2 landing = steal->getNewCard()->getPosition();
    EXPECT_TRUE(differs(hand, choice, landing.x + 70, landing.y + 60));
    fight()->m_inRound = false;
    fight()->closeScene();

    hallWithHero(4);
    fourMonsters(3);
    deal();
    support::PngImage table = shot("table");
    // The first byte is the skill, the second the seat whose hand is shown.
    send(kSkillUsed, {3, 0x03});
    SkillKuiPai* peek = static_cast<SkillKuiPai*>(SkillManager::Singleton()->FindSkillFromId(3));
    ASSERT_TRUE(until([&] { return peek->isPlaying(); }));
    support::PngImage peeked = shot("peek");
    // Seat 3's cards shown face up over its backs.
    EXPECT_TRUE(differs(table, peeked, peek->m_cards[4]->getPositionX() + 24, peek->m_cards[4]->getPositionY() + 32));
}

TEST_P(Screens, RoundWonAndLostViews) {
    hall();
    gate(1, {{1, 30, 1, 1}}, 1);
    ASSERT_TRUE(sendAndWait(kCardData, cardData(1, 3, {{5, 1, 0}}), "SCCardDataHandle"));
    ASSERT_TRUE(dealDone());
    support::PngImage table = shot("table");
    fight()->onBtnHintCardClick(nullptr, engine::Vec2());
    fight()->onBtnTestClick(nullptr, engine::Vec2());
    // This comes before the balance is sent, because sendAndWait needs that packet to be handled
    // in the frames that follow.
    NetManager::BlockProcess(0);
    ASSERT_TRUE(sendAndWait(kBalance, balance(0, 2, {{10, 1, 0}}), "SCBalanceHandle==="));
    support::PngImage round = shot("round");
    SinggleBalance* w = fight()->getBalance();
    // The hero's life bar of the round view.
    engine::Vec2 bar = w->getPosition() + w->balanceState1->getPosition() + w->imgMineLifeNum->getPosition();
    // The three positions added up for the bar are each relative to the parent, so their sum is
    // the bar's place on the screen.
    EXPECT_TRUE(differs(table, round, bar.x + 10, bar.y + 8));
    // The round view has to be left before the second round's cards are sent.
    w->onBtnContinueClick(nullptr, engine::Vec2());
    ASSERT_TRUE(sendAndWait(kCardData, cardData(2, 3, {{5, 1, 0}}), "SCCardDataHandle"));
    ASSERT_TRUE(dealDone());
    fight()->onBtnHintCardClick(nullptr, engine::Vec2());
    fight()->onBtnTestClick(nullptr, engine::Vec2());
    NetManager::BlockProcess(0);
    // The first value decides the view: 0 above kept the fight going, 3 ends it as won with the
    // third star shown, and 255 below ends it as lost.
    ASSERT_TRUE(sendAndWait(kBalance, balance(3, 0, {{30, 1, 1}}), "SCBalanceHandle==="));
    ASSERT_TRUE(until([&] { return w->balanceState2->isVisible(); }, 50));
    // 40 frames of 40 ms give the win view 1.6 s to bring its stars into place.
    frames(40, 40);
    support::PngImage won = shot("won");
    engine::Vec2 star = w->getPosition() + w->balanceState2->getPosition() + w->imgWin->getPosition() +
                        w->imgWinstar[2]->getPosition();
    EXPECT_TRUE(differs(round, won, star.x + 35, star.y + 35));
    // The window is only closed here; w is read again for the lost fight, so the same object has
    // to live on.
    w->onBtnCloseClick(nullptr, engine::Vec2());

    gate(2, {{1, 30, 1, 1}}, 1);
    ASSERT_TRUE(sendAndWait(kCardData, cardData(1, 3, {{5, 1, 0}}), "SCCardDataHandle"));
    ASSERT_TRUE(dealDone());
    fight()->onBtnHintCardClick(nullptr, engine::Vec2());
    fight()->onBtnTestClick(nullptr, engine::Vec2());
    NetManager::BlockProcess(0);
    ASSERT_TRUE(sendAndWait(kBalance, balance(255, 20, {{1, 1, 0}}), "SCBalanceHandle==="));
    ASSERT_TRUE(until([&] { return w->balanceState2->isVisible(); }, 50));
    support::PngImage lost = shot("lost");
    engine::Vec2 sign = w->getPosition() + w->balanceState2->getPosition() + w->imgLost->getPosition();
    // Compared with the won picture, not the table, so the point must tell the two results apart
    // and not just show that a window is open.
    EXPECT_TRUE(differs(won, lost, sign.x + 100, sign.y + 60));
}

const HeightCase kHeights[] = {{"Height540", 540}, {"Height640", 640}, {"Height720", 720}};
// The case name becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores. It also starts the names of kept pictures, which stops the three heights from
// overwriting each other.
INSTANTIATE_TEST_SUITE_P(Fight, Screens, ::testing::ValuesIn(kHeights),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
