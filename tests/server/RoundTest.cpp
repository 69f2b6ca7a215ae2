// A whole five-seat round from the test side: room, queue, seating with four bots, every step
// of the round in order, the result, and the start of the next round. The frame log must show
// the same frames with sequence bytes one apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "ServerFixture.h"
#include "TempDir.h"
#include "engine/Json.h"
#include "wire/Gbk.h"

using namespace servertest;

namespace {

// Reduces frames to their ids in the order received, so one comparison checks both which messages
// came and their order.
std::vector<uint16_t> ids(const std::vector<wire::Frame>& frames) {
    std::vector<uint16_t> out;
    for (const auto& f : frames) out.push_back(f.id);
    return out;
}

size_t countOf(const std::vector<wire::Frame>& frames, uint16_t id) {
    return static_cast<size_t>(std::count_if(frames.begin(), frames.end(), [id](const wire::Frame& f) { return f.id == id; }));
}

// The largest body the client accepts for each message the server sends here; a longer one
// would be dropped by the client unread.
void expectWithinClientLimits(const std::vector<wire::Frame>& frames) {
    // Records with a fixed size are written as head plus size times number: 359 may hold 4 + 169 *
    // 100 = 16904 bytes. A message the server newly sends needs an entry here, or the check below
    // fails on it.
    static const std::map<uint16_t, size_t> limits = {
        {1, 22},  {3, 408},  {6, 6161}, {8, 509},  {10, 406}, {15, 8},   {17, 1},   {18, 1},
        {24, 1},  {25, 4},   {28, 10},  {29, 217}, {43, 4},   {45, 1},   {46, 0},   {117, 4},
        {151, 5}, {152, 12}, {153, 10}, {155, 5},  {157, 6},  {194, 64002}, {316, 1027},
        {358, 24}, {359, 4 + 169 * 100}, {361, 4 + 57 * 100}, {55, 5463}, {331, 4}};
    for (const auto& f : frames) {
        auto limit = limits.find(f.id);
        // The iterator must not be read when the id is missing, so this has to be an ASSERT. It
        // leaves only this helper; the calling test goes on.
        ASSERT_NE(limit, limits.end()) << "message " << f.id << " is not one the client reads";
        EXPECT_LE(f.body.size(), limit->second) << "message " << f.id;
    }
}

class RoundTest : public ::testing::Test {
protected:
    support::TempDir dir;
    LocalServer server{dir.path() + "data", 0, 11, dir.path() + "frames.log"};
    // The player's user id, set by enterAndSit from the login's answer. The tests use it to find
    // their own records among the five seats.
    int32_t me = 0;

