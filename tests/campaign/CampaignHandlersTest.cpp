// The campaign's message handlers fed by a loopback game server: hall data, a gate's monsters,
// deals with ties, round results, skill answers, stamina, heroes, purchases and revives, and
// the holds they set on later blocking messages, all on the client's settable clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "CampaignCards.h"
#include "CampaignWire.h"
#include "CommonLayout.h"
#include "FigureManager.h"
#include "HostNatives.h"
#include "NetManager.h"
#include "SceneManager.h"
#include "SceneSinggleGame.h"
#include "SceneSinggleHall.h"
#include "SinggleBalance.h"
#include "VS.h"
#include "SinggleDataControl.h"
#include "TimeManager.h"
#include "UIConfig.h"

using namespace campaign_test;
using packettest::Bytes;
using packettest::cat;
using packettest::le16;
using packettest::le32;

namespace {

SinggleDataControl* hub() { return SinggleDataControl::singeton(); }
// Gives nullptr for a seat without a combatant, so tests that read through it first set up a gate
// with that seat filled.
SinggleFigure* seat(int ord) { return FigureManager::Singleton()->getPlayerByOrd(ord); }
// Copies the five cards, so a hand taken before a message can be compared with the one after it.
std::vector<uint8_t> hand(const SinggleFigure* f) { return std::vector<uint8_t>(f->m_cards, f->m_cards + 5); }

// ---- hall data ---------------------------------------------------------------------------

struct HallCase {
    const char* name;
    int setting;  // "currPeopleID" written before, 0 none
    HallData data;
    // Runs after the handler has finished, on the hub it filled.
    std::function<void(SinggleDataControl*)> check;
};

// googletest prints a failing parameter through this operator; without it the struct would appear
// as raw bytes.
std::ostream& operator<<(std::ostream& os, const HallCase& c) { return os << c.name; }

// The trailing underscore keeps the fixture's name apart from the HallData struct that the cases
// carry.
class HallData_ : public CampaignClient, public ::testing::WithParamInterface<HallCase> {};

TEST_P(HallData_, StoresWhatTheServerSent) {
    const HallCase& c = GetParam();
    // Has to be written before the message goes out, because the handler chooses the current hero
    // from it.
    if (c.setting) UIConfig::writeInt("currPeopleID", c.setting);
    ASSERT_TRUE(sendAndWait(kScreenInfo, screenInfo(c.data), "人物个数"));
    EXPECT_TRUE(CommonLayout::singleton()->singgleReady);
    EXPECT_EQ(SceneManager::nextScene(), SceneSinggleHall::singleton());
    c.check(hub());
}

// Three bosses make three gates, and the single star entry passes only the first. Stamina 0x83 is
// the value 3 with the high bit set, which arrives as m_firstEnter.
HallData many() {
    HallData d;
    d.bosses = {4, 0, 9};
    d.stars = {2};
    d.stamina = 0x83;
    d.heroes = {{1, 3, 20, 1, 12, 1, 30}, {5, 4, 25, 4, 15, 2, 80, true}};
    d.owned = {5, 1, 7};  // the third is past the hero count
    return d;
}

// Pairs of skill and price. The entry for 99 checks that an id outside the ones read back does not
// disturb the prices of 1 and 3.
HallData pricing() {
    HallData d;
    d.heroes = {{2, 3, 20, 3, 12, 1, 45}};
    d.owned = {2};
    d.prices = {{1, 11}, {3, 33}, {99, 5}};
    return d;
}

// In the rows without a setting the current hero comes out as 1. A setting naming a hero outside
// the owned list gives way to the first owned one: 2 with owned {5, 1} becomes 5. With no owned
// heroes the setting stays, as 3 does.
const HallCase kHallCases[] = {
    {"AllCountsZero", 0, HallData{{}, {}, 0, 300, 0, {}, {}, {}},
     [](SinggleDataControl* h) {
         EXPECT_EQ(h->m_gateCount, 0);
         EXPECT_TRUE(h->m_gates.empty());
         EXPECT_TRUE(h->m_heroList.empty());
         EXPECT_TRUE(h->m_ownedHeroes.empty());
         EXPECT_EQ(h->m_currPeopleID, 1);
         EXPECT_EQ(h->m_vit, 0);
         EXPECT_FALSE(h->m_firstEnter);
         EXPECT_EQ(h->getVitPrice(), 0);
     }},
    {"HeroesGatesAndOwnedPastTheHeroCount", 0, many(),
     [](SinggleDataControl* h) {
         ASSERT_EQ(h->m_heroList.size(), 2u);
         EXPECT_EQ(h->m_heroList[1].id, 5);
         EXPECT_EQ(h->m_heroList[1].flag, 0x80);
         EXPECT_EQ(h->m_heroList[0].flag, 0);
         EXPECT_EQ(uint16_t(h->m_heroList[1].price), 80);
         // Only as many owned ids are kept as there are heroes: two heroes, so 5 and 1 stay and 7
         // is dropped.
         EXPECT_EQ(h->m_ownedHeroes, (std::vector<uint8_t>{5, 1}));
         EXPECT_EQ(h->m_currPeopleID, 1);
         // This follows the number of star entries sent, not the number of gates: 1 here, and 3 in
         // the last case although its map has one gate.
         EXPECT_EQ(h->m_screenId, 1);
         EXPECT_TRUE(h->m_firstEnter);
         EXPECT_EQ(h->m_vit, 3);
         EXPECT_EQ(h->m_vitInterval, 300);
         ASSERT_EQ(h->m_gates.size(), 3u);
         EXPECT_EQ(h->m_gates[0].passed, 1);
         EXPECT_EQ(h->m_gates[0].stars, 2);
         EXPECT_EQ(h->m_gates[0].bossPic, 4);
         EXPECT_EQ(h->m_gates[2].index, 2);
         EXPECT_EQ(h->m_gates[2].passed, 0);
         EXPECT_EQ(h->m_gates[2].stars, 0);
         EXPECT_EQ(h->m_gates[2].bossPic, 9);
         // The first hero's price, owned or not.
         EXPECT_EQ(h->getVitPrice(), 30);
     }},
    {"SettingNamesAHeroNotOwned", 2, many(), [](SinggleDataControl* h) { EXPECT_EQ(h->m_currPeopleID, 5); }},
    {"NoOwnedHeroKeepsTheSetting", 3, HallData{{1}, {}, 5, 300, 0, {{1, 3, 20, 1, 12, 1, 30}}, {}, {}},
     [](SinggleDataControl* h) { EXPECT_EQ(h->m_currPeopleID, 3); }},
    {"PricesForHeroSkillsOnly", 0, pricing(),
     [](SinggleDataControl* h) {
         EXPECT_EQ(h->getSkillData(1, 0).price, 11);
         EXPECT_EQ(h->getSkillData(3, 0).price, 33);
         // A hub that has only been initialised supplies the price to compare with, so the test
         // does not depend on the number in the skill table. The server's list changes the entries
         // read with 0 and leaves those read with 1.
         SinggleDataControl fresh;
         fresh.init();
         EXPECT_EQ(h->getSkillData(1, 1).price, fresh.getSkillData(1, 1).price);
         EXPECT_EQ(h->getVitPrice(), 45);
     }},
    // A three-passed list on a one-gate map marks the one gate.
    {"MorePassedThanGates", 0, HallData{{6}, {1, 2, 3}, 5, 300, 0, {}, {}, {}},
     [](SinggleDataControl* h) {
         ASSERT_EQ(h->m_gates.size(), 1u);
         EXPECT_EQ(h->m_gates[0].passed, 1);
         EXPECT_EQ(h->m_gates[0].stars, 1);
         EXPECT_EQ(h->m_screenId, 3);
     }},
};

// The name of each case becomes part of the test's name, so it must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Cases, HallData_, ::testing::ValuesIn(kHallCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CampaignClient, RegenerationTickFromTheSecondsToTheNextPoint) {
    SceneSinggleHall* hall = SceneSinggleHall::singleton();
    hall->m_vitStartTick = 1234;
    HallData d;
    // Zero seconds to the next point means no period is running, so the tick set above must
    // survive the message.
    d.next = 0;
    ASSERT_TRUE(sendAndWait(kScreenInfo, screenInfo(d), "人物个数"));
    EXPECT_EQ(hall->m_vitStartTick, 1234u);

