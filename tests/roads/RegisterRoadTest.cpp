// Registration and a refused login end to end against the local server: a first start without
// an account opens the registration window, a new account is registered through it by taps and
// signs in at once, and the next start signs in with it by itself; a wrong password shows the
// login's refusal box and stays at login. The registration and recovery pages are drawn at the
// three layout heights.
#include <gtest/gtest.h>

#include <regex>

#include "Programs.h"
#include "Screenshot.h"
#include "TempDir.h"

using namespace roads;

namespace {

// One frame of the server's log.
struct LoggedFrame {
    // The connection separates client runs against one server, because each direction's sequence
    // is tracked per connection.
    int conn = 0;
    // The direction is seen from the server: messages it receives from the client, such as
    // CSLogin, are logged as "recv". The whole log line is kept so that tests can search its
    // fields and print it on failure.
    std::string dir, name, line;
    // A byte counter, 0 to 255. It must stay the last member, since frames() fills the struct by
    // position.
    int seq = 0;
};

// Picks the frames out of the log with one pattern, in log order. A line without these keys next
// to each other in this order, such as a web request, is skipped without an error, so tests that
// need web requests search logLines() themselves.
std::vector<LoggedFrame> frames(const ServerRun& server) {
    std::vector<LoggedFrame> out;
    std::regex shape("\"conn\":(\\d+),\"dir\":\"(send|recv)\",\"id\":\\d+,\"name\":\"(\\w+)\",\"seq\":(\\d+)");
    for (const std::string& line : server.logLines()) {
        std::smatch m;
        if (!std::regex_search(line, m, shape)) continue;
        out.push_back({std::stoi(m[1]), m[2], m[3], line, std::stoi(m[4])});
    }
    return out;
}

// Each side's sequence bytes on each connection go up by one, frame after frame.
void expectSequencesOneApart(const std::vector<LoggedFrame>& all) {
    // The last sequence seen, keyed by connection and direction, so that interleaved traffic of
    // the two sides or of two client runs is not compared with each other.
    std::map<std::pair<int, std::string>, int> last;
    for (const LoggedFrame& f : all) {
        // Heartbeats are neither checked nor remembered; the frame after one is compared with the
        // last frame that was not a heartbeat.
        if (f.name == "HeartBeat") continue;
        auto key = std::make_pair(f.conn, f.dir);
        auto it = last.find(key);
        // The first frame of a connection and direction has nothing before it and sets the
        // starting point, whatever its number.
        if (it != last.end()) {
            // The counter wraps at a byte: after 255 comes (255 + 1) % 256 = 0.
            EXPECT_EQ(f.seq, (it->second + 1) % 256) << f.line;
        }
        last[key] = f.seq;
    }
}

// Samples every third pixel in both directions, so a change that falls between the samples can go
// unnoticed. Images of unequal size count as different; that check must come first, as the loops
// use the bounds of the first image for both.
bool differ(const support::PngImage& a, const support::PngImage& b) {
    if (a.width != b.width || a.height != b.height) return true;
    for (int y = 0; y < a.height; y += 3)
        for (int x = 0; x < a.width; x += 3)
            if (!support::colorNear(a.at(x, y), b.at(x, y), 6)) return true;
    return false;
}

// Runs the client twice with the same folder and config against one server. The second run gets no
// account and no registration taps, so reaching the hall depends on what the first run left
// behind.
TEST(RegisterRoadTest, ANewAccountRegisteredByTapsSignsInNowAndAtTheNextStart) {
    support::TempDir dir;
    ServerRun server(dir.path());
    ASSERT_TRUE(server.ok()) << readFile(dir.file("server.out"));
    std::string config = server.writeClientConfig();

    // The screenshot has to come before the OK tap, because after it the client moves on to the
    // hall and the form is gone.
    int status = runClient(dir.path(), config,
                           "wait 100         # splash, version, login: no account, so the registration opens\n"
                           "expect-scene login\n"
                           "tap wRegister btnNormalRegister\n"
                           "wait 3\n"
                           "screenshot " + dir.file("normal.png") + "\n"
                           "tap wRegister btnOK\n"
                           "wait 90          # the registration, then the login with the new account\n"
                           "expect-scene hall\n"
                           "quit\n");
    ASSERT_EQ(status, 0) << readFile(dir.file("client.out"));
    bool registered = false;
    for (const std::string& line : server.logLines())
        if (line.find("\"http\":\"/account/register\",\"status\":200,\"fields\":{\"result\":\"1\"}") != std::string::npos)
            registered = true;
    EXPECT_TRUE(registered) << readFile(server.logFile());

    // The next start logs in with the remembered new account by itself.
    ASSERT_EQ(runClient(dir.path(), config, "wait 150\nexpect-scene hall\nquit\n"), 0)
        << readFile(dir.file("client.out"));

    // Read only after both runs, so the log holds both logins in order: index 0 is the login right
    // after registering, index 1 that of the next start.
    std::vector<LoggedFrame> all = frames(server);
    std::vector<std::string> logins, results;
    for (const LoggedFrame& f : all) {
        if (f.name == "CSLogin") logins.push_back(f.line);
        if (f.name == "SCLogin") results.push_back(f.line);
    }
    // Exactly one login and one answer per start. The assertion also guards the indexing of logins
    // below.
    ASSERT_EQ(logins.size(), 2u) << readFile(server.logFile());
    ASSERT_EQ(results.size(), 2u) << readFile(server.logFile());
    std::smatch m;
    // The generated account is an L and seven digits, as in L1234567. The group leaves out the
    // quotes, so the bare name can be looked for in the second login.
    ASSERT_TRUE(std::regex_search(logins[0], m, std::regex("\"account\":\"(L\\d{7})\""))) << logins[0];
    std::string account = m[1];
    EXPECT_NE(logins[1].find("\"account\":\"" + account + "\""), std::string::npos) << logins[1];
    for (const std::string& r : results) EXPECT_NE(r.find("\"result\":0"), std::string::npos) << r;
    expectSequencesOneApart(all);
    // The password never reaches a log: the generated one is three letters and four digits.
    EXPECT_EQ(readFile(dir.file("client.out")).find("password="), std::string::npos);

    support::PngImage normal;
    ASSERT_TRUE(normal.load(dir.file("normal.png")));
    // The label check below uses fixed pixel positions, which hold for this width.
    EXPECT_EQ(normal.width, 960);
    // The account box has its name in gold at its left: the form behind the edit boxes is drawn.
    int gold = 0;
    // The area is 77 by 33 pixels, 2541 in all. More than 40 of them must be near the gold, which
    // asks for some lettering without depending on its exact shape.
    for (int y = 164; y < 197; ++y)
        for (int x = 366; x < 443; ++x)
            if (support::colorNear(normal.at(x, y), {242, 193, 78, 255}, 40)) ++gold;
    EXPECT_GT(gold, 40) << "no label before the account box";
}

// The mobile way by taps and typed text: the code the local server "sends" is its bind code.
TEST(RegisterRoadTest, APhoneRegistrationByTapsAndTextSignsIn) {
    support::TempDir dir;
    ServerRun server(dir.path());
    ASSERT_TRUE(server.ok()) << readFile(dir.file("server.out"));
    std::string config = server.writeClientConfig();
    // The code is requested before the password and the code are typed, and the edit boxes are
    // left before OK is tapped.
    int status = runClient(dir.path(), config,
                           "wait 100\nexpect-scene login\n"
                           "tap wRegister btnMobileRegister\nwait 2\n"
                           "tap wRegister edtMobileAccount\ntext \"13800138000\"\n"
                           "tap wRegister btnMobileGetAuth\nwait 20\n"
                           "tap wRegister edtMobilePwd\ntext \"secret1\"\nwait 15\n"
                           "tap wRegister edtMobileAuth\ntext \"123456\"\nwait 15\n"
                           "tap 950 270      # away from the boxes: the keyboard closes, the window comes back\n"
                           "wait 5\n"
                           "tap wRegister btnOK\n"
                           "wait 90\nexpect-scene hall\nquit\n");
    ASSERT_EQ(status, 0) << readFile(dir.file("client.out"));
    std::vector<std::string> web;
    for (const std::string& line : server.logLines())
        if (line.find("\"http\":\"/account/") != std::string::npos) web.push_back(line);
    // One request for the code, then one for the registration. The exact count guards the two
    // indexed checks and also fails on a repeated request.
    ASSERT_EQ(web.size(), 2u) << readFile(server.logFile());
    EXPECT_NE(web[0].find("/account/regcode\",\"status\":200,\"fields\":{\"result\":\"1\"}"), std::string::npos) << web[0];
    EXPECT_NE(web[1].find("/account/mobilereg\",\"status\":200,\"fields\":{\"result\":\"1\"}"), std::string::npos) << web[1];
    // The typed phone number itself must be the account name in the accepted login.
    bool loggedIn = false;
    for (const LoggedFrame& f : frames(server))
        if (f.name == "SCLogin" && f.line.find("\"account\":\"13800138000\"") != std::string::npos &&
            f.line.find("\"result\":0") != std::string::npos)
            loggedIn = true;
    EXPECT_TRUE(loggedIn) << readFile(server.logFile());
    for (const std::string& line : server.logLines()) EXPECT_EQ(line.find("secret1"), std::string::npos) << line;
}

TEST(RegisterRoadTest, AWrongPasswordShowsTheRefusalAndStaysAtLogin) {
    support::TempDir dir;
    ServerRun server(dir.path());
    ASSERT_TRUE(server.ok()) << readFile(dir.file("server.out"));
    std::string config = server.writeClientConfig();
    // First signs road04 in with one password, so that the second run offers a different password
    // for an account this server has already accepted.
    ASSERT_EQ(runClient(dir.path(), config, "wait 150\nexpect-scene hall\nquit\n", {"--args", "road04|right-pass|x|y|z|w"}),
              0)
        << readFile(dir.file("client.out"));

    // The two screenshots frame the OK tap: one with the box up, one after it. The scene is
    // checked both times, since closing the box must not leave the login either.
    int status = runClient(dir.path(), config,
                           "wait 150         # the login is refused\n"
                           "expect-scene login\n"
                           "screenshot " + dir.file("refused.png") + "\n"
                           "tap MsgBox btnOK # only a shown box has a visible OK\n"
                           "wait 5\n"
                           "expect-scene login\n"
                           "screenshot " + dir.file("after.png") + "\n"
                           "quit\n",
                           {"--args", "road04|wrong-pass|x|y|z|w"});
    ASSERT_EQ(status, 0) << readFile(dir.file("client.out"));

    std::vector<LoggedFrame> all = frames(server);
    std::vector<std::string> order;
    std::string refusal;
    for (const LoggedFrame& f : all) {
        // The log also holds the first run's successful login. The last frame belongs to the
        // second run, so its connection selects the refused one. With an empty log the body never
        // runs and back() is not called.
        if (f.conn != all.back().conn) continue;
        if (f.name == "SCConnect" || f.name == "CSLogin" || f.name == "SCLogin") order.push_back(f.name);
        if (f.name == "CSLogin") {
            EXPECT_NE(f.line.find("\"account\":\"road04\""), std::string::npos) << f.line;
        }
        if (f.name == "SCLogin") refusal = f.line;
    }
    // Compared as a whole, so a second login attempt on this connection would fail the test as
    // well as a missing answer.
    std::vector<std::string> expected = {"SCConnect", "CSLogin", "SCLogin"};
    EXPECT_EQ(order, expected) << readFile(server.logFile());
    // Result 2 is the refusal here, where an accepted login carries 0.
    EXPECT_NE(refusal.find("\"result\":2"), std::string::npos) << refusal;
    expectSequencesOneApart(all);
    for (const std::string& line : server.logLines()) EXPECT_EQ(line.find("wrong-pass"), std::string::npos) << line;

    support::PngImage refused, after;
    ASSERT_TRUE(refused.load(dir.file("refused.png")));
    ASSERT_TRUE(after.load(dir.file("after.png")));
    EXPECT_TRUE(differ(refused, after)) << "the refusal box was drawn and is gone after OK";
}

// The parameter is the window size handed to the client's --size option, as width x height.
class RegisterPagesTest : public ::testing::TestWithParam<const char*> {};

TEST_P(RegisterPagesTest, EachPageDrawsSomethingNew) {
    support::TempDir dir;
    ServerRun server(dir.path());
    ASSERT_TRUE(server.ok()) << readFile(dir.file("server.out"));
    std::string config = server.writeClientConfig();
    // In the order the script visits them, because each picture is compared with the one before
    // it.
    const char* pages[] = {"choice", "normal", "chooser", "mobile", "recovery", "phone"};
    // Builds one script step; shot(0) saves choice.png in the test's folder.
    auto shot = [&](int i) { return "screenshot " + dir.file(std::string(pages[i]) + ".png") + "\n"; };
    // The chooser has to be closed and the form left by its return button before the mobile page
    // can be opened, and the mobile page left before the recovery page.
    int status = runClient(dir.path(), config,
                           "wait 100\nexpect-scene login\n" + shot(0) +
                               "tap wRegister btnNormalRegister\nwait 2\n" + shot(1) +
                               "tap wRegister btnChooseAvatar\nwait 2\n" + shot(2) +
                               "tap wRegister btnClose\nwait 2\ntap wRegister btnReturn\nwait 2\n"
                               "tap wRegister btnMobileRegister\nwait 2\n" + shot(3) +
                               "tap wRegister btnReturn\nwait 2\n"
                               "tap wRegister btnFindPwd\nwait 2\n" + shot(4) +
                               "tap wFindPwd btnByPhone\nwait 2\n" + shot(5) + "quit\n",
                           {"--size", GetParam()});
    ASSERT_EQ(status, 0) << readFile(dir.file("client.out"));
    support::PngImage before;
    for (int i = 0; i < 6; ++i) {
        support::PngImage page;
        ASSERT_TRUE(page.load(dir.file(std::string(pages[i]) + ".png"))) << pages[i];
        // The first page has no predecessor. Pages further apart are not compared with each other.
        if (i > 0) {
            EXPECT_TRUE(differ(before, page)) << pages[i] << " looks like " << pages[i - 1];
        }
        before = page;
    }
}

// Names each case by its height: substr(4) drops "960x", so "960x540" becomes "540". A width
// without exactly three digits would break this.
INSTANTIATE_TEST_SUITE_P(Heights, RegisterPagesTest, ::testing::Values("960x540", "960x640", "960x720"),
                         [](const auto& info) { return std::string(info.param).substr(4); });

} // namespace
