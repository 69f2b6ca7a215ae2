// The fight's round against a loopback server: the opening, the deal's flights and targets,
// picking by touches, the submit's byte, the reveal schedule and its hold, damage on the seat
// panels, skill re-deals, and no call-back of a left fight running in the next one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "CardAlgorithm.h"
#include "CommonLayout.h"
#include "FightFixture.h"
#include "LButton.h"
#include "LImage.h"
#include "LLabelBMFont.h"
#include "LLabelTTF.h"
#include "NetManager.h"
#include "SceneManager.h"
#include "SceneSinggleHall.h"
#include "SingglePlayerFace.h"
#include "Table/CardDef.h"
#include "Table/SceneGame.h"
#include "Hall/SceneHall.h"
#include "Hall/WRoomList.h"
#include "UIConfig.h"
#include "VS.h"
#include "WMsgBox.h"
#include "engine/Armature.h"

using namespace fight_test;
using namespace campaign_test;
using packettest::cat;

namespace {

// A null label or a null caption reads as empty, so a check on it fails as a plain string
// comparison instead of building a string from a null pointer.
std::string label(LLabelBMFont* l) { return l && l->getCaption() ? l->getCaption() : ""; }
std::string label(LLabelTTF* l) { return l && l->getCaption() ? l->getCaption() : ""; }

// Adds nothing to the fixture; it groups the tests that run at the default 960 x 540.
class Round : public FightClient {};

// ---- opening -------------------------------------------------------------------------------

TEST_F(Round, TheFirstDealWaitsForTheCover) {
    hall();
    // The cards are sent right behind the gate, without a wait, so it is the client that has to
    // keep them back until the opening is over.
    send(kMonsterInfo, monsterInfo(1, 12, {{1, 30, 1, 1}, {2, 30, 1, 2}}, 0));
    send(kCardData, cardData(1, 3, {{5, 1, 0}, {6, 2, 0}}));
    ASSERT_TRUE(until([&] { return lines("SCMonsterInfoHandle") > 0; }));
    const int shown = tick();
    EXPECT_TRUE(fight()->m_cover->isVisible());
    ASSERT_TRUE(until([&] { return lines("SCCardDataHandle") > 0; }, 50));
    // The cover's 2.5 s, then the splash's own time.
    const int splash = static_cast<int>(fight()->m_vs->getShowDuration());
    // 2500 ms of cover less 50 of slack below, and 100 more above, since the loop only looks once
    // per step of the clock. A deal handled too early fails the first bound, a hold that outlasts
    // the splash the second.
    EXPECT_GE(tick() - shown, 2450 + splash);
    EXPECT_LE(tick() - shown, 2600 + splash);
    EXPECT_FALSE(fight()->m_cover->isVisible());
    EXPECT_FALSE(fight()->isOpeningUp());
    // The hold ran out with the splash's time; the splash goes at its next frame.
    frame(50);
    EXPECT_FALSE(fight()->m_vs->isVisible());
}

TEST_F(Round, WithoutARunnerTheCoverStillEnds) {
    engine::Armature* runner = fight()->m_runner;
    fight()->m_runner = nullptr;
    hall();
    send(kMonsterInfo, monsterInfo(1, 12, {{1, 30, 1, 1}}, 0));
    send(kCardData, cardData(1, 3, {{5, 1, 0}}));
    const bool dealt = until([&] { return lines("SCCardDataHandle") > 0; }, 100);
    // The scene is a singleton, so the runner is put back before the result is checked. That is
    // why the outcome goes into a local: an ASSERT on the wait itself would return with the runner
    // still missing.
    fight()->m_runner = runner;
    EXPECT_TRUE(dealt);
}

TEST_F(Round, LeavingDuringTheCoverLetsTheNextGateRunAtOnce) {
    hall();
    ASSERT_TRUE(sendAndWait(kMonsterInfo, monsterInfo(1, 12, {{1, 30, 1, 1}}, 0), "SCMonsterInfoHandle"));
    ASSERT_TRUE(fight()->isOpeningUp());
    fight()->onBtnCloseClick(nullptr, engine::Vec2());
    EXPECT_EQ(SceneManager::scene(), SceneSinggleHall::singleton());
    EXPECT_FALSE(fight()->m_cover->isVisible());
    // Id 0 means that no message holds the queue. Leaving has to drop the gate's hold along with
    // the cover.
    EXPECT_EQ(NetManager::getBlockPacketId(), 0);
    const int before = tick();
    ASSERT_TRUE(sendAndWait(kMonsterInfo, monsterInfo(2, 12, {{1, 30, 1, 1}}, 0), "SCMonsterInfoHandle"));
    // A hold left over from the first gate would keep this message back for what remains of the
    // 2.5 s cover and the splash, far beyond 500 ms.
    EXPECT_LT(tick() - before, 500);
}

// ---- deal ----------------------------------------------------------------------------------

TEST_F(Round, TwentyFiveFlightsOfNinetyMilliseconds) {
    hall();
    fourMonsters();
    ASSERT_TRUE(sendAndWait(kCardData, cardData(1, 3, {{5, 1, 0}, {6, 2, 0}, {7, 3, 0}, {8, 4, 0}}), "SCCardDataHandle"));
    const int start = tick();
    // Five seats of five cards make 25 flights; the first has already left the queue when the
    // handler's line appears.
    EXPECT_EQ(fight()->m_dealQueue.size(), 24u);
    ASSERT_TRUE(dealDone());
    // 25 * 90 = 2250 ms, so the window is 2220 to 2550. The 12 ms a flight on top allow for each
    // landing being noticed only at the next 10 ms step.
    EXPECT_GE(tick() - start, 25 * 90 - 30);
    EXPECT_LE(tick() - start, 25 * 90 + 25 * 12);
    EXPECT_TRUE(fight()->wCountNN->isVisible());
    EXPECT_TRUE(fight()->btnTest->isVisible());
    // The panel is up after the deal, but the submit stays disabled until three cards are checked.
    EXPECT_FALSE(fight()->btnTest->isEnabled());
    for (int ord = 0; ord < 5; ++ord) {
        ASSERT_EQ(seat(ord)->m_cardSprites.size(), 5u) << "seat " << ord;
        for (int k = 0; k < 5; ++k) {
            PKCardSprite* s = seat(ord)->m_cardSprites[k];
            // Only the player's own cards are known at this point. The other seats' sprites stay
            // at 15 until the reveal puts the seats' bytes on them.
            EXPECT_EQ(s->getCard(), ord == 0 ? seat(0)->m_cards[k] : 15) << "seat " << ord << " card " << k;
        }
    }
}

// Targets from the campaign's seat placements (card frame 80 x 108).
struct TargetCase {
    const char* name;
    int height;
};
// googletest prints a parameter through this operator, so a failure shows the case's name and not
// a dump of the struct's bytes.
std::ostream& operator<<(std::ostream& os, const TargetCase& c) { return os << c.name; }

class Targets : public FightClient, public ::testing::WithParamInterface<TargetCase> {
protected:
    // The parameter is already set when googletest constructs the fixture, so the base class can
    // take the height from it. The width stays 960, which is why the x targets are the same in
    // both cases.
    Targets() : FightClient(960, GetParam().height) {}
};

TEST_P(Targets, EachSeatsCardsLandWhereItsHandGoes) {
    const int H = GetParam().height;
    // Read afresh before the hall and again after the checks, so that the placements here do not
    // rest on dictionaries an earlier test has used, and later tests do not get this case's.
    UIConfig::reloadDictionariesForTest();
    hall();
    fourMonsters();
    deal();
    ASSERT_EQ(PKCardSprite::loadedSection(), "PKCardSinggle");
    // Seat 0: W = 4 * 60 + 80 = 320; x = 520 - 160 - 40 + 60k at y 4.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(seat(0)->m_cardSprites[k]->getPosition(), engine::Vec2(320 + 60 * k, 4)) << k;
        // Right seats grow left of x 800 (w = 48, interval 25); left seats right of x 160.
        EXPECT_EQ(seat(1)->m_cardSprites[k]->getPosition(), engine::Vec2(int(800 - 48 - (4 - k) * 25), 200)) << k;
        // The right seats run from x 652 (800 - 48 - 100) to 752, so the last card ends at 800;
        // the left seats run from 160 to 260. Seats 2 and 3 keep their distance from the top, y
        // 330 at height 540 and 510 at 720, while seats 1 and 4 stay at 200.
        EXPECT_EQ(seat(2)->m_cardSprites[k]->getPosition(), engine::Vec2(int(800 - 48 - (4 - k) * 25), H - 210)) << k;
        EXPECT_EQ(seat(3)->m_cardSprites[k]->getPosition(), engine::Vec2(160 + 25 * k, H - 210)) << k;
        EXPECT_EQ(seat(4)->m_cardSprites[k]->getPosition(), engine::Vec2(160 + 25 * k, 200)) << k;
    }
    UIConfig::reloadDictionariesForTest();
}

