// The story pages in the fight: which gate and moment may tell one, the pages' speakers, and
// what follows the last page (the versus splash at a fight's start, the result window after a
// won gate).
#include <gtest/gtest.h>

#include "CommonLayout.h"
#include "FightFixture.h"
#include "LImage.h"
#include "LRichText.h"
#include "LUIManager.h"
#include "NetManager.h"
#include "Plot.h"
#include "SinggleBalance.h"
#include "VS.h"

using namespace fight_test;
using namespace campaign_test;

namespace {

class Story : public FightClient {
protected:
    void SetUp() override {
        FightClient::SetUp();
        // The hall makes the story layer; these tests make it themselves and take it away again.
        CommonLayout::singleton()->m_pPlot = Plot::create();
    }
    void TearDown() override {
        Plot* plot = CommonLayout::singleton()->m_pPlot;
        CommonLayout::singleton()->m_pPlot = nullptr;
        if (LUIManager* m = fight()->getUIManager()) m->delControl(plot);
        plot->giveUpCreationReference();
        hub()->m_screenId = 0;
        FightClient::TearDown();
    }
    Plot* plot() { return CommonLayout::singleton()->m_pPlot; }
    void tapPages(int n) {
        for (int i = 0; i < n; ++i) plot()->onBackTouch(nullptr, engine::Vec2());
    }
};

struct RefuseCase {
    const char* name;
    unsigned gate;
    int moment;
    int passed;
    bool shown;
};
std::ostream& operator<<(std::ostream& os, const RefuseCase& c) { return os << c.name; }
class Refusals : public Story, public ::testing::WithParamInterface<RefuseCase> {};

TEST_P(Refusals, OnlyAStoryThatIsThere) {
    const RefuseCase& c = GetParam();
    hub()->m_screenId = c.passed;
    EXPECT_EQ(plot()->show(c.gate, c.moment), c.shown);
    EXPECT_EQ(plot()->isVisible(), c.shown);
}

const RefuseCase kRefusals[] = {
    {"FirstEntry", 0, 0, 5, true},
    {"GatePastTheList", 9, 1, 0, false},
    {"MomentPastTheList", 1, 3, 0, false},
    {"EmptyMoment", 1, 0, 0, false},
    {"FightStart", 3, 1, 2, true},
    {"Replay", 3, 1, 3, false},
};
INSTANTIATE_TEST_SUITE_P(Fight, Refusals, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Story, AFightStoryPlaysBeforeTheSplash) {
    hall();
    hub()->m_screenId = 2;
    ASSERT_TRUE(sendAndWait(kMonsterInfo, monsterInfo(3, 12, {{1, 30, 1, 1}}, 1), "SCMonsterInfoHandle"));
    ASSERT_TRUE(until([&] { return plot()->isVisible(); }, 100));
    EXPECT_FALSE(fight()->m_vs->isVisible());
    EXPECT_EQ(NetManager::getBlockPacketId(), kMonsterInfo);
    // The boss speaks first, mirrored to the right; the words start at 50.
    EXPECT_FLOAT_EQ(plot()->m_words->getPositionX(), 50);
    EXPECT_FLOAT_EQ(plot()->m_figure->getPositionX(), 960 - plot()->m_figurePos.x - plot()->m_figure->getContentSize().width);
    tapPages(1);
    EXPECT_TRUE(plot()->isVisible());
    // The hero's page: the hero's own picture at its laid-out place.
    EXPECT_FLOAT_EQ(plot()->m_figure->getPositionX(), plot()->m_figurePos.x);
    tapPages(1);
    EXPECT_FALSE(plot()->isVisible());
    EXPECT_TRUE(fight()->m_vs->isVisible());
    // The splash's hold now: the next blocking message waits for it.
    EXPECT_EQ(NetManager::getBlockPacketId(), kMonsterInfo);
    fight()->m_vs->onBackTouchEnd(nullptr, engine::Vec2());
    EXPECT_EQ(NetManager::getBlockPacketId(), 0);
}

TEST_F(Story, AWonGatesStoryHandsBackToTheResultWindow) {
    hall();
    gate(1, {{1, 30, 1, 1}}, 1);
    ASSERT_TRUE(sendAndWait(kCardData, cardData(1, 3, {{5, 1, 0}}), "SCCardDataHandle"));
    ASSERT_TRUE(dealDone());
    fight()->onBtnHintCardClick(nullptr, engine::Vec2());
    fight()->onBtnTestClick(nullptr, engine::Vec2());
    NetManager::BlockProcess(0);
    // A gate not passed before: its won story plays.
    hub()->m_screenId = 0;
    ASSERT_TRUE(sendAndWait(kBalance, balance(2, 1, {{30, 1, 1}}), "SCBalanceHandle==="));
    SinggleBalance* w = fight()->getBalance();
    EXPECT_TRUE(plot()->isVisible());
    EXPECT_FALSE(w->isVisible());
    tapPages(1);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->balanceState1->isVisible());
    EXPECT_EQ(w->m_resultPending, 1);
    ASSERT_TRUE(until([&] { return w->balanceState2->isVisible(); }, 50));
}

TEST_F(Story, ChoosingAHeroCopiesItsSpeaker) {
    ASSERT_GE(plot()->m_speakers.size(), 5u);
    plot()->setMyFigure(4);
    EXPECT_EQ(plot()->m_speakers[0].name, plot()->m_speakers[4].name);
    const std::string before = plot()->m_speakers[0].name;
    plot()->setMyFigure(9);
    EXPECT_EQ(plot()->m_speakers[0].name, before);
    plot()->setMyFigure(1);
}

TEST_F(Story, StoriesComeFromTheirOwnConfiguration) {
    engine::ValueMap page;
    page["figure"] = engine::Value(0);
    page["word"] = engine::Value("x");
    engine::ValueMap scene;
    scene["0"] = engine::Value(page);
    scene["2"] = engine::Value(page);  // past the gap: not read
    engine::ValueMap gate;
    gate["scene0"] = engine::Value(scene);
    engine::ValueMap config;
    config["gate0"] = engine::Value(gate);
    plot()->readStories(&config);
    ASSERT_EQ(plot()->m_gates.size(), 1u);
    ASSERT_EQ(plot()->m_gates[0].scenes.size(), 1u);
    EXPECT_EQ(plot()->m_gates[0].scenes[0].pages.size(), 1u);
    EXPECT_FALSE(plot()->show(1, 1));
}

}  // namespace
