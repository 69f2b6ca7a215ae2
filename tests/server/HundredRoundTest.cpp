// The hundred-player room from the test side: entry, seating at a table with a bot banker, the
// round from idle through betting (the bots' bets and the player's, with the limits), the deal
// and the settlement, whose results agree with the client's own hand checker; the banker queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "ServerFixture.h"
#include "Table100/CardChecker100.h"
#include "TempDir.h"
#include "wire/Gbk.h"

using namespace servertest;

namespace {

constexpr uint16_t SCDeal = 20, SCStartGame100 = 170, SCGameOver100 = 171, CSBet = 172, SCBet = 173,
                   CSRobBanker = 174, SCRobBanker = 175, SCState = 176, SCGameInfo = 177, SCBankerList = 178,
                   SCIdle = 179;
// Bets travel as an index into this table, not as an amount. It has to match the chips in the
// server's game info, which the seating test compares one by one.
const int32_t kChips[6] = {100, 1000, 10000, 100000, 1000000, 5000000};

std::vector<uint16_t> ids(const std::vector<wire::Frame>& frames) {
    std::vector<uint16_t> out;
    for (const auto& f : frames) out.push_back(f.id);
    return out;
}

class HundredRoom : public ::testing::Test {
protected:
    support::TempDir dir;
    // A modest purse: the bet limits and the banker's floor show.
    LocalServer server{dir.path() + "data", 0, 5, dir.path() + "frames.log", 20000};
    int32_t me = 0;

