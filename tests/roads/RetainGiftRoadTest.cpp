// Leaving the hall by the back key, as a player signed in without a bound phone does: the first
// try offers the retain gift (pay point 0), which a refusal leaves unpaid; the next goes on along
// the back chain to the bind-phone panel, whose code and bind requests reach the configured web
// services.
#include <gtest/gtest.h>

#include <sstream>

#include "Programs.h"
#include "TempDir.h"

using namespace roads;

namespace {

size_t linesHolding(const std::string& text, const std::string& what) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return linesWith(lines, what);
}

TEST(RetainGiftRoadTest, OfferedOnceWhenLeavingTheHallThenThePhoneIsBound) {
    support::TempDir dir;
    ServerRun server(dir.path());
    ASSERT_TRUE(server.ok()) << readFile(dir.file("server.out"));
    std::string config = server.writeClientConfig();

    int status = runClient(dir.path(), config,
                           std::string(kToTheHall) +
                               kRefuseTheRetainOffer +
                               "key back         # on along the back chain: no second offer\n"
                               "wait-for wBindPhone btnAuthCode 30\n"
                               "wait 20          # the panel settles\n"
                               "tap 450 320      # the phone box\n"
                               "wait 3\n"
                               "text \"13800138000\"\n"
                               "tap 480 520\n"
                               "wait 5\n"
                               "tap wBindPhone btnAuthCode\n"
                               "wait 30\n"
                               "tap 450 255      # the code box\n"
                               "wait 3\n"
                               "text \"123456\"   # the local server's code\n"
                               "tap 480 520\n"
                               "wait 5\n"
                               "tap wBindPhone btnok\n"
                               "wait 30\n"
                               "quit\n",
                           {"--args", "road59|secret|x|y|z|w"});
    std::string output = readFile(dir.file("client.out"));
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(1u, linesHolding(output, "qpid = 0")) << output;
    std::vector<std::string> lines = server.logLines();
    EXPECT_FALSE(anyLineHas(lines, "/shop/order")) << joined(lines);
    EXPECT_TRUE(anyLineHas(lines, "\"http\":\"/code\",\"status\":200,\"fields\":{\"ok\":1}")) << joined(lines);
    EXPECT_TRUE(anyLineHas(lines, "\"http\":\"/bind\",\"status\":200,\"fields\":{\"ok\":1}")) << joined(lines);
}

} // namespace
