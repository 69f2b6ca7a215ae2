// The web services the hall and the tutorial call: the tutorial's award (signed, paid once into
// the account), the other games' list and download, the star avatars, the leaderboard's own row,
// and registrations that stay with the accounts across runs.
#include <gtest/gtest.h>
#include <httplib.h>
#include <tinyxml2.h>

#include <memory>

#include "Crypto.h"
#include "ServerFixture.h"
#include "TempDir.h"
#include "wire/Gbk.h"

using namespace servertest;

namespace {

class HallWeb : public ::testing::Test {
protected:
    support::TempDir dir;
    // Held by pointer so that a test can destroy the server and start another on the same folder.
    // It comes after dir, so it is also destroyed before it.
    std::unique_ptr<LocalServer> server{new LocalServer(dir.path() + "data")};

    void SetUp() override { ASSERT_TRUE(server->ok()) << server->error(); }

    // The signature is the MD5 of the values in a fixed order, each followed by a bar, with the
    // salt at the end: kind 0 for account 42 signs "0|42|2|53|86012|2|1767000000_42|" plus the
    // salt. A value changed in the form must change in this text too, or the server answers with a
    // signature error.
    std::string award(int kind, int32_t chr, const std::string& salt = kRequestSalt) {
        const std::string token = "1767000000_42";
        std::string text = std::to_string(kind) + "|" + std::to_string(chr) + "|2|53|86012|2|" + token + "|";
        return httpBody(server->httpPort(), "/award/g",
                        {{"k", std::to_string(kind)}, {"c", std::to_string(chr)}, {"p", "2"}, {"g", "53"},
                         {"i", "86012"}, {"pl", "2"}, {"r", token}, {"s", bullserver::md5Hex(text + salt)}},
                        "HTTP error");
    }
    // Returns the account id, which follows the zero result in the login answer. Reading on to
    // frame 6 takes the frames sent after a login off the connection, so a test's next wait starts
    // behind them.
    int32_t loggedIn(TestClient& client, const std::string& account, const std::string& password = "pw") {
        wire::Frame answer;
        EXPECT_TRUE(client.login(account, password, answer));
        wire::BodyReader r(answer.body);
        EXPECT_EQ(r.i32(), 0);
        int32_t id = r.i32();
        std::vector<wire::Frame> rest;
        EXPECT_TRUE(client.until(6, rest));
        return id;
    }
    // The account name goes out in GBK and the reply comes back in it, hence the conversion both
    // ways. The sign covers the password and the key only, not the name.
    std::string reg(const std::string& account, const std::string& password) {
        std::string gbk = wire::toGbk(account);
        return wire::fromGbk(httpBody(server->httpPort(), "/account/register",
                                      {{"account", gbk}, {"nickname", gbk}, {"password", password}, {"mail", ""},
                                       {"sex", "1"}, {"platform", "2"}, {"promoter", ""},
                                       {"sign", bullserver::md5Hex(password + "local-reg-key-01")},
                                       {"channel", "68tqv"}, {"device", "86012"}, {"build", "1"}, {"game", "53"}},
                                      "HTTP error"));
    }
    int loginResult(const std::string& account, const std::string& password) {
        TestClient client(server->port());
        wire::Frame answer;
        // -100 means that no login answer came, which keeps a broken connection apart from the
        // server's own codes, such as 0 for success and 2 for a wrong password.
        if (!client.login(account, password, answer)) return -100;
        return wire::BodyReader(answer.body).i32();
    }
};

// Kind 0 asks whether the award is still open and kind 1 collects it: the question gets "1" before
// the payment and "0" after it.
TEST_F(HallWeb, TheTutorialAwardIsPaidOnceIntoTheAccount) {
    TestClient client(server->port());
    int32_t me = loggedIn(client, "pupil");
    EXPECT_EQ(award(0, me), "1");
    // The refused request must not use up the award; the correctly signed one that follows is
    // still paid.
    EXPECT_EQ(award(1, me, "other salt"), "0|签名错误");
    EXPECT_EQ(award(1, me).substr(0, 2), "1|");
    // The player is told the gold, as for every change the game server makes.
    std::vector<wire::Frame> frames;
    ASSERT_TRUE(client.until(80, frames));
    wire::BodyReader r(frames.back().body);
    EXPECT_EQ(wire::fromGbk(r.str()), "pupil");
    r.i32();
    EXPECT_EQ(r.u8(), 0);
    EXPECT_EQ(r.i32(), 2500);
    EXPECT_EQ(award(0, me), "0");
    EXPECT_EQ(award(1, me).substr(0, 2), "0|");
    EXPECT_EQ(award(1, 99999).substr(0, 2), "0|") << "paid to no account";
    // The gold is the account's: the next login reads it.
    client.send(46);
    // A full round trip on the first connection before the second one logs in.
    ASSERT_TRUE(client.until(46, frames));
    TestClient again(server->port());
    wire::Frame answer;
    ASSERT_TRUE(again.login("pupil", "pw", answer));
    wire::BodyReader login(answer.body);
    // Fields can only be read in order, so the result, the id, two strings and a byte are passed
    // over to reach the gold.
    login.i32();
    login.i32();
    login.str();
    login.str();
    login.u8();
    EXPECT_EQ(login.i32(), bullserver::AccountStore::kStartingGold + 2500);
}

TEST_F(HallWeb, TheGamesListNamesADownloadOnThisServer) {
    std::string xml = httpBody(server->httpPort(), "/games/gamelist.xml", {{"v", "1.00"}}, "");
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(xml.c_str()), tinyxml2::XML_SUCCESS) << xml;
    const tinyxml2::XMLElement* game = doc.RootElement()->FirstChildElement("game");
    ASSERT_NE(game, nullptr);
    std::string url = game->FirstChildElement("downurl")->GetText();
    const std::string origin = "http://127.0.0.1:" + std::to_string(server->httpPort());
    // Checked before the cut below, which drops origin.size() characters whatever they are; with
    // another host the rest would not be a path on this server.
    ASSERT_EQ(url.compare(0, origin.size(), origin), 0) << url;
    auto download = httpGet(server->httpPort(), url.substr(origin.size()));
    ASSERT_TRUE(download);
    EXPECT_EQ(download->status, 200);
    EXPECT_FALSE(download->body.empty());
}

