// Tasks end to end against the local server: the day's list fills the task window, the hall's
// task button opens it, a tap accepts a task and another claims a finished one, which the
// server pays and marks done.
#include <gtest/gtest.h>

#include "Programs.h"
#include "Screenshot.h"
#include "TempDir.h"

using namespace roads;

namespace {

TEST(TaskRoadTest, TheTaskButtonThenAcceptAndClaim) {
    support::TempDir dir;
    ServerRun server(dir.path());
    ASSERT_TRUE(server.ok()) << readFile(dir.file("server.out"));
    std::string config = server.writeClientConfig();

    int status = runClient(dir.path(), config,
                           std::string(kToTheHall) +
                           "tap bgdown btnTask\n"
                           "wait-for WTask btnAct0 300  # the day's list came\n"
                           "wait-for WTask btnAct2 300\n"
                           "screenshot " + dir.file("tasks.png") + "\n"
                           "tap WTask btnAct0  # accept the first open task\n"
                           "wait 10\n"
                           "tap WTask btnAct2  # claim the finished one\n"
                           "wait-for wReward btnOK 300  # the server paid\n"
                           "wait 5\n"
                           "screenshot " + dir.file("prize.png") + "\n"
                           "quit\n",
                           {"--args", "road07|secret|x|y|z|w"});
    std::string output = readFile(dir.file("client.out"));
    ASSERT_EQ(status, 0) << output;
    std::vector<std::string> lines = server.logLines();
    EXPECT_TRUE(anyLineHas(lines, "\"task\":1001")) << "no accept reached the server";
    EXPECT_TRUE(anyLineHas(lines, "\"gold\":1000")) << "no claim was paid";
    support::PngImage tasks, prize;
    ASSERT_TRUE(tasks.load(dir.file("tasks.png")));
    ASSERT_TRUE(prize.load(dir.file("prize.png")));
    // The reward popup covers the middle of the task window.
    EXPECT_FALSE(support::colorNear(tasks.at(480, 270), prize.at(480, 270), 8));
}

} // namespace
