// A player who does not decide: after the time limit the server decides for him (no rob, the
// lowest multiple, the best grouping) and the round ends. Driven in memory, with the server's
// clock moved on instead of waited for; what it sent is read back from its frame log.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <ostream>

#include "GameServer.h"
#include "HandRules.h"
#include "ServerFixture.h"
#include "TempDir.h"
#include "engine/Json.h"

using namespace servertest;

namespace {

// Wraps a body as one wire frame and counts the caller's sequence number on, so frames have to be
// built in the order they are fed. Starting from 0, the login, the two requests after it and the
// ready frame carry 0, 1, 2 and 3.
std::vector<uint8_t> frame(uint16_t id, const std::vector<uint8_t>& body, uint8_t& seq) {
    return wire::encodeFrame(id, body, seq++);
}

// Reads the whole log anew at each call, so the result holds everything sent since the start, in
// sending order. Lines that are not a JSON object, and entries whose direction is not "send", are
// passed over. A log that cannot be opened gives an empty list.
std::vector<engine::ValueMap> sentFrames(const std::string& logFile) {
    std::vector<engine::ValueMap> out;
    std::ifstream in(logFile);
    std::string line;
    while (std::getline(in, line)) {
        engine::Value v;
        if (!engine::parseJson(line, v) || v.getType() != engine::Value::Type::MAP) continue;
        const engine::ValueMap& m = v.asValueMap();
        if (m.count("dir") && m.at("dir").asString() == "send") out.push_back(m);
    }
    return out;
}

// Plays one round by three jumps of the clock (seating, a check within the limit, then far past
// it) and afterwards takes the server's decisions from its log.
TEST(TimeLimitTest, TheServerDecidesForAPlayerWhoDoesNot) {
    support::TempDir dir;
    bullserver::ServerOptions o;
    o.config = std::string(BULL_RESOURCES_DIR) + "/config.plist";
    o.port = 0;
    o.httpPort = 0;
    o.logFile = dir.file("frames.log");
    o.seedSet = true;
    o.seed = 3;
    // Without a pace the player's limit is the real 15 s, so the check at 5 s lies inside it and
    // the one at an hour far beyond.
    o.paceMs = 0;
    bullserver::GameServer server(o);
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;

    int c = server.openDetached();
    uint8_t seq = 0;
    std::vector<uint8_t> bytes = frame(2, loginBody("idle", digestOf("pw"), 0x35000000), seq);
    // The elements of a braced list are evaluated left to right, which keeps the sequence numbers
    // in order here. All three frames then go in as one block, so the server has to split them
    // itself.
    for (auto part : {frame(7, {0, 0}, seq), frame(23, {}, seq)}) bytes.insert(bytes.end(), part.begin(), part.end());
    server.feed(c, bytes.data(), bytes.size());
    // All later times count from this one moment. Taking the clock again for each step would add
    // the real time the test has used.
    auto now = std::chrono::steady_clock::now();
    server.runTimers(now + std::chrono::seconds(1));  // seated
    std::vector<uint8_t> ready = frame(16, {}, seq);
    server.feed(c, ready.data(), ready.size());
    // Within the limit nothing is decided for the player ...
    server.runTimers(now + std::chrono::seconds(5));
    int32_t me = 0;
    bool decidedEarly = false;
    // The player's number is learned from frame 3, so that frame has to stand in the log before
    // the first 151. Were it missing, me would stay 0 and no rob could be matched, which is why
    // the number is asserted before the flag is trusted.
    for (const auto& f : sentFrames(o.logFile)) {
        int id = f.at("id").asInt();
        if (id == 3) me = f.at("fields").asValueMap().at("user").asInt();
        if (id == 151 && f.at("fields").asValueMap().at("user").asInt() == me) decidedEarly = true;
    }
    ASSERT_NE(me, 0);
    EXPECT_FALSE(decidedEarly);
    // ... after it, everything is, up to the result.
    server.runTimers(now + std::chrono::hours(1));

    bool robbed = false, over = false;
    int banker = 0;
    bullserver::Hand cards{};
    // Stays -1 when no 153 for the player was logged.
    int myType = -1;
    std::vector<int> myMultiples;
    for (const auto& f : sentFrames(o.logFile)) {
        int id = f.at("id").asInt();
        const engine::ValueMap& fields = f.at("fields").asValueMap();
        if (id == 151 && fields.at("user").asInt() == me) {
            EXPECT_EQ(fields.at("rob").asInt(), 0);
            robbed = true;
        }
        if (id == 152) banker = fields.at("banker").asInt();
        if (id == 155 && fields.at("user").asInt() == me) myMultiples.push_back(fields.at("multiple").asInt());
        // Only a 157 with flag 0 fills the hand, and a later one would replace it. The loop reads
        // five cards, so a shorter list fails at at().
        if (id == 157 && fields.at("flag").asInt() == 0) {
            const engine::ValueVector& list = fields.at("cards").asValueVector();
            for (size_t i = 0; i < 5; ++i) cards[i] = static_cast<uint8_t>(list.at(i).asInt());
        }
        if (id == 153 && fields.at("user").asInt() == me) myType = fields.at("type").asInt();
        if (id == 29) over = true;
    }
    EXPECT_TRUE(robbed);
    // Who becomes banker comes out of the round, so both outcomes are covered. Comparing the whole
    // list for the other players catches a wrong multiple as well as one sent twice.
    if (banker != me) {
        EXPECT_EQ(myMultiples, std::vector<int>{1}) << "the lowest multiple";
    } else {
        EXPECT_TRUE(myMultiples.empty()) << "the banker takes no multiple";
    }
    // The expected type is worked out from the cards in the log, so the check does not hang on the
    // hand this seed happens to deal.
    EXPECT_EQ(myType, bullserver::bestType(cards)) << "the best grouping";
    EXPECT_TRUE(over);
}

// The player's time limit follows the pace (500 ms a step is real time), never below a second;
// without a pace he keeps the real 15 s. The multiples' message tells the same limit.
struct PacedLimit {
    const char* name;
    int paceMs;
    // 15000 ms scaled by paceMs / 500 and held at 1000 or more: a pace of 100 gives 3000, a pace
    // of 20 would give 600 and is raised to 1000. Pace 0 is the exception and keeps 15000.
    int limitMs;
};

// gtest finds this by the argument's namespace and prints the case's name in its messages. Without
// it the struct would appear as raw bytes.
void PrintTo(const PacedLimit& c, std::ostream* os) { *os << c.name; }

class PacedLimitTest : public ::testing::TestWithParam<PacedLimit> {};

// Closes in on the limit from both sides: 200 ms before it nothing may be decided for the player,
// 500 ms after it the rob must be there.
TEST_P(PacedLimitTest, TheRobIsDecidedForThePlayerAtTheLimit) {
    const PacedLimit& c = GetParam();
    support::TempDir dir;
    bullserver::ServerOptions o;
    o.config = std::string(BULL_RESOURCES_DIR) + "/config.plist";
    o.port = 0;
    o.httpPort = 0;
    o.logFile = dir.file("frames.log");
    o.seedSet = true;
    o.seed = 3;
    o.paceMs = c.paceMs;
    bullserver::GameServer server(o);
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;

    int conn = server.openDetached();
    uint8_t seq = 0;
    std::vector<uint8_t> bytes = frame(2, loginBody("paced", digestOf("pw"), 0x35000000), seq);
    for (auto part : {frame(7, {0, 0}, seq), frame(23, {}, seq)}) bytes.insert(bytes.end(), part.begin(), part.end());
    server.feed(conn, bytes.data(), bytes.size());
    using std::chrono::milliseconds;
    // One step of the pace seats the player; the 50 ms are a margin for the real time that passes
    // between the calls.
    server.runTimers(std::chrono::steady_clock::now() + milliseconds(c.paceMs + 50));  // seated
    std::vector<uint8_t> ready = frame(16, {}, seq);
    server.feed(conn, ready.data(), ready.size());
    // The deal and the four bots' robs: five steps of the pace, well within the limit.
    auto dealt = std::chrono::steady_clock::now();
    server.runTimers(dealt + milliseconds(5 * c.paceMs + 50));

    // Reads the log from the start and tells whether a 151 for the player is in it. The seconds
    // are written only when a 152 was logged, otherwise the caller's value stays.
    auto decidedForMe = [&](int& seconds) {
        int32_t me = 0;
        bool decided = false;
        for (const auto& f : sentFrames(o.logFile)) {
            int id = f.at("id").asInt();
            const engine::ValueMap& fields = f.at("fields").asValueMap();
            if (id == 3) me = fields.at("user").asInt();
            if (id == 151 && fields.at("user").asInt() == me) decided = true;
            if (id == 152) seconds = fields.at("seconds").asInt();
        }
        return decided;
    };
    // No limit rounds to -1, so a missing 152 fails the last check.
    int seconds = -1;
    server.runTimers(dealt + milliseconds(c.limitMs - 200));
    EXPECT_FALSE(decidedForMe(seconds)) << "decided before the limit";
    // This also fixes where the limit starts. At a pace of 500 ms the five steps take 2500 ms; a
    // limit counted from their end would fall at 17500, past the 15500 checked here.
    server.runTimers(dealt + milliseconds(c.limitMs + 500));
    EXPECT_TRUE(decidedForMe(seconds)) << "not decided at the limit";
    server.runTimers(dealt + milliseconds(c.limitMs + 500 + 2 * c.paceMs + 50));  // the banker
    // Called for the seconds alone; the rob has been checked above.
    decidedForMe(seconds);
    // The message carries whole seconds, rounded up: 15000 gives 15999 / 1000 = 15, and 1000 gives
    // 1.
    EXPECT_EQ(seconds, (c.limitMs + 999) / 1000);
}

INSTANTIATE_TEST_SUITE_P(Paces, PacedLimitTest,
                         ::testing::Values(PacedLimit{"NoPaceKeepsTheRealLimit", 0, 15000},
                                           PacedLimit{"RealTime", 500, 15000},
                                           PacedLimit{"FiveTimesAsFast", 100, 3000},
                                           PacedLimit{"NeverBelowASecond", 20, 1000}),
                         [](const ::testing::TestParamInfo<PacedLimit>& info) { return std::string(info.param.name); });

} // namespace