    d.next = 30;
    d.interval = 300;
    ASSERT_TRUE(sendAndWait(kScreenInfo, screenInfo(d), "人物个数"));
    // 270 s before now, on the wrapping clock.
    const uint32_t now = TimeManager::singleton()->RunTime();
    // With 30 of 300 seconds left, 270 have passed, so the start lies 270000 ms back. The
    // subtraction is unsigned: a start even 1 ms too late wraps to a huge number and fails, so
    // this one comparison checks both sides.
    EXPECT_LE(now - hall->m_vitStartTick - 270000u, 100u);
}

// ---- fights ------------------------------------------------------------------------------

TEST_F(CampaignClient, MonstersBuildTheFight) {
    hall();
    std::vector<uint8_t> win = {2, 6, 7, 3};
    // In a monster's entry the second number is its life and the last its seat. The 2 after the
    // list is the boss's seat, which is why seat 2 is read as the boss below.
    ASSERT_TRUE(sendAndWait(kMonsterInfo, monsterInfo(3, 25, {{1, 10, 1, 1}, {2, 14, 2, 2}, {3, 8, 1, 9}}, 2, win),
                            "SCMonsterInfoHandle"));
    EXPECT_EQ(hub()->m_currScreenId, 3);
    EXPECT_EQ(hub()->m_revivePrice, 25);
    EXPECT_EQ(hub()->m_bossOrd, 2);
    // The four bytes are stored as they came, in message order, so the struct is compared as raw
    // memory.
    EXPECT_EQ(std::memcmp(&hub()->winConst, win.data(), 4), 0);
    // A new gate starts with 255 for no winning seat and no rounds counted; the deals then raise
    // the count.
    EXPECT_EQ(hub()->curWinConst.winseat, 255);
    EXPECT_EQ(hub()->curWinConst.gameCount, 0);
    EXPECT_FALSE(hub()->m_waitScreen);
    EXPECT_EQ(SceneManager::nextScene(), SceneSinggleGame::singleton());
    // The hero first, then the monsters in message order; the one on seat 9 is left out.
    FigureManager* figures = FigureManager::Singleton();
    ASSERT_EQ(figures->m_players.size(), 3u);
    EXPECT_EQ(figures->m_players[0], figures->Myself);
    const PlayerData& me = figures->Myself->m_playerData;
    EXPECT_EQ(me.isHero, 1);
    EXPECT_EQ(me.id, 1);
    EXPECT_EQ(me.life, 12);
    EXPECT_EQ(me.maxLife, 12);
    EXPECT_EQ(me.stars, 1);
    EXPECT_EQ(me.maxStars, 3);
    EXPECT_EQ(me.ord, 0);
    // The name is not in the message, so it is compared with the hub's own table.
    EXPECT_STREQ(me.name, hub()->getName(1, 1).c_str());
    const PlayerData& boss = seat(2)->m_playerData;
    EXPECT_EQ(boss.isHero, 0);
    EXPECT_EQ(boss.life, 14);
    EXPECT_EQ(boss.stars, 5);
    EXPECT_EQ(boss.skillId, 2);
    EXPECT_EQ(seat(9), nullptr);
    EXPECT_EQ(lines("seat 9 left out"), 1u);
}

