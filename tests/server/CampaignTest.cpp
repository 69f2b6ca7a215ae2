// The campaign as the local server plays it: hall data, entering a gate, deals whose tie flags
// and types decide the damage, round results up to a won or lost gate, the chest, skills,
// purchases and revives, and messages that come out of turn or do not fit.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "ServerFixture.h"
#include "TempDir.h"

using namespace servertest;

namespace {

// Plays the campaign over a real client connection and checks the server's frames byte by byte.
// Entering a gate brings stamina, monsters and a deal; the client then alternates between asking
// for the count and asking for the next deal until the result is no longer 0. The fixture logs in
// first, and its helpers read frames strictly in order, so each answer must be consumed before the
// next step. One fight test works out the damage from whatever is dealt, while the parameterized
// one writes a plan file that fixes the hands.
enum : uint16_t {
    CSGetScreen = 364, SCScreenInfo = 365, SCMonsterInfo = 366, CSCardData = 367, SCCardData = 368,
    SCBalance = 369, CSSkillUsed = 370, SCSkillUsed = 371, SCVit = 372, SCGetPeople = 373, CSGoBuy = 374,
    SCGoBuy = 375, CSExitScreen = 376, SCPayLife = 377, CSGoPrize = 378, SCGoPrize = 379,
};

struct Hall {
    std::vector<uint8_t> bosses, stars;
    // The high bit is set until a gate has been won, and the low bits hold the amount: 0x85 is
    // that bit plus 5.
    uint8_t stamina = 0;
    uint16_t interval = 0, next = 0;
    std::vector<std::vector<uint8_t>> heroes;  // eight bytes each
    std::vector<uint8_t> owned;
    std::map<uint8_t, uint16_t> prices;
};

// Each list is preceded by its count in one byte. Returning done() makes a body with bytes left
// over fail as well as one that is too short.
bool readHall(const wire::Frame& f, Hall& h) {
    wire::BodyReader r(f.body);
    h.bosses = r.raw(r.u8());
    h.stars = r.raw(r.u8());
    h.stamina = r.u8();
    h.interval = r.u16();
    h.next = r.u16();
    for (int n = r.u8(); n > 0; --n) h.heroes.push_back(r.raw(8));
    h.owned = r.raw(r.u8());
    for (int n = r.u8(); n > 0; --n) {
        uint8_t id = r.u8();
        h.prices[id] = r.u16();
    }
    return r.done();
}

// Shared by two frames. In a deal, value is the monster's type and flag settles a tie; in a count,
// value is the damage that monster took and flag is 1 when it is dead. The ord is the seat in
// both.
struct Line {
    uint8_t value, ord, flag;
};
struct Deal {
    uint8_t round = 0, own = 0;
    std::vector<Line> lines;
};

// The line count sits between the two header bytes. It returns ok() and leaves done() to the
// caller, and it appends, so callers pass an empty vector.
bool readLines(wire::BodyReader& r, uint8_t& first, uint8_t& third, std::vector<Line>& lines) {
    first = r.u8();
    int k = r.u8();
    third = r.u8();
    for (int i = 0; i < k; ++i) {
        // Braces evaluate their items left to right, so the three reads follow the byte order; a
        // call with parentheses would not promise that.
        Line l{r.u8(), r.u8(), r.u8()};
        lines.push_back(l);
    }
    return r.ok();
}

class CampaignTest : public ::testing::Test {
protected:
    support::TempDir dir;
    LocalServer server{dir.path() + "data"};

