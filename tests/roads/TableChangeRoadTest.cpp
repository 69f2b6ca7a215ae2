// The next-table button after a round: the server seats the player at the next table, and the
// table scene shows the new table's players.
#include <gtest/gtest.h>

#include "Programs.h"
#include "Screenshot.h"
#include "TempDir.h"

using namespace roads;

namespace {

TEST(TableChangeRoadTest, TheNextTableButtonMovesThePlayerBetweenRounds) {
    support::TempDir dir;
    // The second argument is the server's step in milliseconds, as in the tournament test; a
    // longer step leaves the taps more time for each decision.
    ServerRun server(dir.path(), 300);
    ASSERT_TRUE(server.ok()) << readFile(dir.file("server.out"));
    // Each wait-for holds the script until the button it names is there, so no tap comes before
    // its stage of the round. The menu is opened only after the result window shows, because the
    // move is made between rounds. The four limits of 900 and the fixed waits of 82 make 3682,
    // which leaves part of the 4500 frames for reaching the hall.
    int status = runClient(
        dir.path(), server.writeClientConfig(),
        std::string(kToTheHall) +
            "tap quickStartTree btnquickstarthall\n"
            "wait-for wqiangzhuang btnbuqiangzhuang 900   # seated, dealt four cards\n"
            "tap wqiangzhuang btnbuqiangzhuang\n"
            "wait-for wjiabei btnbujiao 900\n"
            "tap wjiabei btnbujiao\n"
            "wait-for back btnHintCard 900\n"
            "tap back btnHintCard\n"
            "wait 2\n"
            "tap back btnOutCard\n"
            "wait-for balancenew wBack 900                # the round is over\n"
            "wait 10\n"
            "tap back btnOpenMenu\n"
            "wait 10\n"
            "tap wMenu btnCtable\n"
            "wait 60\n"
            "screenshot " + dir.file("moved.png") + "\n"
            "quit\n",
        {"--args", "road61|secret|x|y|z|w", "--frames", "4500"}, 180000);
    std::vector<std::string> log = server.logLines();
    ASSERT_EQ(status, 0) << readFile(dir.file("client.out")) << joined(log);
    // Exactly one request and one answer: a repeated tap or a second move would fail here too.
    EXPECT_EQ(linesWith(log, "\"name\":\"CSChangeNewTable\""), 1u) << joined(log);
    EXPECT_EQ(linesWith(log, "\"name\":\"SCChangeNewTable\""), 1u) << joined(log);
    support::PngImage moved;
    ASSERT_TRUE(moved.load(dir.file("moved.png")));
}

} // namespace