const TargetCase kTargets[] = {{"Height540", 540}, {"Height720", 720}};
// The case names become part of the test names, so within a table they have to be unique and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(Fight, Targets, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Round, SkillReDealsGiveNewCardsToTheirSeatsOnly) {
    hall();
    fourMonsters();
    deal();
    std::vector<PKCardSprite*> before[5];
    // The sprite pointers are kept, not the card values: a re-deal could bring equal cards, but a
    // renewed seat has other sprites.
    for (int ord = 0; ord < 5; ++ord) before[ord] = seat(ord)->m_cardSprites;
    // Skill 2 re-deals the hero and the boss (seat 2).
    ASSERT_TRUE(sendAndWait(kSkillUsed, cat({{2, 0x80}, cardData(1, 4, {{5, 1, 0}, {6, 2, 0}, {7, 3, 0}, {8, 4, 0}})}),
                            "牌型  = 4"));
    ASSERT_TRUE(dealDone());
    for (int ord = 0; ord < 5; ++ord) {
        const bool renewed = ord == 0 || ord == 2;
        // Seats outside the skill must keep the very same sprites, although the message carries an
        // entry for each monster. The size check after it shows that new cards replace the old
        // ones and are not added to them.
        EXPECT_EQ(seat(ord)->m_cardSprites != before[ord], renewed) << "seat " << ord;
        EXPECT_EQ(seat(ord)->m_cardSprites.size(), 5u);
    }
    // Skill 5 only the hero.
    for (int ord = 0; ord < 5; ++ord) before[ord] = seat(ord)->m_cardSprites;
    // The skill's number leads the body and ordinary card data follows. The awaited line carries
    // the own type, here 6, so the line of the re-deal before it (4) cannot be taken for this one.
    ASSERT_TRUE(sendAndWait(kSkillUsed, cat({{5, 0x80}, cardData(1, 6, {{5, 1, 0}, {6, 2, 0}, {7, 3, 0}, {8, 4, 0}})}),
                            "牌型  = 6"));
    ASSERT_TRUE(dealDone());
    for (int ord = 0; ord < 5; ++ord) EXPECT_EQ(seat(ord)->m_cardSprites != before[ord], ord == 0) << "seat " << ord;
    // A skill's re-deal does not slide the panel in.
    EXPECT_EQ(fight()->btnTest->getTag(), 5);
}

