// The local server's phone binding: a signed code request, then a signed bind with the code;
// wrong signatures, numbers and codes are refused with a text.
#include <gtest/gtest.h>
#include <httplib.h>

#include "Crypto.h"
#include "ServerFixture.h"
#include "TempDir.h"

using namespace servertest;

namespace {

// Walks the two HTTP steps of binding a phone: a code is requested for a number, then the bind
// request hands that code back. Both helpers sign their query with the shared salt unless a test
// passes another one to spoil the signature. The server remembers the pending code between calls,
// so the order of requests within a test matters.
const std::string& kSalt = kRequestSalt;

class BindPhoneTest : public ::testing::Test {
protected:
    support::TempDir dir;
    LocalServer server{dir.path() + "data"};

    std::string get(const std::string& path, const httplib::Params& params) {
        return httpBody(server.httpPort(), path, params, "HTTP error");
    }
    // The signature covers op, account and salt; the phone number is sent unsigned.
    std::string code(const std::string& account, const std::string& phone, const std::string& salt = kSalt) {
        return get("/code", {{"op", "2"}, {"account", account}, {"phone", phone}, {"pf", "2"},
                             {"sig", bullserver::md5Hex("2" + account + salt)}});
    }
    std::string bind(const std::string& chr, const std::string& code, const std::string& phone,
                     const std::string& salt = kSalt) {
        std::string token = "1700000000_42";
        // Field order and the bars are part of the signed text, and the token must be the same one
        // sent in the query.
        std::string sig = bullserver::md5Hex("1001|" + chr + "|2|" + code + "|" + phone + "|" + token + salt);
        return get("/bind", {{"op", "1001"}, {"chr", chr}, {"pf", "2"}, {"code", code}, {"phone", phone},
                             {"token", token}, {"sig", sig}});
    }
};

TEST_F(BindPhoneTest, ACodeThenTheBindingAreAccepted) {
    ASSERT_TRUE(server.ok()) << server.error();
    // Only the status is compared, which leaves the rest of the text free. The later bind names no
    // account, so the phone number is what links the two requests.
    EXPECT_EQ(code("玩家01", "13800138000").substr(0, 2), "1|");
    EXPECT_EQ(bind("4242", "123456", "13800138000"), "1|绑定成功");
    // The code is used up.
    EXPECT_EQ(bind("4242", "123456", "13800138000").substr(0, 2), "0|");
}

TEST_F(BindPhoneTest, RefusalsCarryAText) {
    ASSERT_TRUE(server.ok()) << server.error();
    EXPECT_EQ(code("a", "13800138000", "other salt"), "0|签名错误");
    // Ten digits, one fewer than the accepted numbers.
    EXPECT_EQ(code("a", "1380013800"), "0|手机号码不正确");
    // The refused requests above created no code, and they were for other numbers anyway.
    EXPECT_EQ(bind("1", "123456", "13900139000"), "0|请先获取验证码");
    ASSERT_EQ(code("a", "13900139000").substr(0, 2), "1|");
    EXPECT_EQ(bind("1", "654321", "13900139000"), "0|验证码错误");
    EXPECT_EQ(bind("1", "123456", "13900139000", "other salt"), "0|签名错误");
    // Still succeeds, which shows that neither the wrong code nor the bad signature used up the
    // pending code.
    EXPECT_EQ(bind("1", "123456", "13900139000"), "1|绑定成功");
}

} // namespace
