// Stopping by signal, as a terminal's Ctrl-C or a service manager does: the client ends the
// run as a closed window does, headless too, and scripts/run.sh takes its local server down.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "HttpServer.h"
#include "Programs.h"
#include "TempDir.h"

using namespace roads;

namespace {

// Waits up to timeoutMs for the file to hold the text.
bool waitForText(const std::string& file, const std::string& text, int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (readFile(file).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Whether a server accepts connections on the loopback port.
bool answers(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

const char kSignedIn[] = "\"name\":\"SCLogin\"";

class StopSignal : public ::testing::TestWithParam<int> {};

TEST_P(StopSignal, EndsAHeadlessClientAsAQuitDoes) {
    support::TempDir dir;
    ServerRun server(dir.path());
    ASSERT_TRUE(server.ok()) << readFile(dir.file("server.out"));
    std::string config = server.writeClientConfig();
    Program client({BULL_CLIENT_EXE, "--headless", "--writable", dir.path() + "writable", "--key-dir",
                    dir.path() + "keys", "--config", config, "--args", "road07|secret|x|y|z|w"},
                   dir.file("client.out"));
    ASSERT_TRUE(client.started());
    // Signed in: the server accepted the login and the client stored the account.
    ASSERT_TRUE(waitForText(server.logFile(), kSignedIn, 30000)) << readFile(dir.file("client.out"));
    std::string store = dir.path() + "writable/UserDefault.plist";
    ASSERT_TRUE(waitForText(store, "road07", 10000)) << readFile(dir.file("client.out"));

    ASSERT_EQ(kill(client.pid(), GetParam()), 0);
    EXPECT_EQ(client.wait(10000), 0) << readFile(dir.file("client.out"));
    EXPECT_NE(readFile(dir.file("client.out")).find("stopped by signal"), std::string::npos);
    EXPECT_NE(readFile(store).find("road07"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "Term" : "Interrupt");
                         });

TEST(StopSignalRoadTest, TerminatingTheRunScriptStopsTheClientAndItsServer) {
    support::TempDir dir;
    std::string config;
    int game = prepareRunScript(dir.path(), config);
    ASSERT_GT(game, 0);

    Program run({"/bin/bash", std::string(BULL_SOURCE_DIR) + "/scripts/run.sh", "--headless", "--config", config},
                dir.file("run.out"));
    ASSERT_TRUE(waitForText(dir.file("run.out"), "SceneLogin::onHttpRequestCompleted - version", 30000))
        << readFile(dir.file("run.out"));
    ASSERT_TRUE(answers(game));

    ASSERT_EQ(kill(run.pid(), SIGTERM), 0);
    EXPECT_EQ(run.wait(10000), 0) << readFile(dir.file("run.out"));
    EXPECT_NE(readFile(dir.file("run.out")).find("stopped by signal"), std::string::npos) << readFile(dir.file("run.out"));
    // Nothing answers on the ports any more: the server the script started is gone.
    EXPECT_FALSE(answers(game));
}

} // namespace