// ---- picking -------------------------------------------------------------------------------

struct PickCase {
    const char* name;
    std::vector<uint8_t> hand;
    // Taps on cards (index) or -1 for a tap off the cards; -2 a drag over cards 0 to 2.
    std::vector<int> taps;
    // The state expected after the last tap, with checked by position in the hand and the slots in
    // the order of picking.
    std::vector<bool> checked;
    std::string slots[3];
    std::string sum;
    // Empty until three cards are picked. If those three add up to a multiple of ten it is the
    // last digit of the other two's sum, with A for a full ten; otherwise it is 0.
    std::string type;
    bool submit;
};
std::ostream& operator<<(std::ostream& os, const PickCase& c) { return os << c.name; }

class Picking : public FightClient, public ::testing::WithParamInterface<PickCase> {};

TEST_P(Picking, TouchesOnTheBackground) {
    const PickCase& c = GetParam();
    hall();
    fourMonsters();
    deal();
    // Only after the deal has ended, when the five sprites to write to exist.
    setHand(c.hand);
    for (int t : c.taps) {
        if (t == -1) {
            // Right of the whole hand, whose last card starts at x 560, so the tap hits no card.
            tap(900, 10);
        } else if (t == -2) {
            LWindow* back = fight()->getBack();
            engine::Vec2 from = cardPoint(0), to = cardPoint(2);
            // One move straight from card 0 to card 2, with no touch on card 1. That card can only
            // end up checked if the whole span counts, not just the touched points.
            back->onTouchBegan(from);
            back->onTouchMove(to);
            back->onTouchEnd(to);
        } else {
            engine::Vec2 p = cardPoint(t);
            tap(p.x, p.y);
        }
    }
    for (int k = 0; k < 5; ++k) EXPECT_EQ(seat(0)->m_cardSprites[k]->isChecked(), c.checked[k]) << "card " << k;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(label(fight()->nnNum[i]), c.slots[i]) << "slot " << i;
    EXPECT_EQ(label(fight()->nnNum[3]), c.sum);
    EXPECT_EQ(label(fight()->nnTypeFnt), c.type);
    EXPECT_EQ(fight()->btnTest->isEnabled(), c.submit);
    for (int i = 0; i < 3; ++i) {
        float w = fight()->nnNum[i]->getContentSize().width;
        if (!c.slots[i].empty()) {
            // Each number is centred in its slot, at x 36, 118 and 200, so the left edge depends
            // on the caption's width. Empty slots have nothing to centre and are skipped.
            EXPECT_FLOAT_EQ(fight()->nnNum[i]->getPositionX(), i * 82 + 36 - w / 2);
        }
    }
    if (!c.sum.empty()) {
        // The sum is centred in the same way, around x 285.
        EXPECT_FLOAT_EQ(fight()->nnNum[3]->getPositionX(), 285 - fight()->nnNum[3]->getContentSize().width / 2);
    }
}

