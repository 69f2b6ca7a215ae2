// Into the hall with launch arguments against the local server and out again by the back key:
// the shop's login offer for a player who never paid closes first; a fresh account has no bound
// phone, so the next back offers the binding panel and the one after it leaves for the login scene.
#include <gtest/gtest.h>

#include "Programs.h"
#include "Screenshot.h"
#include "TempDir.h"

using namespace roads;

namespace {

TEST(HallRoadTest, LoginThenTheHallThenBackTwiceToTheLoginScene) {
    support::TempDir dir;
    ServerRun server(dir.path());
    ASSERT_TRUE(server.ok()) << readFile(dir.file("server.out"));
    std::string config = server.writeClientConfig();

    int status = runClient(dir.path(), config,
                           std::string(kToTheHall) +
                           "expect-scene hall\n"
                           "screenshot " + dir.file("hall.png") + "\n"
                           + kRefuseTheRetainOffer +
                           "key back         # no phone bound: the binding is offered\n"
                           "wait 5\n"
                           "expect-scene hall\n"
                           "screenshot " + dir.file("bind.png") + "\n"
                           "key back\n"
                           "wait 10\n"
                           "expect-scene login\n"
                           "quit\n",
                           {"--args", "road01|secret|x|y|z|w"});
    std::string output = readFile(dir.file("client.out"));
    ASSERT_EQ(status, 0) << output;
    support::PngImage hall, bind;
    ASSERT_TRUE(hall.load(dir.file("hall.png")));
    ASSERT_TRUE(bind.load(dir.file("bind.png")));
    // The panel covers the middle of the hall.
    EXPECT_FALSE(support::colorNear(hall.at(150, 270), bind.at(150, 270), 8));
}

} // namespace
