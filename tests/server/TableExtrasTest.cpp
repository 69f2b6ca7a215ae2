// Over a real connection: the goods shop's catalogue, the move to another table, the voice
// emotions at a table, and the starting gold that opens every room.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Accounts.h"
#include "Rooms.h"
#include "ServerFixture.h"
#include "TempDir.h"
#include "wire/Gbk.h"

using namespace servertest;

namespace {

class TableExtras : public ::testing::Test {
protected:
    support::TempDir dir;
    LocalServer server{dir.path() + "data"};
    int32_t me = 0;

    void SetUp() override { ASSERT_TRUE(server.ok()) << server.error(); }

    void loggedIn(TestClient& client, const std::string& account = "extras") {
        wire::Frame answer;
        ASSERT_TRUE(client.login(account, "pw", answer));
        wire::BodyReader r(answer.body);
        ASSERT_EQ(r.i32(), 0);
        me = r.i32();
        std::vector<wire::Frame> rest;
        ASSERT_TRUE(client.until(6, rest));
    }
    // Into room 0 and seated at a five-seat table; the frames of the seating.
    std::vector<wire::Frame> seated(TestClient& client) {
        client.send(7, {0, 0});
        client.send(23);
        std::vector<wire::Frame> frames;
        EXPECT_TRUE(client.until(10, frames));
        return frames;
    }
    // The frames up to the answer of a heartbeat sent after them.
    std::vector<wire::Frame> settle(TestClient& client) {
        client.send(46);
        std::vector<wire::Frame> frames;
        EXPECT_TRUE(client.until(46, frames));
        return frames;
    }
    static size_t count(const std::vector<wire::Frame>& frames, uint16_t id) {
        return static_cast<size_t>(std::count_if(frames.begin(), frames.end(), [id](const wire::Frame& f) { return f.id == id; }));
    }
};

TEST_F(TableExtras, TheGoodsShopQueryIsAnsweredWithTheCatalogue) {
    TestClient client(server.port());
    loggedIn(client);
    client.send(93, {0});
    std::vector<wire::Frame> frames;
    ASSERT_TRUE(client.until(94, frames));
    wire::BodyReader r(frames.back().body);
    EXPECT_EQ(r.u8(), 0);
    uint8_t n = r.u8();
    ASSERT_GE(n, 1);
    for (uint8_t i = 0; i < n; ++i) {
        EXPECT_NE(r.u16(), 0);
        EXPECT_FALSE(wire::fromGbk(r.str()).empty());
        r.u16();
        EXPECT_EQ(r.u8(), 1);  // in diamonds
        EXPECT_GT(r.i32(), 0);
        r.str();
    }
    EXPECT_TRUE(r.done());
    // A query without its channel byte is dropped.
    client.send(93);
    EXPECT_EQ(count(settle(client), 94), 0u);
}

TEST_F(TableExtras, AVoiceEmotionAtATableComesBackFromTheSender) {
    TestClient client(server.port());
    loggedIn(client);
    wire::BodyWriter emotion;
    emotion.u16(0x0302).str("");
    client.send(35, emotion.bytes());
    EXPECT_EQ(count(settle(client), 36), 0u) << "relayed away from a table";

    seated(client);
    client.send(35, emotion.bytes());
    std::vector<wire::Frame> frames;
    ASSERT_TRUE(client.until(36, frames));
    wire::BodyReader r(frames.back().body);
    EXPECT_EQ(r.u16(), 0x0302);
    EXPECT_EQ(r.i32(), me);
    r.str();
    EXPECT_TRUE(r.done());
}

TEST_F(TableExtras, ChangingTableSeatsThePlayerAtTheAskedTable) {
    TestClient client(server.port());
    loggedIn(client);
    seated(client);
    settle(client);
    client.send(302, {5, 0});
    std::vector<wire::Frame> frames;
    ASSERT_TRUE(client.until(303, frames));
    wire::BodyReader r(frames.back().body);
    EXPECT_EQ(r.i32(), me);
    EXPECT_EQ(r.i16(), 5);
    uint8_t seat = r.u8();
    EXPECT_GE(seat, 1);
    EXPECT_TRUE(r.done());
    // The new table's five players follow, all at table 5.
    std::vector<wire::Frame> after = settle(client);
    ASSERT_EQ(count(after, 10), 5u);
    for (const wire::Frame& f : after)
        if (f.id == 10) {
            EXPECT_EQ(wire::BodyReader(f.body).i16(), 5);
        }
    // Past the room's last table the move goes to the first.
    client.send(302, {0xE7, 0x03});
    frames.clear();
    ASSERT_TRUE(client.until(303, frames));
    wire::BodyReader past(frames.back().body);
    past.i32();
    EXPECT_EQ(past.i16(), 0);
}

TEST_F(TableExtras, AChangeOfTableAwayFromATableIsIgnored) {
    TestClient client(server.port());
    loggedIn(client);
    client.send(302, {1, 0});
    EXPECT_EQ(count(settle(client), 303), 0u);
}

// Goods bought with diamonds: the diamonds go (SCGoldChanged, currency 1), the bag gains the
// item; a purchase the diamonds do not cover changes nothing.
TEST(ShopBuy, DiamondsBuyGoodsIntoTheBag) {
    support::TempDir dir;
    const std::string data = dir.path() + "data";
    {
        LocalServer first(data);
        ASSERT_TRUE(first.ok()) << first.error();
        TestClient client(first.port());
        wire::Frame answer;
        ASSERT_TRUE(client.login("buyer", "pw", answer));
    }
    // The account is given 25 diamonds in its file between two runs.
    std::string text = dir.read("data/accounts.txt"), edited;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        bullserver::Account a;
        if (bullserver::parseAccountLine(line, a) && a.account == "buyer") {
            a.diamonds = 25;
            line = bullserver::formatAccountLine(a);
        }
        edited += line + "\n";
    }
    ASSERT_TRUE(dir.write("data/accounts.txt", edited));

