// The server's star rooms: the star list and own club after a login, joining and leaving a
// fan club over a real connection, the flower list query, and bodies that do not fit.
#include <gtest/gtest.h>

#include <cstring>

#include "ServerFixture.h"
#include "StarClubs.h"
#include "TempDir.h"
#include "wire/Gbk.h"

using namespace servertest;
using namespace bullserver;

namespace {

// A player's club state as sent in SCFSInfo; a star of 0 means no club.
struct Club {
    int64_t star = 0;
    double points = 0;
    double intimacy = 0;
};

// Takes the eight bytes as an integer and copies its bits into a double. A cast would convert the
// number instead of keeping the bit pattern.
double f64(wire::BodyReader& r) {
    int64_t bits = r.i64();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

Club readClub(const std::vector<uint8_t>& body) {
    wire::BodyReader r(body);
    Club c;
    c.star = r.i64();
    c.points = f64(r);
    c.intimacy = f64(r);
    EXPECT_TRUE(r.done());
    return c;
}

// The join request is a lone 64-bit star id; 0 asks to leave the present club.
std::vector<uint8_t> addFst(int64_t star) {
    wire::BodyWriter w;
    w.i64(star);
    return w.take();
}

TEST(StarClubsTest, TheListHoldsWholeRecordsWithTheirRooms) {
    StarClubs clubs;
    std::vector<uint8_t> body = clubs.starListBody();
    wire::BodyReader r(body);
    int32_t n = r.i32();
    ASSERT_EQ(n, 3);
    ASSERT_EQ(body.size(), 4u + 169u * 3u);
    // Offsets within a 169-byte record: the star id at 0, the length of the name at 8, its GBK
    // bytes from 9, the room at 163. The room sits at an odd offset, hence memcpy and not a
    // pointer cast. The size check above guards these reads.
    std::vector<uint8_t> first = r.raw(169);
    int64_t id;
    std::memcpy(&id, first.data(), 8);
    EXPECT_EQ(id, 1001);
    EXPECT_EQ(wire::fromGbk(std::string(reinterpret_cast<const char*>(first.data() + 9), first[8])), "星星");
    int16_t room;
    std::memcpy(&room, first.data() + 163, 2);
    EXPECT_EQ(room, 5);
    // Flowers: 57 bytes each behind the count.
    EXPECT_EQ(clubs.flowerListBody().size(), 4u + 57u * 3u);
}

struct JoinCase {
    const char* name;
    std::vector<int64_t> steps;
    int64_t club;
};

class Joining : public ::testing::TestWithParam<JoinCase> {};

// Account 7 sends the steps in turn. out is new for each step, so its size shows one answer per
// request, also when the request changes nothing. Account 8 must remain without a club.
TEST_P(Joining, EveryRequestIsAnsweredWithTheClubState) {
    StarClubs clubs;
    for (int64_t star : GetParam().steps) {
        std::vector<SideReply> out;
        ASSERT_TRUE(clubs.handle(7, starmsg::CSAddFst, addFst(star), out));
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].id, starmsg::SCFSInfo);
    }
    EXPECT_EQ(clubs.clubOf(7), GetParam().club);
    EXPECT_EQ(clubs.clubOf(8), 0) << "another account";
}

// A second join does not replace the first club: after 1001 the request for 1002 still leaves
// 1001, so a player has to send 0 first. The last case is 4294967299, which would turn into 3 if
// the id were cut to 32 bits.
INSTANTIATE_TEST_SUITE_P(Stars, Joining,
                         ::testing::Values(JoinCase{"Join", {1002}, 1002},
                                           JoinCase{"JoinThenLeave", {1002, 0}, 0},
                                           JoinCase{"UnknownStar", {99}, 0},
                                           JoinCase{"SecondClubWaits", {1001, 1002}, 1001},
                                           JoinCase{"StarBeyond32Bits", {(int64_t(1) << 32) + 3}, (int64_t(1) << 32) + 3}),
                         [](const ::testing::TestParamInfo<JoinCase>& i) { return i.param.name; });

TEST(StarClubsTest, LeavingKeepsSeventyPercentOfTheIntimacy) {
    StarClubs clubs;
    std::vector<SideReply> out;
    clubs.handle(3, starmsg::CSAddFst, addFst(1001), out);
    Club joined = readClub(out.back().body);
    // out keeps growing over both calls, so back() is the newest answer. Leaving clears the star
    // but not the intimacy, which is compared with the value read after joining.
    clubs.handle(3, starmsg::CSAddFst, addFst(0), out);
    Club left = readClub(out.back().body);
    EXPECT_EQ(left.star, 0);
    EXPECT_DOUBLE_EQ(left.intimacy, joined.intimacy * 0.7);
}

// The return value tells whether the id belongs to the star clubs, and bad tells that the body did
// not fit. A flower request takes 12 bytes, a u32 and an i64, so 11 is one short. Id 7 is not
// handled at all and returns false.
TEST(StarClubsTest, ShortBodiesAndOtherIdsGetNoAnswer) {
    StarClubs clubs;
    std::vector<SideReply> out;
    bool bad = false;
    EXPECT_TRUE(clubs.handle(3, starmsg::CSAddFst, {1, 2, 3}, out, &bad));
    EXPECT_TRUE(bad);
    EXPECT_TRUE(clubs.handle(3, starmsg::CSBuyFlower, std::vector<uint8_t>(11, 0), out, &bad));
    EXPECT_TRUE(bad);
    EXPECT_FALSE(clubs.handle(3, 7, {}, out));
    EXPECT_TRUE(out.empty());
    // A gift (not the list query) is not this road's.
    wire::BodyWriter gift;
    // The first field separates the two uses of CSBuyFlower: 0 asks for the list, as in the
    // connection test below, while this 1 is accepted without a reply.
    gift.u32(1).i64(1001);
    EXPECT_TRUE(clubs.handle(3, starmsg::CSBuyFlower, gift.bytes(), out, &bad));
    EXPECT_TRUE(out.empty());
}

TEST(StarClubsTest, ALoginBringsTheStarsAndTheClubAndJoiningIsAnswered) {
    support::TempDir dir;
    LocalServer server{dir.path() + "data"};
    ASSERT_TRUE(server.ok()) << server.error();
    TestClient client(server.port());
    wire::Frame answer;
    ASSERT_TRUE(client.login("starfan", "pw", answer));
    std::vector<wire::Frame> frames;
    ASSERT_TRUE(client.until(6, frames));
    frames.pop_back();
    bool list = false;
    // Points into frames, so it must be read before frames is cleared or refilled further down.
    const wire::Frame* club = nullptr;
    for (const wire::Frame& f : frames) {
        list = list || f.id == starmsg::SCFSTList;
        if (f.id == starmsg::SCFSInfo) club = &f;
    }
    EXPECT_TRUE(list);
    ASSERT_NE(club, nullptr);
    EXPECT_EQ(readClub(club->body).star, 0);
    client.send(starmsg::CSAddFst, addFst(1002));
    frames.clear();
    // The club state from the login was already taken in by the wait for id 6, so the first
    // SCFSInfo to arrive now answers the join.
    ASSERT_TRUE(client.until(starmsg::SCFSInfo, frames));
    EXPECT_EQ(readClub(frames.back().body).star, 1002);
    wire::BodyWriter query;
    query.u32(0).i64(0);
    client.send(starmsg::CSBuyFlower, query.bytes());
    frames.clear();
    ASSERT_TRUE(client.until(starmsg::SCFlowerList, frames));
}

} // namespace
