// The first-run tutorial end to end against the local server: a freshly registered account
// signs in, the tutorial opens by itself and is played by taps through the rules, the quiz,
// the hall and the demonstration round at the table to its end and the real quick game that
// follows it; of the demonstration the server hears nothing, and the tutorial's award is paid.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

#include "Programs.h"
#include "TempDir.h"

using namespace roads;

namespace {

// Names of the frames the server received, in order.
std::vector<std::string> received(const ServerRun& server) {
    std::vector<std::string> out;
    std::regex shape("\"dir\":\"recv\",\"id\":\\d+,\"name\":\"(\\w+)\"");
    for (const std::string& line : server.logLines()) {
        std::smatch m;
        if (std::regex_search(line, m, shape)) out.push_back(m[1]);
    }
    return out;
}

TEST(GuidelinesRoadTest, ANewAccountPlaysTheTutorialToItsEndWithoutTheServerHearingOfTheRound) {
    support::TempDir dir;
    ServerRun server(dir.path());
    ASSERT_TRUE(server.ok()) << readFile(dir.file("server.out"));
    std::string config = server.writeClientConfig();
    const std::string script =
        "wait 100         # splash, version, login: no account, so the registration opens\n"
        "expect-scene login\n"
        "tap wRegister btnNormalRegister\n"
        "wait 3\n"
        "tap wRegister btnOK\n"
        "wait 90          # the registration, the login, the tutorial\n"
        "expect-scene hall\n"
        "wait 30\n"
        "tap MsgBox btnCancel  # the shop's login offer waits under the tutorial: it goes first\n"
        "wait 5\n"
        "tap wGuidelines btnStartLearn\nwait 5\n"
        "tap wGuidelines btnNext\nwait 5\n"
        "tap wGuidelines btnNext\nwait 5\n"
        "tap wGuidelines btnNext\nwait 5\n"
        "tap wGuidelines btnChoice1\nwait 170   # the first award hint ends by itself\n"
        "tap wGuidelines btnChoice2\nwait 170   # and the second\n"
        "wait 20\n"
        "tap wGuidelines btnKPQZ\nwait 25\n"
        "tap 480 300      # the room list\n"
        "wait 30\n"
        "tap wGuidelines btnquickstart\n"
        "wait 80          # seated at the demonstration table\n"
        "expect-scene game\n"
        "tap 480 300\nwait 115  # the first deal\n"
        "tap 480 300\nwait 220  # the banker\n"
        "tap 480 300\nwait 25   # the last card\n"
        "tap 480 300\nwait 25   # the niu cards\n"
        "tap 480 300\nwait 130  # the hands shown\n"
        "tap 480 300\nwait 165  # the final hint ends by itself\n"
        "wait 20\n"
        "tap 480 300      # the end: back to the hall and a real quick game\n"
        "wait 120\n"
        "expect-scene game  # the real table of the quick game\n"
        "quit\n";
    int status = runClient(dir.path(), config, script, {"--frames", "4000"}, 240000);
    ASSERT_EQ(status, 0) << readFile(dir.file("client.out"));
    const std::vector<std::string> names = received(server);
    auto quick = std::find(names.begin(), names.end(), "CSDoFastPlay");
    ASSERT_NE(quick, names.end()) << readFile(server.logFile());
    // Before the real quick game nothing of a round left the client.
    const std::set<std::string> table{"CSPlayerStart", "CSGroupCard", "CSCallPoint", "CSFollow", "CSAutoOutCard",
                                      "CSChangeNewTable", "CSLeaveTable", "CSQiangZhuang"};
    for (auto it = names.begin(); it != quick; ++it) EXPECT_EQ(table.count(*it), 0u) << *it;
    // At the real table the own player is ready as at any other.
    EXPECT_NE(std::find(quick, names.end(), "CSPlayerStart"), names.end()) << readFile(server.logFile());
    const std::string out = readFile(dir.file("client.out"));
    EXPECT_NE(out.find("step 19"), std::string::npos);
    // The end picks the tutorial's award at the configured award service, which pays it.
    const std::vector<std::string> log = server.logLines();
    EXPECT_EQ(linesWith(log, "\"http\":\"/award/g\"", "\"kind\":\"1\",\"ok\":1"), 1u) << joined(log);
    EXPECT_GE(linesWith(log, "\"name\":\"SCGoldChanged\""), 1u) << joined(log);
}

} // namespace
