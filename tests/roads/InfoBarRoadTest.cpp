// The player's own window from the hall by taps against the local server: the base page counts
// the coupons the server's bag holds, and a nickname change shows in the hall's own label at
// once, not only after the next login.
#include <gtest/gtest.h>

#include "Programs.h"
#include "TempDir.h"

using namespace roads;

namespace {

TEST(InfoBarRoadTest, CouponsFromTheBagAndANewNicknameInTheHall) {
    support::TempDir dir;
    ServerRun server(dir.path());
    ASSERT_TRUE(server.ok()) << readFile(dir.file("server.out"));
    std::string config = server.writeClientConfig();

    int status = runClient(dir.path(), config,
                           std::string(kToTheHall) +
                               "tap bgAccCenter headPic\n"
                               "wait 10\n"
                               "expect-text myInfoBar ticket \"60\"   # the server's starting bag\n"
                               "tap myInfoBar btnEdit\n"
                               "wait 3\n"
                               "text \"牛\"         # after the account name the box starts with\n"
                               "tap 480 500      # away from the box: the keyboard closes, the change is sent\n"
                               "wait 30\n"
                               "expect-text bgAccCenter nikename \"road59牛\"\n"
                               "quit\n",
                           {"--args", "road59|secret|x|y|z|w"});
    ASSERT_EQ(status, 0) << readFile(dir.file("client.out"));
    EXPECT_TRUE(anyLineHas(server.logLines(), "\"http\":\"/account/nickname\",\"status\":200,\"fields\":{\"result\":\"1\"}"))
        << readFile(server.logFile());
}

} // namespace
