// The campaign end to end against the local server, with its hands planned in the server's data
// folder: the hall's campaign type opens the campaign hall (its first-entry story paged away),
// gate 1 is fought and won in one round, the next gate is lost and then replayed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "Programs.h"
#include "Screenshot.h"
#include "TempDir.h"

using namespace roads;

namespace {

// Writes the plan before the server starts.
std::string planned(const support::TempDir& dir, const std::string& plan) {
    std::filesystem::create_directories(dir.path() + "data");
    std::ofstream(dir.path() + "data/campaign-hands.txt") << plan;
    return dir.path();
}

const std::string kToTheCampaign = std::string(kToTheHall) +
                                   "tap 780 260      # the campaign's game type\n"
                                   "wait 30\n"
                                   "expect-scene singgleHall\n"
                                   "tap 480 270      # the first entry's story: three pages\n"
                                   "wait 3\n"
                                   "tap 480 270\n"
                                   "wait 3\n"
                                   "tap 480 270\n"
                                   "wait 5\n";

// Into a gate from its button or a result window's: cover, story pages and the splash tapped
// away, then the deal.
const std::string kThroughTheOpening = "wait 120         # the loading cover\n"
                                       "tap 480 300      # two story pages\n"
                                       "wait 10\n"
                                       "tap 480 300\n"
                                       "wait 20\n"
                                       "tap 480 300      # the splash\n"
                                       "wait 60          # the deal\n";

const std::string kPlayTheRound = "wait-for wback btnHintCard 600\n"
                                  "tap wback btnHintCard\n"
                                  "wait 5\n"
                                  "tap wback btnTest\n"
                                  "wait 150         # the reveal, the round view, then the gate view\n";

TEST(CampaignRoadTest, HallGateWonNextGateLostAndReplayed) {
    support::TempDir dir;
    ServerRun server(planned(dir, "10 3      # gate 1: one round, three stars\n"
                                  "0 14 14   # gate 2: the hero falls\n"
                                  "10 0 0    # gate 2 again\n"));
    ASSERT_TRUE(server.ok()) << readFile(dir.file("server.out"));
    int status = runClient(dir.path(), server.writeClientConfig(),
                           kToTheCampaign +
                               "screenshot " + dir.file("hall.png") + "\n"
                               "tap 85 194       # gate 1\n" + kThroughTheOpening +
                               "expect-scene singgleGame\n"
                               "screenshot " + dir.file("dealt.png") + "\n" + kPlayTheRound +
                               "tap 480 300      # the won gate's story\n"
                               "wait 120\n"
                               "tap 480 260      # the chest\n"
                               "wait 90\n"
                               "tap 480 165      # take the prizes\n"
                               "wait 10\n"
                               "screenshot " + dir.file("won.png") + "\n"
                               "wait-for balanceState2 btnNextlevel 600\n"
                               "tap balanceState2 btnNextlevel\n" + kThroughTheOpening + kPlayTheRound +
                               "wait 90          # two monsters turn over\n"
                               "screenshot " + dir.file("lost.png") + "\n"
                               "wait-for balanceState2 btnReplaying 600\n"
                               "tap balanceState2 btnReplaying\n" + kThroughTheOpening +
                               "screenshot " + dir.file("replay.png") + "\n"
                               "quit\n",
                           {"--args", "road30|secret|x|y|z|w", "--frames", "3000"}, 150000);
    std::vector<std::string> log = server.logLines();
    ASSERT_EQ(status, 0) << readFile(dir.file("client.out")) << joined(log);
    EXPECT_EQ(linesWith(log, "\"name\":\"CSGetScreen\"", "\"gate\":1,\"hero\":1"), 1u) << joined(log);
    EXPECT_EQ(linesWith(log, "\"name\":\"SCBalance\"", "\"result\":3"), 1u);
    EXPECT_EQ(linesWith(log, "\"name\":\"CSGetScreen\"", "\"gate\":2,\"hero\":1"), 2u);
    EXPECT_EQ(linesWith(log, "\"name\":\"SCBalance\"", "\"result\":255"), 1u);
    EXPECT_EQ(linesWith(log, "\"name\":\"SCMonsterInfo\"", "\"gate\":2"), 2u);
    // Each round was dealt and submitted with the player's count.
    EXPECT_EQ(linesWith(log, "\"name\":\"CSCardData\"", "\"value\":1"), 2u);
    // The chest was opened once.
    EXPECT_EQ(linesWith(log, "\"name\":\"CSGoPrize\""), 1u);
    support::PngImage hall, dealt, won, lost;
    ASSERT_TRUE(hall.load(dir.file("hall.png")));
    ASSERT_TRUE(dealt.load(dir.file("dealt.png")));
    ASSERT_TRUE(won.load(dir.file("won.png")));
    ASSERT_TRUE(lost.load(dir.file("lost.png")));
    // The map's first gate gave way to the table; the won and lost views differ.
    EXPECT_FALSE(support::colorNear(hall.at(85, 540 - 194), dealt.at(85, 540 - 194), 8));
    EXPECT_NE(won.rgba, lost.rgba);
}

} // namespace
