// One five-seat round against the local server, played by taps: from the hall's quick start to
// the table, no rob, the first multiple, the hint and the group button, the settlement window
// and its button, and the next round's rob choice. The server's frame log shows every step in
// the order of a round, the player's decisions taken as his (not the time limit's), and both
// sequence counters one apart from frame to frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "Programs.h"
#include "RoadFrames.h"
#include "Screenshot.h"
#include "TempDir.h"
#include "engine/Json.h"

using namespace roads;

namespace {

using Frame = LoggedFrame;

std::vector<int> bytes(const Frame& f, const char* key) {
    std::vector<int> out;
    if (f.fields.count(key) && f.fields.at(key).getType() == engine::Value::Type::VECTOR)
        for (const engine::Value& b : f.fields.at(key).asValueVector()) out.push_back(b.asInt());
    return out;
}

constexpr int kPlayer = 10001;

TEST(RoundRoadTest, ARoundPlayedByTapsThenTheSettlementThenTheNextRound) {
    support::TempDir dir;
    // 300 ms a step: the player's time limits are 9 s, longer than the deal and the banker
    // wheel take to show the choices.
    ServerRun server(dir.path(), 300);
    ASSERT_TRUE(server.ok()) << readFile(dir.file("server.out"));
    int status = runClient(
        dir.path(), server.writeClientConfig(),
        std::string(kToTheHall) + kRoundToTheResult +
            "wait 10\n"
            "screenshot " + dir.file("settlement.png") + "\n"
            "tap balancenew btnByGold                     # a winner takes gold or bull luck\n"
            "wait-for wqiangzhuang btnbuqiangzhuang 900   # the next round's first deal\n"
            "screenshot " + dir.file("next.png") + "\n"
            "quit\n",
        {"--args", "road05|secret|x|y|z|w", "--frames", "4500"}, 180000);
    std::vector<std::string> log = server.logLines();
    ASSERT_EQ(status, 0) << readFile(dir.file("client.out")) << joined(log);
    std::vector<Frame> frames = framesOf(log);

    // Each side counts its frames: 0, 1, 2 ... with no gap and no repeat.
    std::map<std::string, int> last{{"send", -1}, {"recv", -1}};
    for (const Frame& f : frames) {
        ASSERT_EQ(f.conn, 1) << f.line;
        EXPECT_EQ(f.seq, (last[f.dir] + 1) & 0xFF) << f.line;
        last[f.dir] = f.seq;
    }

    // From the first round's start: the server's table messages in the order of a round, then
    // the second round's start.
    auto start = std::find_if(frames.begin(), frames.end(), [](const Frame& f) { return f.name == "SCStartGame"; });
    ASSERT_NE(start, frames.end()) << joined(log);
    frames.erase(frames.begin(), start);
    static const std::set<std::string> kTable = {"SCStartGame", "SCCompareCard", "SCCallPoint", "SCCallPointResult",
                                                 "SCFollow",    "SCGroupCard",   "SCShowCards", "SCGameOver"};
    std::vector<Frame> sent;
    std::vector<std::string> names, decisions;
    for (const Frame& f : frames) {
        if (f.dir == "send" && kTable.count(f.name)) {
            sent.push_back(f);
            names.push_back(f.name);
        }
        if (f.dir == "recv" && f.name != "HeartBeat") decisions.push_back(f.name);
    }
    std::vector<std::string> expected = {"SCStartGame", "SCCompareCard", "SCCallPoint", "SCCallPoint", "SCCallPoint",
                                         "SCCallPoint", "SCCallPoint",   "SCCallPointResult", "SCFollow",
                                         "SCFollow",    "SCFollow",      "SCFollow",    "SCCompareCard",
                                         "SCGroupCard", "SCGroupCard",   "SCGroupCard", "SCGroupCard",
                                         "SCGroupCard", "SCShowCards",   "SCShowCards", "SCShowCards",
                                         "SCShowCards", "SCShowCards",   "SCGameOver",  "SCStartGame",
                                         "SCCompareCard"};
    ASSERT_GE(names.size(), expected.size()) << joined(log);
    names.resize(expected.size());
    ASSERT_EQ(names, expected) << joined(log);
    // What the player sent: his three decisions, then ready again after the settlement (the
    // settlement's return to the table comes first).
    std::vector<std::string> played = {"CSCallPoint", "CSFollow", "CSGroupCard", "CSReturnTable", "CSPlayerStart"};
    ASSERT_GE(decisions.size(), played.size()) << joined(log);
    decisions.resize(played.size());
    EXPECT_EQ(decisions, played) << joined(log);

    // Each decision is taken as his: the very next frame is his own seat's result.
    auto decision = [&](const char* name) -> size_t {
        for (size_t i = 0; i + 1 < frames.size(); ++i)
            if (frames[i].name == name && frames[i].dir == "recv") return i;
        return 0;
    };
    size_t rob = decision("CSCallPoint"), follow = decision("CSFollow"), group = decision("CSGroupCard");
    ASSERT_TRUE(rob && follow && group) << joined(log);
    EXPECT_EQ(field(frames[rob], "rob"), 0);
    EXPECT_EQ(frames[rob + 1].name, "SCCallPoint");
    EXPECT_EQ(field(frames[rob + 1], "user"), kPlayer);
    EXPECT_EQ(field(frames[rob + 1], "rob"), 0);
    EXPECT_NE(field(sent[7], "banker"), kPlayer);
    EXPECT_EQ(field(frames[follow], "option"), 0);
    EXPECT_EQ(frames[follow + 1].name, "SCFollow");
    EXPECT_EQ(field(frames[follow + 1], "user"), kPlayer);
    EXPECT_EQ(field(frames[follow + 1], "multiple"), 1);
    // The grouping holds the five dealt cards, as the hint laid them, and the server keeps it.
    std::vector<int> dealt = bytes(sent[12], "cards"), laid = bytes(frames[group], "cards");
    EXPECT_TRUE(std::is_permutation(dealt.begin(), dealt.end(), laid.begin(), laid.end()))
        << sent[12].line << "\n" << frames[group].line;
    EXPECT_EQ(frames[group + 1].name, "SCGroupCard");
    EXPECT_EQ(field(frames[group + 1], "user"), kPlayer);
    EXPECT_EQ(bytes(frames[group + 1], "cards"), laid);

    // With seed 5 the player wins the first round: the script takes the winner's gold button.
    const Frame& over = sent[23];
    ASSERT_TRUE(over.fields.count("results")) << over.line;
    bool playerWon = false;
    for (const engine::Value& r : over.fields.at("results").asValueVector()) {
        const engine::ValueMap& m = r.asValueMap();
        if (m.at("user").asInt() == kPlayer) playerWon = m.at("win").asInt() == 1 && m.at("gold").asInt() > 0;
    }
    EXPECT_TRUE(playerWon) << over.line;
    EXPECT_EQ(field(sent[24], "round"), 2);
    EXPECT_EQ(field(sent[25], "flag"), 0x80);

    support::PngImage settlement, next;
    ASSERT_TRUE(settlement.load(dir.file("settlement.png")));
    ASSERT_TRUE(next.load(dir.file("next.png")));
    EXPECT_TRUE(hasPicture(settlement));
    EXPECT_TRUE(hasPicture(next));
    // The settlement panel covers the table's middle; the next round shows the table again.
    EXPECT_FALSE(support::colorNear(settlement.at(480, 300), next.at(480, 300), 8));
}

} // namespace