    LocalServer server(data);
    ASSERT_TRUE(server.ok()) << server.error();
    TestClient client(server.port());
    wire::Frame answer;
    ASSERT_TRUE(client.login("buyer", "pw", answer));
    std::vector<wire::Frame> frames;
    ASSERT_TRUE(client.until(6, frames));
    client.send(95, {101, 0, 2, 0});  // two horns: 20 diamonds
    frames.clear();
    ASSERT_TRUE(client.until(61, frames));
    auto change = std::find_if(frames.begin(), frames.end(), [](const wire::Frame& f) { return f.id == 80; });
    ASSERT_NE(change, frames.end());
    wire::BodyReader r(change->body);
    EXPECT_EQ(wire::fromGbk(r.str()), "buyer");
    r.i32();
    EXPECT_EQ(r.u8(), 1);
    EXPECT_EQ(r.i32(), -20);
    EXPECT_EQ(r.u8(), 1);
    wire::BodyReader item(frames.back().body);
    item.u8();
    EXPECT_EQ(item.i64(), 5002);
    // The 5 diamonds left buy nothing; goods the shop does not have neither.
    client.send(95, {101, 0, 1, 0});
    client.send(95, {0x39, 0x30, 1, 0});
    client.send(46);
    frames.clear();
    ASSERT_TRUE(client.until(46, frames));
    for (const wire::Frame& f : frames) EXPECT_TRUE(f.id != 80 && f.id != 61 && f.id != 59) << f.id;
}

// With the default starting gold a new account enters every room the server seats.
TEST_F(TableExtras, ANewAccountEntersEveryRoom) {
    for (const bullserver::Room& room : bullserver::rooms()) {
        if (!bullserver::sectionPlayed(room.section)) continue;
        TestClient client(server.port());
        loggedIn(client, "new" + std::to_string(room.id));
        client.send(7, {static_cast<uint8_t>(room.id), 0});
        std::vector<wire::Frame> frames;
        ASSERT_TRUE(client.until(8, frames));
        EXPECT_EQ(frames.back().body.at(0), 0) << room.name;
    }
}

} // namespace
