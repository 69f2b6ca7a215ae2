// The local server's daily tournament: announced after the login, its match rooms and prizes on
// request, and a sign-up answered with the tournament room and its state.
#include <gtest/gtest.h>

#include "ServerFixture.h"
#include "Protocol.h"
#include "TempDir.h"
#include "Tournaments.h"
#include "wire/Body.h"
#include "wire/Gbk.h"

using namespace servertest;

namespace {

class TournamentTest : public ::testing::Test {
protected:
    support::TempDir dir;
    LocalServer server{dir.path() + "data"};

    // Logs in; the frames after the answer up to the room list (the tournaments come before it).
    std::vector<wire::Frame> loggedIn(TestClient& client) {
        wire::Frame answer;
        EXPECT_TRUE(client.login("champ", "pw", answer));
        std::vector<wire::Frame> rest;
        EXPECT_TRUE(client.until(6, rest));
        return rest;
    }
    static std::vector<uint8_t> le16(uint16_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }
};

TEST_F(TournamentTest, TheListFollowsTheLogin) {
    ASSERT_TRUE(server.ok()) << server.error();
    TestClient client(server.port());
    std::vector<wire::Frame> frames = loggedIn(client);
    ASSERT_GE(frames.size(), 2u);
    const wire::Frame& list = frames[frames.size() - 2];
    ASSERT_EQ(list.id, bullserver::matchmsg::SCTitleMatchList);
    wire::BodyReader r(list.body);
    EXPECT_EQ(r.i16(), 1);
    EXPECT_EQ(r.i32(), bullserver::kDailyMatchId);
    r.u8();
    EXPECT_EQ(wire::fromGbk(r.str()), "每日冠军赛");
    r.u32();
    EXPECT_EQ(r.u8(), 1);  // signing up
}

TEST_F(TournamentTest, MatchRoomsPrizesAndASignUp) {
    ASSERT_TRUE(server.ok()) << server.error();
    TestClient client(server.port());
    loggedIn(client);
    std::vector<wire::Frame> frames;

    client.send(bullserver::matchmsg::CSMatchRoomList, le16(bullserver::kDailyMatchId));
    ASSERT_TRUE(client.until(bullserver::matchmsg::SCMatchRoomList, frames));
    wire::BodyReader rooms(frames.back().body);
    EXPECT_EQ(rooms.u16(), bullserver::kDailyMatchId);
    EXPECT_EQ(rooms.i16(), 2);
    // The one signing up comes last: the details window lists it first and selects it.
    EXPECT_EQ(rooms.i16(), bullserver::kDailyMatchRoom + 1);
    EXPECT_EQ(rooms.u8(), 0);
    rooms.u32();
    rooms.i16();
    EXPECT_EQ(rooms.i16(), bullserver::kDailyMatchRoom);
    EXPECT_EQ(rooms.u8(), 1);

    client.send(bullserver::matchmsg::CSMatchRoomList, le16(7));
    ASSERT_TRUE(client.until(bullserver::matchmsg::SCMatchRoomList, frames));
    EXPECT_EQ(frames.back().body, (std::vector<uint8_t>{7, 0, 0, 0}));

    client.send(bullserver::matchmsg::CSMatchPrize, le16(bullserver::kDailyMatchId));
    ASSERT_TRUE(client.until(bullserver::matchmsg::SCMatchPrize, frames));
    wire::BodyReader prize(frames.back().body);
    prize.u16();
    EXPECT_EQ(prize.u8(), 3);
    EXPECT_EQ(wire::fromGbk(prize.str()), "1|金币|10000");

    // A sign-up for another tournament is not answered; the free one enters the tournament room.
    client.send(bullserver::matchmsg::CSEnterforMatch, {0, 9, 0});
    client.send(bullserver::matchmsg::CSEnterforMatch, {0, uint8_t(bullserver::kDailyMatchId), 0});
    ASSERT_TRUE(client.until(8, frames));
    wire::BodyReader entry(frames.back().body);
    EXPECT_EQ(entry.u8(), 0);
    EXPECT_EQ(entry.i16(), bullserver::kDailyMatchRoom);
    ASSERT_TRUE(client.until(bullserver::matchmsg::SCMatchInfo, frames));
    wire::BodyReader info(frames.back().body);
    EXPECT_EQ(info.u16(), bullserver::kDailyMatchId);
    info.str();
    EXPECT_EQ(info.u8(), 1);
}

// Over the wire: a revive answer outside a tournament is ignored; a sign-up seats the player,
// his ready starts a round, and leaving the table mid-tournament puts him out.
TEST_F(TournamentTest, ASignUpSeatsThePlayerAndLeavingPutsHimOut) {
    ASSERT_TRUE(server.ok()) << server.error();
    TestClient client(server.port());
    loggedIn(client);
    std::vector<wire::Frame> frames;
    client.send(bullserver::matchmsg::CSRelive, {1});
    client.send(bullserver::matchmsg::CSEnterforMatch, {0, uint8_t(bullserver::kDailyMatchId), 0});
    ASSERT_TRUE(client.until(bullserver::msg::SCEnterTable, frames));
    for (const wire::Frame& f : frames) EXPECT_NE(f.id, bullserver::matchmsg::SCRelive);
    client.send(bullserver::msg::CSPlayerStart);
    ASSERT_TRUE(client.until(bullserver::msg::SCStartGame, frames));
    client.send(bullserver::msg::CSLeaveTable);
    ASSERT_TRUE(client.until(bullserver::msg::SCLeaveTable, frames));
    // The rounds left are drawn without him; the end brings his diploma.
    ASSERT_TRUE(client.until(bullserver::matchmsg::SCDiploma, frames));
    wire::BodyReader diploma(frames.back().body);
    EXPECT_EQ(diploma.u8(), 1);
}

} // namespace
