// The connection rules of the local server: heartbeats, messages before a login, bodies that
// do not fit, announcements that cannot be trusted, and the answers to room requests.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>

#include "ServerFixture.h"
#include "wire/Gbk.h"
#include "TempDir.h"

using namespace servertest;

namespace {

class ProtocolTest : public ::testing::Test {
protected:
    support::TempDir dir;
    // A modest purse, so that the gold limits of the rooms show.
    LocalServer server{dir.path() + "data", 0, 7, std::string(), 20000};

    // A heartbeat is answered by an empty heartbeat: the connection still works.
    static void expectAlive(TestClient& client) {
        client.send(46);
        wire::Frame f;
        ASSERT_TRUE(client.next(f));
        EXPECT_EQ(f.id, 46);
        EXPECT_TRUE(f.body.empty());
    }

    void loggedIn(TestClient& client) {
        wire::Frame answer;
        ASSERT_TRUE(client.login("roomer", "pw", answer));
        std::vector<wire::Frame> rest;
        ASSERT_TRUE(client.until(6, rest));
    }

    std::vector<uint8_t> enterRoom(TestClient& client, uint16_t room) {
        client.send(7, {static_cast<uint8_t>(room & 0xFF), static_cast<uint8_t>(room >> 8)});
        std::vector<wire::Frame> frames;
        if (!client.until(8, frames)) return {};
        return frames.back().body;
    }
};

TEST_F(ProtocolTest, HeartbeatsAreAnsweredBeforeAndAfterLogin) {
    ASSERT_TRUE(server.ok()) << server.error();
    TestClient client(server.port());
    wire::Frame greeting;
    ASSERT_TRUE(client.next(greeting));
    expectAlive(client);
    // Room messages before a login are ignored, not answered.
    client.send(23);
    client.send(7, {0, 0});
    expectAlive(client);
    loggedIn(client);
    expectAlive(client);
}

TEST_F(ProtocolTest, ABodyThatDoesNotFitIsDroppedAndTheConnectionStays) {
    ASSERT_TRUE(server.ok()) << server.error();
    TestClient client(server.port());
    loggedIn(client);
    client.send(7, {0});            // room id cut short
    client.send(46, {1, 2});        // a heartbeat carries nothing
    client.send(399, {1, 2, 3});    // no such message
    expectAlive(client);
}

TEST_F(ProtocolTest, AnAnnouncedBodyLongerThanAnyMessageClosesTheConnection) {
    ASSERT_TRUE(server.ok()) << server.error();
    TestClient client(server.port());
    wire::Frame greeting;
    ASSERT_TRUE(client.next(greeting));
    client.sendRaw(wire::encodeHeader(2, 100000, 0));
    EXPECT_TRUE(client.closedByServer());
}

struct RoomCase {
    const char* name;
    uint16_t room;
    std::vector<uint8_t> answer;  // the whole body
};

void PrintTo(const RoomCase& c, std::ostream* os) { *os << c.name; }

class RoomAnswerTest : public ProtocolTest, public ::testing::WithParamInterface<RoomCase> {};

TEST_P(RoomAnswerTest, AnswersWithItsCode) {
    ASSERT_TRUE(server.ok()) << server.error();
    TestClient client(server.port());
    loggedIn(client);
    EXPECT_EQ(enterRoom(client, GetParam().room), GetParam().answer);
}

// An account with 20000 gold: enough for rooms 0 to 2, not for room 3 (100000).
INSTANTIATE_TEST_SUITE_P(
    Rooms, RoomAnswerTest,
    ::testing::Values(RoomCase{"BackToTheHall", 0xFFFF, {0, 0xFF, 0xFF, 0, 0}},
                      RoomCase{"ShortOfGold", 3, {3, 3, 0}},
                      RoomCase{"HundredPlayerRoom", 4, {0, 4, 0, 6, 0, 1, 1, 1, 1, 0, 0}},
                      RoomCase{"NoSuchRoom", 40, {1, 40, 0}}),
    [](const ::testing::TestParamInfo<RoomCase>& info) { return std::string(info.param.name); });

TEST_F(ProtocolTest, QuickStartPicksTheHighestRoomTheGoldAllows) {
    ASSERT_TRUE(server.ok()) << server.error();
    TestClient client(server.port());
    loggedIn(client);
    client.send(312, {0});
    std::vector<wire::Frame> frames;
    ASSERT_TRUE(client.until(8, frames));
    wire::BodyReader r(frames.back().body);
    EXPECT_EQ(r.u8(), 0);
    EXPECT_EQ(r.i16(), 2);
}

TEST_F(ProtocolTest, QueueTogglesAndLeavingTheTableReturnsToTheRoom) {
    ASSERT_TRUE(server.ok()) << server.error();
    TestClient client(server.port());
    loggedIn(client);
    ASSERT_EQ(enterRoom(client, 1).at(0), 0);
    client.send(23);
    std::vector<wire::Frame> frames;
    ASSERT_TRUE(client.until(17, frames));
    int32_t me = 0;
    {
        wire::BodyReader r(frames[2].body);
        r.i16();
        me = r.i32();
    }
    client.send(14);
    frames.clear();
    ASSERT_TRUE(client.until(15, frames));
    wire::BodyReader r(frames.back().body);
    r.u16();
    r.u16();
    EXPECT_EQ(r.i32(), me);
    // Back in the room: queueing again seats again.
    client.send(23);
    frames.clear();
    ASSERT_TRUE(client.until(24, frames));
    EXPECT_EQ(frames.back().body, std::vector<uint8_t>{1});
}

TEST_F(ProtocolTest, ABoundPhoneNumberIsReportedBack) {
    ASSERT_TRUE(server.ok()) << server.error();
    TestClient client(server.port());
    loggedIn(client);
    client.send(315, {0, 0, 0});
    wire::Frame f;
    ASSERT_TRUE(client.next(f));
    EXPECT_EQ(f.id, 316);
    EXPECT_EQ(f.body, (std::vector<uint8_t>{0, 0, 0}));
    client.send(315, {1, 11, 0, '1', '3', '8', '0', '0', '1', '3', '8', '0', '0', '0'});
    client.send(315, {0, 0, 0});
    ASSERT_TRUE(client.next(f));
    EXPECT_EQ(f.body, (std::vector<uint8_t>{0, 11, 0, '1', '3', '8', '0', '0', '1', '3', '8', '0', '0', '0'}));
}

} // namespace

