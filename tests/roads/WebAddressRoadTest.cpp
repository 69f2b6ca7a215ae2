// The web addresses held in the shipped layouts follow config.plist: with the web services on a
// free port and only config.plist rewritten, the sign-in window's queries reach the local server.
#include <gtest/gtest.h>

#include "Programs.h"
#include "TempDir.h"

using namespace roads;

namespace {

TEST(WebAddressRoadTest, SignInQueriesReachTheServicesOnAnotherPort) {
    support::TempDir dir;
    ServerRun server(dir.path());
    ASSERT_TRUE(server.ok()) << readFile(dir.file("server.out"));
    ASSERT_NE(9180, server.httpPort());
    std::string config = server.writeClientConfig();

    int status = runClient(dir.path(), config,
                           std::string(kToTheHall) +
                               "tap back btnNotice\n"
                               "wait 5\n"
                               "tap wNotice cbGift\n"
                               "wait 5\n"
                               "tap wNotice btnPick1   # the sign-in gift\n"
                               "wait 30\n"
                               "quit\n",
                           {"--args", "road59web|secret|x|y|z|w"});
    std::string output = readFile(dir.file("client.out"));
    ASSERT_EQ(status, 0) << output;
    std::vector<std::string> lines = server.logLines();
    EXPECT_TRUE(anyLineHas(lines, "\"http\":\"/signin/query\"")) << joined(lines);
    EXPECT_TRUE(anyLineHas(lines, "\"http\":\"/signin/list\"")) << joined(lines);
}

} // namespace
