// The side games against the local server, by taps from the hall's bottom bar: the menu opens
// the slot machine, a chip and the start button are a spin the server answers; closed, the
// menu opens blackjack, a chip and start deal a round and standing ends it at the server.
#include <gtest/gtest.h>

#include "Programs.h"
#include "TempDir.h"

using namespace roads;

namespace {

TEST(SideGameRoadTest, ASpinAndABlackjackRoundFromTheHall) {
    support::TempDir dir;
    ServerRun server(dir.path());
    ASSERT_TRUE(server.ok()) << readFile(dir.file("server.out"));
    int status = runClient(dir.path(), server.writeClientConfig(),
                           std::string(kToTheHall) +
                               "tap bgdown btnEntertainment\n"
                               "wait 20\n"
                               "tap wEntertainment btnTiger\n"
                               "wait 30\n"
                               "tap wTiger btnBet0\n"
                               "wait 5\n"
                               "tap wTiger btnStart\n"
                               "wait 240                  # the reels stop\n"
                               "tap wTiger btnClose\n"
                               "wait 10\n"
                               "tap wEntertainment btnBlackJack\n"
                               "wait 30\n"
                               "tap wBlackJack btnBet0\n"
                               "wait 5\n"
                               "tap wBlackJack btnStart\n"
                               "wait 240                  # four cards dealt, the choices open\n"
                               "tap wBlackJack btnStand\n"
                               "wait 60\n"
                               "quit\n",
                           {"--args", "road61e|secret|x|y|z|w", "--frames", "1500"});
    std::vector<std::string> log = server.logLines();
    ASSERT_EQ(status, 0) << readFile(dir.file("client.out")) << joined(log);
    EXPECT_EQ(linesWith(log, "\"name\":\"CSTigerInitCall\""), 1u) << joined(log);
    EXPECT_EQ(linesWith(log, "\"name\":\"CSTigerCall\"", "\"kind\":0,\"zero\":0,\"bet\":5000"), 1u);
    EXPECT_EQ(linesWith(log, "\"name\":\"SCTigerCall\"", "\"gold\":"), 2u);
    EXPECT_EQ(linesWith(log, "\"name\":\"CSBlackJackFirstCard\"", "\"bet\":5000"), 1u);
    EXPECT_EQ(linesWith(log, "\"name\":\"SCBlackJackFirstCard\""), 1u);
    EXPECT_EQ(linesWith(log, "\"name\":\"CSBlackJackJQNaPai\""), 1u);
    EXPECT_EQ(linesWith(log, "\"name\":\"SCBlackJackGameOver\""), 1u);
}

} // namespace
