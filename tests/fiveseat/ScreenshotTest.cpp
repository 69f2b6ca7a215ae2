// The five-seat table drawn at each design height from the shipped layout: idle, after the
// deal, with multiples and niu badges, and the settlement window for a win, a loss with the
// low-gold hint and the bull-luck choice.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "CommonLayout.h"
#include "FiveSeatFixture.h"
#include "LImage.h"
#include "LLabelBMFont.h"
#include "NetManager.h"
#include "PlayerManager.h"
#include "Reward/WNiuqiBox.h"
#include "Screenshot.h"
#include "Table/GamePlayer.h"
#include "Table/PKCardSprite.h"
#include "Table/WBalanceNew.h"

using namespace fiveseat_test;

namespace {

class Shots : public FiveSeatTest, public ::testing::WithParamInterface<int> {
protected:
    Shots() : FiveSeatTest(GetParam(), true) {}
    void SetUp() override {
        connect();
        seatRound(4);
        LoopbackServer::Frame f;
        ASSERT_TRUE(nextSent(Packets::Id::CSPlayerStart, f));
    }
    // Takes a screenshot; a copy goes where SHOT_DIR names when set.
    support::PngImage shot(const std::string& name) {
        frame();
        std::string file = dir_.path() + name + "_" + std::to_string(GetParam()) + ".png";
        EXPECT_TRUE(director_->screenshot(file));
        if (const char* out = std::getenv("SHOT_DIR"))
            director_->screenshot(std::string(out) + "/" + name + "_" + std::to_string(GetParam()) + ".png");
        support::PngImage png;
        EXPECT_TRUE(png.load(file));
        return png;
    }
    static bool differs(const support::PngImage& a, const support::PngImage& b, float x, float y, int h) {
        return !support::colorNear(a.atDesign(x, y, 960, float(h)), b.atDesign(x, y, 960, float(h)), 8);
    }
};

const Bytes kHand{card(12), card(8), card(2), card(4), card(6)};

TEST_P(Shots, ARoundFromIdleToTheSettlement) {
    const int h = GetParam();
    support::PngImage idle = shot("idle");
    startGame();
    firstDeal(kHand);
    sync();
    ASSERT_TRUE(until([this] { return play_->m_pWQiang->isVisible(); }));
    support::PngImage dealt = shot("dealt");
    // The own cards now lie where the table was bare.
    CARDPOSDEF own = PKCardSprite::getHandPos(0);
    EXPECT_TRUE(differs(idle, dealt, own.point.x, own.point.y + 40, h));

    callPoint(2, 1);
    callPoint(1, 0);
    for (int u = 3; u <= 5; ++u) callPoint(u, 0);
    bankerIs(2);
    sync();
    for (int u : {1, 3, 4, 5}) follow(u, 2);
    lastCard(kHand);
    sync();
    group(1, 9, kHand);
    group(3, 0, {card(1), card(3), card(4), card(5), card(7)});
    group(4, 10, {card(8), card(9), card(10), card(11), card(8, 1)});
    group(5, 3, {card(3), card(4), card(12), card(8), card(10)});
    group(2, 5, {card(2), card(5), card(9), card(3), card(11)});
    sync();
    frames(30, 33);
    shot("badges");

    const Bytes none(5, 0);
    gameOver(2, {{1, 300, 9, 1, kHand}, {2, -100, 5, 0, none}, {3, -100, 15, 0, none}, {4, 100, 10, 1, none}, {5, -200, 3, 0, none}});
    sync();
    ASSERT_TRUE(until([this] { return play_->getBalance()->isVisible(); }, 5000));
    frames(10, 33);
    support::PngImage win = shot("win");
    // The window's panel covers the own hand.
    EXPECT_TRUE(differs(dealt, win, own.point.x, own.point.y + 60, h));
    play_->getBalance()->onBtnContinueClick(nullptr, engine::Vec2());
    NetManager::BlockProcess(0);

    // A loss with little gold left.
    PlayerManager::Myself()->getUserInfo().gold = 150;
    Packets::GAMERESULT r{};
    r.count = 2;
    r.players[0].userId = 1;
    r.players[0].gold = -300;
    r.players[1].userId = 2;
    r.players[1].gold = 300;
    play_->getBalance()->setResult(r);
    play_->getBalance()->showBalance();
    frames(10, 33);
    shot("loss");
    EXPECT_TRUE(play_->getBalance()->lowGold()->isVisible());
    play_->getBalance()->setVisible(false);

    // A win with room in the bull-luck bar.
    CommonLayout::singleton()->m_pNiuqiBox->m_nPoints = 20;
    r.players[0].gold = 300;
    r.players[0].niuqi = 4;
    r.players[1].gold = -300;
    play_->getBalance()->setResult(r);
    play_->getBalance()->showBalance();
    frames(10, 33);
    shot("niuqi");
    EXPECT_TRUE(play_->getBalance()->isChoiceShown());
    CommonLayout::singleton()->m_pNiuqiBox->m_nPoints = 0;
    play_->getBalance()->setVisible(false);
}

// Where the font file puts a code's glyph in its sheet.
struct Glyph {
    int x = -1, y = 0, width = 0, height = 0;
};
Glyph glyphOf(const std::string& fnt, int code) {
    std::ifstream in(fnt);
    std::string line;
    const std::string id = "char id=" + std::to_string(code) + " ";
    Glyph g;
    while (std::getline(in, line))
        if (line.compare(0, id.size(), id) == 0)
            std::sscanf(line.c_str() + id.size(), "x=%d y=%d width=%d height=%d", &g.x, &g.y, &g.width, &g.height);
    return g;
}

// The settlement's hand type label: 10 to 15 are written as the codes "A" to "F", and what
// shows is the font's glyph for that code, pixel for pixel where the glyph is solid.
TEST_P(Shots, TheSettlementDrawsTheHandTypesGlyphFromTheFont) {
    const int h = GetParam();
    const std::string dir = std::string(BULL_RESOURCES_DIR) + "/pic/iphone/game/";
    support::PngImage sheet;
    ASSERT_TRUE(sheet.load(dir + "NNtype.png"));
    Packets::GAMERESULT r{};
    r.count = 2;
    r.players[0].userId = 1;
    r.players[0].gold = 300;
    r.players[1].userId = 2;
    r.players[1].gold = -300;
    for (int type = 10; type <= 15; ++type) {
        SCOPED_TRACE(type);
        const Glyph g = glyphOf(dir + "NNtype.fnt", 'A' + type - 10);
        ASSERT_GE(g.x, 0);
        static_cast<GamePlayer*>(PlayerManager::Myself())->m_nnType = type;
        play_->getBalance()->setResult(r);
        play_->getBalance()->showBalance();
        frames(10, 33);
        support::PngImage png = shot("type" + std::to_string(type));
        LLabelBMFont* label = play_->getBalance()->niuGlyph();
        EXPECT_STREQ(label->getCaption(), std::string(1, char('A' + type - 10)).c_str());
        const engine::Vec2 at = label->convertToWorldSpace(engine::Vec2());
        const int left = int(at.x + 0.5f), top = h - int(at.y + 0.5f) - int(label->getContentSize().height + 0.5f);
        int solid = 0, same = 0;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                engine::Color4B want = sheet.at(g.x + x, g.y + y);
                if (want.a < 250) continue;
                ++solid;
                want.a = 255;
                if (support::colorNear(png.at(left + x, top + y), want, 24)) ++same;
            }
        ASSERT_GT(solid, 5);
        EXPECT_GT(same, solid * 9 / 10) << same << " of " << solid;
        play_->getBalance()->setVisible(false);
    }
}

INSTANTIATE_TEST_SUITE_P(Heights, Shots, ::testing::Values(540, 640, 720),
                         [](const ::testing::TestParamInfo<int>& i) { return "H" + std::to_string(i.param); });

} // namespace
