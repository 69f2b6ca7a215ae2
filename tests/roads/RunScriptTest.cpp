// scripts/run.sh as a new user runs it, headless: it starts the local server on the configured
// ports, the client signs in by itself and the last frame, after 300 frames, is the hall's.
#include <gtest/gtest.h>

#include <cstdlib>

#include "HttpServer.h"
#include "Programs.h"
#include "Screenshot.h"
#include "TempDir.h"

using namespace roads;

namespace {

TEST(RunScriptTest, AHeadlessRunOfThreeHundredFramesEndsInTheHall) {
    support::TempDir dir;
    // The shipped configuration on ports of this test's own: the server the script starts
    // takes them from the same file.
    // A fresh home, and the programs this build made.
    std::string config;
    ASSERT_GT(prepareRunScript(dir.path(), config), 0);
    std::string shot = dir.file("hall.png");
    Program run({"/bin/bash", std::string(BULL_SOURCE_DIR) + "/scripts/run.sh", "--headless", "--frames", "300",
                 "--screenshot", shot, "--config", config},
                dir.file("run.out"));
    ASSERT_EQ(run.wait(120000), 0) << readFile(dir.file("run.out"));

    // The script started a server of its own (its log is in the folder the script gave it).
    std::string serverLog = readFile(dir.path() + ".bullclient/server/server.log");
    EXPECT_EQ(readFile(dir.file("run.out")).find("not starting the local server"), std::string::npos);

    support::PngImage image, top, bottom;
    ASSERT_TRUE(image.load(shot)) << readFile(dir.file("run.out"));
    ASSERT_TRUE(top.load(std::string(BULL_RESOURCES_DIR) + "/pic/iphone/hall/barTop_960x90.png"));
    ASSERT_TRUE(bottom.load(std::string(BULL_RESOURCES_DIR) + "/pic/iphone/hall/barBottom_960x90.png"));
    ASSERT_EQ(image.width, 960);
    ASSERT_EQ(image.height, 540);
    // The hall's top and bottom bars where no button covers them (the middle may hold the
    // content layers, the login offer, the notice board and the sign-in window, which reaches
    // down to y 525): neither the splash nor the login.
    for (int x : {470, 620}) EXPECT_TRUE(support::pixelNear(image, x, 20, top.at(x, 20))) << serverLog;
    for (int x : {760, 900}) EXPECT_TRUE(support::pixelNear(image, x, 532, bottom.at(x, 82))) << serverLog;
}

} // namespace