// The first argument is the rank less two: 3 gives 1, 9 gives 7, J 9, Q 10 and K 11. The three
// picture cards count ten in the slots and sums.
const uint8_t k3 = makeCard(1, 0), k7 = makeCard(5, 1), kK = makeCard(11, 2), kQ = makeCard(10, 0), k9 = makeCard(7, 3),
              k4 = makeCard(2, 2), k5 = makeCard(3, 1), k6 = makeCard(4, 0), kJ = makeCard(9, 1);
// ThreeMakeTen: 3 + 7 + 10 = 20, and Q + 9 = 19 leaves 9. UncheckMiddleThenRefill: taking the 7
// out moves the K up to the second slot, the Q fills the third, and 23 is no multiple of ten,
// hence 0. NiuNiuShowsA: 30 from the picture cards, and 3 + 7 is a full ten. The submit is open
// with any three cards, a count of 0 included.
const PickCase kPicks[] = {
    {"OneCard", {k3, k7, kK, kQ, k9}, {0}, {true, false, false, false, false}, {"3", "", ""}, "3", "", false},
    {"ThreeMakeTen", {k3, k7, kK, kQ, k9}, {0, 1, 2}, {true, true, true, false, false}, {"3", "7", "10"}, "20", "9", true},
    {"FourthRefused", {k3, k7, kK, kQ, k9}, {0, 1, 2, 3}, {true, true, true, false, false}, {"3", "7", "10"}, "20", "9", true},
    {"UncheckMiddleThenRefill", {k3, k7, kK, kQ, k9}, {0, 1, 2, 1, 3}, {true, false, true, true, false},
     {"3", "10", "10"}, "23", "0", true},
    {"UncheckLeavesSumEmpty", {k3, k7, kK, kQ, k9}, {0, 1, 1}, {true, false, false, false, false}, {"3", "", ""}, "3", "", false},
    // Laid out 3, 4, 5 | 6, 9: no ten-valued card and no niu counts 0, not 15.
    {"NoNiuShowsZero", {k3, k4, k5, k6, k9}, {0, 1, 2}, {true, true, true, false, false}, {"3", "4", "5"}, "12", "0", true},
    {"NiuNiuShowsA", {kK, kQ, k3, k7, kJ}, {1, 0, 4}, {true, true, false, false, true}, {"10", "10", "10"}, "30", "A", true},
    {"TapOffTheCardsClearsAll", {k3, k7, kK, kQ, k9}, {0, 1, -1}, {false, false, false, false, false}, {"", "", ""}, "", "", false},
    // The span is walked from the last card: the K takes the first slot.
    {"DragChecksTheSpan", {k3, k7, kK, kQ, k9}, {-2}, {true, true, true, false, false}, {"10", "7", "3"}, "20", "9", true},
};
INSTANTIATE_TEST_SUITE_P(Fight, Picking, ::testing::ValuesIn(kPicks),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- submit, reveal, damage ------------------------------------------------------------------

TEST_F(Round, SubmitSendsOneForTheBestCountAndTwoForLess) {
    hall();
    fourMonsters();
    deal(9);
    // This hand is worth the 9 that was dealt as its type (3 + 7 + K = 20, Q + 9 = 19). The
    // submit's byte depends on how the picked count compares with the dealt one, so the two have
    // to agree here.
    setHand({k3, k7, kK, kQ, k9});
    // The hint does the picking: it finds the best count and checks the three cards for it.
    fight()->onBtnHintCardClick(nullptr, engine::Vec2());
    EXPECT_EQ(seat(0)->m_maxNN, 9);
    EXPECT_EQ(seat(0)->m_checkCount, 3);
    fight()->onBtnTestClick(nullptr, engine::Vec2());
    auto frames1 = sent(kCSCardData);
    ASSERT_EQ(frames1.size(), 1u);
    EXPECT_EQ(frames1[0].body, Bytes{1});
    // Picking is closed now; the cards are laid out checked first, then 4 and 3.
    EXPECT_EQ(seat(0)->m_commitNN, 9);
    std::vector<uint8_t> checked, unchecked;
    // Sorted by checked state because m_cards no longer runs parallel to the sprites: the two
    // unchecked cards stand in it in reverse order.
    for (PKCardSprite* s : seat(0)->m_cardSprites) (s->isChecked() ? checked : unchecked).push_back(s->getCard());
    ASSERT_EQ(checked.size(), 3u);
    EXPECT_EQ((std::vector<uint8_t>(seat(0)->m_cards, seat(0)->m_cards + 3)), checked);
    EXPECT_EQ(seat(0)->m_cards[4], unchecked[0]);
    EXPECT_EQ(seat(0)->m_cards[3], unchecked[1]);

    ASSERT_TRUE(until([] { return fight()->m_revealIndex >= 5; }, 50));
    // Drops the rest of the submit's hold, which would otherwise keep the result message waiting.
    // The reveals are over by now, so nothing is cut short.
    NetManager::BlockProcess(0);
    // Small damage to each seat, so that nobody dies and the second round deals to all five again.
    ASSERT_TRUE(sendAndWait(kBalance, balance(0, 2, {{3, 1, 0}, {3, 2, 0}, {3, 3, 0}, {3, 4, 0}}), "SCBalanceHandle==="));
    deal(9, 2);
    setHand({k3, k7, kK, kQ, k9});
    // 3, K, 9 make no niu: less than the dealt niu nine.
    for (int k : {0, 2, 4}) tap(cardPoint(k).x, cardPoint(k).y);
    fight()->onBtnTestClick(nullptr, engine::Vec2());
    auto frames2 = sent(kCSCardData);
    ASSERT_EQ(frames2.size(), 1u);
    // 3 + 10 + 9 = 22 is no multiple of ten, so the committed count is 0 against a dealt 9.
    EXPECT_EQ(frames2[0].body, Bytes{2});
}

TEST_F(Round, RevealsFollowTheSeededDelaysAndTheHoldCoversThem) {
    hall();
    fourMonsters();
    deal(9);
    fight()->onBtnHintCardClick(nullptr, engine::Vec2());
    // Seeded twice with the same value: once to work out the four delays here, once more so that
    // the click draws the same four. Another lrand48 call between the second seeding and the click
    // would shift the sequence and break the expectations.
    srand48(7);
    int r[4], S = 0;
    for (int& v : r) S += v = int(lrand48() % 5) + 1;
    // S lies between 4 and 20, so the hold is 5150 to 10750 ms. The last reveal comes at (5 + S) *
    // 300, which is 2700 to 7500 ms, so the hold outlasts it by at least 2450.
    const int hold = (5 + S) * 350 + 2000;
    srand48(7);
    const int start = tick();
    fight()->onBtnTestClick(nullptr, engine::Vec2());
    // The trailing space closes the number, so a longer one with the same leading digits does not
    // match.
    EXPECT_EQ(lines("算牛timeblock = " + std::to_string(hold) + " "), 1u);
    int expected[5];
    expected[0] = 300;
    int acc = 0;
    for (int i = 0; i < 4; ++i) {
        acc += r[i];
        // The delays add up from seat to seat. With r = 2, 1 the second seat shows at (0 + 2 + 2)
        // * 300 = 1200 ms and the third at (1 + 2 + 3) * 300 = 1800.
        expected[i + 1] = (i + 2 + acc) * 300;
    }
    // -1 marks a seat whose result has not shown yet; the loop keeps only the first tick at which
    // it is visible.
    int seen[5] = {-1, -1, -1, -1, -1};
    ASSERT_TRUE(until([&] {
        for (int ord = 0; ord < 5; ++ord)
            if (seen[ord] < 0 && fight()->getPlayerFace(ord)->m_winType->isVisible()) seen[ord] = tick() - start;
        return seen[4] >= 0 && fight()->m_revealIndex >= 5;
    }, 10));
    for (int ord = 0; ord < 5; ++ord) {
        // Up to 25 ms late is accepted because the loop sees a reveal only at its next 10 ms step.
        EXPECT_GE(seen[ord], expected[ord] - 5) << ord;
        EXPECT_LE(seen[ord], expected[ord] + 25) << ord;
        // The reveal has put the seat's real bytes on its sprites, in the order of m_cards.
        EXPECT_EQ(seat(ord)->m_cardSprites[0]->getCard(), seat(ord)->m_cards[0]) << ord;
    }
    // The player's unchecked cards rose by 20 on the reveal (checked ones are 20 up already).
    for (PKCardSprite* s : seat(0)->m_cardSprites) EXPECT_EQ(s->getPositionY(), 24) << int(s->getCard());
}

TEST_F(Round, DamageShowsOnThePanels) {
    hall();
    fourMonsters();
    deal();
    fight()->onBtnHintCardClick(nullptr, engine::Vec2());
    fight()->onBtnTestClick(nullptr, engine::Vec2());
    NetManager::BlockProcess(0);
    // The hero loses 4 of 12. The entries are damage, seat and whether the seat is dead; the 45
    // against a life of 30 checks that the panel stops at 0 and shows no negative life.
    ASSERT_TRUE(sendAndWait(kBalance, balance(0, 4, {{10, 1, 0}, {30, 2, 1}, {0, 3, 0}, {45, 4, 1}}), "SCBalanceHandle==="));
    EXPECT_FALSE(fight()->m_inRound);
    EXPECT_EQ(label(fight()->getPlayerFace(0)->m_lifeText), "8/12");
    EXPECT_EQ(label(fight()->getPlayerFace(1)->m_lifeText), "20/30");
    EXPECT_EQ(label(fight()->getPlayerFace(2)->m_lifeText), "0/30");
    EXPECT_EQ(label(fight()->getPlayerFace(4)->m_lifeText), "0/30");
    EXPECT_EQ(fight()->getPlayerFace(2)->m_name->getColor(), engine::Color3B(128, 128, 128));
    EXPECT_EQ(fight()->getPlayerFace(1)->m_name->getColor(), engine::Color3B(255, 255, 255));
    float full = fight()->getPlayerFace(1)->m_bloodBack->getContentSize().width;
    // The front bar is cut to the share of life left: 20 of 30 is two thirds of the back's width.
    EXPECT_FLOAT_EQ(fight()->getPlayerFace(1)->m_bloodFront->getContentSize().width, full * 20 / 30);
    EXPECT_FLOAT_EQ(fight()->getPlayerFace(2)->m_bloodFront->getContentSize().width, 0);
    // The next deal skips the dead: 15 flights for the three living.
    ASSERT_TRUE(sendAndWait(kCardData, cardData(2, 3, {{5, 1, 0}, {6, 2, 0}, {7, 3, 0}, {8, 4, 0}}), "SCCardDataHandle"));
    ASSERT_TRUE(dealDone());
    // The message still lists seats 2 and 4, so it is the client that passes over them. The dead
    // seat's cards from the last round are gone as well.
    EXPECT_TRUE(seat(2)->m_cardSprites.empty());
    EXPECT_EQ(seat(3)->m_cardSprites.size(), 5u);
}

// ---- call-backs end with the round -----------------------------------------------------------

TEST_F(Round, RevealsCutOffByLeavingNeverRunInTheNextFight) {
    hall();
    fourMonsters();
    deal();
    fight()->onBtnHintCardClick(nullptr, engine::Vec2());
    fight()->onBtnTestClick(nullptr, engine::Vec2());
    // 200 ms after the submit, which is before the first reveal at 300, so the whole schedule is
    // still pending when the fight is left.
    frames(2, 100);
    // With the flag set the close would ask first and the fight would stay open.
    fight()->m_inRound = false;
    fight()->onBtnCloseClick(nullptr, engine::Vec2());
    EXPECT_TRUE(fight()->m_revealOrder.empty());
    // The pending reveals run as actions of the scene, which is used again for the next fight, so
    // they have to be stopped on leaving and not just hidden.
    EXPECT_EQ(fight()->getNumberOfRunningActions(), 0u);
    NetManager::BlockProcess(0);
    const size_t sentBefore = lines("SCMonsterInfoHandle");
    ASSERT_TRUE(sendAndWait(kMonsterInfo, monsterInfo(2, 12, {{1, 9, 1, 1}}, 0), "SCMonsterInfoHandle"));
    EXPECT_GT(lines("SCMonsterInfoHandle"), sentBefore);
    // Ten seconds of clock, longer than the slowest schedule of 7.5 s, so a surviving reveal would
    // have come due.
    frames(100, 100);
    EXPECT_FALSE(fight()->getPlayerFace(0)->m_winType->isVisible());
    EXPECT_TRUE(fight()->m_dealQueue.empty());
}

// ---- leaving and the back key ------------------------------------------------------------

struct BackCase {
    const char* name;
    // The state set before the key is pressed. The checks go in this order: waiting for a gate, a
    // box on screen, a running round (gameCount), and last the leave itself, which looks at
    // inRound.
    bool waitScreen, boxUp, inRound;
    int gameCount;
    // 0 nothing, 1 the box hidden, 2 the leave question, 3 left.
    int outcome;
};
std::ostream& operator<<(std::ostream& os, const BackCase& c) { return os << c.name; }

class BackKey : public FightClient, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackKey, FirstMatchWins) {
    const BackCase& c = GetParam();
    hall();
    gate(1, {{1, 30, 1, 1}}, 0);
    WMsgBox* box = CommonLayout::singleton()->m_pMsgBox;
    hub()->m_waitScreen = c.waitScreen;
    hub()->m_gameCount = c.gameCount;
    fight()->m_inRound = c.inRound;
    if (c.boxUp) box->showMsg("x", true, false);
    fight()->onKeypadBackClicked(nullptr);
    // Reset right after the key press, as the hub is shared by all tests; the game count follows
    // once the outcome is checked.
    hub()->m_waitScreen = false;
    switch (c.outcome) {
    case 0:
        // The key must leave a box that is up standing as well as not open a new one.
        EXPECT_EQ(box->isVisible(), c.boxUp);
        EXPECT_EQ(SceneManager::scene(), fight());
        break;
    case 1:
        EXPECT_FALSE(box->isVisible());
        EXPECT_EQ(SceneManager::scene(), fight());
        break;
    case 2:
        EXPECT_TRUE(box->isVisible());
        // The text is checked too, so another message in the same box does not pass for the leave
        // question.
        EXPECT_NE(boxText().find("强制退出该关卡"), std::string::npos);
        EXPECT_EQ(SceneManager::scene(), fight());
        break;
    case 3: EXPECT_EQ(SceneManager::scene(), SceneSinggleHall::singleton()); break;
    }
    hub()->m_gameCount = 0;
}