TEST_F(CampaignClient, TiesFollowTheServersOutcome) {
    hall();
    gate(1, {{1, 30, 1, 1}, {2, 30, 1, 2}, {3, 30, 1, 3}, {4, 30, 1, 4}}, 0);
    // Repeated so the random hands land both ways round.
    for (int round = 1; round <= 12; ++round) {
        // A line is type, seat, flag. The flag matters only when the type equals the player's: 0
        // means the seat wins the tie, 1 means the player does. Here seats 1 and 4 must beat the
        // player's 6, seat 2 must lose to it, and seat 3 with 9 is no tie.
        ASSERT_TRUE(sendAndWait(kCardData, cardData(uint8_t(round), 6, {{6, 1, 0}, {6, 2, 1}, {9, 3, 0}, {6, 4, 0}}),
                                "SCCardDataHandle"));
        EXPECT_EQ(hub()->m_gameCount, round);
        EXPECT_EQ(hub()->curWinConst.gameCount, round);
        SinggleFigure* me = FigureManager::Singleton()->Myself;
        EXPECT_EQ(me->m_maxNN, 6);
        // Every deal leaves the player's committed type at -1 until an answer is given.
        EXPECT_EQ(me->m_commitNN, -1);
        EXPECT_EQ(judge(hand(me)), 6);
        EXPECT_EQ(judge(hand(seat(1))), 6);
        EXPECT_EQ(judge(hand(seat(2))), 6);
        EXPECT_EQ(judge(hand(seat(3))), 9);
        EXPECT_EQ(judge(hand(seat(4))), 6);
        EXPECT_GT(seat(1)->getMaxCardPoint(), me->getMaxCardPoint()) << round;
        EXPECT_GT(seat(4)->getMaxCardPoint(), me->getMaxCardPoint()) << round;
        EXPECT_GT(me->getMaxCardPoint(), seat(2)->getMaxCardPoint()) << round;
        // One deck: no card twice at the table.
        std::vector<uint8_t> all;
        for (int s = 0; s <= 4; ++s) for (uint8_t c : hand(seat(s))) all.push_back(c);
        // Sorting brings equal cards together, so one pass over neighbours finds a repeat among
        // the 25 cards.
        std::sort(all.begin(), all.end());
        EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    }
    // The best type the player was dealt stays.
    ASSERT_TRUE(sendAndWait(kCardData, cardData(13, 2, {{3, 1, 0}}), "SCCardDataHandle"));
    // nntype keeps the highest type so far: twelve rounds of 6, then a 2, leaves 6 while the hand
    // itself is the new 2.
    EXPECT_EQ(hub()->curWinConst.nntype, 6);
    EXPECT_EQ(judge(hand(FigureManager::Singleton()->Myself)), 2);
}

TEST_F(CampaignClient, HostileDealLinesAreIgnored) {
    hall();
    gate(1, {{1, 30, 1, 1}, {2, 30, 1, 2}}, 0);
    // Seat 0 (the player's own), a second line for seat 1, a seat with no combatant.
    ASSERT_TRUE(sendAndWait(kCardData, cardData(1, 10, {{10, 1, 1}, {0, 0, 0}, {10, 1, 0}, {14, 7, 0}, {10, 2, 0}}),
                            "SCCardDataHandle"));
    SinggleFigure* me = FigureManager::Singleton()->Myself;
    EXPECT_EQ(judge(hand(me)), 10);
    EXPECT_EQ(judge(hand(seat(1))), 10);
    EXPECT_EQ(judge(hand(seat(2))), 10);
    // Seat 1 keeps its first line (flag 1: weaker than the player), seat 2 flag 0.
    EXPECT_GT(me->getMaxCardPoint(), seat(1)->getMaxCardPoint());
    EXPECT_GT(seat(2)->getMaxCardPoint(), me->getMaxCardPoint());
    EXPECT_EQ(lines("line for seat 0 ignored"), 1u);
    EXPECT_EQ(lines("line for seat 1 ignored"), 1u);
    EXPECT_EQ(lines("line for seat 7 ignored"), 1u);
}

struct SkillCase {
    const char* name;
    uint8_t skill;
    // The high bit says that a full deal follows in the same message, and the low seven bits carry
    // the seat: 0x82 is a deal with seat 2.
    uint8_t value;
    // The seat the hub should keep. It is the low bits of the value except for skill 4, where 0x83
    // leaves 0.
    int seat;
};
std::ostream& operator<<(std::ostream& os, const SkillCase& c) { return os << c.name; }
class SkillAnswer : public CampaignClient, public ::testing::WithParamInterface<SkillCase> {};

