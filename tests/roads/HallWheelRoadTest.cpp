// The hall's game types against the local server: a tap on the hundred-player type turns the
// wheel to the rooms, and back turns it home before the bottom of the back chain.
#include <gtest/gtest.h>

#include "Programs.h"
#include "Screenshot.h"
#include "TempDir.h"

using namespace roads;

namespace {

TEST(HallWheelRoadTest, AGameTypeTurnsTheWheelToTheRoomsAndBackTurnsItHome) {
    support::TempDir dir;
    ServerRun server(dir.path());
    ASSERT_TRUE(server.ok()) << readFile(dir.file("server.out"));
    std::string config = server.writeClientConfig();

    int status = runClient(dir.path(), config,
                           std::string(kToTheHall) + kRefuseTheRetainOffer +
                           "screenshot " + dir.file("types.png") + "\n"
                           "tap 360 205      # the hundred-player game type\n"
                           "wait 45          # one second of turning\n"
                           "screenshot " + dir.file("rooms.png") + "\n"
                           "key back         # the wheel turns home\n"
                           "wait 45\n"
                           "expect-scene hall\n"
                           "screenshot " + dir.file("home.png") + "\n"
                           "key back         # the binding is offered\n"
                           "wait 5\n"
                           "key back\n"
                           "wait 10\n"
                           "expect-scene login\n"
                           "quit\n",
                           {"--args", "road02|secret|x|y|z|w"});
    std::string output = readFile(dir.file("client.out"));
    ASSERT_EQ(status, 0) << output;
    support::PngImage types, rooms, home;
    ASSERT_TRUE(types.load(dir.file("types.png")));
    ASSERT_TRUE(rooms.load(dir.file("rooms.png")));
    ASSERT_TRUE(home.load(dir.file("home.png")));
    // The rooms' title button shows on the wheel only while the rooms are the content.
    const engine::Color4B title(250, 220, 120, 255);
    EXPECT_FALSE(support::colorNear(types.at(180, 540 - 410), title, 16));
    EXPECT_TRUE(support::pixelNear(rooms, 180, 540 - 410, title, 16));
    EXPECT_FALSE(support::colorNear(home.at(180, 540 - 410), title, 16));
    // The game types left the screen for the rooms and came back.
    EXPECT_TRUE(support::colorNear(types.at(360, 540 - 205), home.at(360, 540 - 205), 8));
    EXPECT_FALSE(support::colorNear(types.at(360, 540 - 205), rooms.at(360, 540 - 205), 8));
}

} // namespace
