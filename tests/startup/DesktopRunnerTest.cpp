// The desktop program, run as a child process: it starts as the phone's host starts the core
// (splash, version request to the configured address, login scene) and writes its last frame.
#include <gtest/gtest.h>

#include <cstdio>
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
std::string runClient(int frames, const support::TempDir& dir) {
    std::string command = std::string(BULL_CLIENT_BINARY) + " --headless --frames " + std::to_string(frames) +
                          " --writable " + dir.path() + " --screenshot " + dir.file("out.png") +
                          " --channel 68tqv --size 1024x768 2>&1";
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
    if (!server.bind_to_port(host.c_str(), port)) GTEST_SKIP() << "port " << port << " is taken";
    std::thread serving([&] { server.listen_after_bind(); });

    support::TempDir dir;
    std::string output = runClient(90, dir);
    server.stop();
    serving.join();

    EXPECT_EQ(asked, 1) << output;
    EXPECT_FALSE(minutes.empty());
    // The host options were taken by the host layer, the frame shape chose the layout.
    EXPECT_EQ(output.find("unknown option"), std::string::npos) << output;
    EXPECT_NE(output.find("ipad.plist"), std::string::npos) << output;
    EXPECT_NE(output.find("SceneLogin: version reply received, status 200"), std::string::npos) << output;
    // The last frame is the login scene's, at the frame's size.
    support::PngImage shot;
    ASSERT_TRUE(shot.load(dir.file("out.png"))) << output;
    EXPECT_EQ(shot.width, 1024);
    EXPECT_EQ(shot.height, 768);
    EXPECT_TRUE(support::pixelNear(shot, 512, 384, engine::Color4B(0, 0, 0, 255)));
}

} // namespace