TEST_P(SkillAnswer, CarriedDealsAreMadeAndTheSeatKept) {
    const SkillCase& c = GetParam();
    hall();
    gate(1, {{1, 30, 1, 1}, {2, 30, 1, 2}}, 2, {0, 0, 0, 2});
    // The first deal gives types 3, 5 and 4, all different from the 8, 8 and 12 that come with the
    // skill, so hands left over from it cannot pass.
    ASSERT_TRUE(sendAndWait(kCardData, cardData(1, 3, {{5, 1, 0}, {4, 2, 0}}), "SCCardDataHandle"));
    ASSERT_TRUE(sendAndWait(kSkillUsed, cat({{c.skill, c.value}, cardData(1, 8, {{8, 1, 1}, {12, 2, 0}})}), "牌型  = 8"));
    EXPECT_EQ(hub()->m_skillSeat, c.seat);
    // Of the skills tried here only 2 is recorded for the win conditions; the others leave 0.
    EXPECT_EQ(hub()->curWinConst.skill, c.skill == 2 ? 2 : 0);
    SinggleFigure* me = FigureManager::Singleton()->Myself;
    EXPECT_EQ(judge(hand(me)), 8);
    EXPECT_EQ(judge(hand(seat(1))), 8);
    EXPECT_EQ(judge(hand(seat(2))), 12);
    EXPECT_GT(me->getMaxCardPoint(), seat(1)->getMaxCardPoint());
}

