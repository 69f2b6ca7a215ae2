// The local server's account services: signed changes accepted, a bad signature refused, the
// bank's balances moved by deposits and withdrawals and guarded against overdrawing, and no
// password in its log.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <sstream>

#include "Crypto.h"
#include "ServerFixture.h"
#include "TempDir.h"

using namespace servertest;

namespace {

// Runs the HTTP account pages against a real local server and compares whole reply bodies, where a
// leading 1 or 0 tells success from refusal. Each test gets a fresh server over its own temporary
// directory, so balances start anew. The helpers fill in the query and sign it with the MD5 of the
// signed fields plus the shared salt. Balances live in the server between calls, so the bank steps
// depend on their order.
const std::string& kSalt = kRequestSalt;

class AccountServiceTest : public ::testing::Test {
protected:
    // Declared before the server, whose initializer uses its path; members are destroyed in
    // reverse, so the server stops before the directory goes.
    support::TempDir dir;
    LocalServer server{dir.path() + "data", 0, 7, dir.path() + "frames.log"};

    std::string get(const std::string& path, const httplib::Params& params) {
        return httpBody(server.httpPort(), path, params, "<failed>");
    }
    // The signed text has no separators: password p2, currency 0, direction 1 and amount 5 sign as
    // "p2015" plus the salt. The empty op and the account are sent but not signed.
    std::string bank(const std::string& pswd, const std::string& currency, const std::string& direction,
                     const std::string& amount) {
        return get("/account/bank", {{"op", ""}, {"account", "acc1"}, {"pswd2", pswd}, {"currency", currency},
                                     {"direction", direction}, {"amount", amount},
                                     {"sign", bullserver::md5Hex(pswd + currency + direction + amount + kSalt)}});
    }
    std::string balance() {
        return get("/account/bank", {{"op", "get"}, {"account", "acc1"}, {"pswd2", ""}, {"currency", "0"},
                                     {"direction", ""}, {"amount", "0"}, {"sign", bullserver::md5Hex("get" + kSalt)}});
    }
};

TEST_F(AccountServiceTest, SignedChangesAreAcceptedAndBadSignaturesRefused) {
    ASSERT_TRUE(server.ok()) << server.error();
    // The ampersand in the old password shows that query values are escaped, since a split value
    // would no longer match the signature.
    std::string sign = bullserver::md5Hex("1100|7|2|old&pw|new123|t_1" + kSalt);
    httplib::Params psd{{"op", "1100"}, {"chrid", "7"}, {"platform", "2"}, {"old", "old&pw"},
                        {"new", "new123"},  {"token", "t_1"}, {"sign", sign}};
    EXPECT_EQ(get("/account/psd", psd), "1|密码修改成功");
    // Params is a multimap, so emplace alone would send the good signature beside the bad one.
    psd.erase("sign");
    psd.emplace("sign", std::string(32, '0'));
    EXPECT_EQ(get("/account/psd", psd), "0|签名错误");
    EXPECT_EQ(get("/account/nickname", {{"op", "1"}, {"account", "acc1"}, {"nickname", "新名字"},
                                        {"sign", bullserver::md5Hex("1acc1新名字" + kSalt)}}),
              "1|新名字");
    EXPECT_EQ(get("/account/sex", {{"op", "1002"}, {"chrid", "7"}, {"platform", "2"}, {"sex", "1"}, {"token", "t"},
                                   {"sign", bullserver::md5Hex("1002|7|2|1|t" + kSalt)}}),
              "1|性别修改成功");
    // Read after both password requests, so the accepted and the refused one are both covered.
    const std::string log = readText(dir.file("frames.log"));
    EXPECT_EQ(log.find("old&pw"), std::string::npos);
    EXPECT_EQ(log.find("new123"), std::string::npos);
}

TEST_F(AccountServiceTest, BankMovesBalancesAndRefusesOverdrawing) {
    ASSERT_TRUE(server.ok()) << server.error();
    EXPECT_EQ(balance(), "1|100|1000");
    // Direction 1 takes money out. Currency 0 is banked in units of 1000000, so 2500000 is rounded
    // down to 2 units and the bank falls from 100 to 98.
    EXPECT_EQ(bank("p2", "0", "1", "2500000"), "1|操作成功|2000000");
    // Direction 0 pays in, and currency 1 counts one to one: 1000 becomes 1005.
    EXPECT_EQ(bank("p2", "1", "0", "5"), "1|操作成功|5");
    EXPECT_EQ(balance(), "1|98|1005");
    EXPECT_EQ(bank("p2", "1", "1", "99999"), "0|银行余额不足");
    EXPECT_EQ(bank("p2", "0", "0", "1x"), "0|操作数据错误");
    EXPECT_EQ(bank("", "0", "0", "1000000"), "0|请输入二级密码");
    // The three refusals above left both balances as they were.
    EXPECT_EQ(balance(), "1|98|1005");
}

} // namespace
