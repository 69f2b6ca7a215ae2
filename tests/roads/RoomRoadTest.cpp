// From the hall into a room against the local server: the quick start enters a room, the room
// scene asks for one queue place and the server seats the player; and the back key from the
// room returns to the hall.
#include <gtest/gtest.h>

#include <algorithm>

#include "Programs.h"
#include "Screenshot.h"
#include "TempDir.h"

using namespace roads;

namespace {

const std::string kToQuickStart = std::string(kToTheHall) + "tap quickStartTree btnquickstarthall\n";
const std::string kIntoARoom = kToQuickStart + "wait 30\n"
                                               "expect-scene room\n";

TEST(RoomRoadTest, QuickStartIntoARoomOneQueuePlaceAndASeat) {
    support::TempDir dir;
    ServerRun server(dir.path(), 100);
    ASSERT_TRUE(server.ok()) << readFile(dir.file("server.out"));
    int status = runClient(dir.path(), server.writeClientConfig(),
                           kToQuickStart +
                               "wait 90          # the room, the queue, then the server seats the player\n"
                               "expect-scene game\n"
                               "screenshot " + dir.file("room.png") + "\n"
                               "quit\n",
                           {"--args", "road02|secret|x|y|z|w"});
    std::vector<std::string> log = server.logLines();
    ASSERT_EQ(status, 0) << readFile(dir.file("client.out")) << joined(log);
    support::PngImage room;
    ASSERT_TRUE(room.load(dir.file("room.png")));
    EXPECT_EQ(linesWith(log, "\"dir\":\"recv\"", "\"name\":\"CSDoFastPlay\""), 1u);
    EXPECT_EQ(linesWith(log, "\"name\":\"SCEnterRoom\"", "\"result\":0"), 1u);
    EXPECT_EQ(linesWith(log, "\"dir\":\"recv\"", "\"name\":\"CSQueue\""), 1u);
    EXPECT_EQ(linesWith(log, "\"name\":\"SCQueue\"", "\"queued\":1"), 1u);
    EXPECT_EQ(linesWith(log, "\"name\":\"SCEnterTable\"", "\"user\":10001"), 1u);
}

TEST(RoomRoadTest, TheBackKeyLeavesTheRoomForTheHall) {
    support::TempDir dir;
    // A slow pace: the player is still queued when he leaves.
    ServerRun server(dir.path(), 5000);
    ASSERT_TRUE(server.ok()) << readFile(dir.file("server.out"));
    int status = runClient(dir.path(), server.writeClientConfig(),
                           kIntoARoom +
                               "key back\n"
                               "wait 30\n"
                               "expect-scene hall\n"
                               "quit\n",
                           {"--args", "road03|secret|x|y|z|w"});
    std::vector<std::string> log = server.logLines();
    ASSERT_EQ(status, 0) << readFile(dir.file("client.out")) << joined(log);
    EXPECT_EQ(linesWith(log, "\"name\":\"CSEnterRoom\"", "65535"), 1u);
    EXPECT_EQ(linesWith(log, "\"name\":\"SCEnterRoom\"", "\"room\":-1"), 1u);
    EXPECT_EQ(linesWith(log, "\"name\":\"SCEnterTable\""), 0u);
}

} // namespace
