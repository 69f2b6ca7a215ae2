// The local server's channel web-login service: a code becomes an account and a token the
// game server then takes as that account's password.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <sstream>

#include "ServerFixture.h"
#include "TempDir.h"

using namespace servertest;

namespace {

// Empty fields are kept: "1||x" gives three, and an empty body gives one empty field, so index 0
// can be read on any reply.
std::vector<std::string> fields(const std::string& body) {
    std::vector<std::string> out(1);
    for (char ch : body) {
        if (ch == '|') out.emplace_back();
        else out.back() += ch;
    }
    return out;
}

struct ChannelCase {
    const char* name;
    const char* path;
    const char* key;
};

class ChannelWebTest : public ::testing::TestWithParam<ChannelCase> {
protected:
    // Declared before the server, because members are destroyed in reverse order and the server
    // must stop using the folder first.
    support::TempDir dir;
    LocalServer server{dir.path() + "data", 0, 7, dir.path() + "frames.log"};

    // The form key differs by channel. The text "(failed)" holds no bar, so it becomes a single
    // field and the size check stops the test before a[1] is read.
    std::string exchange(const std::string& code) {
        return httpBody(server.httpPort(), GetParam().path, {{GetParam().key, code}, {"appid", "a"}, {"appkey", "k"}},
                        "(failed)");
    }
};

TEST_P(ChannelWebTest, TheSameCodeGivesTheSameAccountAndToken) {
    ASSERT_TRUE(server.ok()) << server.error();
    // The & and % have a meaning in form encoding, so this code also shows that it travels
    // escaped.
    std::vector<std::string> a = fields(exchange("c&d%1")), b = fields(exchange("c&d%1")), c = fields(exchange("x"));
    ASSERT_GE(a.size(), 7u);
    EXPECT_EQ(a[0], "1");
    EXPECT_EQ(a, b);
    EXPECT_NE(a[1], c[1]);
    EXPECT_NE(a[2], c[2]);
    EXPECT_LE(a[2].size(), 32u);
    std::vector<std::string> refused = fields(exchange(""));
    ASSERT_GE(refused.size(), 2u);
    EXPECT_EQ(refused[0], "0");
    // Codes and tokens stay out of the log.
    const std::string log = readText(dir.file("frames.log"));
    // Finding the path comes first: on an empty log the two searches below would succeed without
    // proving anything.
    EXPECT_NE(log.find(GetParam().path), std::string::npos);
    EXPECT_EQ(log.find(a[2]), std::string::npos);
    EXPECT_EQ(log.find("c&d"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Channels, ChannelWebTest,
                         ::testing::Values(ChannelCase{"Qihoo", "/pay/360/wap/getauth.aspx", "code"},
                                           ChannelCase{"Baidu", "/pay/baidu/wap/getauth.aspx", "code"},
                                           ChannelCase{"Qifan", "/pay/qifan/getacc.aspx", "userid"},
                                           ChannelCase{"AndGame", "/pay/g10086/getacc.aspx", "p"}),
                         [](const ::testing::TestParamInfo<ChannelCase>& info) { return std::string(info.param.name); });

} // namespace
