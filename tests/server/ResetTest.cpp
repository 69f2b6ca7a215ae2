// A server reset after one client's session plays the next one exactly as a new server does:
// the same account id, the same deal, the same frames. The fuzz target runs every input on one
// server this way, so anything the reset missed would make its runs depend on each other.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "GameServer.h"
#include "ServerFixture.h"
#include "TempDir.h"

using namespace servertest;

namespace {

// Login, a five-seat room and the queue; once seated, ready, a slot spin and a phone number.
std::vector<std::vector<uint8_t>> session(const std::string& account) {
    uint8_t seq = 0;
    std::vector<std::vector<uint8_t>> parts(2);
    auto add = [&](size_t part, uint16_t id, const std::vector<uint8_t>& body) {
        std::vector<uint8_t> f = wire::encodeFrame(id, body, seq++);
        parts[part].insert(parts[part].end(), f.begin(), f.end());
    };
    add(0, 2, loginBody(account, digestOf("pw"), 0x35000000));
    add(0, 7, {0, 0});
    add(0, 23, {});
    add(1, 16, {});
    add(1, 319, {0, 0, 0, 0, 0, 0, 0, 0, 0xe8, 0x03, 0, 0});
    add(1, 315, {1, 3, 0, '1', '2', '3'});
    return parts;
}

void play(bullserver::GameServer& server, const std::vector<std::vector<uint8_t>>& parts) {
    int c = server.openDetached();
    auto now = std::chrono::steady_clock::now();
    server.feed(c, parts[0].data(), parts[0].size());
    server.runTimers(now + std::chrono::seconds(1));
    server.feed(c, parts[1].data(), parts[1].size());
    server.runTimers(now + std::chrono::hours(1));
}

// The log's lines from the n-th on, without their times and the servers' own ports.
std::vector<std::string> linesFrom(const std::string& path, size_t n) {
    std::ifstream in(path);
    std::vector<std::string> out;
    std::string line;
    const std::regex time("\"t\":[0-9]+,"), port("\"port\":[0-9]+");
    for (size_t i = 0; std::getline(in, line); ++i)
        if (i >= n) out.push_back(std::regex_replace(std::regex_replace(line, time, ""), port, ""));
    return out;
}

bullserver::ServerOptions options(const std::string& logFile) {
    bullserver::ServerOptions o = servertest::serverOptions(5, 0, logFile);
    o.hashIterations = 1;
    return o;
}

TEST(ResetTest, ASessionAfterAResetPlaysAsOnANewServer) {
    support::TempDir dir;
    bullserver::GameServer used(options(dir.file("used.log")));
    bullserver::GameServer fresh(options(dir.file("fresh.log")));
    std::string error;
    ASSERT_TRUE(used.start(&error)) << error;
    ASSERT_TRUE(fresh.start(&error)) << error;

    play(used, session("first"));
    used.reset();
    size_t before = linesFrom(dir.file("used.log"), 0).size();
    play(used, session("second"));
    play(fresh, session("second"));

    std::vector<std::string> expected = linesFrom(dir.file("fresh.log"), 0);
    ASSERT_GT(expected.size(), 20u);  // a whole round was played
    EXPECT_EQ(linesFrom(dir.file("used.log"), before), expected);
}

// Login, a star club joined, then a five-seat round.
std::vector<std::vector<uint8_t>> clubSession() {
    uint8_t seq = 0;
    std::vector<std::vector<uint8_t>> parts(2);
    auto add = [&](size_t part, uint16_t id, const std::vector<uint8_t>& body) {
        std::vector<uint8_t> f = wire::encodeFrame(id, body, seq++);
        parts[part].insert(parts[part].end(), f.begin(), f.end());
    };
    add(0, 2, loginBody("fan", digestOf("pw"), 0x35000000));
    add(0, 360, {0xe9, 0x03, 0, 0, 0, 0, 0, 0});  // star 1001
    add(0, 7, {0, 0});
    add(0, 23, {});
    add(1, 16, {});
    return parts;
}

// A club joined in one session is no longer the account's after a reset: the next login is
// told of no club and may join again.
TEST(ResetTest, AStarClubJoinedBeforeAResetIsForgotten) {
    support::TempDir dir;
    bullserver::GameServer used(options(dir.file("used.log")));
    std::string error;
    ASSERT_TRUE(used.start(&error)) << error;
    play(used, clubSession());
    std::vector<std::string> first = linesFrom(dir.file("used.log"), 0);
    used.reset();
    play(used, clubSession());
    ASSERT_GT(first.size(), 20u);
    EXPECT_EQ(linesFrom(dir.file("used.log"), first.size()), first);
}

// A server kept at a logged-in start plays each session after its login as the first one, and
// as a new server plays it after the same login.
TEST(ResetTest, AKeptStartPlaysEachSessionAsTheFirst) {
    support::TempDir dir;
    bullserver::GameServer kept(options(dir.file("kept.log")));
    bullserver::GameServer fresh(options(dir.file("fresh.log")));
    std::string error;
    ASSERT_TRUE(kept.start(&error)) << error;
    ASSERT_TRUE(fresh.start(&error)) << error;

    std::vector<std::vector<uint8_t>> parts = clubSession();
    // The login frame alone goes first; the rest of its part after the start is kept.
    wire::Frame login;
    size_t used = 0;
    ASSERT_EQ(wire::cutFrame(parts[0].data(), parts[0].size(), 4096, login, used), wire::CutResult::Frame);
    int c = kept.openDetached();
    kept.feed(c, parts[0].data(), used);
    ASSERT_TRUE(kept.keepAsStart());
    const size_t loginLines = linesFrom(dir.file("kept.log"), 0).size();
    std::vector<std::vector<uint8_t>> after = parts;
    after[0].erase(after[0].begin(), after[0].begin() + static_cast<std::ptrdiff_t>(used));

    auto playKept = [&] {
        auto now = std::chrono::steady_clock::now();
        kept.feed(c, after[0].data(), after[0].size());
        kept.runTimers(now + std::chrono::seconds(1));
        kept.feed(c, after[1].data(), after[1].size());
        kept.runTimers(now + std::chrono::hours(1));
    };
    playKept();
    std::vector<std::string> first = linesFrom(dir.file("kept.log"), loginLines);
    ASSERT_GT(first.size(), 20u);  // a whole round was played
    // Seated: a table is not kept.
    EXPECT_FALSE(kept.keepAsStart());
    kept.reset();
    playKept();
    EXPECT_EQ(linesFrom(dir.file("kept.log"), loginLines + first.size()), first);

    // The clubs are the process's: the reset puts them back as a new server finds them.
    fresh.reset();
    play(fresh, parts);
    EXPECT_EQ(linesFrom(dir.file("fresh.log"), loginLines), first);
}

// A kept connection that its input got closed (a header announcing too long a body) is back,
// logged in, after the reset.
TEST(ResetTest, AKeptConnectionClosedByAnInputIsBackAfterTheReset) {
    support::TempDir dir;
    bullserver::GameServer kept(options(dir.file("kept.log")));
    std::string error;
    ASSERT_TRUE(kept.start(&error)) << error;
    const std::vector<uint8_t> login = wire::encodeFrame(2, loginBody("back", digestOf("pw"), 0x35000000), 0);
    const int c = kept.openDetached();
    kept.feed(c, login.data(), login.size());
    ASSERT_TRUE(kept.keepAsStart());
    const std::vector<uint8_t> heartbeat = wire::encodeFrame(46, {}, 1);
    auto heard = [&] {
        const size_t before = linesFrom(dir.file("kept.log"), 0).size();
        kept.feed(c, heartbeat.data(), heartbeat.size());
        return linesFrom(dir.file("kept.log"), before);
    };
    const std::vector<std::string> answered = heard();
    ASSERT_EQ(answered.size(), 2u);  // received and answered

    const std::vector<uint8_t> tooLong = wire::encodeHeader(46, 1 << 20, 1);
    kept.feed(c, tooLong.data(), tooLong.size());
    kept.runTimers(std::chrono::steady_clock::now());
    EXPECT_TRUE(heard().empty());
    kept.reset();
    EXPECT_EQ(heard(), answered);
}

}  // namespace
