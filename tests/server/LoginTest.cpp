// Greeting and login as the local server plays them: accounts are created on first login,
// checked afterwards, kept across restarts in one file without the password digest.
#include <gtest/gtest.h>

#include <ostream>

#include "ServerFixture.h"
#include "TempDir.h"
#include "wire/Gbk.h"

using namespace servertest;

namespace {

// Drives a LocalServer through real client connections and checks its login answers down to single
// bytes. The fixture starts a server on a fresh directory, a TestClient logs in, and readLogin
// unpacks a successful answer into a LoggedIn, whose id can be compared between connections. Some
// tests also look at the account file, which outlives the server that wrote it. The refused logins
// are a table of cases, each run against a server of its own.
struct LoggedIn {
    int32_t id = 0;
    std::string account;
    std::string nickname;
    int32_t gold = 0;
};

// Reads the start of the user record of a successful login answer.
bool readLogin(const wire::Frame& f, int32_t& code, LoggedIn& user) {
    wire::BodyReader r(f.body);
    code = r.i32();
    // A refusal is the code alone, so the body must end here; user keeps its old values.
    if (code != 0) return r.done();
    user.id = r.i32();
    user.account = wire::fromGbk(r.str());
    user.nickname = wire::fromGbk(r.str());
    // The values dropped from here on still have to be read in this order and width, since each
    // read starts where the last one stopped. Without this u8 the gold would be taken one byte too
    // early.
    r.u8();
    user.gold = r.i32();
    r.raw(32);
    r.i32();
    r.str();
    r.u8();
    r.str();
    r.str();
    r.i32();
    r.i32();
    r.u16();
    r.u8();
    return r.done();
}

class LoginTest : public ::testing::Test {
protected:
    support::TempDir dir;
    // Declared after dir because its path comes from there, and so destroyed before the directory.
    // It is a pointer so that a test can replace the server while the directory stays.
    std::unique_ptr<LocalServer> server{new LocalServer(dir.path() + "data")};
};

TEST_F(LoginTest, GreetingNamesTheServerItself) {
    ASSERT_TRUE(server->ok()) << server->error();
    TestClient client(server->port());
    wire::Frame f;
    ASSERT_TRUE(client.next(f));
    EXPECT_EQ(f.id, 1);
    wire::BodyReader r(f.body);
    EXPECT_EQ(r.str(), "127.0.0.1");
    EXPECT_EQ(r.u16(), server->port());
    r.u32();
    EXPECT_TRUE(r.done());
}

TEST_F(LoginTest, UnknownAccountIsCreatedAndThenChecked) {
    ASSERT_TRUE(server->ok()) << server->error();
    // Lives outside the blocks so that the third login can be held against the id given at
    // creation.
    LoggedIn first;
    {
        TestClient client(server->port());
        wire::Frame answer;
        ASSERT_TRUE(client.login("青石", "secret", answer));
        // Not a code the test expects, so the 0 checked below must have come out of the answer.
        int32_t code = -9;
        ASSERT_TRUE(readLogin(answer, code, first));
        EXPECT_EQ(code, 0);
        EXPECT_EQ(first.account, "青石");
        EXPECT_EQ(first.nickname, "青石");
        EXPECT_EQ(first.gold, bullserver::AccountStore::kStartingGold);
        // The character id, the stars, the bag, the tournament list and the room list follow the answer.
        wire::Frame id, roomList;
        ASSERT_TRUE(client.next(id));
        EXPECT_EQ(id.id, 117);
        EXPECT_EQ(wire::BodyReader(id.body).u32(), static_cast<uint32_t>(first.id));
        std::vector<wire::Frame> upToRooms;
        ASSERT_TRUE(client.until(6, upToRooms));
        // Frame 117 was already taken by next, so five remain: 55 at index 2, 194 at index 3 and
        // the room list last.
        ASSERT_EQ(upToRooms.size(), 5u);
        EXPECT_EQ(upToRooms[2].id, 55);
        EXPECT_EQ(upToRooms[3].id, 194);
        roomList = upToRooms.back();
        EXPECT_EQ(roomList.id, 6);
        wire::BodyReader rooms(roomList.body);
        EXPECT_EQ(rooms.u8(), 6);
        EXPECT_EQ(rooms.i16(), 0);
        rooms.u8();
        // The shift drops the low byte: 0x0003 would pass, 0x0100 would not.
        EXPECT_EQ(rooms.u16() >> 8, 0);  // section of the first room: five-seat
        EXPECT_EQ(wire::fromGbk(rooms.str()), "新手场");
    }
    {
        TestClient client(server->port());
        wire::Frame answer;
        ASSERT_TRUE(client.login("青石", "not it", answer));
        // Wrong password: the bare code, nothing else.
        EXPECT_EQ(answer.body, (std::vector<uint8_t>{2, 0, 0, 0}));
    }
    {
        TestClient client(server->port());
        wire::Frame answer;
        ASSERT_TRUE(client.login("青石", "secret", answer));
        int32_t code = -9;
        LoggedIn again;
        ASSERT_TRUE(readLogin(answer, code, again));
        EXPECT_EQ(code, 0);
        EXPECT_EQ(again.id, first.id);
    }
    std::string file = dir.read("data/accounts.txt");
    EXPECT_NE(file.find("青石"), std::string::npos);
    // Searches for the digest as loginBody carries it, not for the plain password.
    EXPECT_EQ(file.find(digestOf("secret")), std::string::npos) << "the digest must not be stored";
}

TEST_F(LoginTest, ARedirectedLoginIsALogin) {
    ASSERT_TRUE(server->ok()) << server->error();
    TestClient client(server->port());
    wire::Frame greeting, answer;
    ASSERT_TRUE(client.next(greeting));
    std::vector<uint8_t> body = loginBody("moved", digestOf("pw"), 0x35000007);
    for (uint8_t b : {0x01, 0x00, 0xFE, 0xFF, 0x03}) body.push_back(b);  // the three redirect values
    // Message 215 is the body of an ordinary login, message 2, with five bytes appended.
    client.send(215, body);
    // The day's task list comes ahead of the answer.
    std::vector<wire::Frame> frames;
    ASSERT_TRUE(client.until(3, frames));
    answer = frames.back();
    EXPECT_EQ(answer.id, 3);
    EXPECT_EQ(wire::BodyReader(answer.body).i32(), 0);
}

// The older connection is told (-1: logged in elsewhere) before it is let go, so its client
// shows the reason instead of logging in again by itself.
TEST_F(LoginTest, LoggingInAgainTellsAndClosesTheOlderConnection) {
    ASSERT_TRUE(server->ok()) << server->error();
    TestClient first(server->port());
    wire::Frame answer;
    ASSERT_TRUE(first.login("twice", "pw", answer));
    std::vector<wire::Frame> rest;
    ASSERT_TRUE(first.until(6, rest));
    TestClient second(server->port());
    ASSERT_TRUE(second.login("twice", "pw", answer));
    EXPECT_EQ(wire::BodyReader(answer.body).i32(), 0);
    rest.clear();
    // The notice uses the id of a login answer, 3, although this client sent no second login. Its
    // code -1 is four 0xFF bytes.
    ASSERT_TRUE(first.until(3, rest));
    EXPECT_EQ(rest.back().body, (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
    // Logged out: what it sends now waits for a login, and the server lets it go.
    first.send(23);
    EXPECT_TRUE(first.closedByServer(4000));
    // Letting the older connection go must not take the newer one of the same account with it.
    second.send(46);
    rest.clear();
    EXPECT_TRUE(second.until(46, rest));
}

TEST_F(LoginTest, AccountsSurviveARestart) {
    ASSERT_TRUE(server->ok()) << server->error();
    {
        TestClient client(server->port());
        wire::Frame answer;
        ASSERT_TRUE(client.login("keeper", "pw1", answer));
    }
    // The new server is constructed before reset destroys the old one, so the account has to be on
    // disk by then and cannot wait for a shutdown.
    server.reset(new LocalServer(dir.path() + "data"));
    ASSERT_TRUE(server->ok()) << server->error();
    TestClient client(server->port());
    wire::Frame answer;
    ASSERT_TRUE(client.login("keeper", "pw2", answer));
    // Code 2 shows that the account was loaded: an unknown name would have been created with pw2
    // and answered 0.
    EXPECT_EQ(answer.body, (std::vector<uint8_t>{2, 0, 0, 0}));
    EXPECT_EQ(dir.read("data/accounts.txt.tmp"), "");
}

// Uses no fixture, because the foreign file has to be in place before a server starts.
TEST(LoginFileTest, AFileOfAnotherKindIsNeitherLoadedNorOverwritten) {
    support::TempDir dir;
    ASSERT_TRUE(dir.write("accounts.txt", "something else\n1\tx\n"));
    // The directory itself is the data directory here, as the file was written directly into it.
    LocalServer server(dir.path());
    EXPECT_FALSE(server.ok());
    EXPECT_NE(server.error().find("accounts.txt"), std::string::npos);
    EXPECT_EQ(dir.read("accounts.txt"), "something else\n1\tx\n");
}

// One refused login and the code it must get. The name becomes part of the test's name, so it must
// be unique and made of letters, digits or underscores.
struct BadLogin {
    const char* name;
    std::string account;
    std::string digest;
    uint32_t version;
    int32_t code;
};

// Found by GoogleTest through the argument's type, so it has to stay in the namespace of BadLogin.
void PrintTo(const BadLogin& c, std::ostream* os) { *os << c.name; }

class BadLoginTest : public ::testing::TestWithParam<BadLogin> {};

TEST_P(BadLoginTest, IsRefusedWithItsCode) {
    support::TempDir dir;
    LocalServer server(dir.path());
    ASSERT_TRUE(server.ok()) << server.error();
    TestClient client(server.port());
    wire::Frame greeting, answer;
    ASSERT_TRUE(client.next(greeting));
    // Sent as a raw message so that the digest and the version can be malformed.
    client.send(2, loginBody(GetParam().account, GetParam().digest, GetParam().version));
    ASSERT_TRUE(client.next(answer));
    EXPECT_EQ(answer.id, 3);
    wire::BodyReader r(answer.body);
    EXPECT_EQ(r.i32(), GetParam().code);
    EXPECT_TRUE(r.done());
}

// Each case spoils one value. The two digest cases differ on purpose: 32 times 'z' has the length
// but no hex digits, while "abc" is hex but too short.
INSTANTIATE_TEST_SUITE_P(
    Codes, BadLoginTest,
    ::testing::Values(BadLogin{"OtherGame", "a", digestOf("p"), 0x36000001u, 5},
                      BadLogin{"EmptyAccount", "", digestOf("p"), 0x35000000u, 1},
                      BadLogin{"DigestNotHex", "a", std::string(32, 'z'), 0x35000000u, 3},
                      BadLogin{"DigestShort", "a", "abc", 0x35000000u, 3},
                      BadLogin{"AccountLongerThanItsField", std::string(21, 'a'), digestOf("p"), 0x35000000u, 3}),
    [](const ::testing::TestParamInfo<BadLogin>& info) { return std::string(info.param.name); });

} // namespace