    void SetUp() override {
        ASSERT_TRUE(server.ok()) << server.error();
        client = std::make_unique<TestClient>(server.port());
        wire::Frame answer;
        ASSERT_TRUE(client->login("hero", "pw", answer));
        std::vector<wire::Frame> rest;
        // expect() takes the very next frame, so what follows the login has to be read off first.
        ASSERT_TRUE(client->until(6, rest));
    }
    // The next frame, which must have this id.
    wire::Frame expect(uint16_t id) {
        wire::Frame f;
        // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
        // value.
        EXPECT_TRUE(client->next(f)) << "waiting for " << id;
        EXPECT_EQ(f.id, id);
        return f;
    }
    // Nothing was answered: the next frame is the heartbeat's answer.
    void expectNothing() {
        // Answers come in order on the connection, so an unwanted one would arrive before the
        // heartbeat's and fail the id check.
        client->send(46);
        expect(46);
    }
    Hall hall() {
        // Gate 0 asks for the hall; any other gate is sent with a hero and enters it.
        client->send(CSGetScreen, {0});
        Hall h;
        EXPECT_TRUE(readHall(expect(SCScreenInfo), h));
        return h;
    }
    Deal readDeal(const wire::Frame& f) {
        wire::BodyReader r(f.body);
        Deal d;
        EXPECT_TRUE(readLines(r, d.round, d.own, d.lines));
        EXPECT_TRUE(r.done());
        return d;
    }
    // Enters a gate with hero 1: stamina, monsters (seat -> life), the first deal.
    Deal enter(uint8_t gate, std::map<uint8_t, int>& lives, uint8_t& boss) {
        client->send(CSGetScreen, {gate, 1});
        expect(SCVit);
        wire::Frame m = expect(SCMonsterInfo);
        wire::BodyReader r(m.body);
        EXPECT_EQ(r.u8(), gate);
        r.u16();
        for (int n = r.u8(); n > 0; --n) {
            // The declarators are evaluated in order, so they match the bytes; all four must be
            // read even though two go unused.
            uint8_t id = r.u8(), life = r.u8(), skill = r.u8(), ord = r.u8();
            (void)id;
            (void)skill;
            // Keyed by seat, because later deals and counts name a monster by its seat.
            lives[ord] = life;
        }
        boss = r.u8();
        r.raw(4);
        EXPECT_TRUE(r.done());
        return readDeal(expect(SCCardData));
    }

    // Declared after the server, so the connection closes before the server is destroyed.
    std::unique_ptr<TestClient> client;
};

TEST_F(CampaignTest, HallDataDescribeTheMapHeroesAndStamina) {
    Hall h = hall();
    EXPECT_EQ(h.bosses.size(), 10u);
    EXPECT_EQ(h.bosses[2], 1);
    EXPECT_EQ(h.bosses[0], 0);
    EXPECT_TRUE(h.stars.empty());
    // Full stamina, first entry.
    EXPECT_EQ(h.stamina, 0x85);
    EXPECT_EQ(h.interval, 300);
    EXPECT_EQ(h.next, 0);
    ASSERT_EQ(h.heroes.size(), 3u);
    EXPECT_EQ(h.heroes[0][0], 1);
    // 0x83 is hero id 3 with the high bit set.
    EXPECT_EQ(h.heroes[2][0], 0x83);  // not open yet
    EXPECT_EQ(h.owned, (std::vector<uint8_t>{1}));
    EXPECT_EQ(h.prices.size(), 6u);
}

// No hands are planned here, so the test follows both sides' lives itself and accepts a win or a
// loss, as long as the server's numbers agree.
TEST_F(CampaignTest, AFightFollowsItsTypesAndFlagsToTheEnd) {
    std::map<uint8_t, int> lives;
    uint8_t boss = 0;
    Deal deal = enter(1, lives, boss);
    ASSERT_EQ(lives.size(), 1u);
    EXPECT_EQ(boss, 0);
    int heroLife = 12;
    uint8_t result = 0;
    // The cap keeps a fight that never ends from hanging the test; the check after the loop then
    // fails.
    for (int round = 1; round <= 60 && result == 0; ++round) {
        EXPECT_EQ(deal.round, round);
        client->send(CSCardData, {1});
        wire::Frame b = expect(SCBalance);
        wire::BodyReader r(b.body);
        uint8_t heroDamage = 0;
        std::vector<Line> lines;
        ASSERT_TRUE(readLines(r, result, heroDamage, lines));
        ASSERT_TRUE(r.done());
        ASSERT_EQ(lines.size(), deal.lines.size());
        int expectedHeroDamage = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line& dealt = deal.lines[i];
            const Line& got = lines[i];
            ASSERT_EQ(got.ord, dealt.ord);
            // The higher type wins and the flag only decides ties: 4 against 4 with flag 1 is the
            // player's win and deals 1 + 4 = 5.
            const bool playerWins = deal.own > dealt.value || (deal.own == dealt.value && dealt.flag == 1);
            if (deal.own != dealt.value) {
                EXPECT_EQ(dealt.flag, 0);
            }
            if (playerWins) {
                EXPECT_EQ(got.value, 1 + deal.own);
            } else {
                EXPECT_EQ(got.value, 0);
                // Each monster that wins its comparison hurts the hero, so the damage adds up over
                // the lines: types 2 and 5 winning cost 3 + 6 = 9.
                expectedHeroDamage += 1 + dealt.value;
            }
            lives[got.ord] -= got.value;
            EXPECT_EQ(got.flag, lives[got.ord] <= 0 ? 1 : 0);
        }
        EXPECT_EQ(heroDamage, expectedHeroDamage);
        heroLife -= heroDamage;
        if (result == 0) {
            // Body 1 asks for the count, body 0 for the next deal, which comes only while the gate
            // is undecided.
            client->send(CSCardData, {0});
            deal = readDeal(expect(SCCardData));
            // Only the living are dealt.
            for (const Line& l : deal.lines) EXPECT_GT(lives[l.ord], 0);
        }
    }
    ASSERT_NE(result, 0);
    // 255 is a lost gate; 1 to 3 are the stars of a won one.
    if (result == 255) {
        EXPECT_LE(heroLife, 0);
        client->send(CSGoPrize);
        expectNothing();
        // Item 255 is the revive, accepted here because the fight has just been lost; the first
        // byte of the answer is the hero's full life of 12.
        client->send(CSGoBuy, {255});
        wire::Frame paid = expect(SCPayLife);
        wire::BodyReader r(paid.body);
        EXPECT_EQ(r.u8(), 12);
        EXPECT_EQ(r.u16(), 20);
    } else {
        EXPECT_GE(result, 1);
        EXPECT_LE(result, 3);
        EXPECT_GT(heroLife, 0);
        if (result == 3) {
            // Three stars: the chest's contents follow the result.
            wire::Frame chest = expect(SCGoPrize);
            wire::BodyReader r(chest.body);
            EXPECT_EQ(r.i32(), 2);
            EXPECT_EQ(r.i32(), 1);
            EXPECT_EQ(r.i32(), 1);
            EXPECT_EQ(r.i32(), 1000);
            EXPECT_TRUE(r.done());
        }
        // Opening it is answered by nothing; once per won gate.
        client->send(CSGoPrize);
        expectNothing();
        client->send(CSGoPrize);
        expectNothing();
        Hall h = hall();
        // One gate has been won, so the list has a single entry, equal to the result just
        // received.
        EXPECT_EQ(h.stars, (std::vector<uint8_t>{result}));
        EXPECT_EQ(h.stamina & 0x80, 0);
    }
}