struct AvatarCase {
    const char* name;
    const char* path;
    int status;
};

class StarAvatar : public HallWeb, public ::testing::WithParamInterface<AvatarCase> {};

TEST_P(StarAvatar, IsAPictureForAStarIdAndNothingElse) {
    auto res = httpGet(server->httpPort(), GetParam().path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, GetParam().status);
    if (GetParam().status == 200) {
        // The eight bytes every PNG file starts with.
        EXPECT_EQ(res->body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    }
}

// Each refused name breaks one rule: an id of zero, another extension, a dot where the digits
// belong, and eleven digits, more than a 32-bit number can hold.
INSTANTIATE_TEST_SUITE_P(Names, StarAvatar,
                         ::testing::Values(AvatarCase{"FirstStar", "/avatars/star/1.png", 200},
                                           AvatarCase{"SecondStar", "/avatars/star/2.png", 200},
                                           AvatarCase{"NoId", "/avatars/star/0.png", 404},
                                           AvatarCase{"NotAPicture", "/avatars/star/1.txt", 404},
                                           AvatarCase{"NotANumber", "/avatars/star/..png", 404},
                                           AvatarCase{"TooLong", "/avatars/star/12345678901.png", 404}),
                         [](const ::testing::TestParamInfo<AvatarCase>& i) { return std::string(i.param.name); });

TEST_F(HallWeb, TheOwnLeaderboardRowNamesTheAccount) {
    TestClient client(server->port());
    int32_t me = loggedIn(client, "青石");
    std::string row = httpBody(server->httpPort(), "/rank/query",
                               {{"op", "tdgold"}, {"gameid", "53"}, {"chrid", std::to_string(me)}, {"rnd", "5"}}, "");
    // The commas on both sides make the name a whole field of the row, not a part of a longer one.
    EXPECT_NE(row.find(",青石,"), std::string::npos) << row;
    EXPECT_EQ(row.find("玩家"), std::string::npos) << row;
}

TEST_F(HallWeb, ARegistrationLastsAcrossRunsWithItsPassword) {
    EXPECT_EQ(reg("road0901", "secret1"), "1|注册成功");
    EXPECT_EQ(loginResult("road0901", "secret1"), 0);
    // A name that a first login made is taken too.
    ASSERT_EQ(loginResult("road0902", "pw"), 0);
    EXPECT_EQ(reg("road0902", "secret1").substr(0, 2), "0|");
    // This account does not log in before the restart, so what the second run knows of it comes
    // from the registration alone.
    EXPECT_EQ(reg("road0903", "secret1"), "1|注册成功");

    server.reset();  // stopped before the next run reads the folder
    server.reset(new LocalServer(dir.path() + "data"));
    ASSERT_TRUE(server->ok()) << server->error();
    EXPECT_EQ(reg("road0903", "secret1").substr(0, 2), "0|");
    // Logging in with a wrong password comes before the right one, so the test also shows that a
    // failed attempt leaves the account usable.
    EXPECT_EQ(loginResult("road0903", "wrong-one"), 2);
    EXPECT_EQ(loginResult("road0903", "secret1"), 0);
}

} // namespace
