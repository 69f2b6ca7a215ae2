// From start to the login scene against the local server: the splash, the version request
// answered by the server's web services, the login scene. The later roads (login, hall, a
// table round, a wrong password) join here as their screens are built.
#include <gtest/gtest.h>

#include <unistd.h>

#include <regex>
#include <set>

#include "Programs.h"
#include "RoadFrames.h"
#include "Screenshot.h"
#include "TempDir.h"

using namespace roads;

namespace {

TEST(LoginRoadTest, SplashThenVersionFromTheLocalServerThenLogin) {
    support::TempDir dir;
    ServerRun server(dir.path());
    ASSERT_TRUE(server.ok()) << readFile(dir.file("server.out"));
    std::string config = server.writeClientConfig();

    int status = runClient(dir.path(), config,
                           "wait 1\n"
                           "expect-scene splash\n"
                           "wait 20          # the splash picture fades in\n"
                           "screenshot " + dir.file("splash.png") + "\n"
                           "wait 70          # the version request goes out after 2 s\n"
                           "expect-scene login\n"
                           "wait 15\n"
                           "screenshot " + dir.file("login.png") + "\n"
                           "quit\n");
    std::string output = readFile(dir.file("client.out"));
    ASSERT_EQ(status, 0) << output;

    // The version reply came from the local server, through the configured address.
    EXPECT_NE(output.find("SceneLogin::onHttpRequestCompleted - version"), std::string::npos) << output;
    bool versionServed = false;
    for (const std::string& line : server.logLines())
        if (line.find("\"http\":\"/version\",\"status\":200") != std::string::npos) versionServed = true;
    EXPECT_TRUE(versionServed) << readFile(server.logFile());

    support::PngImage splash, login;
    ASSERT_TRUE(splash.load(dir.file("splash.png")));
    EXPECT_TRUE(hasPicture(splash)) << "the splash shows its picture (or its placeholder)";
    ASSERT_TRUE(login.load(dir.file("login.png")));
    EXPECT_EQ(login.width, 960);
    EXPECT_EQ(login.height, 540);
}

// The launch arguments another app hands over fill the boxes; the first opening after the
// splash logs in with them by itself and the server accepts the login.
TEST(LoginRoadTest, LaunchArgumentsLogInByThemselves) {
    support::TempDir dir;
    ServerRun server(dir.path());
    ASSERT_TRUE(server.ok()) << readFile(dir.file("server.out"));
    std::string config = server.writeClientConfig();

    int status = runClient(dir.path(), config,
                           "wait 150         # splash, login scene, connect, login, result\n"
                           "expect-scene hall\n"
                           "quit\n",
                           {"--args", "road01|secret|x|y|z|w"});
    std::string output = readFile(dir.file("client.out"));
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(output.find("SceneLogin::onHttpRequestCompleted - version"), std::string::npos) << output;

    // The server's frames, in order: its greeting, then the login with the account the
    // arguments carried, then its acceptance.
    std::vector<std::string> order;
    std::string loginLine, resultLine;
    for (const std::string& line : server.logLines()) {
        for (const char* name : {"\"SCConnect\"", "\"CSLogin\"", "\"SCLogin\""}) {
            if (line.find(std::string("\"name\":") + name) == std::string::npos) continue;
            order.push_back(name);
            if (order.back() == "\"CSLogin\"") loginLine = line;
            if (order.back() == "\"SCLogin\"") resultLine = line;
        }
    }
    std::vector<std::string> expected = {"\"SCConnect\"", "\"CSLogin\"", "\"SCLogin\""};
    ASSERT_EQ(order, expected) << readFile(server.logFile());
    EXPECT_NE(loginLine.find("\"account\":\"road01\""), std::string::npos) << loginLine;
    EXPECT_NE(loginLine.find("\"password\":\"(hidden)\""), std::string::npos) << loginLine;
    EXPECT_EQ(loginLine.find("secret"), std::string::npos) << loginLine;
    EXPECT_NE(resultLine.find("\"result\":0"), std::string::npos) << resultLine;
    EXPECT_NE(resultLine.find("\"account\":\"road01\""), std::string::npos) << resultLine;
}

} // namespace