// The first row has a box up as well, which shows that waiting for a gate wins over hiding the
// box.
const BackCase kBacks[] = {
    {"WaitingForAGateDoesNothing", true, true, false, 0, 0},
    {"TheBoxIsOnlyHidden", false, true, false, 0, 1},
    {"ARoundAsksFirst", false, false, false, 2, 2},
    {"NoRoundLeavesAtOnce", false, false, false, 0, 3},
    // A deal between the round number's reset and its result: the leave itself asks.
    {"ADealOpenAsksOnLeave", false, false, true, 0, 2},
};
INSTANTIATE_TEST_SUITE_P(Fight, BackKey, ::testing::ValuesIn(kBacks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Round, TheMenusReturnAsksDuringARoundAndOkLeaves) {
    hall();
    fourMonsters();
    deal();
    fight()->onBtnCloseClick(fight()->btnReturn, engine::Vec2());
    EXPECT_EQ(SceneManager::scene(), fight());
    ASSERT_TRUE(boxShown());
    WMsgBox* box = CommonLayout::singleton()->m_pMsgBox;
    box->onButton(box->getCancelButton(), engine::Vec2());
    EXPECT_EQ(SceneManager::scene(), fight());
    // Cancel has changed nothing, so the second return asks again, and only OK leaves although the
    // round is still on. TearDown then finds another scene and skips its own close.
    fight()->onBtnCloseClick(fight()->btnReturn, engine::Vec2());
    box->onButton(box->getOKButton(), engine::Vec2());
    EXPECT_EQ(SceneManager::scene(), SceneSinggleHall::singleton());
}

TEST_F(Round, ExitIsSentPerTheFlag) {
    hall();
    gate(1, {{1, 30, 1, 1}}, 0);
    // Read only to empty the stream, so that exits sent so far do not count below.
    sent(kCSExitScreen);
    // The result window asked for the next gate: no exit on the reopening, one on the next close.
    fight()->m_sendExit = 0;
    gate(2, {{1, 30, 1, 1}}, 0);
    EXPECT_TRUE(sent(kCSExitScreen).empty());
    // The 0 holds for one reopening and is then set back to 1. If it stayed 0, the next real leave
    // would send no exit.
    EXPECT_EQ(fight()->m_sendExit, 1);
    fight()->onBtnCloseClick(nullptr, engine::Vec2());
    EXPECT_EQ(sent(kCSExitScreen).size(), 1u);
}

TEST_F(Round, OneSceneForTheCampaignsGameType) {
    SceneSinggleGame* a = SceneSinggleGame::singleton();
    // A foreign tag shows that singleton() sets kTag on each call, not just when it makes the
    // scene.
    a->setTag(5);
    SceneSinggleGame* b = SceneSinggleGame::singleton();
    EXPECT_EQ(a, b);
    EXPECT_EQ(b->getTag(), SceneSinggleGame::kTag);
    // The room list's section stays 3 after the campaign's button: the table scene is this one.
    GameScene* kept = SceneGame::m_vecGameScene[3];
    // The slot is emptied so that ChangeGameType has to fill it, and what it puts there must be
    // the campaign's scene, not a second one.
    SceneGame::m_vecGameScene[3] = nullptr;
    SceneHall::singleton()->getRoomList()->m_btSection = 3;
    SceneGame::ChangeGameType();
    EXPECT_EQ(SceneGame::m_vecGameScene[3], a);
    EXPECT_EQ(SceneGame::singleton(), a);
    SceneHall::singleton()->getRoomList()->m_btSection = 0;
    // These are statics shared with other tests, so the section and the slot go back. A slot that
    // was empty before keeps the campaign's scene.
    if (kept) SceneGame::m_vecGameScene[3] = kept;
}

// ---- seat panel -------------------------------------------------------------------------------

struct LifeCase {
    const char* name;
    float life, maxLife, ratio;
};
std::ostream& operator<<(std::ostream& os, const LifeCase& c) { return os << c.name; }
// lifeRatio is static and needs only its two numbers, so no client or server is started for these
// cases.
class LifeBar : public ::testing::TestWithParam<LifeCase> {};
TEST_P(LifeBar, Ratio) {
    EXPECT_FLOAT_EQ(SingglePlayerFace::lifeRatio(GetParam().life, GetParam().maxLife), GetParam().ratio);
}
// The ratio stays within 0 and 1: 40 of 30 gives 1 and -3 gives 0. A maximum of 0 gives 0 without
// a division.
const LifeCase kLives[] = {
    {"Full", 30, 30, 1}, {"Third", 10, 30, 1.0f / 3}, {"NoMaximum", 5, 0, 0},
    {"AboveMaximum", 40, 30, 1}, {"Dead", 0, 30, 0}, {"Negative", -3, 30, 0},
};
INSTANTIATE_TEST_SUITE_P(Face, LifeBar, ::testing::ValuesIn(kLives),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Round, APanelWithoutMaximumLifeDrawsAnEmptyBar) {
    hall();
    // A monster with life 0 has a maximum of 0 as well, which takes the panel through the
    // NoMaximum case above.
    gate(1, {{1, 0, 1, 1}}, 0);
    SingglePlayerFace* face = fight()->getPlayerFace(1);
    EXPECT_EQ(label(face->m_lifeText), "0/0");
    EXPECT_FLOAT_EQ(face->m_bloodFront->getContentSize().width, 0);
    EXPECT_TRUE(face->isVisible());
    face->showChat("网络不给力");
    // The bubble is a child of the background and not of the panel, so its position counts in the
    // background's coordinates.
    EXPECT_EQ(face->m_chat->getParent(), fight()->getBack());
    EXPECT_FLOAT_EQ(face->m_chat->getContentSize().width, face->m_chatText->getContentSize().width + 20);
}

}  // namespace

