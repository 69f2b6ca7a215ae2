// The hundred-player table against the local server, by taps: from the hall's game type into
// the table, a chip, then a tap on each of two bet areas while betting is open: two bets reach
// the server and the two areas show the player's stake. The table's add-gold button offers its
// goods with the price before anything is bought: refused, nothing is; accepted, one payment
// starts.
#include <gtest/gtest.h>

#include "Programs.h"
#include "Screenshot.h"
#include "TempDir.h"

using namespace roads;

namespace {

const std::string kToTheTable = std::string(kToTheHall) +
                                "tap 360 205                 # the hundred-player game type\n"
                                "wait 45\n"
                                "tap roomlist btnquickstart\n"
                                "wait 90\n"
                                "expect-scene game100\n"
                                "wait 60                     # the idle seconds, then betting opens\n";

// Pixels that differ between two equal rectangles of the picture.
int differing(const support::PngImage& image, int ax, int bx, int top, int width, int height) {
    int n = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = 0; x < width; ++x)
            if (!support::colorNear(image.at(ax + x, y), image.at(bx + x, y), 24)) ++n;
    return n;
}

TEST(HundredBetRoadTest, AChipAndTwoAreasTappedAreTwoBetsTheAreasShow) {
    support::TempDir dir;
    // Real time: betting stays open for fifteen seconds.
    ServerRun server(dir.path(), 500);
    ASSERT_TRUE(server.ok()) << readFile(dir.file("server.out"));
    int status = runClient(dir.path(), server.writeClientConfig(),
                           kToTheTable +
                               "tap wchipbtn btnchip0\n"
                               "wait 5\n"
                               "tap back betSeat0\n"
                               "wait 10\n"
                               "tap back betSeat1\n"
                               "wait 10\n"
                               "screenshot " + dir.file("bets.png") + "\n"
                               "quit\n",
                           {"--args", "road61a|secret|x|y|z|w", "--frames", "3000"}, 120000);
    std::vector<std::string> log = server.logLines();
    ASSERT_EQ(status, 0) << readFile(dir.file("client.out")) << joined(log);
    // CSBet is 172, the server's answer SCBet 173 ("own" 1 for the player's).
    EXPECT_EQ(linesWith(log, "\"dir\":\"recv\",\"id\":172,"), 2u) << joined(log);
    EXPECT_EQ(linesWith(log, "\"id\":172,", "\"fields\":{\"area\":0,\"chip\":0}"), 1u);
    EXPECT_EQ(linesWith(log, "\"id\":172,", "\"fields\":{\"area\":1,\"chip\":0}"), 1u);
    EXPECT_EQ(linesWith(log, "\"id\":173,", "\"own\":1"), 2u);

    support::PngImage bets;
    ASSERT_TRUE(bets.load(dir.file("bets.png")));
    // The own stake's label at the bottom of an area (areas 220 wide from x 40, their bottom
    // edge at y 388 from the top): areas 0 and 1 show one, 2 and 3 none.
    const int top = 369, width = 40, height = 9, seat[4] = {40 + 62, 260 + 62, 480 + 62, 700 + 62};
    EXPECT_GT(differing(bets, seat[0], seat[2], top, width, height), 10);
    EXPECT_GT(differing(bets, seat[1], seat[2], top, width, height), 10);
    EXPECT_LT(differing(bets, seat[3], seat[2], top, width, height), 3);
}

TEST(HundredBetRoadTest, TheAddGoldButtonPaysOnlyAfterThePricedOfferIsAccepted) {
    support::TempDir dir;
    ServerRun server(dir.path(), 500);
    ASSERT_TRUE(server.ok()) << readFile(dir.file("server.out"));
    int status = runClient(dir.path(), server.writeClientConfig(),
                           kToTheTable +
                               "tap back btnAddOnTable\n"
                               "wait 10\n"
                               "tap MsgBox btnCancel        # refused: nothing is bought\n"
                               "wait 30\n"
                               "tap back btnAddOnTable\n"
                               "wait 10\n"
                               "tap MsgBox btnOK\n"
                               "wait 60\n"
                               "quit\n",
                           {"--args", "road61b|secret|x|y|z|w", "--frames", "3000"}, 120000);
    std::vector<std::string> log = server.logLines();
    std::string out = readFile(dir.file("client.out"));
    ASSERT_EQ(status, 0) << out << joined(log);
    // One offer refused, one accepted: one payment, by the web channel's pay page.
    std::vector<std::string> lines = linesOf(out);
    EXPECT_EQ(linesWith(lines, "QuickPayment::doQuickPay"), 1u) << out;
    EXPECT_EQ(linesWith(lines, "购买地址：", "/shop/webpay"), 1u) << out;
}

} // namespace
