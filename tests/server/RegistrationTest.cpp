// The local server's registration and recovery services: signed normal and mobile
// registrations answered "code|GBK message", the SMS code of the mobile way, and the recovery
// whose new password the game server then accepts (and the old one no longer).
#include <gtest/gtest.h>
#include <httplib.h>

#include "Crypto.h"
#include "ServerFixture.h"
#include "TempDir.h"
#include "wire/Body.h"
#include "wire/Gbk.h"

using namespace servertest;

namespace {

// Sends signed requests to the account paths over HTTP and compares the replies, then logs in on
// the game port to show that both sides work on the same accounts. Each helper builds the
// parameters of one request together with its signature, so a changed parameter may need the same
// change in the hashed text. The tests mostly check the digit before the bar, and the message only
// where it tells refusals apart.
const std::string& kSalt = kRequestSalt;
// Signs normal registrations only; the other requests are signed with kSalt.
const std::string kKey = "local-reg-key-01";

class RegistrationTest : public ::testing::Test {
protected:
    support::TempDir dir;
    // Comes after dir, whose path it needs, and is therefore destroyed first.
    LocalServer server{dir.path() + "data"};

    std::string get(const std::string& path, const httplib::Params& params) {
        return httpBody(server.httpPort(), path, params, "HTTP error");
    }
    // The reply with its message read back from GBK.
    std::string reg(const std::string& accountUtf8, const std::string& password, const std::string& key = kKey) {
        std::string account = wire::toGbk(accountUtf8);
        // The signature covers the password and the key but not the account, so the conversion to
        // GBK does not change it.
        std::string body = get("/account/register", {{"account", account}, {"nickname", account},
                                                     {"password", password}, {"mail", ""}, {"sex", "1"},
                                                     {"platform", "2"}, {"promoter", ""},
                                                     {"sign", bullserver::md5Hex(password + key)},
                                                     {"channel", "68tqv"}, {"device", "86012"}, {"build", "1"},
                                                     {"game", "53"}});
        return wire::fromGbk(body);
    }
    // The leading "5" of the signed text is the type parameter. The reply is returned unconverted,
    // because this path answers in UTF-8, unlike the two registrations.
    std::string code(const std::string& phone, const std::string& salt = kSalt) {
        return get("/account/regcode", {{"type", "5"}, {"game", "53"}, {"phone", phone}, {"platform", "2"},
                                        {"token", "1700000000_7"}, {"sign", bullserver::md5Hex("5" + phone + salt)}});
    }
    std::string mobile(const std::string& phone, const std::string& code, const std::string& password) {
        // The 0 and the 2 repeat the sex and platform parameters below and must change with them.
        std::string sig = bullserver::md5Hex(phone + "|" + code + "|" + password + "|0|2|" + kSalt);
        return wire::fromGbk(get("/account/mobilereg",
                                 {{"phone", phone}, {"code", code}, {"password", password}, {"sex", "0"},
                                  {"platform", "2"}, {"promoter", ""}, {"channel", "68tqv"}, {"device", "86012"},
                                  {"build", "1"}, {"game", "53"}, {"sign", sig}}));
    }
    std::string findByDevice(const std::string& account, const std::string& device) {
        // Signed without separators, in the order op, account, device, platform, salt.
        return get("/account/findpwd", {{"op", "0"}, {"account", account}, {"device", device}, {"platform", "2"},
                                        {"sign", bullserver::md5Hex("0" + account + device + "2" + kSalt)}});
    }
    // Returns the server's code, or -100 when no answer came, which no test expects. An unknown
    // account is created by this login and gives 0.
    int loginResult(const std::string& account, const std::string& password) {
        TestClient client(server.port());
        wire::Frame answer;
        if (!client.login(account, password, answer)) return -100;
        wire::BodyReader r(answer.body);
        return r.i32();
    }
};

TEST_F(RegistrationTest, ANormalRegistrationIsAcceptedOnceAndSigned) {
    ASSERT_TRUE(server.ok()) << server.error();
    EXPECT_EQ(reg("王小明", "secret1"), "1|注册成功");
    // The same name a second time is refused, even with the same password.
    EXPECT_EQ(reg("王小明", "secret1").substr(0, 2), "0|");
    EXPECT_EQ(reg("road0301", "secret1", "other key"), "0|签名错误");
    EXPECT_EQ(reg("abcde", "secret1").substr(0, 2), "0|");
    EXPECT_EQ(reg("road0302", "short").substr(0, 2), "0|");
    // The registered account logs in with its password.
    EXPECT_EQ(reg("road0303", "secret1"), "1|注册成功");
    EXPECT_EQ(loginResult("road0303", "secret1"), 0);
}

TEST_F(RegistrationTest, AMobileRegistrationNeedsTheCodeAskedForThatNumber) {
    ASSERT_TRUE(server.ok()) << server.error();
    EXPECT_EQ(mobile("13800138000", "123456", "secret1"), "0|请先获取验证码");
    EXPECT_EQ(code("13800138000", "other salt"), "0|签名错误");
    EXPECT_EQ(code("1380013800"), "0|手机号码不正确");
    EXPECT_EQ(code("13800138000").substr(0, 2), "1|");
    // A wrong code does not use up the one asked for: the right one still works on the next line.
    EXPECT_EQ(mobile("13800138000", "654321", "secret1"), "0|验证码错误");
    EXPECT_EQ(mobile("13800138000", "123456", "secret1"), "1|注册成功");
    // Once registered, the number is already turned down when a code is requested.
    EXPECT_EQ(code("13800138000"), "0|该手机号码已注册");
}

TEST_F(RegistrationTest, TheDeviceRecoveryGivesAPasswordTheGameServerThenTakes) {
    ASSERT_TRUE(server.ok()) << server.error();
    // Creates the account, since nothing has registered it.
    ASSERT_EQ(loginResult("road0304", "old-pass"), 0);
    EXPECT_EQ(findByDevice("road0304", "86012").substr(0, 2), "1|");
    EXPECT_EQ(get("/account/findpwd", {{"op", "0"}, {"account", "road0304"}, {"device", "86012"},
                                       {"platform", "2"}, {"sign", "0"}}),
              "0|签名错误");
    std::string reply = findByDevice("road0304", "86012");
    ASSERT_EQ(reply.substr(0, 2), "1|");
    // After "1|" this reply carries the new password itself, not a message.
    std::string fresh = reply.substr(2);
    // Code 2 is a wrong password: the recovery has replaced the old one.
    EXPECT_EQ(loginResult("road0304", "old-pass"), 2);
    EXPECT_EQ(loginResult("road0304", fresh), 0);
}

TEST_F(RegistrationTest, ThePhoneRecoveryAnswersWithAText) {
    ASSERT_TRUE(server.ok()) << server.error();
    auto phone = [&](const std::string& number) {
        // The phone number is not part of the signed text, so both calls carry the same signature
        // and the ten-digit number is refused for itself.
        return get("/account/findpwd", {{"op", "3"}, {"account", "road0305"}, {"phone", number}, {"platform", "2"},
                                        {"sign", bullserver::md5Hex("3road0305" + kSalt)}});
    };
    EXPECT_EQ(phone("13800138000").substr(0, 2), "1|");
    EXPECT_EQ(phone("1380013800"), "0|手机号码不正确");
}

} // namespace