// ---- versus splash ----------------------------------------------------------------------------

namespace {

struct WinCase {
    const char* name;
    // In order: the seat to beat (0 for all opponents), the limit of rounds and the lowest hand
    // type, where 0 leaves a condition out. The fourth byte is 0 in all cases here.
    std::vector<uint8_t> win;
    std::string line;
};
std::ostream& operator<<(std::ostream& os, const WinCase& c) { return os << c.name; }
class WinLine : public FightClient, public ::testing::WithParamInterface<WinCase> {};

TEST_P(WinLine, NumbersTheConditionsShown) {
    hall();
    ASSERT_TRUE(sendAndWait(kMonsterInfo, monsterInfo(1, 12, {{1, 30, 1, 1}, {2, 30, 0, 2}}, 2, GetParam().win),
                            "SCMonsterInfoHandle"));
    EXPECT_EQ(VS::winConstLine(), GetParam().line);
}

// Numbers go to the conditions shown, not to the bytes: without a round limit the hand type
// becomes number 2. getName runs while this table is initialized, before any fixture is set up, so
// the hub has to give that name without a client.
const WinCase kWins[] = {
    {"AllOpponents", {0, 0, 0, 0}, "1.战胜所有对手    "},
    {"BossRoundsAndHand", {2, 5, 10, 0}, "1.战胜" + hub()->getName(2, 0) + "    2.在5回合内战胜对手    3.获得牛牛及以上牌型    "},
    // A hand type past the table names nothing rather than reading past it.
    {"HandPastTheTable", {0, 0, 200, 0}, "1.战胜所有对手    2.获得及以上牌型    "},
};
INSTANTIATE_TEST_SUITE_P(Fight, WinLine, ::testing::ValuesIn(kWins),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Round, TheSplashClosesByTouchOrTimeAndReleasesTheHold) {
    hall();
    ASSERT_TRUE(sendAndWait(kMonsterInfo, monsterInfo(1, 12, {{1, 30, 0, 1}, {2, 30, 1, 2}}, 0), "SCMonsterInfoHandle"));
    ASSERT_TRUE(until([] { return fight()->m_vs->isVisible(); }, 100));
    const int shown = tick();
    VS* vs = fight()->m_vs;
    // Without a boss the list's second combatant (seat 1, no skill) stands for it: no skill panel.
    EXPECT_FALSE(vs->m_figures[1].wSkillBack->isVisible());
    EXPECT_TRUE(vs->m_figures[0].wSkillBack->isVisible());
    EXPECT_FALSE(vs->imgVSLight->isVisible());
    // 900 ms into the splash: the light has come on, but the splash is still up and holds the
    // queue.
    frames(9, 100);
    EXPECT_TRUE(vs->imgVSLight->isVisible());
    EXPECT_EQ(NetManager::getBlockPacketId(), kMonsterInfo);
    vs->onBackTouchEnd(nullptr, engine::Vec2());
    EXPECT_FALSE(vs->isVisible());
    EXPECT_EQ(NetManager::getBlockPacketId(), 0);
    // Only about 900 ms have passed, so it was the touch that closed the splash and released the
    // hold.
    EXPECT_LT(tick() - shown, 1000);
}

}  // namespace
