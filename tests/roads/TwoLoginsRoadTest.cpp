// Two clients on one account: the second login takes the account, the first is told why and
// goes back to the login scene without logging in again, so the two never log each other
// out in a loop.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "Programs.h"
#include "Screenshot.h"
#include "TempDir.h"

using namespace roads;

namespace {

size_t loginResults(const ServerRun& server, const std::string& result) {
    return linesWith(server.logLines(), "\"name\":\"SCLogin\"", "\"result\":" + result);
}

TEST(TwoLoginsRoadTest, TheOlderClientIsToldAndDoesNotLogInAgain) {
    support::TempDir dir;
    ServerRun server(dir.path());
    ASSERT_TRUE(server.ok()) << readFile(dir.file("server.out"));
    std::string config = server.writeClientConfig();
    const std::vector<std::string> launch{"--args", "twin01|secret|x|y|z|w"};

    // The first client reaches the hall and stays there a while.
    const std::string first = dir.path() + "first/";
    ::mkdir(first.c_str(), 0755);
    std::ofstream(first + "script.txt") << std::string(kToTheHall) +
                                               "wait 450         # the second client logs in meanwhile\n"
                                               "screenshot " + dir.file("told.png") + "\n"
                                               "wait 60          # time enough for a login loop to show\n"
                                               "quit\n";
    std::vector<std::string> args{BULL_CLIENT_EXE, "--headless", "--writable", first + "writable", "--key-dir",
                                  first + "keys", "--events", first + "script.txt", "--frames", "1500",
                                  "--config", config};
    args.insert(args.end(), launch.begin(), launch.end());
    Program older(args, first + "client.out");
    ASSERT_TRUE(older.started());
    for (int i = 0; i < 300 && loginResults(server, "0") < 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(loginResults(server, "0"), 1u) << readFile(first + "client.out");

    // The second one logs in on the same account.
    const std::string second = dir.path() + "second/";
    ::mkdir(second.c_str(), 0755);
    int status = runClient(second, config, std::string(kToTheHall) + "wait 30\nquit\n", launch);
    ASSERT_EQ(status, 0) << readFile(second + "client.out");
    ASSERT_EQ(older.wait(90000), 0) << readFile(first + "client.out");

    // Two logins accepted, one told that the account is in use elsewhere, and nothing more.
    std::vector<std::string> lines = server.logLines();
    EXPECT_EQ(linesWith(lines, "\"name\":\"CSLogin\""), 2u) << joined(lines);
    EXPECT_EQ(loginResults(server, "0"), 2u);
    EXPECT_EQ(loginResults(server, "-1"), 1u);
    std::string olderOutput = readFile(first + "client.out");
    support::PngImage told;
    ASSERT_TRUE(told.load(dir.file("told.png"))) << olderOutput;
}

} // namespace