    // Takes a connected client through login, room and queue, and leaves in seating what arrived
    // from the queue request up to the first ready mask (17). A failed ASSERT returns from here
    // only, so the caller carries on with seating short or empty and fails at its own checks.
    void enterAndSit(TestClient& client, std::vector<wire::Frame>& seating) {
        wire::Frame answer;
        ASSERT_TRUE(client.login("player1", "pw", answer));
        wire::BodyReader login(answer.body);
        ASSERT_EQ(login.i32(), 0);
        me = login.i32();
        // Starts with the login's answer so that its size is checked too. Frames that came before
        // the answer were dropped inside login().
        std::vector<wire::Frame> skip{answer};
        ASSERT_TRUE(client.until(6, skip));
        expectWithinClientLimits(skip);
        client.send(7, {0, 0});
        std::vector<wire::Frame> enter;
        ASSERT_TRUE(client.until(8, enter));
        expectWithinClientLimits(enter);
        wire::BodyReader r(enter.back().body);
        EXPECT_EQ(r.u8(), 0);
        EXPECT_EQ(r.i16(), 0);
        uint16_t n = r.u16();
        EXPECT_EQ(n, 14);  // twelve tables and the flag word
        // Reads exactly the announced bytes, so done() then proves that nothing follows them.
        r.raw(n);
        EXPECT_TRUE(r.done());
        client.send(23);
        ASSERT_TRUE(client.until(17, seating));
    }
};

TEST_F(RoundTest, OneRoundInOrderThenTheNext) {
    ASSERT_TRUE(server.ok()) << server.error();
    TestClient client(server.port());
    std::vector<wire::Frame> seating;
    enterAndSit(client, seating);
    ASSERT_EQ(ids(seating), (std::vector<uint16_t>{24, 25, 10, 10, 10, 10, 10, 17}));
    EXPECT_EQ(seating[0].body, std::vector<uint8_t>{1});
    // The player's own record comes first; seats 1..5 are all taken.
    std::set<int> seatNumbers;
    std::set<int32_t> users;
    uint8_t mySeat = 0;
    // Positions 2 to 6 are the five seat records (message 10), between the 24 and 25 in front and
    // the ready mask behind.
    for (size_t i = 2; i < 7; ++i) {
        wire::BodyReader r(seating[i].body);
        r.i16();
        int32_t user = r.i32();
        users.insert(user);
        // The strings vary in length, so the seat has no fixed offset and every field before it
        // must be read in order.
        r.str();
        r.str();
        r.u8();
        r.i32();
        r.raw(32);
        r.i32();
        r.str();
        uint8_t seat = r.u8();
        seatNumbers.insert(seat);
        if (i == 2) {
            EXPECT_EQ(user, me);
            // Needed for the ready mask below, where seat n is bit n - 1: for seat 3 the bit is 4,
            // and 0x1F without it is 0x1B.
            mySeat = seat;
        }
    }
    EXPECT_EQ(seatNumbers, (std::set<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(users.size(), 5u);
    // The bots are ready, the player not yet.
    EXPECT_EQ(seating.back().body, std::vector<uint8_t>{static_cast<uint8_t>(0x1F & ~(1u << (mySeat - 1)))});

    client.send(16);
    std::vector<wire::Frame> start;
    ASSERT_TRUE(client.until(157, start));
    ASSERT_EQ(ids(start), (std::vector<uint16_t>{17, 18, 157}));
    // All five bits are set once the player is ready too, and only then does the round start.
    EXPECT_EQ(start[0].body, std::vector<uint8_t>{0x1F});
    const std::vector<uint8_t>& firstDeal = start[2].body;
    ASSERT_EQ(firstDeal.size(), 6u);
    // Byte 0 is 0x80 in the first deal and 0 in the last. Four cards follow, and the fifth place
    // stays 0 until the last card is dealt.
    EXPECT_EQ(firstDeal[0], 0x80);
    EXPECT_EQ(firstDeal[5], 0);

    client.send(150, {1});
    std::vector<wire::Frame> rob;
    ASSERT_TRUE(client.until(152, rob));
    EXPECT_EQ(countOf(rob, 151), 5u);
    // Five choices, one per seat, and the result that until() stopped at.
    EXPECT_EQ(rob.size(), 6u);
    wire::BodyReader result(rob.back().body);
    int32_t banker = result.i32();
    // The multiples on offer this round. The player answers with an index into these four, while
    // the server announces the multiple itself.
    std::vector<uint8_t> options = result.raw(4);
    EXPECT_TRUE(users.count(banker));
    // The banker is one of those who robbed (the player did).
    bool bankerRobbed = false;
    // The choice is byte 4, right after the four bytes of the user id.
    for (const auto& f : rob)
        if (f.id == 151 && wire::BodyReader(f.body).i32() == banker) bankerRobbed = f.body[4] == 1;
    EXPECT_TRUE(bankerRobbed);

    // The banker chooses no multiple, so the player sends one only when another seat is banker.
    // Either way four announcements and the last card follow, five frames in all.
    if (banker != me) client.send(156, {2});
    std::vector<wire::Frame> follow;
    ASSERT_TRUE(client.until(157, follow));
    EXPECT_EQ(countOf(follow, 155), 4u);
    EXPECT_EQ(follow.size(), 5u);
    for (const auto& f : follow) {
        if (f.id != 155) continue;
        wire::BodyReader r(f.body);
        int32_t user = r.i32();
        uint8_t multiple = r.u8();
        EXPECT_NE(user, banker);
        EXPECT_NE(std::find(options.begin(), options.end(), multiple), options.end());
        if (user == me) {
            // The player sent index 2, so the value announced for them must be the third option.
            EXPECT_EQ(multiple, options[2]);
        }
    }
    const std::vector<uint8_t>& lastCard = follow.back().body;
    ASSERT_EQ(lastCard.size(), 6u);
    EXPECT_EQ(lastCard[0], 0);
    EXPECT_TRUE(std::equal(firstDeal.begin() + 1, firstDeal.begin() + 5, lastCard.begin() + 1));

    // Laid as dealt, in reverse: the server takes the grouping the player sends.
    std::vector<uint8_t> laid(lastCard.rbegin(), lastCard.rend() - 1);
    // The reverse range stops one short of the front and so leaves out byte 0, which is no card:
    // six bytes become the five cards, last one first.
    client.send(154, laid);
    std::vector<wire::Frame> end;
    ASSERT_TRUE(client.until(29, end));
    EXPECT_EQ(countOf(end, 153), 5u);
    EXPECT_EQ(countOf(end, 28), 5u);
    // Five groupings, five shown hands and the result.
    EXPECT_EQ(end.size(), 11u);
    EXPECT_EQ(end[end.size() - 2].id, 28) << "hands are shown after every grouping";
    for (const auto& f : end) {
        if (f.id == 153 && wire::BodyReader(f.body).i32() == me) {
            // The cards start at byte 5, after the user id and one more byte; five of them fill
            // the 10 bytes the client accepts.
            EXPECT_TRUE(std::equal(laid.begin(), laid.end(), f.body.begin() + 5));
        }
    }

    wire::BodyReader over(end.back().body);
    EXPECT_EQ(over.i32(), banker);
    // The head is 17 bytes: the banker's id, these 12 and the count. With five records of 40 bytes
    // that makes 217, the limit for message 29.
    over.raw(12);
    uint8_t count = over.u8();
    ASSERT_EQ(count, 5);
    // Wider than the 32-bit amounts, so adding five of them can't overflow.
    long long sum = 0;
    for (int i = 0; i < count; ++i) {
        std::vector<uint8_t> rec = over.raw(40);
        wire::BodyReader r(rec);
        int32_t user = r.i32();
        // The gold stands at byte 20 of the record, after the user id and these 16 bytes.
        r.raw(16);
        int32_t gold = r.i32();
        sum += gold;
        EXPECT_TRUE(users.count(user));
        EXPECT_LE(rec[38], 14);
        EXPECT_LE(rec[39], 1);
    }
    EXPECT_TRUE(over.done());
    EXPECT_EQ(sum, 0) << "gold moves between the seats, none is made or lost";

    client.send(42);
    client.send(16);
    std::vector<wire::Frame> again;
    ASSERT_TRUE(client.until(18, again));
    // The treasure box counts the hand first.
    EXPECT_EQ(ids(again), (std::vector<uint16_t>{331, 43, 17, 18}));
    EXPECT_EQ(wire::BodyReader(again[1].body).i32(), me);
    // The rest of the round is checked against the limits here in one go; the login and room
    // frames were checked in enterAndSit.
    for (const auto* frames : {&seating, &start, &rob, &follow, &end, &again}) expectWithinClientLimits(*frames);

    // The frame log holds the same road as JSON lines, with the sequence bytes of each
    // direction one apart.
    std::ifstream log(dir.file("frames.log"));
    std::string line;
    std::map<std::string, int> last;
    std::vector<int> sentIds;
    int lines = 0;
    while (std::getline(log, line)) {
        engine::Value parsed;
        std::string error;
        ASSERT_TRUE(engine::parseJson(line, parsed, &error)) << error << ": " << line;
        ASSERT_EQ(parsed.getType(), engine::Value::Type::MAP) << line;
        const engine::ValueMap& entry = parsed.asValueMap();
        // Keeps the lines of the first connection and passes over those that name no connection.
        if (!entry.count("conn") || entry.at("conn").asInt() != 1) continue;
        ++lines;
        std::string direction = entry.at("dir").asString();
        int seq = entry.at("seq").asInt();
        int id = entry.at("id").asInt();
        // The first line of a direction has nothing to be compared with. After that the byte goes
        // up by one and wraps, 255 being followed by 0.
        if (last.count(direction)) {
            EXPECT_EQ(seq, (last[direction] + 1) & 0xFF) << line;
        }
        last[direction] = seq;
        if (direction == "send") sentIds.push_back(id);
        if (id == 2) {
            const engine::ValueMap& fields = entry.at("fields").asValueMap();
            EXPECT_EQ(fields.at("account").asString(), "player1");
            EXPECT_EQ(fields.at("password").asString(), "(hidden)");
            EXPECT_EQ(fields.at("version").asInt(), 0x35000000);
            // Searches the raw line as well, so the digest may not show up under any other field
            // either.
            EXPECT_EQ(line.find(digestOf("pw")), std::string::npos) << line;
        }
    }
    EXPECT_GT(lines, 40);
    // Greeting, the day's tasks, the login's answer, the character id, the star list and club
    // (359, 358), the bag (55), the tournaments (194), the rooms (the rooms' bull-luck lists
    // among them left aside).
    std::vector<int> ids;
    // Message 386 can fall anywhere among the others, so it is taken out before the order is
    // compared.
    for (int id : sentIds)
        if (id != 386) ids.push_back(id);
    // The comparison below reads nine entries, so a shorter list has to stop the test here.
    ASSERT_GE(ids.size(), 9u);
    EXPECT_EQ((std::vector<int>(ids.begin(), ids.begin() + 9)), (std::vector<int>{1, 63, 3, 117, 359, 358, 55, 194, 6}));
}

TEST_F(RoundTest, TheRoundsGoldIsKeptInTheAccount) {
    ASSERT_TRUE(server.ok()) << server.error();
    // Set from the result inside the block and compared after it with what the second login
    // reports.
    int32_t change = 0;
    {
        // The block closes this connection before the same account logs in again.
        TestClient client(server.port());
        std::vector<wire::Frame> seating;
        enterAndSit(client, seating);
        client.send(16);
        std::vector<wire::Frame> frames;
        // The plainest choices, at once (the server's own time limit is long).
        ASSERT_TRUE(client.until(157, frames));
        client.send(150, {0});
        ASSERT_TRUE(client.until(152, frames));
        // Sent without looking at who is banker: the last card is awaited next in either case.
        client.send(156, {0});
        ASSERT_TRUE(client.until(157, frames));
        // until() adds to the same vector, so back() is the newest frame, the last card. Without
        // its first byte it is the five cards, sent back as dealt.
        std::vector<uint8_t> cards(frames.back().body.begin() + 1, frames.back().body.end());
        client.send(154, cards);
        ASSERT_TRUE(client.until(29, frames));
        wire::BodyReader over(frames.back().body);
        over.raw(16);
        uint8_t count = over.u8();
        for (int i = 0; i < count; ++i) {
            std::vector<uint8_t> rec = over.raw(40);
            wire::BodyReader r(rec);
            if (r.i32() == me) {
                r.raw(16);
                change = r.i32();
            }
        }
    }
    TestClient client(server.port());
    wire::Frame answer;
    ASSERT_TRUE(client.login("player1", "pw", answer));
    wire::BodyReader r(answer.body);
    EXPECT_EQ(r.i32(), 0);
    r.i32();
    r.str();
    r.str();
    r.u8();
    // The account was new in this test's own directory, so its gold is the starting sum plus this
    // one round's change, which may be negative.
    EXPECT_EQ(r.i32(), bullserver::AccountStore::kStartingGold + change);
}

} // namespace