TEST_F(CampaignTest, ASkillAnswerCarriesANewDealNoWorseForThePlayer) {
    std::map<uint8_t, int> lives;
    uint8_t boss = 0;
    Deal first = enter(1, lives, boss);
    client->send(CSSkillUsed, {2, 0});
    wire::Frame f = expect(SCSkillUsed);
    wire::BodyReader r(f.body);
    EXPECT_EQ(r.u8(), 2);
    uint8_t value = r.u8();
    EXPECT_EQ(value, 0x81);
    Deal carried;
    ASSERT_TRUE(readLines(r, carried.round, carried.own, carried.lines));
    EXPECT_TRUE(r.done());
    // A skill replaces the cards within the same round and does not move the fight on.
    EXPECT_EQ(carried.round, first.round);
    EXPECT_GE(carried.own, first.own);
    // Steal carries no deal and names the player's own seat.
    client->send(CSSkillUsed, {4, 3, 1, 0, 0, 0});
    wire::Frame s = expect(SCSkillUsed);
    EXPECT_EQ(s.body, (std::vector<uint8_t>{4, 0}));
}

TEST_F(CampaignTest, PurchasesAndTheirFailures) {
    // Full stamina.
    client->send(CSGoBuy, {0});
    // A refused purchase echoes the item, except that item 0 comes back as 0x80.
    EXPECT_EQ(expect(SCGoBuy).body, (std::vector<uint8_t>{0x80}));
    // Hero 2 bought, then raised a star; hero 3 is not open.
    client->send(CSGoBuy, {2});
    // The second byte is the star count: 0 when bought, 1 after the same purchase is sent again.
    EXPECT_EQ(expect(SCGetPeople).body, (std::vector<uint8_t>{2, 0, 14, 60, 0}));
    client->send(CSGoBuy, {2});
    EXPECT_EQ(expect(SCGetPeople).body, (std::vector<uint8_t>{2, 1, 18, 80, 0}));
    client->send(CSGoBuy, {3});
    EXPECT_EQ(expect(SCGoBuy).body, (std::vector<uint8_t>{3}));
    // No revive outside a lost fight.
    client->send(CSGoBuy, {255});
    EXPECT_EQ(expect(SCGoBuy).body, (std::vector<uint8_t>{255}));
    // Stamina spent on a gate comes back for diamonds.
    std::map<uint8_t, int> lives;
    uint8_t boss = 0;
    // Entering spends stamina, so the purchase refused above can now succeed. The answer keeps the
    // high bit because no gate was won.
    enter(1, lives, boss);
    client->send(CSExitScreen);
    client->send(CSGoBuy, {0});
    EXPECT_EQ(expect(SCVit).body, (std::vector<uint8_t>{0x85}));
    EXPECT_EQ(hall().owned, (std::vector<uint8_t>{1, 2}));
}

