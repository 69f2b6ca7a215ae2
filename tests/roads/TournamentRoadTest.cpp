// The daily tournament played by taps against the local server, at each of the three layout
// sizes: the hall's wheel turned to the tournament list, the details, the sign-up, the
// tournament room with its countdown and ranking, the table of round 1, three rounds played
// by taps, the ranking marks, the cut after round 2 with its revive offer (taken), the last
// round and the diploma. Seed 5 knocks the player out after round 2.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Programs.h"
#include "RoadFrames.h"
#include "Screenshot.h"
#include "TempDir.h"

using namespace roads;

namespace {

using Sent = LoggedFrame;

// One round at the table: no rob, the lowest multiple (a bot is the banker with seed 5), the
// hint and the group button.
std::string roundByTaps() {
    return "wait-for wqiangzhuang btnbuqiangzhuang 400\n"
           "tap wqiangzhuang btnbuqiangzhuang\n"
           "wait-for wjiabei btnbujiao 400\n"
           "tap wjiabei btnbujiao\n"
           "wait-for back btnHintCard 400\n"
           "tap back btnHintCard\n"
           "wait 2\n"
           "tap back btnOutCard\n";
}

struct Size {
    const char* name;
    const char* frame;
    int tileY;   // the five-seat game type's tile, where the layout puts it
    int titleY;  // the wheel's title button, where the layout puts it
};

void PrintTo(const Size& size, std::ostream* os) { *os << size.frame; }

class TournamentRoad : public ::testing::TestWithParam<Size> {};

enum : int {
    kMatchInfo = 190, kRanking = 191, kDiploma = 192, kEnterfor = 195, kTableInfo = 198, kPoint = 199,
    kReliveOffer = 268, kRelive = 269, kReliveResult = 270, kGameOver = 29, kGroupCard = 154,
};

TEST_P(TournamentRoad, SignUpPlayTheRoundsReviveOnceAndTakeTheDiploma) {
    const Size size = GetParam();
    support::TempDir dir;
    // 200 ms a step: 6 s for each of the player's decisions, more than the deal takes to show them.
    ServerRun server(dir.path(), 200);
    ASSERT_TRUE(server.ok()) << readFile(dir.file("server.out"));
    const std::vector<std::string> shots = {"list", "details", "room", "table", "settlement",
                                            "revive", "revived", "diploma", "end"};
    auto shot = [&](const std::string& name) { return "screenshot " + dir.file(name + ".png") + "\n"; };
    std::string script = std::string(kToTheHall) +
                         "tap 120 " + std::to_string(size.tileY) + "   # the five-seat game type: the wheel turns\n"
                         "wait 45\n"
                         "tap 230 " + std::to_string(size.titleY) + "   # the wheel's title: the list of contents\n"
                         "wait 5\n"
                         "tap hallCircular btn1            # the tournaments\n"
                         "wait 45\n" +
                         shot("list") +
                         "tap matchlist 120                # the daily tournament's button\n"
                         "wait 20\n" +
                         shot("details") +
                         "tap wMatchInfo chkEnterfor       # free sign-up\n"
                         "wait 30\n" +
                         shot("room") +
                         "wait-for wqiangzhuang btnbuqiangzhuang 400\n" +
                         shot("table") +
                         roundByTaps() +
                         "wait-for balancenew btnByGold 400  # round 1 won\n"
                         "wait 10\n" +
                         shot("settlement") +
                         "tap balancenew btnByGold\n" +
                         roundByTaps() +
                         "wait-for balancenew btnContinue 400  # round 2 lost: below the cut\n"
                         "tap balancenew btnContinue\n"
                         "wait-for wRelive btnOk 200\n"
                         "wait 10\n" +
                         shot("revive") +
                         "tap wRelive btnOk\n"
                         "wait 10\n" +
                         shot("revived") +
                         "tap MsgBox btnOK\n" +
                         roundByTaps() +
                         "wait-for wDiploma btnCancel 400\n"
                         "wait 10\n" +
                         shot("diploma") +
                         "tap wDiploma btnCancel\n"
                         "wait 5\n" +
                         shot("end") +
                         "quit\n";
    int status = runClient(dir.path(), server.writeClientConfig(), script,
                           {"--args", "tour01|secret|x|y|z|w", "--size", size.frame, "--frames", "4000"}, 170000);
    std::vector<std::string> log = server.logLines();
    ASSERT_EQ(status, 0) << readFile(dir.file("client.out")) << joined(log);

    std::vector<Sent> frames = framesOf(log);
    auto count = [&](const char* dir, int id) {
        int n = 0;
        for (const Sent& f : frames) n += f.dir == dir && f.id == id;
        return n;
    };
    auto first = [&](const char* dir, int id) -> const Sent* {
        for (const Sent& f : frames)
            if (f.dir == dir && f.id == id) return &f;
        return nullptr;
    };
    // The sign-up, the start, three rounds, each of them grouped by the player's own tap.
    ASSERT_EQ(count("recv", kEnterfor), 1) << joined(log);
    EXPECT_EQ(field(*first("recv", kEnterfor), "mode"), 0);
    EXPECT_EQ(count("send", kGameOver), 3) << joined(log);
    EXPECT_EQ(count("recv", kGroupCard), 3) << joined(log);
    std::vector<int> states, rounds;
    for (const Sent& f : frames) {
        if (f.dir == "send" && f.id == kMatchInfo) states.push_back(field(f, "state"));
        if (f.dir == "send" && f.id == kTableInfo) rounds.push_back(field(f, "round"));
    }
    EXPECT_EQ(states, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(rounds, (std::vector<int>{1, 2, 3}));
    EXPECT_GE(count("send", kPoint), 15);
    // Knocked out once, offered a revive, took it: back in before the last round.
    ASSERT_EQ(count("send", kReliveOffer), 1) << joined(log);
    ASSERT_EQ(count("recv", kRelive), 1) << joined(log);
    EXPECT_EQ(field(*first("recv", kRelive), "choice"), 1);
    EXPECT_EQ(field(*first("send", kReliveResult), "result"), 0);
    bool outSeen = false, backIn = false;
    for (const Sent& f : frames) {
        if (f.dir != "send" || f.id != kRanking) continue;
        if (field(f, "out") == 1) outSeen = true;
        if (outSeen && field(f, "out") == 0) backIn = true;
    }
    EXPECT_TRUE(outSeen && backIn) << joined(log);
    // The diploma names the place the last ranking gave.
    const Sent* diploma = first("send", kDiploma);
    ASSERT_NE(diploma, nullptr) << joined(log);
    int lastRank = -1;
    for (const Sent& f : frames)
        if (f.dir == "send" && f.id == kRanking) lastRank = field(f, "rank");
    EXPECT_EQ(field(*diploma, "place"), lastRank);
    EXPECT_GT(field(*diploma, "gold"), 0);

    std::vector<support::PngImage> images(shots.size());
    for (size_t i = 0; i < shots.size(); ++i) {
        std::string path = dir.file(shots[i] + ".png");
        support::keepShot(path, std::string("tournament-") + size.name + "-" + shots[i] + ".png");
        ASSERT_TRUE(images[i].load(path)) << path;
        EXPECT_TRUE(hasPicture(images[i])) << shots[i];
    }
    // The pop-ups cover the table's middle; closing the diploma shows the table again.
    const int cx = images[3].width / 2, cy = images[3].height / 2;
    EXPECT_FALSE(support::colorNear(images[5].at(cx, cy), images[8].at(cx, cy), 8));
    EXPECT_FALSE(support::colorNear(images[7].at(cx, cy), images[8].at(cx, cy), 8));
}

INSTANTIATE_TEST_SUITE_P(LayoutSizes, TournamentRoad,
                         ::testing::Values(Size{"960x540", "960x540", 205, 420}, Size{"960x640", "960x640", 285, 520},
                                           Size{"1024x768", "1024x768", 365, 600}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (c == 'x') c = '_';
                             return "At" + n;
                         });

} // namespace