// The frame texts' converters stay open between calls: a text with bytes that do not convert
// must leave nothing behind for the next one, on any thread.
TEST(WireText, ConversionsAfterBadBytesStartClean) {
    struct Step { bool toGbk; std::string in, out; };
    const Step steps[] = {
        {true, "\xE4\xB8", "??"},                              // cut inside a character
        {true, "\xE4\xB8\xAD\xE6\x96\x87", "\xD6\xD0\xCE\xC4"},  // 中文
        {false, "\xD6", "?"},                                   // a lone lead byte
        {false, "\xCE\xC4\xD6\xD0", "\xE6\x96\x87\xE4\xB8\xAD"},  // 文中
        {true, "a\xFF" "b", "a?b"},
        {false, "", ""},
        {true, "x\xE4\xB8\xAD", "x\xD6\xD0"},
    };
    auto run = [&](int& failures) {
        for (int round = 0; round < 3; ++round)
            for (const Step& s : steps)
                if ((s.toGbk ? wire::toGbk(s.in) : wire::fromGbk(s.in)) != s.out) ++failures;
    };
    int here = 0, there = 0;
    run(here);
    std::thread other([&] { run(there); });
    other.join();
    EXPECT_EQ(here, 0);
    EXPECT_EQ(there, 0);
}