TEST_F(CampaignTest, OutOfTurnAndBadBodiesAreIgnored) {
    client->send(CSCardData, {1});   // no fight
    client->send(CSCardData, {0});
    client->send(CSSkillUsed, {2, 0});
    client->send(CSGetScreen, {5, 1});  // gate not open
    client->send(CSGetScreen, {1, 3});  // hero not owned
    client->send(CSGetScreen, {1, 1, 0});  // one byte too many
    client->send(CSSkillUsed, {4, 0});  // steal without its four seats
    client->send(CSGoPrize);
    // One heartbeat covers all the messages above, since an answer to any of them would come
    // first.
    expectNothing();
    // Still playable.
    std::map<uint8_t, int> lives;
    uint8_t boss = 0;
    Deal d = enter(1, lives, boss);
    EXPECT_EQ(d.round, 1);
    // Sent inside a running fight, so these are refused for their content and not for being out of
    // turn.
    client->send(CSSkillUsed, {9, 0});  // no such skill
    client->send(CSCardData, {3});
    expectNothing();
}

}  // namespace

namespace {

struct PlanCase {
    const char* name;
    std::string plan;
    // Per round: own type dealt, monster type dealt, result after counting.
    std::vector<std::array<uint8_t, 3>> rounds;
};
// Lets the test framework print a case by its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& os, const PlanCase& c) { return os << c.name; }

// Inherits the login and frame helpers, and adds the parameter that TEST_P needs.
class CampaignPlan : public CampaignTest, public ::testing::WithParamInterface<PlanCase> {};

// Gate 1: one monster of life 10 against the hero's 12.
TEST_P(CampaignPlan, PlannedHandsDecideTheGate) {
    const PlanCase& c = GetParam();
    std::filesystem::create_directories(dir.path() + "data");
    // The temporary stream closes at the end of this statement, so the plan is fully on disk
    // before the gate is entered. The server is already running by then.
    std::ofstream(dir.path() + "data/campaign-hands.txt") << c.plan;
    std::map<uint8_t, int> lives;
    uint8_t boss = 0;
    Deal deal = enter(1, lives, boss);
    for (size_t i = 0; i < c.rounds.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(deal.own, c.rounds[i][0]);
        ASSERT_EQ(deal.lines.size(), 1u);
        EXPECT_EQ(deal.lines[0].value, c.rounds[i][1]);
        client->send(CSCardData, {1});
        wire::Frame b = expect(SCBalance);
        EXPECT_EQ(b.body.at(0), c.rounds[i][2]);
        // Three stars bring the chest frame as well, which has to be read off.
        if (c.rounds[i][2] == 3) expect(SCGoPrize);
        if (c.rounds[i][2] != 0) break;
        client->send(CSCardData, {0});
        deal = readDeal(expect(SCCardData));
    }
}

// A plan line gives the hero's type, then the monster's. "10 3" hits for 11 against life 10 and
// wins at once; "0 14" costs the hero 15 of his 12. In the tie case 4 deals 5, leaving 5, and 9
// then deals 10. The last plan has three unusable lines, so "10 0" is the first hand dealt.
INSTANTIATE_TEST_SUITE_P(
    Plans, CampaignPlan,
    ::testing::Values(PlanCase{"WonInOneRound", "10 3\n", {{10, 3, 3}}},
                      PlanCase{"LostInOneRound", "# the hero loses\n0 14\n", {{0, 14, 255}}},
                      PlanCase{"TieGoesToThePlayer", "4 4\n9 1 # kills it\n", {{4, 4, 0}, {9, 1, 3}}},
                      PlanCase{"BadLinesAreSkipped", "15 1\n3 x\n1 1 1 1 1 1\n10 0\n", {{10, 0, 3}}}),
    [](const ::testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

} // namespace
