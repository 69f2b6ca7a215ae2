// The desktop program, run as a child process: it starts as the phone's host starts the core
// (splash, version request to the configured address, login scene) and writes its last frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <regex>
#include <string>
#include <thread>

#include <httplib.h>

#include "Screenshot.h"
#include "TempDir.h"
#include "UIConfig.h"

namespace {

// Host and port of the configured version address ("http://host:port/path").
bool versionServer(std::string& host, int& port, std::string& path) {
    std::smatch m;
    std::string url = UIConfig::singeton()->versionUrl;
    if (!std::regex_match(url, m, std::regex(R"(http://([0-9.]+):([0-9]+)(/.*))"))) return false;
    host = m[1];
    port = std::stoi(m[2]);
    path = m[3];
    return true;
}

// Runs the program headless for a number of frames with its screenshot in dir; its output.
std::string runClient(int frames, const support::TempDir& dir, const std::string& extra = "") {
    std::string command = std::string(BULL_CLIENT_BINARY) + " --headless --frames " + std::to_string(frames) +
                          " --writable " + dir.path() + " --screenshot " + dir.file("out.png") +
                          " --channel 68tqv --size 1024x768" + extra + " 2>&1";
    std::string output;
    if (FILE* child = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, child)) > 0) output.append(buffer, n);
        EXPECT_EQ(pclose(child), 0) << output;
    } else {
        ADD_FAILURE() << "could not start " << command;
    }
    return output;
}

// Pixels of the central quarter of the picture that are not black.
int litPixelsInTheMiddle(const support::PngImage& image) {
    int lit = 0;
    for (int y = image.height / 4; y < image.height * 3 / 4; ++y)
        for (int x = image.width / 4; x < image.width * 3 / 4; ++x) {
            engine::Color4B c = image.at(x, y);
            if (c.r > 40 || c.g > 40 || c.b > 40) ++lit;
        }
    return lit;
}

TEST(DesktopRunner, TheScreenshotShowsTheSplashPicture) {
    support::TempDir dir;
    // One second in: the splash picture has faded in.
    std::string output = runClient(30, dir);
    support::PngImage shot;
    ASSERT_TRUE(shot.load(dir.file("out.png"))) << output;
    EXPECT_EQ(shot.width, 1024);
    EXPECT_EQ(shot.height, 768);
    EXPECT_GT(litPixelsInTheMiddle(shot), 1000) << "a black frame";
    // Nothing but the middle: the corners stay black and opaque.
    EXPECT_TRUE(support::pixelNear(shot, 5, 5, engine::Color4B(0, 0, 0, 255)));
}

TEST(DesktopRunner, StartsLikeThePhoneAndAsksTheConfiguredVersionAddress) {
    std::string host, path;
    int port = 0;
    if (!versionServer(host, port, path)) GTEST_SKIP() << "the configured version address is not a local one";

    httplib::Server server;
    int asked = 0;
    std::string minutes;
    server.Get(path, [&](const httplib::Request& req, httplib::Response& res) {
        ++asked;
        minutes = req.get_param_value("v");
        res.set_content("<version/>", "text/xml");
    });
    // The shipped configuration with its addresses moved to a free port of our own: the configured
    // port may be held by a local server or another test run on this machine.
    int free = server.bind_to_any_port(host.c_str());
    ASSERT_GT(free, 0);
    std::thread serving([&] { server.listen_after_bind(); });
    support::TempDir dir;
    std::ifstream in(std::string(BULL_RESOURCES_DIR) + "/config.plist");
    std::string config((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    config = std::regex_replace(config, std::regex(host + ":" + std::to_string(port)), host + ":" + std::to_string(free));
    std::ofstream(dir.file("config.plist")) << config;
    std::string output = runClient(90, dir, " --config " + dir.file("config.plist"));
    server.stop();
    serving.join();

    EXPECT_EQ(asked, 1) << output;
    EXPECT_FALSE(minutes.empty());
    // The host options were taken by the host layer, the frame shape chose the layout.
    EXPECT_EQ(output.find("unknown option"), std::string::npos) << output;
    EXPECT_NE(output.find("ipad.plist"), std::string::npos) << output;
    EXPECT_NE(output.find("SceneLogin::onHttpRequestCompleted - version"), std::string::npos) << output;
    // The last frame is the login scene's, at the frame's size: a first start without an
    // account opens the registration window in its middle.
    support::PngImage shot;
    ASSERT_TRUE(shot.load(dir.file("out.png"))) << output;
    EXPECT_EQ(shot.width, 1024);
    EXPECT_EQ(shot.height, 768);
    EXPECT_FALSE(support::pixelNear(shot, 512, 384, engine::Color4B(0, 0, 0, 255)));
}

// --help lists the options and starts nothing; an unknown option or a bad value is an error
// with the usage and status 2, before anything starts.
TEST(DesktopRunner, HelpAndBadCommandLines) {
    struct Case {
        const char* args;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"--help", 0, nullptr},
        {"--headless --frames 1 --help", 0, nullptr},
        {"--bogus", 2, "bullclient: unknown option --bogus"},
        {"--headless stray", 2, "bullclient: unknown option stray"},
        {"--frames x", 2, "bullclient: bad frame count \"x\""},
        {"--frames=-3", 2, "bullclient: bad frame count \"-3\""},
        {"--size 10", 2, "bullclient: bad size \"10\""},
        {"--headless --writable", 2, "bullclient: --writable needs a value"},
        {"--battery=abc", 2, "bullclient: --battery needs a whole number, not \"abc\""},
        {"--channel", 2, "bullclient: --channel needs a value"},
        {"--report-memory=yes", 2, "bullclient: unknown option --report-memory=yes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        std::string command = std::string(BULL_CLIENT_BINARY) + " " + c.args + " 2>&1";
        std::string output;
        int status = -1;
        if (FILE* child = popen(command.c_str(), "r")) {
            char buffer[4096];
            size_t n;
            while ((n = fread(buffer, 1, sizeof buffer, child)) > 0) output.append(buffer, n);
            status = pclose(child);
        }
        ASSERT_TRUE(WIFEXITED(status)) << output;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << output;
        // The usage, with every option of the README's table.
        for (const char* option : {"--headless", "--frames N", "--size WxH", "--screenshot PATH", "--writable DIR",
                                   "--channel CODE", "--device-id ID", "--imsi ID", "--provider NAME", "--args TEXT",
                                   "--net-type N", "--battery N", "--version-name TEXT", "--version-build N", "--report-memory",
                                   "--help"})
            EXPECT_NE(output.find(option), std::string::npos) << option << "\n" << output;
        if (c.message) {
            EXPECT_EQ(output.rfind(c.message, 0), 0u) << output;
        } else {
            EXPECT_EQ(output.rfind("usage: bullclient", 0), 0u) << output;
        }
        // Nothing started: no layout was loaded.
        EXPECT_EQ(output.find(".plist"), std::string::npos) << output;
    }
}

// --report-memory prints the peak and the last resident size once the program has ended.
TEST(DesktopRunner, ReportsResidentMemoryAtExit) {
    support::TempDir dir;
    std::string output = runClient(3, dir, " --report-memory");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(output, m, std::regex(R"(bullclient: peak resident memory ([0-9]+) KiB, at exit ([0-9]+) KiB\n$)")))
        << output;
    EXPECT_GT(std::stol(m[1]), 1024);  // a running client holds more than a megabyte
    EXPECT_GT(std::stol(m[2]), 0);
}

} // namespace