INSTANTIATE_TEST_SUITE_P(Skills, SkillAnswer,
                         ::testing::Values(SkillCase{"Shake", 1, 0x82, 2}, SkillCase{"ChangeCards", 2, 0x81, 1},
                                           SkillCase{"SkeletonSkill", 5, 0x8F, 15}, SkillCase{"Steal", 4, 0x83, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CampaignClient, ASkillWithoutADealKeepsTheHands) {
    hall();
    gate(1, {{1, 30, 1, 1}}, 0);
    ASSERT_TRUE(sendAndWait(kCardData, cardData(1, 3, {{5, 1, 0}}), "SCCardDataHandle"));
    std::vector<uint8_t> before = hand(seat(1));
    // The value 0x01 has no high bit, so no deal follows and there is no new hand to wait for. The
    // test watches the hub's seat instead.
    send(kSkillUsed, {3, 0x01});
    ASSERT_TRUE(until([] { return hub()->m_skillSeat == 1; }));
    EXPECT_EQ(hand(seat(1)), before);
}

// ---- round results -----------------------------------------------------------------------

TEST_F(CampaignClient, RoundGoesOnShowsTheDamageAtOnce) {
    hall();
    gate(3, {{1, 30, 1, 1}, {2, 30, 1, 2}}, 2);
    // A result line is damage, seat, dead flag. The player goes from 12 to 8, seat 1 from 30 to 23
    // and seat 2 from 30 to 21. Seat 2 is the boss, so its 9 is also the boss damage shown.
    ASSERT_TRUE(sendAndWait(kBalance, balance(0, 4, {{7, 1, 0}, {9, 2, 0}}), "SCBalanceHandle==="));
    SinggleBalance* view = SceneSinggleGame::singleton()->getBalance();
    EXPECT_EQ(view->m_resultState, 0);
    EXPECT_EQ(view->m_playerDamage, 4);
    EXPECT_EQ(view->m_bossDamage, 9);
    // Result 0 means the fight goes on, so nothing is put off and the gate keeps its record.
    EXPECT_EQ(view->m_resultPending, 0);
    EXPECT_EQ(FigureManager::Singleton()->Myself->m_playerData.life, 8);
    EXPECT_EQ(seat(1)->m_playerData.life, 23);
    EXPECT_EQ(seat(2)->m_playerData.life, 21);
    EXPECT_EQ(hub()->m_gates[2].passed, 0);
    EXPECT_EQ(hub()->m_gates[2].stars, 0);
}

TEST_F(CampaignClient, AWonGateMarksItsStarsAndShowsTheResultLater) {
    hall();
    gate(2, {{1, 5, 1, 1}}, 0);
    // The result byte is the number of stars won. The line's last 1 marks seat 1 as dead.
    ASSERT_TRUE(sendAndWait(kBalance, balance(2, 3, {{5, 1, 1}}), "SCBalanceHandle==="));
    SinggleBalance* view = SceneSinggleGame::singleton()->getBalance();
    // Stars only go up: 1 before, 2 now.
    EXPECT_EQ(hub()->m_gates[1].passed, 1);
    EXPECT_EQ(hub()->m_gates[1].stars, 2);
    EXPECT_EQ(view->m_resultState, 2);
    EXPECT_EQ(view->m_playerDamage, 3);
    // No boss: the player's own damage.
    EXPECT_EQ(view->m_bossDamage, 3);
    EXPECT_TRUE(seat(1)->m_dead);
    EXPECT_EQ(seat(1)->m_playerData.life, 0);
    EXPECT_EQ(view->m_resultPending, 1);
    // 55 frames of 33 ms are 1815 ms, and ten more make 2145 ms, so the two checks stand on either
    // side of a wait of about two seconds.
    frames(55, 33);
    EXPECT_EQ(view->m_resultPending, 1);
    frames(10, 33);
    EXPECT_EQ(view->m_resultPending, 0);

    // A lower result leaves the best stars.
    NetManager::BlockProcess(0);
    // Gate 1 already has 3 stars from the hall data, so a win with one star has to leave them
    // alone.
    gate(1, {{1, 5, 1, 1}}, 0);
    ASSERT_TRUE(sendAndWait(kBalance, balance(1, 0, {}), "SCBalanceHandle==="));
    EXPECT_EQ(hub()->m_gates[0].stars, 3);
}

TEST_F(CampaignClient, ALostFightLeavesTheGate) {
    hall();
    gate(3, {{1, 5, 1, 1}, {2, 9, 1, 2}}, 1);
    // 255 is the lost result. The damage of 12 takes all of the hero's life, and the boss on seat
    // 1 shows the 2 from its own line.
    ASSERT_TRUE(sendAndWait(kBalance, balance(255, 12, {{2, 1, 0}}), "SCBalanceHandle==="));
    SinggleBalance* view = SceneSinggleGame::singleton()->getBalance();
    EXPECT_EQ(hub()->m_gates[2].passed, 0);
    EXPECT_EQ(hub()->m_gates[2].stars, 0);
    EXPECT_EQ(view->m_resultState, 255);
    EXPECT_EQ(view->m_bossDamage, 2);
    EXPECT_EQ(view->m_resultPending, 1);
    EXPECT_EQ(FigureManager::Singleton()->Myself->m_playerData.life, 0);
    // 70 frames of 33 ms are 2310 ms, enough for the delayed result to appear after a loss as it
    // does after a win.
    frames(70, 33);
    EXPECT_EQ(view->m_resultPending, 0);
}

TEST_F(CampaignClient, AResultForAGateOffTheMapChangesNoGate) {
    hall();
    // A copy, not a reference, so a change made by the handler would show in the comparison.
    std::vector<GateData> before = hub()->m_gates;
    gate(40, {{1, 5, 1, 1}}, 0);
    // Three stars for gate 40 must not be written past the end of the list. The line for seat 6
    // has no combatant and is dropped with a log entry, while the line for seat 1 is still valid.
    ASSERT_TRUE(sendAndWait(kBalance, balance(3, 0, {{5, 1, 1}, {4, 6, 0}}), "SCBalanceHandle==="));
    ASSERT_EQ(hub()->m_gates.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(hub()->m_gates[i].passed, before[i].passed) << i;
        EXPECT_EQ(hub()->m_gates[i].stars, before[i].stars) << i;
    }
    EXPECT_EQ(lines("gate 40 is not on the map"), 1u);
    EXPECT_EQ(lines("line for seat 6 ignored"), 1u);
}

TEST_F(CampaignClient, AKilledHeroIsAliveAtTheNextGate) {
    hall();
    gate(1, {{1, 30, 1, 1}}, 0);
    // The hero can be killed by a line for seat 0 with the dead flag, even at no damage.
    ASSERT_TRUE(sendAndWait(kBalance, balance(0, 0, {{0, 0, 1}}), "SCBalanceHandle==="));
    SinggleFigure* me = FigureManager::Singleton()->Myself;
    EXPECT_TRUE(me->m_dead);
    gate(2, {{1, 30, 1, 1}}, 0);
    // The hero object is reused from gate to gate, so the new gate has to clear the dead flag and
    // refill the life itself; nothing else would.
    EXPECT_EQ(FigureManager::Singleton()->Myself, me);
    EXPECT_FALSE(me->m_dead);
    EXPECT_EQ(me->m_playerData.life, 12);
}

TEST_F(CampaignClient, AGateFromHallDataToItsWin) {
    hall();
    gate(2, {{1, 9, 1, 1}, {2, 9, 2, 2}}, 2, {2, 0, 0, 0});
    SinggleFigure* me = FigureManager::Singleton()->Myself;
    // The first round ties both seats with opposite flags, the second ties only seat 1, and the
    // third has both seats beat the player.
    const std::vector<Line> deals[3] = {{{4, 1, 0}, {4, 2, 1}}, {{7, 1, 1}, {2, 2, 0}}, {{5, 1, 0}, {5, 2, 0}}};
    const uint8_t own[3] = {4, 7, 5};
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(sendAndWait(kCardData, cardData(uint8_t(round + 1), own[round], deals[round]), "SCCardDataHandle"));
        EXPECT_EQ(judge(hand(me)), own[round]);
        for (const Line& l : deals[round]) {
            EXPECT_EQ(judge(hand(seat(l.ord))), l.value) << round;
            // With different types the flag has no meaning, so only ties are compared by highest
            // card.
            if (l.value != own[round]) continue;
            if (l.flag == 0) EXPECT_GT(seat(l.ord)->getMaxCardPoint(), me->getMaxCardPoint()) << round;
            else EXPECT_LT(seat(l.ord)->getMaxCardPoint(), me->getMaxCardPoint()) << round;
        }
        // A deal must leave no hold behind, or the next round's message would wait.
        EXPECT_EQ(NetManager::getBlockPacketId(), 0);
    }
    // The best of 4, 7 and 5, although the 7 was not the last hand.
    EXPECT_EQ(hub()->curWinConst.nntype, 7);
    ASSERT_TRUE(sendAndWait(kBalance, balance(0, 2, {{4, 1, 0}, {3, 2, 0}}), "SCBalanceHandle==="));
    EXPECT_EQ(NetManager::getBlockPacketId(), 0);
    // The two results add up: the hero loses 2 and 1 of 12 and keeps 9, seat 1 loses 4 and 5 of 9,
    // and seat 2 loses 3 and 6 of 9. Only this deciding result sets a hold.
    ASSERT_TRUE(sendAndWait(kBalance, balance(2, 1, {{5, 1, 1}, {6, 2, 1}}), "SCBalanceHandle==="));
    EXPECT_EQ(NetManager::getBlockPacketId(), kBalance);
    EXPECT_EQ(me->m_playerData.life, 9);
    EXPECT_TRUE(seat(1)->m_dead && seat(2)->m_dead);
    EXPECT_EQ(seat(2)->m_playerData.life, 0);
    EXPECT_EQ(hub()->m_gates[1].stars, 2);
    EXPECT_EQ(hub()->m_gates[1].passed, 1);
    EXPECT_EQ(SceneSinggleGame::singleton()->getBalance()->m_bossDamage, 6);
}

// ---- stamina, heroes, purchases, revives -------------------------------------------------

TEST_F(CampaignClient, StaminaGrantedShowsTheMessageOnly) {
    SceneSinggleHall* hall = SceneSinggleHall::singleton();
    hall->m_vitStartTick = 77;
    // 0x84 is 132 in the log: the high bit marks stamina as granted and the low bits give the new
    // value, 4. A grant must not move the running period, so the tick stays at 77.
    ASSERT_TRUE(sendAndWait(kVit, {0x84}, "SCVitHandle== 132"));
    EXPECT_EQ(hub()->m_vit, 4);
    EXPECT_EQ(hall->m_vitStartTick, 77u);
    EXPECT_TRUE(boxShown());
    EXPECT_EQ(boxText(), "恭喜获得体力!");
}

TEST_F(CampaignClient, StaminaSpentInTheHallRestartsThePeriod) {
    HallData d;
    d.stamina = 5;
    ASSERT_TRUE(sendAndWait(kScreenInfo, screenInfo(d), "人物个数"));
    // The handler looks at the scene now running, while hall data only names the next one. Without
    // this wait the message could arrive before the hall is shown.
    ASSERT_TRUE(until([] { return SceneManager::scene() == SceneSinggleHall::singleton(); }));
    SceneSinggleHall* hall = SceneSinggleHall::singleton();
    hall->m_vitStartTick = 77;
    ASSERT_TRUE(sendAndWait(kVit, {4}, "SCVitHandle== 4"));
    EXPECT_EQ(lines("减体力值"), 1u);
    EXPECT_EQ(hub()->m_vit, 4);
    // Exact equality works because the clock is the client's settable one and stands still between
    // frames.
    EXPECT_EQ(hall->m_vitStartTick, TimeManager::singleton()->RunTime());
}

TEST_F(CampaignClient, StaminaDuringAFightRestartsThePeriodQuietly) {
    hall();
    gate(1, {{1, 30, 1, 1}}, 0);
    // The fight scene has to be the running one, since that is what separates this case from the
    // one before: the period restarts, but the hall's log line for spent stamina does not appear.
    ASSERT_TRUE(until([] { return SceneManager::scene() == SceneSinggleGame::singleton(); }));
    SceneSinggleHall* hall = SceneSinggleHall::singleton();
    hall->m_vitStartTick = 77;
    ASSERT_TRUE(sendAndWait(kVit, {3}, "SCVitHandle== 3"));
    EXPECT_EQ(lines("减体力值"), 0u);
    EXPECT_EQ(hub()->m_vit, 3);
    EXPECT_EQ(hall->m_vitStartTick, TimeManager::singleton()->RunTime());
}

struct BuyCase {
    uint8_t code;
    const char* text;
};
class GoBuy : public CampaignClient, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(GoBuy, FailureCodesInTableOrder) {
    ASSERT_TRUE(sendAndWait(kGoBuy, {GetParam().code}, "SCGoBuyHandle=="));
    EXPECT_TRUE(boxShown());
    EXPECT_EQ(boxText(), GetParam().text);
}

// The codes overlap, so their order counts. 255 also has its high bit set and must be recognised
// before the test for that bit, which gives 0x80 and 0x85 the same text whatever their low bits
// are.
INSTANTIATE_TEST_SUITE_P(Codes, GoBuy,
                         ::testing::Values(BuyCase{255, "复活失败!"}, BuyCase{0x85, "体力已满，请稍候购买！"},
                                           BuyCase{0x80, "体力已满，请稍候购买！"}, BuyCase{3, "购买人物失败"},
                                           BuyCase{0, "购买体力失败!"}),
                         [](const auto& info) { return "Code" + std::to_string(info.param.code); });

TEST_F(CampaignClient, AnOwnedHeroRaisedAStar) {
    hall();
    // Hero 1: 1 of 3 stars before, 2 now.
    ASSERT_TRUE(sendAndWait(kGetPeople, cat({{1, 2, 18}, le16(55)}), "SCGetPeopleHandle=="));
    FigureData hero = hub()->getFigureData(1);
    EXPECT_EQ(hero.stars, 2);
    EXPECT_EQ(hero.life, 18);
    EXPECT_EQ(uint16_t(hero.price), 55);
    EXPECT_EQ(hero.flag, 0);
    EXPECT_TRUE(boxShown());
    EXPECT_EQ(boxText(), "恭喜!人物升星成功！");
    // The hero was owned before, so the list must not get a second 1.
    EXPECT_EQ(hub()->m_ownedHeroes, (std::vector<uint8_t>{1}));
}

TEST_F(CampaignClient, AnOwnedHeroAtItsLastStarShowsNoStarMessage) {
    hall();
    // Three of three stars: the record is updated as usual, but no box is shown.
    ASSERT_TRUE(sendAndWait(kGetPeople, cat({{1, 3, 20}, le16(0)}), "SCGetPeopleHandle=="));
    EXPECT_EQ(hub()->getFigureData(1).stars, 3);
    EXPECT_FALSE(boxShown());
}

TEST_F(CampaignClient, ANewHeroIsOwnedAndAnUnknownOneChangesNoRecord) {
    hall();
    // 0x82 is hero 2 with the high bit set. The bit goes into the record's flag as 0x80 and must
    // not end up in the id put in the owned list.
    ASSERT_TRUE(sendAndWait(kGetPeople, cat({{0x82, 1, 25}, le16(90)}), "SCGetPeopleHandle=="));
    EXPECT_EQ(hub()->m_ownedHeroes, (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(hub()->getFigureData(2).flag, 0x80);
    EXPECT_EQ(uint16_t(hub()->getFigureData(2).price), 90);
    // Hero 9 has no record. Its id still joins the owned list, but no record is made for it, so
    // code that goes from the owned list to the records can meet an id without one.
    ASSERT_TRUE(sendAndWait(kGetPeople, cat({{9, 1, 25}, le16(90)}), "SCGetPeopleHandle=="));
    EXPECT_EQ(hub()->m_heroList.size(), 2u);
    EXPECT_EQ(hub()->m_ownedHeroes, (std::vector<uint8_t>{1, 2, 9}));
}

TEST_F(CampaignClient, ARevivePaysTheHeroBackIn) {
    hall();
    gate(1, {{1, 30, 1, 1}}, 0);
    ASSERT_TRUE(sendAndWait(kBalance, balance(0, 12, {{0, 0, 1}}), "SCBalanceHandle==="));
    SinggleFigure* me = FigureManager::Singleton()->Myself;
    ASSERT_TRUE(me->m_dead);
    // One byte of life, then the price of the next revive in two bytes. The life is set to 9 and
    // not added to, and the dead flag goes with it.
    ASSERT_TRUE(sendAndWait(kPayLife, cat({{9}, le16(40)}), "SCPayLifeHandle== 9"));
    EXPECT_EQ(hub()->m_revivePrice, 40);
    EXPECT_EQ(me->m_playerData.life, 9);
    EXPECT_FALSE(me->m_dead);
    // The next round deals the hero again.
    ASSERT_TRUE(sendAndWait(kCardData, cardData(2, 4, {{6, 1, 0}}), "SCCardDataHandle"));
    EXPECT_EQ(judge(hand(me)), 4);
}

TEST_F(CampaignClient, ARevivePriceBeforeAnyFight) {
    // Without combatants there is no hero to bring back, yet the price must still be stored.
    FigureManager::Singleton()->clearPlayer(true);
    ASSERT_TRUE(sendAndWait(kPayLife, cat({{9}, le16(44)}), "SCPayLifeHandle== 9"));
    EXPECT_EQ(hub()->m_revivePrice, 44);
}

TEST_F(CampaignClient, TheHostsShakeCountReachesTheHubAndIsCleared) {
    HostNatives::getSharkingNum("17");
    frame();
    EXPECT_EQ(lines("java -----getSharkingNum ----- :17"), 1u);
    EXPECT_EQ(lines("java -----getSharkingNum111 ----- :17"), 1u);
    // The hub's count is used up within the same frame, so by now it is back at 0 and only the log
    // shows the 17.
    EXPECT_EQ(hub()->m_sharkNum, 0);
}

// ---- holds -------------------------------------------------------------------------------

struct HoldCase {
    const char* name;
    uint16_t id;
    // A function and not the bytes themselves, so each message is built when its test runs and not
    // while the static tables are set up.
    std::function<Bytes()> body;
    int holdMs;
};
std::ostream& operator<<(std::ostream& os, const HoldCase& c) { return os << c.name; }
class Hold : public CampaignClient, public ::testing::WithParamInterface<HoldCase> {};

// A marker that runs only when the hold lets it: stamina 5 (no tick, no animation).
TEST_P(Hold, TheNextBlockingMessageWaitsAsLong) {
    const HoldCase& c = GetParam();
    hall();
    gate(1, {{1, 30, 1, 1}}, 0);
    // The gate's monsters leave a hold that only the opening would release; it is cut short here
    // so that the deal gets through.
    NetManager::BlockProcess(0);
    ASSERT_TRUE(sendAndWait(kCardData, cardData(1, 3, {{5, 1, 0}}), "SCCardDataHandle"));
    NetManager::BlockProcess(0);

    // Counted beforehand, so that only a marker logged after this point ends the wait.
    const size_t markers = lines("SCVitHandle== 5");
    send(c.id, c.body());
    send(kVit, {5});
    // The first one has run when it set its hold or, for a hold of 0, when the marker ran.
    int ranAt = -1, markerAt = -1;
    ASSERT_TRUE(until(
        [&] {
            // The first message is seen through the id it leaves as the blocking one. Only the
            // first sighting is kept, since the id stays for the whole hold.
            if (ranAt < 0 && NetManager::getBlockPacketId() == c.id) ranAt = tick();
            if (lines("SCVitHandle== 5") > markers) {
                markerAt = tick();
                return true;
            }
            return false;
        },
        10));
    if (c.holdMs == 0) {
        // With no hold the message's id must not be seen as the blocking one before the marker has
        // run.
        EXPECT_EQ(ranAt, -1);
    } else {
        ASSERT_GE(ranAt, 0);
        // Polling sees both moments a little late, so the measured time may be up to 10 ms short
        // or 40 ms over.
        EXPECT_GE(markerAt - ranAt, c.holdMs - 10);
        EXPECT_LE(markerAt - ranAt, c.holdMs + 40);
    }
}

// One message can have several holds: the same kBalance id gives none when the round goes on and
// 2000 ms when the gate is won.
const HoldCase kHolds[] = {
    {"HallData", kScreenInfo, [] { return screenInfo(HallData{}); }, 0},
    {"RoundGoesOn", kBalance, [] { return balance(0, 1, {{1, 1, 0}}); }, 0},
    // Held 5000 ms, but the gate view 2 s later lets go at once.
    {"GateWon", kBalance, [] { return balance(3, 1, {{1, 1, 0}}); }, 2000},
    {"Stamina", kVit, [] { return Bytes{0x03}; }, 1000},
    {"Revive", kPayLife, [] { return cat({{5}, le16(10)}); }, 100},
    {"Prize", kGoPrize, [] { return cat({le32(1), le32(2), le32(3), le32(4)}); }, 100},
    {"Deal", kCardData, [] { return cardData(2, 3, {{5, 1, 0}}); }, 0},
    {"SkillAnswer", kSkillUsed, [] { return Bytes{3, 1}; }, 0},
    {"Purchase", kGoBuy, [] { return Bytes{0}; }, 0},
    {"Hero", kGetPeople, [] { return cat({{1, 2, 3}, le16(4)}); }, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, Hold, ::testing::ValuesIn(kHolds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CampaignClient, AGatesMonstersHoldEverythingUntilTheOpeningReleases) {
    hall();
    const size_t markers = lines("SCVitHandle== 5");
    send(kMonsterInfo, monsterInfo(1, 10, {{1, 30, 1, 1}}, 0));
    send(kVit, {5});
    ASSERT_TRUE(until([&] { return lines("SCMonsterInfoHandle") > 0; }));
    const int shown = tick();
    // The loading cover's 2.5 s, then the splash's time: only then the hold lets go.
    frames(23, 100);
    EXPECT_EQ(lines("SCVitHandle== 5"), markers);
    EXPECT_EQ(NetManager::getBlockPacketId(), kMonsterInfo);
    ASSERT_TRUE(until([&] { return lines("SCVitHandle== 5") > markers; }, 100));
    // The lower limit is the cover's 2500 ms less one frame of 100 ms, plus the time the splash
    // itself reports.
    EXPECT_GE(tick() - shown, 2400 + static_cast<int>(SceneSinggleGame::singleton()->m_vs->getShowDuration()));
}

// With both campaign scenes detached (how the handlers fuzz target runs most messages) the
// messages still fill the hub and the combatants, and no campaign scene is made or shown.
TEST_F(CampaignClient, DetachedScenesLeaveTheDataToTheHubAlone) {
    // The destructor attaches the scenes again even when an ASSERT leaves the test early. The
    // switch is static, so it would otherwise stay on for the tests that follow.
    struct Detached {
        Detached() { set(true); }
        ~Detached() { set(false); }
        static void set(bool on) {
            SceneSinggleHall::setDetached(on);
            SceneSinggleGame::setDetached(on);
        }
    } detached;
    // Remembered before any message is sent, so the check near the end can show that neither
    // handler asked for another scene.
    GameScene* shown = SceneManager::nextScene();
    HallData d;
    d.bosses = {0, 4};
    d.heroes = {{1, 3, 20, 1, 12, 1, 30}};
    d.owned = {1};
    ASSERT_TRUE(sendAndWait(kScreenInfo, screenInfo(d), "人物个数"));
    EXPECT_EQ(hub()->m_gateCount, 2);
    ASSERT_EQ(hub()->m_gates.size(), 2u);
    EXPECT_EQ(hub()->m_gates[1].bossPic, 4);
    ASSERT_TRUE(sendAndWait(kMonsterInfo, monsterInfo(2, 10, {{3, 9, 1, 1}, {4, 7, 2, 2}}, 2), "SCMonsterInfoHandle"));
    // No opening runs to release the gate's hold.
    NetManager::BlockProcess(0);
    ASSERT_TRUE(sendAndWait(kCardData, cardData(1, 4, {{2, 1, 0}, {6, 2, 0}}), "SCCardDataHandle"));
    EXPECT_EQ(FigureManager::Singleton()->m_players.size(), 3u);
    ASSERT_NE(seat(2), nullptr);
    EXPECT_EQ(seat(2)->m_playerData.life, 7);
    // A card byte other than 0 shows that the deal reached the combatant without a scene to draw
    // it.
    EXPECT_NE(seat(2)->m_cards[0], 0);
    EXPECT_EQ(hub()->m_gameCount, 1);
    EXPECT_EQ(SceneManager::nextScene(), shown);
    EXPECT_EQ(SceneSinggleHall::singleton(), nullptr);
    EXPECT_EQ(SceneSinggleGame::singleton(), nullptr);
    // Done by hand so that the line below can check that the scene is available again; the
    // destructor then repeats the same call.
    Detached::set(false);
    EXPECT_NE(SceneSinggleGame::singleton(), nullptr);
}

}  // namespace