namespace {

// The keys of a plist dictionary's text.
std::set<std::string> plistKeys(const std::string& text) {
    std::set<std::string> keys;
    std::regex key("<key>([^<]*)</key>");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), key); it != std::sregex_iterator(); ++it)
        keys.insert((*it)[1]);
    return keys;
}

// Runs in the folder while it lives: children started meanwhile start there.
class InFolder {
public:
    explicit InFolder(const std::string& dir) {
        if (!getcwd(old_, sizeof old_)) old_[0] = '\0';
        ok_ = chdir(dir.c_str()) == 0;
    }
    ~InFolder() {
        if (old_[0] && chdir(old_) != 0) ADD_FAILURE() << "cannot return to " << old_;
    }
    bool ok() const { return ok_; }

private:
    char old_[4096];
    bool ok_ = false;
};

// The login a run of the client made, from the server's log: its CSLogin lines.
std::vector<std::string> loginLines(const ServerRun& server) {
    std::vector<std::string> lines;
    for (const std::string& line : server.logLines())
        if (line.find("\"name\":\"CSLogin\"") != std::string::npos) lines.push_back(line);
    return lines;
}

} // namespace

// A login remembers the account; the next start logs in with it by itself, and no stored
// byte holds the password.
TEST(LoginRoadTest, ARememberedAccountLogsInAtTheNextStart) {
    support::TempDir dir;
    ServerRun server(dir.path());
    ASSERT_TRUE(server.ok()) << readFile(dir.file("server.out"));
    std::string config = server.writeClientConfig();
    const std::string script = "wait 150\nexpect-scene hall\nquit\n";

    ASSERT_EQ(runClient(dir.path(), config, script, {"--args", "road02|pa55word|x|y|z|w"}), 0)
        << readFile(dir.file("client.out"));
    std::string record = readFile(dir.path() + "writable/vantorSerious.dat");
    EXPECT_NE(record.find("Account=\"road02\""), std::string::npos) << record;
    EXPECT_NE(record.find("Password=\"enc1:"), std::string::npos) << record;
    EXPECT_EQ(record.find("pa55word"), std::string::npos) << record;

    ASSERT_EQ(runClient(dir.path(), config, script), 0) << readFile(dir.file("client.out"));
    std::vector<std::string> logins = loginLines(server);
    ASSERT_EQ(logins.size(), 2u) << readFile(server.logFile());
    EXPECT_NE(logins[1].find("\"account\":\"road02\""), std::string::npos) << logins[1];
    // The same password digest as the first time: the server accepted both.
    int results = 0;
    for (const std::string& line : server.logLines())
        if (line.find("\"name\":\"SCLogin\"") != std::string::npos && line.find("\"result\":0") != std::string::npos)
            ++results;
    EXPECT_EQ(results, 2) << readFile(server.logFile());

    // The same folder named relative to the current one: both stores are still found, so the
    // account logs in by itself again and the settings keep every key they had.
    std::string storeFile = dir.path() + "writable/UserDefault.plist";
    std::set<std::string> keysBefore = plistKeys(readFile(storeFile));
    ASSERT_FALSE(keysBefore.empty());
    {
        InFolder here(dir.path());
        ASSERT_TRUE(here.ok());
        ASSERT_EQ(runClient(dir.path(), config, script, {"--writable", "writable"}), 0)
            << readFile(dir.file("client.out"));
    }
    logins = loginLines(server);
    ASSERT_EQ(logins.size(), 3u) << readFile(dir.file("client.out"));
    EXPECT_NE(logins[2].find("\"account\":\"road02\""), std::string::npos) << logins[2];
    std::set<std::string> keysAfter = plistKeys(readFile(storeFile));
    for (const std::string& key : keysBefore) EXPECT_EQ(keysAfter.count(key), 1u) << key;
}
