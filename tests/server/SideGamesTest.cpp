// The server's side of the slot machine and blackjack: the rules body, spins of each forced hand
// type with their amounts and the pool, refusals, blackjack rounds from stacked decks (naturals,
// busts, the dealer drawing to 17), and both games over a real connection.
#include <gtest/gtest.h>

#include <cstring>

#include "ServerFixture.h"
#include "SideGames.h"
#include "TempDir.h"
#include "wire/Gbk.h"

using namespace servertest;
using namespace bullserver;

namespace {

// The answer to a slot machine call, in wire order: five 32-bit integers, 20 bytes.
struct TigerAnswer {
    int32_t code, type, win, poolWin, pool;
};

// Braces evaluate their initialisers from left to right, so the five reads land in the fields in
// wire order; as arguments of a function call their order would not be fixed. done() then fails
// the test if bytes are left over.
TigerAnswer readTiger(const std::vector<uint8_t>& body) {
    wire::BodyReader r(body);
    TigerAnswer a{r.i32(), r.i32(), r.i32(), r.i32(), r.i32()};
    EXPECT_TRUE(r.done());
    return a;
}

// Copies the eight bytes into a double with memcpy, as the vector's bytes cannot portably be read
// through a double pointer. A short read gives 0.
double readDouble(wire::BodyReader& r) {
    std::vector<uint8_t> b = r.raw(8);
    double v = 0;
    if (b.size() == 8) std::memcpy(&v, b.data(), 8);
    return v;
}

TEST(SlotMachineTest, RulesBodyHoldsTheTablesAndTenRankingLinesWithinTheClientsField) {
    std::mt19937 rng(1);
    SlotMachine slot(rng);
    std::vector<uint8_t> body = slot.initBody();
    wire::BodyReader r(body);
    EXPECT_EQ(r.i32(), slot.rules().maxBet);
    EXPECT_EQ(r.i32(), slot.rules().minBet);
    EXPECT_EQ(r.i32(), slot.rules().blinkPool);
    // Three tables of ten doubles follow the three integers: payouts, bet levels, pool shares, 240
    // bytes behind the first 12.
    for (int t = 0; t < 3; ++t)
        for (int i = 0; i < 10; ++i) {
            double v = readDouble(r);
            const auto& table = t == 0 ? slot.rules().payouts : t == 1 ? slot.rules().betLevels : slot.rules().poolShares;
            EXPECT_DOUBLE_EQ(v, table[i]);
        }
    for (int i = 0; i < 10; ++i) {
        std::string line = r.str();
        // The length is measured on the GBK bytes as sent, before the conversion, because the
        // limit applies to the encoded line. The rfind at position 0 is a starts-with test for "1
        // " up to "10 ".
        EXPECT_LE(line.size(), 69u);
        EXPECT_EQ(wire::fromGbk(line).rfind(std::to_string(i + 1) + " ", 0), 0u);
    }
    EXPECT_TRUE(r.done());
}

// One call and its outcome. A kind of 1 asks for the pool and 0 spins; the codes expected below
// are 0 for a spin, 1 for the pool query, 2 for a bet outside the limits and 3 for the gold floor.
struct SpinCase {
    const char* name;
    int32_t kind, bet, gold, forced;
    int32_t code, win, poolWin, goldAfter;
};

class SpinTest : public ::testing::TestWithParam<SpinCase> {};

// A fresh machine gets a known pool and one forced hand type, so the amounts do not depend on the
// random draw. call changes gold through its reference, and the pool in the answer must equal the
// pool after the call. The type is compared only for a real spin.
TEST_P(SpinTest, AnswersAndGold) {
    const SpinCase& c = GetParam();
    std::mt19937 rng(3);
    SlotMachine slot(rng);
    slot.setPool(1000000);
    slot.forceTypes({c.forced});
    int32_t gold = c.gold;
    TigerAnswer a = readTiger(slot.call(c.kind, c.bet, gold));
    EXPECT_EQ(a.code, c.code);
    EXPECT_EQ(a.win, c.win);
    EXPECT_EQ(a.poolWin, c.poolWin);
    EXPECT_EQ(gold, c.goldAfter);
    EXPECT_EQ(a.pool, slot.pool());
    if (c.code == 0) {
        EXPECT_EQ(a.type, c.forced);
    }
}

// Pool 1,000,000 plus a tenth of the bet; a 50000 bet is below level 10 (x10000): share 0.05.
const SpinCase kSpins[] = {
    {"PoolQueryAnswersCodeOneAndMovesNothing", 1, 0, 500000, 3, 1, 0, 0, 500000},
    {"HighCardLosesTheBet", 0, 50000, 500000, 0, 0, 0, 0, 450000},
    {"PairPaysOnce", 0, 50000, 500000, 1, 0, 50000, 0, 500000},
    {"FullHousePaysTwelve", 0, 50000, 500000, 6, 0, 600000, 0, 1050000},
    {"StraightFlushTakesTheLevelsShareOfThePool", 0, 50000, 500000, 8, 0, 4000000, 50250, 4500250},
    {"BetBelowTheMinimumIsRefused", 0, 1000, 500000, 1, 2, 0, 0, 500000},
    {"BetAboveTheMaximumIsRefused", 0, 1005000, 5000000, 1, 2, 0, 0, 5000000},
    {"BetLeavingLessThanTheFloorIsRefused", 0, 50000, 149999, 1, 3, 0, 0, 149999},
    {"BetLeavingExactlyTheFloorSpins", 0, 50000, 150000, 0, 0, 0, 0, 100000},
};
// The straight flush, traced: the pool grows to 1,005,000, of which 0.05 is 50,250; the win is 80
// x 50,000 = 4,000,000; the gold is 500,000 - 50,000 + 4,000,000 + 50,250 = 4,500,250. At the
// floor, 149,999 - 50,000 leaves 99,999 and is refused, while 150,000 leaves exactly 100,000 and
// spins.
INSTANTIATE_TEST_SUITE_P(Spins, SpinTest, ::testing::ValuesIn(kSpins),
                         [](const ::testing::TestParamInfo<SpinCase>& i) { return std::string(i.param.name); });

TEST(SlotMachineTest, DrawnTypesStayInRangeAndTheGoldFollowsTheAnswers) {
    std::mt19937 rng(5);
    SlotMachine slot(rng);
    // 200 bets of 10,000 cost at most 2,000,000, so even an unbroken run of losses stays far above
    // the floor and no spin is refused for it.
    int32_t gold = 100000000;
    for (int i = 0; i < 200; ++i) {
        int32_t before = gold;
        TigerAnswer a = readTiger(slot.call(0, 10000, gold));
        ASSERT_EQ(a.code, 0);
        ASSERT_GE(a.type, 0);
        ASSERT_LE(a.type, 9);
        ASSERT_EQ(gold, before - 10000 + a.win + a.poolWin);
    }
}

// Card bytes: point 1..13 = 3..K, A, 2.
constexpr uint8_t A = 12 << 4, K = 11 << 4, Q = 10 << 4, TEN = 8 << 4, NINE = 7 << 4, SEVEN = 5 << 4,
                  SIX = 4 << 4;

// A stacked deck and what the round must give. win is the profit without the stake, so it is 0 for
// a loss as well as a tie, and goldAfter tells the two apart. result is 1 for a win, 2 for a loss,
// 3 for a tie; natural is 0 for none, 1 for both, 2 for the player, 3 for the dealer.
struct RoundCase {
    const char* name;
    // Dealt player, dealer, player, dealer, then the draws.
    std::vector<uint8_t> deck;
    int hits;
    std::vector<uint16_t> ids;
    int32_t win;
    uint8_t result, natural;
    int32_t goldAfter;
};

class BlackJackRoundTest : public ::testing::TestWithParam<RoundCase> {};

// Starts with a bet of 100,000, hits up to c.hits times, then stands if the round is still open.
// The replies are gathered in order, so their ids show the course of the round and the last one
// holds the settlement.
TEST_P(BlackJackRoundTest, PlaysTheRound) {
    const RoundCase& c = GetParam();
    std::mt19937 rng(1);
    BlackJackTable table(rng);
    table.stackDeck(c.deck);
    int32_t gold = 1000000;
    std::vector<SideReply> all = table.onStart(100000, gold);
    ASSERT_EQ(all.size(), 1u);
    wire::BodyReader first(all[0].body);
    // The deck is dealt player, dealer, player, dealer, but the body lists the dealer's two cards
    // before the player's: deck positions 1, 3, 0, 2. The hidden card has 15 in its suit nibble,
    // outside the suits 0..3.
    std::vector<uint8_t> cards = first.raw(4);
    EXPECT_EQ(cards[0], (c.deck[1] & 0xF0) | 0x0F) << "the dealer's first card goes face down";
    EXPECT_EQ(cards[1], c.deck[3]);
    EXPECT_EQ(cards[2], c.deck[0]);
    EXPECT_EQ(cards[3], c.deck[2]);
    EXPECT_EQ(first.u8(), BlackJackTable::cardValue(c.deck[3])) << "only the open dealer card counts";
    EXPECT_EQ(first.u8(), BlackJackTable::total({c.deck[0], c.deck[2]}));
    EXPECT_EQ(first.u8(), 0);
    first.i32();
    EXPECT_TRUE(first.done());
    for (int i = 0; i < c.hits && table.inRound(); ++i)
        for (auto& r : table.onHit(gold)) all.push_back(r);
    // A bust closes the round inside onHit, so the stand is skipped. Naturals are settled here,
    // since onStart gives just the one reply.
    if (table.inRound())
        for (auto& r : table.onStand(gold)) all.push_back(r);
    std::vector<uint16_t> ids;
    for (auto& r : all) ids.push_back(r.id);
    EXPECT_EQ(ids, c.ids);
    wire::BodyReader over(all.back().body);
    EXPECT_EQ(over.i32(), c.win);
    EXPECT_EQ(over.u8(), c.result);
    over.u8();
    EXPECT_EQ(over.u8(), c.natural);
    EXPECT_TRUE(over.done());
    EXPECT_EQ(gold, c.goldAfter);
    EXPECT_FALSE(table.inRound());
}

const RoundCase kRounds[] = {
    {"DealerDrawsToSeventeenAndBusts", {TEN, TEN, SEVEN, SIX, NINE}, 0,
     {324, 328, 328, 329}, 100000, 1, 0, 1100000},
    {"PlayerBustsOnAHit", {TEN, TEN, SIX, SEVEN, NINE}, 1, {324, 326, 329}, 0, 2, 0, 900000},
    {"PlayerNaturalPaysOneAndAHalf", {A, TEN, K, SEVEN}, 0, {324, 328, 329}, 150000, 1, 2, 1150000},
    {"BothNaturalsTie", {A, A, K, Q}, 0, {324, 328, 329}, 0, 3, 1, 1000000},
    {"DealerNaturalWins", {TEN, A, NINE, K}, 0, {324, 328, 329}, 0, 2, 3, 900000},
    {"SoftAceCountsOneAfterAHit", {A, TEN, SIX, SEVEN, NINE}, 1, {324, 326, 328, 329}, 0, 2, 0, 900000},
};
// The soft ace, traced: A and 6 make 17, and the 9 would make 26, so the ace drops to 1 and the
// total is 16; the dealer stands on 10 + 7 = 17 and wins.
INSTANTIATE_TEST_SUITE_P(Rounds, BlackJackRoundTest, ::testing::ValuesIn(kRounds),
                         [](const ::testing::TestParamInfo<RoundCase>& i) { return std::string(i.param.name); });

struct RefusalCase {
    const char* name;
    int32_t bet, gold;
    uint8_t code;
    int32_t limit;
};

class BlackJackRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// A refused start uses the same 11-byte reply as a deal: four cards, two totals, the code at index
// 6, then a 32-bit limit from index 7. The gold must stay untouched and no round may open.
TEST_P(BlackJackRefusalTest, RefusesWithItsCode) {
    const RefusalCase& c = GetParam();
    std::mt19937 rng(1);
    BlackJackTable table(rng);
    int32_t gold = c.gold;
    std::vector<SideReply> out = table.onStart(c.bet, gold);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].id, 324);
    ASSERT_EQ(out[0].body.size(), 11u);
    EXPECT_EQ(out[0].body[6], c.code);
    wire::BodyReader r(out[0].body.data() + 7, 4);
    EXPECT_EQ(r.i32(), c.limit);
    EXPECT_EQ(gold, c.gold);
    EXPECT_FALSE(table.inRound());
    EXPECT_TRUE(table.onHit(gold).empty()) << "no round: a hit answers nothing";
}

