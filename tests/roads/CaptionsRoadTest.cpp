// The pictures carry their captions on the shipped roads: in the hall the quick-start button
// has a caption and the shop and task buttons tell themselves apart; at the five-seat table's
// settlement the own hand's name is drawn. Places come from the shipped 960x540 layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "Programs.h"
#include "Screenshot.h"
#include "TempDir.h"
#include "engine/Plist.h"

using namespace roads;

namespace {

struct Box {
    int x = 0, y = 0, w = 0, h = 0;  // screen pixels, from the top left
};

const engine::ValueMap& section(const engine::ValueMap& m, const char* key) {
    static const engine::ValueMap empty;
    auto it = m.find(key);
    return it == m.end() ? empty : it->second.asValueMap();
}

// "{a,b}" of a layout key.
std::pair<int, int> pairOf(const engine::ValueMap& m, const char* key) {
    auto it = m.find(key);
    if (it == m.end()) return {0, 0};
    int a = 0, b = 0;
    std::sscanf(it->second.asString().c_str(), "{%d,%d}", &a, &b);
    return {a, b};
}

// A control placed in a window placed on the screen: layout points have their origin lower left.
Box placed(const engine::ValueMap& window, const engine::ValueMap& control) {
    auto wp = pairOf(window, "pos"), cp = pairOf(control, "pos"), cs = pairOf(control, "size");
    Box b;
    b.x = wp.first + cp.first;
    b.w = cs.first;
    b.h = cs.second;
    b.y = 540 - (wp.second + cp.second + cs.second);
    return b;
}

// Pixels that stand out from the usual colour of their row: a caption's strokes do, a plain
// face (flat or with a top-to-bottom gradient) has none. The outer fifth of each side is left
// out, where the rims and corners are.
int strokePixels(const support::PngImage& image, const Box& b) {
    int count = 0;
    const int x0 = b.x + b.w / 5, x1 = b.x + b.w - b.w / 5;
    for (int y = b.y + b.h / 5; y < b.y + b.h - b.h / 5; ++y) {
        std::map<int, int> seen;
        for (int x = x0; x < x1; ++x) {
            engine::Color4B c = image.at(x, y);
            ++seen[(c.r / 16) << 8 | (c.g / 16) << 4 | (c.b / 16)];
        }
        if (seen.empty()) continue;
        int key = std::max_element(seen.begin(), seen.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
        const int r = (key >> 8) * 16 + 8, g = ((key >> 4) & 15) * 16 + 8, bl = (key & 15) * 16 + 8;
        for (int x = x0; x < x1; ++x) {
            engine::Color4B c = image.at(x, y);
            if (std::abs(c.r - r) + std::abs(c.g - g) + std::abs(c.b - bl) > 120) ++count;
        }
    }
    return count;
}

int differentPixels(const support::PngImage& image, const Box& a, const Box& b) {
    int count = 0;
    for (int y = 0; y < std::min(a.h, b.h); ++y)
        for (int x = 0; x < std::min(a.w, b.w); ++x)
            if (!support::colorNear(image.at(a.x + x, a.y + y), image.at(b.x + x, b.y + y), 40)) ++count;
    return count;
}

TEST(CaptionsRoadTest, TheHallsButtonsAndTheSettlementsHandNameAreDrawn) {
    engine::Value layout = engine::loadPlist(std::string(BULL_RESOURCES_DIR) + "/iphone.plist");
    const engine::ValueMap& root = layout.asValueMap();
    const engine::ValueMap& hall = section(root, "hall");
    const engine::ValueMap screen;
    // The quick-start button sits in its tree, laid out beside it.
    const Box quick = placed(section(hall, "quickStartTree"), section(hall, "btnquickstarthall"));
    const Box shop = placed(screen, section(hall, "btnShop"));
    const Box task = placed(screen, section(hall, "btnTask"));
    const engine::ValueMap& balance = section(section(root, "game"), "balancenew");
    Box hand = placed(balance, section(balance, "nnTypeFnt"));
    hand.w = 60;  // the longest names are three characters wide
    ASSERT_GT(quick.w, 0);
    ASSERT_GT(shop.w, 0);
    ASSERT_GT(task.w, 0);
    ASSERT_GT(hand.h, 0);

    support::TempDir dir;
    ServerRun server(dir.path(), 300);
    ASSERT_TRUE(server.ok()) << readFile(dir.file("server.out"));
    int status = runClient(dir.path(), server.writeClientConfig(),
                           std::string(kToTheHall) + "wait 10\n"
                                                     "screenshot " + dir.file("hall.png") + "\n"
                                                     "tap quickStartTree btnquickstarthall\n"
                                                     "wait-for wqiangzhuang btnbuqiangzhuang 900\n"
                                                     "tap wqiangzhuang btnbuqiangzhuang\n"
                                                     "wait-for wjiabei btnbujiao 900\n"
                                                     "tap wjiabei btnbujiao\n"
                                                     "wait-for back btnHintCard 900\n"
                                                     "tap back btnHintCard\n"
                                                     "wait 2\n"
                                                     "tap back btnOutCard\n"
                                                     "wait-for balancenew wBack 900\n"
                                                     "wait 10\n"
                                                     "screenshot " + dir.file("settlement.png") + "\n"
                                                     "quit\n",
                           {"--args", "captions01|secret|x|y|z|w", "--frames", "4500"}, 180000);
    ASSERT_EQ(status, 0) << readFile(dir.file("client.out"));
    support::keepShot(dir.file("hall.png"), "captions-hall.png");
    support::keepShot(dir.file("settlement.png"), "captions-settlement.png");

    support::PngImage hallShot, settlement;
    ASSERT_TRUE(hallShot.load(dir.file("hall.png")));
    ASSERT_TRUE(settlement.load(dir.file("settlement.png")));
    EXPECT_GT(strokePixels(hallShot, quick), 40) << "the quick-start button has no caption";
    EXPECT_GT(differentPixels(hallShot, shop, task), shop.w * shop.h / 20) << "the shop and task buttons look the same";
    EXPECT_GT(strokePixels(hallShot, shop), 40) << "the shop button has no caption";
    EXPECT_GT(strokePixels(settlement, hand), 20) << "the settlement shows no hand name";
    // Nothing on these roads is the missing-picture stand-in.
    EXPECT_EQ(readFile(dir.file("client.out")).find("missing image pic/"), std::string::npos)
        << readFile(dir.file("client.out"));
}

} // namespace
