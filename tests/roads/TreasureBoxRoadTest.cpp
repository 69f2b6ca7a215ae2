// The treasure box end to end against the local server: three hands played by taps ready the
// box; in the hall the reward centre lists its row with the pick button (the newcomer's bag is
// picked first, so the row is among those the list shows); the pick opens the treasure-box
// window, a tap opens a box, and the server hears of the opening of the box it readied.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Programs.h"
#include "RoadFrames.h"
#include "Screenshot.h"
#include "TempDir.h"

using namespace roads;

namespace {

// After a won round's settlement: the next round played as the first one.
const std::string kNextRound = std::string("tap balancenew btnByGold  # won: take the gold\n") + kRoundFromTheDeal;

TEST(TreasureBoxRoadTest, ThreeHandsThenTheRewardCentrePicksTheReadyBox) {
    support::TempDir dir;
    ServerRun server(dir.path(), 300);
    ASSERT_TRUE(server.ok()) << readFile(dir.file("server.out"));
    int status = runClient(
        dir.path(), server.writeClientConfig(),
        std::string(kToTheHall) + kRoundToTheResult + kNextRound + kNextRound +
            "wait 10\n"
            "key back                                     # the round is over: back to the hall\n"
            "wait 90\n"
            "expect-scene hall\n"
            "tap bgAccCenter btnMenu\n"
            "wait 40\n"
            "tap wMenu btnGift\n"
            "wait 30\n"
            "wait-for wGiftBagCentre 2001 60              # the newcomer's bag, picked once\n"
            "tap wGiftBagCentre 2001\n"
            "wait-for MsgBox btnOK 120\n"
            "wait 40\n"
            "tap MsgBox btnOK\n"
            "wait 10\n"
            "tap wGiftBagCentre btnClose\n"
            "wait 10\n"
            "tap wMenu btnGift\n"
            "wait 30\n"
            "wait-for wGiftBagCentre 1 60                 # the box row's button, tagged when ready\n"
            "screenshot " + dir.file("centre.png") + "\n"
            "tap wGiftBagCentre 1\n"
            "wait-for wTreasureBox cbxBox 60\n"
            "wait 10\n"
            "screenshot " + dir.file("boxes.png") + "\n"
            "tap wTreasureBox cbxBox\n"
            "wait 60\n"
            "screenshot " + dir.file("opened.png") + "\n"
            "quit\n",
        {"--args", "road61|secret|x|y|z|w", "--frames", "8000"}, 280000);
    std::vector<std::string> log = server.logLines();
    ASSERT_EQ(status, 0) << readFile(dir.file("client.out")) << joined(log);
    std::vector<LoggedFrame> frames = framesOf(log);

    // The box counts the hands and is ready after the third, holding a prize.
    std::vector<const LoggedFrame*> boxes;
    for (const LoggedFrame& f : frames)
        if (f.name == "SCBBox") boxes.push_back(&f);
    ASSERT_GE(boxes.size(), 4u) << joined(log);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(field(*boxes[i], "state"), 0) << boxes[i]->line;
        EXPECT_EQ(field(*boxes[i], "played"), i + 1) << boxes[i]->line;
    }
    EXPECT_EQ(field(*boxes[2], "state"), 1) << boxes[2]->line;
    const int prize = field(*boxes[2], "prize");
    EXPECT_GE(prize, 0) << boxes[2]->line;

    // The tap opened that box: the server takes its prize and starts counting again.
    auto opened = std::find_if(frames.begin(), frames.end(), [](const LoggedFrame& f) { return f.name == "CSBBox"; });
    ASSERT_NE(opened, frames.end()) << joined(log);
    EXPECT_EQ(field(*opened, "prize"), prize) << opened->line;
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(), [](const LoggedFrame& f) { return f.name == "CSBBox"; }), 1);
    EXPECT_EQ(field(*boxes[3], "state"), 0) << boxes[3]->line;
    EXPECT_EQ(field(*boxes[3], "played"), 0) << boxes[3]->line;

    // The box row, last of the five shown, wears the pick button of the first-charge row above
    // it, not the go button of the rows between.
    support::PngImage centre, boxesShot, openedShot;
    ASSERT_TRUE(centre.load(dir.file("centre.png")));
    ASSERT_TRUE(boxesShot.load(dir.file("boxes.png")));
    ASSERT_TRUE(openedShot.load(dir.file("opened.png")));
    EXPECT_TRUE(support::colorNear(centre.at(700, 455), centre.at(700, 135), 8));
    EXPECT_FALSE(support::colorNear(centre.at(700, 455), centre.at(700, 375), 8));
    // The opened box shows its prize where the closed box was.
    EXPECT_FALSE(support::colorNear(boxesShot.at(240, 200), openedShot.at(240, 200), 8));
}

} // namespace