const RefusalCase kRefusals[] = {
    {"ZeroBet", 0, 500000, 2, 0},
    {"AboveTheCeiling", 1005000, 5000000, 2, 0},
    {"MoreThanTheGold", 500000, 400000, 3, 0},
    {"BelowTheFloorAfterwards", 50000, 149999, 4, 100000},
};
// 500,000 against 400,000 gold gives code 3 and not the floor's 4, so the gold is checked before
// the floor. The floor refusal is the one row that sends a limit, 100,000.
INSTANTIATE_TEST_SUITE_P(Refusals, BlackJackRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& i) { return std::string(i.param.name); });

// Over a connection: an account of 20000 gold reads the rules and the pool, and both games
// refuse its bets for the floor.
TEST(SideGamesConnectionTest, APoorAccountReadsTheRulesAndIsRefusedForTheFloor) {
    support::TempDir dir;
    LocalServer server(dir.path() + "data", 0, 7, std::string(), 20000);
    ASSERT_TRUE(server.ok()) << server.error();
    TestClient client(server.port());
    wire::Frame answer;
    ASSERT_TRUE(client.login("slots", "pw", answer));
    std::vector<wire::Frame> frames;
    ASSERT_TRUE(client.until(6, frames));

    wire::BodyWriter zero;
    zero.i32(0);
    client.send(321, zero.bytes());
    frames.clear();
    ASSERT_TRUE(client.until(320, frames));
    EXPECT_GT(frames.back().body.size(), 12u + 240u);

    wire::BodyWriter pool;
    pool.i32(1).i32(0).i32(0);
    client.send(319, pool.bytes());
    frames.clear();
    ASSERT_TRUE(client.until(318, frames));
    TigerAnswer a = readTiger(frames.back().body);
    EXPECT_EQ(a.code, 1);
    EXPECT_GT(a.pool, 0);

    // The fields are kind, an unused 0 here, and the bet. 20,000 - 5,000 leaves 15,000, under the
    // floor of 100,000; the slot machine answers that with 3, blackjack below with 4.
    wire::BodyWriter spin;
    spin.i32(0).i32(0).i32(5000);
    client.send(319, spin.bytes());
    frames.clear();
    ASSERT_TRUE(client.until(318, frames));
    EXPECT_EQ(readTiger(frames.back().body).code, 3);

    wire::BodyWriter bet;
    bet.i32(5000);
    client.send(323, bet.bytes());
    frames.clear();
    ASSERT_TRUE(client.until(324, frames));
    ASSERT_EQ(frames.back().body.size(), 11u);
    EXPECT_EQ(frames.back().body[6], 4);

    // A short body is dropped and the connection goes on.
    client.send(319, {1, 0});
    // The heartbeat acts as a fence: its answer ends the wait, and a reply to the short body sent
    // before it would show up among the frames collected until then.
    client.send(46);
    frames.clear();
    ASSERT_TRUE(client.until(46, frames));
    for (const auto& f : frames) EXPECT_NE(f.id, 318);
}

}  // namespace