    // Logs in, enters room 4 and takes a seat, leaving in "seating" each frame up to the first
    // idle one. It returns void because the ASSERT macros leave with a plain return, so the
    // results go out through the parameter and "me".
    void sit(TestClient& client, std::vector<wire::Frame>& seating) {
        wire::Frame answer;
        ASSERT_TRUE(client.login("hundred1", "pw", answer));
        wire::BodyReader login(answer.body);
        ASSERT_EQ(login.i32(), 0);
        me = login.i32();
        std::vector<wire::Frame> skip{answer};
        ASSERT_TRUE(client.until(6, skip));
        // The room number as a little-endian 16-bit value; the answer repeats it as 4.
        client.send(7, {4, 0});
        std::vector<wire::Frame> enter;
        ASSERT_TRUE(client.until(8, enter));
        wire::BodyReader r(enter.back().body);
        ASSERT_EQ(r.u8(), 0);
        ASSERT_EQ(r.i16(), 4);
        client.send(23);
        ASSERT_TRUE(client.until(SCIdle, seating));
    }
};

TEST_F(HundredRoom, SeatsThePlayerWithTheTableAndABotBanker) {
    ASSERT_TRUE(server.ok()) << server.error();
    TestClient client(server.port());
    std::vector<wire::Frame> seating;
    sit(client, seating);
    // The exact order matters below, where frames 3, 4 and 5 are read by position.
    ASSERT_EQ(ids(seating), (std::vector<uint16_t>{24, 25, 10, SCGameInfo, SCBankerList, SCRobBanker, SCIdle}));
    wire::BodyReader info(seating[3].body);
    EXPECT_EQ(info.i32(), 1000000);
    EXPECT_EQ(info.i32(), 1000000);
    info.u8();
    for (int32_t c : kChips) EXPECT_EQ(info.i32(), c);
    EXPECT_EQ(info.u32(), 0xFFFFFFFFu);  // no rounds yet
    // Passed over unchecked, but the length counts: a field added or dropped here makes done()
    // fail at the end.
    info.raw(36);
    EXPECT_EQ(info.u8(), 0);  // idle
    info.i32();
    info.u8();
    EXPECT_TRUE(info.done());
    EXPECT_EQ(seating[4].body, (std::vector<uint8_t>{0, 0}));
    wire::BodyReader banker(seating[5].body);
    EXPECT_EQ(banker.u8(), 4);
    EXPECT_EQ(wire::fromGbk(banker.str()), "庄家小王");
    EXPECT_GT(banker.i32(), 0);
    EXPECT_EQ(banker.i32(), 50000000);
    banker.raw(16 + 8);
    EXPECT_TRUE(banker.done());
}

// The expected results are worked out from the frames alone: the bets add up per area, the
// client's checker judges the dealt cards, and the totals must equal those the server sends.
TEST_F(HundredRoom, ARoundOfBetsDealAndSettlementAgreesWithTheClientsRules) {
    ASSERT_TRUE(server.ok()) << server.error();
    TestClient client(server.port());
    std::vector<wire::Frame> seating;
    sit(client, seating);
    std::vector<wire::Frame> start;
    ASSERT_TRUE(client.until(SCStartGame100, start));
    EXPECT_EQ(start.back().body.size(), 6u);
    // Two bets of mine: 100 on area 0, 1000 on area 2; 10000 would break the nine-times rule.
    client.send(CSBet, {0, 0});
    client.send(CSBet, {2, 1});
    // Nine times the 1100 already staked is 9900, within the purse of 20000; with this chip it
    // would be nine times 11100, or 99900.
    client.send(CSBet, {1, 2});
    // The areas run from 0 to 3, so this one is refused whatever the gold.
    client.send(CSBet, {5, 0});
    std::vector<wire::Frame> round;
    ASSERT_TRUE(client.until(SCGameOver100, round));
    std::array<int32_t, 4> mine{}, all{};
    int own = 0;
    for (const wire::Frame& f : round) {
        if (f.id != SCBet) continue;
        ASSERT_EQ(f.body.size(), 2u);
        // The low six bits are the area and 0x40 marks the player's own bet: 0x42 is the player's
        // on area 2.
        const uint8_t area = f.body[0] & 0x3F;
        ASSERT_LT(area, 4);
        ASSERT_LT(f.body[1], 5);
        // The player's own bets count here as well, since the banker settles with everyone.
        all[area] += kChips[f.body[1]];
        if (f.body[0] & 0x40) {
            ++own;
            mine[area] += kChips[f.body[1]];
        }
    }
    EXPECT_EQ(own, 2);
    EXPECT_EQ(mine, (std::array<int32_t, 4>{100, 0, 1000, 0}));
    const auto state = std::find_if(round.begin(), round.end(), [](const wire::Frame& f) { return f.id == SCState; });
    const auto deal = std::find_if(round.begin(), round.end(), [](const wire::Frame& f) { return f.id == SCDeal; });
    ASSERT_NE(state, round.end());
    ASSERT_NE(deal, round.end());
    // The iterators point into one vector, so "less than" means that the state frame arrived
    // earlier.
    EXPECT_LT(state, deal);
    // One leading byte, 25 cards in fives, the banker's first and then those of areas 0 to 3, and
    // one more card at the end.
    ASSERT_EQ(deal->body.size(), 27u);
    const uint8_t* cards = deal->body.data() + 1;
    std::vector<uint8_t> seen(cards, cards + 25);
    seen.push_back(deal->body[26]);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "a card dealt twice";

    // The client's checker decides the same areas.
    CardChecker100 banker;
    banker.setCards(cards, 5);
    // This scale differs from typeMultiplier: type 12 pays 5 here and 4 there.
    auto pays = [](int type) { return type >= 11 ? 5 : type == 10 ? 3 : type >= 7 ? 2 : 1; };
    long long expectMine = 0, expectBanker = 0;
    for (int a = 0; a < 4; ++a) {
        CardChecker100 area;
        area.setCards(cards + (a + 1) * 5, 5);
        const bool won = banker.canOut(cards + (a + 1) * 5);
        // The winning hand sets the multiple. On a stake of 1000, an area that wins with type 10
        // brings 3000, and a banker who wins with type 7 takes 2000.
        const long long units = won ? pays(area.cardType()) : -pays(banker.cardType());
        expectMine += mine[a] * units;
        expectBanker -= all[a] * units;
    }
    wire::BodyReader over(round.back().body);
    over.u8();
    EXPECT_EQ(over.u8(), 0);
    EXPECT_EQ(over.i32(), expectBanker);
    EXPECT_EQ(over.i32(), expectMine);
    over.i32();
    // If both areas lose at the single rate the result is -1100 and this field is 0.
    EXPECT_EQ(over.i32(), 1100 + expectMine);  // the stake comes back with the result
    EXPECT_EQ(over.u32(), 10u);
    EXPECT_TRUE(over.done());

    // Then idle, and the next betting round counts the banker's rounds.
    std::vector<wire::Frame> next;
    ASSERT_TRUE(client.until(SCStartGame100, next));
    // The first frame after the settlement must be the idle one, with nothing in between.
    EXPECT_EQ(next.front().id, SCIdle);
}

TEST_F(HundredRoom, TheBankerQueueAnswersItsCodes) {
    ASSERT_TRUE(server.ok()) << server.error();
    TestClient client(server.port());
    std::vector<wire::Frame> seating;
    sit(client, seating);
    // Sends 1 to apply or 0 to withdraw and returns the first byte of the answer. A missing answer
    // gives 0, which matches neither code expected below.
    auto answer = [&](uint8_t apply) {
        client.send(CSRobBanker, {apply});
        std::vector<wire::Frame> frames;
        EXPECT_TRUE(client.until(SCRobBanker, frames));
        return frames.empty() ? 0 : frames.back().body.at(0);
    };
    EXPECT_EQ(answer(1), 8);   // 20000 gold is short of the banker's 1000000
    EXPECT_EQ(answer(0), 10);  // not in the queue
}

TEST_F(HundredRoom, LeavingEndsTheTable) {
    ASSERT_TRUE(server.ok()) << server.error();
    TestClient client(server.port());
    std::vector<wire::Frame> seating;
    sit(client, seating);
    // 14 asks to leave and 15 confirms it. After that the connection is read until it stays quiet,
    // and only frame 46 may still arrive.
    client.send(14);
    std::vector<wire::Frame> left;
    ASSERT_TRUE(client.until(15, left));
    // Nothing of the table follows.
    wire::Frame f;
    while (client.next(f, 1500)) EXPECT_TRUE(f.id == 46) << f.id;
}

}  // namespace
