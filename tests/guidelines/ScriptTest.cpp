// The tutorial's script driven by taps through the real touch dispatcher on a running client
// with a settable clock: the intro and declining, the quiz paths, when taps advance the
// script, the hints' own ends.
#include <gtest/gtest.h>

#include <algorithm>

#include "GuideFixture.h"
#include "LButton.h"
#include "LImage.h"
#include "LLabelBMFont.h"
#include "engine/Sprite.h"
#include "Table/WGameGuidelines.h"
#include "UIConfig.h"

using namespace guide_test;

namespace {

// Counts exact matches of the whole voice name.
int count(const std::vector<std::string>& voices, const std::string& name) {
    return static_cast<int>(std::count(voices.begin(), voices.end(), name));
}

class Script : public GuideTest {};

TEST_F(Script, TheIntroStoresTheSettingAndDecliningHidesItUntilTheGiftCentreStartsItAgain) {
    // Stored as true first, so that the false read below can only come from the window's start.
    UIConfig::writeBool("Guidelines", true);
    start();
    WGameGuidelines* g = guide();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->isVisible());
    // The default passed is true, so a missing entry would fail here as well.
    EXPECT_FALSE(UIConfig::readBool("Guidelines", true));
    EXPECT_FALSE(UIConfig::singeton()->guidelines);
    EXPECT_EQ(g->getStep(), 0);
    EXPECT_TRUE(g->getStartButton()->isVisible());
    EXPECT_TRUE(g->getNoButton()->isVisible());
    EXPECT_TRUE(g->getWordBack()->isVisible());
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (LControl* hidden : {static_cast<LControl*>(g->getRulesPicture()), static_cast<LControl*>(g->getNextButton()),
                             static_cast<LControl*>(g->getBack2()), static_cast<LControl*>(g->getChoice(0)),
                             static_cast<LControl*>(g->getHintBack()), static_cast<LControl*>(g->getGameButton()),
                             static_cast<LControl*>(g->getFinger())})
        EXPECT_FALSE(hidden->isVisible());
    ASSERT_FALSE(g->voices().empty());
    EXPECT_EQ(g->voices().back(), "Guidelines/I_am_Ke_Yao");

    tapOn(g->getNoButton());
    EXPECT_FALSE(g->isVisible());
    start();
    EXPECT_TRUE(g->isVisible());
    EXPECT_EQ(g->getStep(), 0);
}

TEST_F(Script, TheRulesPagesShowTheirPicturesThenTheFirstQuestion) {
    start();
    WGameGuidelines* g = guide();
    // Drops the intro's voice, so the count below covers only what the start button sets off.
    g->clearVoices();
    tapOn(g->getStartButton());
    EXPECT_EQ(g->getStep(), 1);
    EXPECT_FALSE(g->getStartButton()->isVisible());
    EXPECT_TRUE(g->getRulesPicture()->isVisible());
    EXPECT_TRUE(g->getNextButton()->isVisible());
    EXPECT_EQ(g->getPicFile(), "pic/iphone/common/wGuidelines/rule1.png");
    EXPECT_EQ(g->getWordFile(), "pic/iphone/common/wGuidelines/word1.png");
    EXPECT_EQ(count(g->voices(), "Guidelines/Introduce_rules"), 1);
    // Taps on the page do nothing: only the next button turns it.
    tapBack();
    EXPECT_EQ(g->getStep(), 1);
    // Two taps lead from page 1 to page 3, and the third one below leaves the rules for the
    // question.
    tapOn(g->getNextButton());
    tapOn(g->getNextButton());
    EXPECT_EQ(g->getPicFile(), "pic/iphone/common/wGuidelines/rule3.png");
    tapOn(g->getNextButton());
    EXPECT_EQ(g->getStep(), 4);
    EXPECT_FALSE(g->getRulesPicture()->isVisible());
    EXPECT_TRUE(g->getChoice(0)->isVisible());
    EXPECT_TRUE(g->getChoice(1)->isVisible());
    // The rules picture keeps page 3; the word picture is page 4.
    EXPECT_EQ(g->getPicFile(), "pic/iphone/common/wGuidelines/rule3.png");
    EXPECT_EQ(g->getWordFile(), "pic/iphone/common/wGuidelines/word4.png");
}

// One quiz path: from the question's step, the answers tapped in order (0 or 1) and what the
// page shows afterwards.
struct QuizCase {
    const char* name;
    // The step that asks: 4 for the first question, 6 for the second.
    int question;
    std::vector<int> answers;
    // Step after the answers. It is one past the question even for a wrong answer, since the first
    // answer already moves the script on.
    int step;
    int hint;       // hint picture shown, -1 none
    int wordPage;   // word picture loaded last
    int wrongBeside;  // answer the wrong mark stands beside, -1 hidden
    const char* voice;  // voice heard, counted once
};

class Quiz : public GuideTest, public ::testing::WithParamInterface<QuizCase> {};

// Plays to the question, taps the answers one after another and compares the page with the row.
// The time between the taps is only the frame each tap draws, far less than the five seconds after
// which a hint ends, so the step read here is still the one the answers led to.
TEST_P(Quiz, Answers) {
    const QuizCase& c = GetParam();
    start();
    WGameGuidelines* g = guide();
    playTo(c.question);
    // Voices from the way to the question are dropped, because the counts at the end must cover
    // the answers alone.
    g->clearVoices();
    for (int a : c.answers) tapOn(g->getChoice(a));
    EXPECT_EQ(g->getStep(), c.step);
    EXPECT_EQ(g->getHintBack()->isVisible(), c.hint >= 0);
    // With no hint expected the loop doesn't run, as the pictures' own flags say nothing while
    // their panel is hidden.
    for (int i = 0; c.hint >= 0 && i < 3; ++i)
        EXPECT_EQ(g->getHintPicture(i)->isVisible(), i == c.hint) << i;
    if (c.hint >= 0) {
        EXPECT_STREQ(g->getAwardLabel()->getCaption(), "+1000");
    }
    EXPECT_EQ(g->getWordFile(), "pic/iphone/common/wGuidelines/word" + std::to_string(c.wordPage) + ".png");
    EXPECT_EQ(g->getWrongMark()->isVisible(), c.wrongBeside >= 0);
    if (c.wrongBeside >= 0) {
        // Place and scale are read after 16 frames, 528 ms, when the mark must stand 150 to the
        // right of the wrong answer at full size.
        run(500);
        EXPECT_FLOAT_EQ(g->getWrongMark()->getPosition().x, g->getChoice(c.wrongBeside)->getPosition().x + 150);
        EXPECT_FLOAT_EQ(g->getWrongMark()->getScale(), 1.0f);
    }
    EXPECT_EQ(count(g->voices(), c.voice), 1) << c.voice;
    // The praise goes with the hint: heard once when an answer was accepted, however many taps
    // followed, and not at all otherwise.
    EXPECT_EQ(count(g->voices(), "Guidelines/Too_great"), c.hint >= 0 ? 1 : 0);
}

// A wrong answer leaves the question open, and a right one closes it. In FirstWrongThenRight,
// answer 1 loads word page 5 and puts the mark beside choice 1; answer 0 then brings up hint 0,
// while page and mark stay. In FirstRightTappedTwice the two later taps change nothing, so the
// page stays 4 and no mark appears.
INSTANTIATE_TEST_SUITE_P(
    Paths, Quiz,
    ::testing::Values(
        QuizCase{"FirstRightAtOnce", 4, {0}, 5, 0, 4, -1, "Guidelines/Too_great"},
        QuizCase{"FirstWrong", 4, {1}, 5, -1, 5, 1, "Guidelines/Rules_of_calculation"},
        QuizCase{"FirstWrongTwice", 4, {1, 1}, 5, -1, 5, 1, "Guidelines/Rules_of_calculation"},
        QuizCase{"FirstWrongThenRight", 4, {1, 0}, 5, 0, 5, 1, "Guidelines/Too_great"},
        QuizCase{"FirstRightTappedTwice", 4, {0, 0, 1}, 5, 0, 4, -1, "Guidelines/Too_great"},
        QuizCase{"SecondRightAtOnce", 6, {1}, 7, 1, 6, -1, "Guidelines/Too_great"},
        QuizCase{"SecondWrong", 6, {0}, 7, -1, 7, 0, "Guidelines/Think_over_again"},
        QuizCase{"SecondWrongAgain", 6, {0, 0}, 7, -1, 7, 0, "Guidelines/Think_over_again"},
        QuizCase{"SecondWrongThenRight", 6, {0, 1}, 7, 1, 7, 0, "Guidelines/Too_great"}),
    [](const ::testing::TestParamInfo<QuizCase>& info) { return std::string(info.param.name); });

// The waits add up in whole frames of 33 ms, counted after the tap's own frame: 924 ms without the
// praise, 1254 ms with it, 4884 ms still at step 5 and 5313 ms at step 6. Both limits, one second
// and five, thus lie between two checks.
TEST_F(Script, AnAcceptedAnswerPraisesAfterASecondAndMovesOnAfterFive) {
    start();
    WGameGuidelines* g = guide();
    playTo(4);
    tapOn(g->getChoice(0));
    g->clearVoices();
    run(900);
    EXPECT_EQ(count(g->voices(), "Guidelines/Answer_is_correct"), 0);
    run(300);
    EXPECT_EQ(count(g->voices(), "Guidelines/Answer_is_correct"), 1);
    run(3600);
    EXPECT_EQ(g->getStep(), 5);
    run(400);
    EXPECT_EQ(g->getStep(), 6);
    EXPECT_FALSE(g->getHintBack()->isVisible());
    // The flag must be cleared for the next question, or its answer would count as already given.
    EXPECT_FALSE(g->isAnswered());
    // The second question after the second hint leads into the hall.
    tapOn(g->getChoice(1));
    // 155 frames, 5115 ms, just past the hint's five seconds; step 7 ends and the window changes
    // from its quiz look to the one over the hall.
    run(5100);
    EXPECT_EQ(g->getStep(), 8);
    EXPECT_FALSE(g->getBack()->isVisible());
    EXPECT_TRUE(g->getBack2()->isVisible());
    EXPECT_TRUE(g->getTalkBack()->isVisible());
    EXPECT_TRUE(g->getGameButton()->isVisible());
    EXPECT_TRUE(g->getFinger()->isVisible());
    ASSERT_NE(g->getMascot()->getSprite(), nullptr);
    EXPECT_TRUE(g->getMascot()->getSprite()->isFlipX());
    // Half size and mirrored here, while the intro shows the mascot at full size and not mirrored.
    EXPECT_FLOAT_EQ(g->getMascot()->getScaleX(), 0.5f);
    // The caption carries colour markup inside its text, so only that tag is looked for, not the
    // wording.
    EXPECT_NE(g->getTalkCaption().find("<C=$00FFFF>"), std::string::npos);
}

// How long a step keeps taps off after it begins.
struct TapCase {
    const char* name;
    int step;
    int fromMs;  // taps are still off at this time
    int byMs;    // and on by this time
};

class Taps : public GuideTest, public ::testing::WithParamInterface<TapCase> {};

// Taps all through the closed time, then checks that taps come on within the row's limit and that
// the next one moves the script exactly one step. For Hall, taps must be refused up to 400 ms and
// taken by 600 ms.
TEST_P(Taps, TurnOnAfterTheirDelay) {
    const TapCase& c = GetParam();
    start();
    WGameGuidelines* g = guide();
    playTo(c.step);
    const int begun = tick();
    // tapBack() draws a frame, and that is what moves the clock and ends this loop.
    while (tick() - begun < c.fromMs) {
        tapBack();
        ASSERT_EQ(g->getStep(), c.step) << "a tap was taken after " << tick() - begun << " ms";
    }
    EXPECT_FALSE(g->isTapEnabled());
    // Waits a little longer than the row allows, 300 ms for Hall, so a late step is caught by the
    // limit below and not by this wait.
    untilTaps(c.byMs - c.fromMs + 100);
    EXPECT_TRUE(g->isTapEnabled());
    // The 70 ms on top leave room for two frames of 33 ms, since the state is seen only between
    // frames.
    EXPECT_LE(tick() - begun, c.byMs + 70);
    tapBack();
    EXPECT_EQ(g->getStep(), c.step + 1);
}

INSTANTIATE_TEST_SUITE_P(Steps, Taps,
                         ::testing::Values(TapCase{"Hall", 8, 400, 600}, TapCase{"Seated", 11, 2000, 2200},
                                           TapCase{"FirstDeal", 12, 3400, 3600}, TapCase{"Banker", 13, 6900, 7100},
                                           TapCase{"Reveal", 16, 3900, 4100}, TapCase{"LastCard", 14, 400, 600},
                                           TapCase{"NiuCards", 15, 400, 600}, TapCase{"Closing", 18, 400, 600}),
                         [](const ::testing::TestParamInfo<TapCase>& info) { return std::string(info.param.name); });

TEST_F(Script, AtTheRoomListOnlyTheQuickStartButtonGoesOn) {
    start();
    WGameGuidelines* g = guide();
    playTo(10);
    EXPECT_TRUE(g->getQuickStartButton()->isVisible());
    EXPECT_TRUE(g->getFinger()->isVisible());
    EXPECT_FALSE(g->getMascot()->isVisible());
    // Ten rounds of a tap and seven frames cover more than 2.3 seconds, so a delay of the length
    // used at the hall step would have run out.
    for (int i = 0; i < 10; ++i) {
        tapBack();
        run(200);
    }
    EXPECT_EQ(g->getStep(), 10);
    tapOn(g->getQuickStartButton());
    EXPECT_EQ(g->getStep(), 11);
    EXPECT_FALSE(g->getFinger()->isVisible());
}

TEST_F(Script, TheFinalHintEndsByItselfAfterFiveSeconds) {
    start();
    WGameGuidelines* g = guide();
    playTo(17);
    EXPECT_TRUE(g->getHintBack()->isVisible());
    EXPECT_TRUE(g->getHintPicture(2)->isVisible());
    EXPECT_STREQ(g->getAwardLabel()->getCaption(), "+500");
    // Each round is a tap plus 31 frames, 1023 ms, so the fourth check comes after about 4.1
    // seconds, still inside the hint's five.
    for (int i = 0; i < 4; ++i) {
        tapBack();
        run(1000);
        EXPECT_EQ(g->getStep(), 17);
    }
    // 34 more frames, 1122 ms, bring the sum past 5.2 seconds without another tap, so only the
    // clock can have ended the hint.
    run(1100);
    EXPECT_EQ(g->getStep(), 18);
    EXPECT_FALSE(g->getHintBack()->isVisible());
}

} // namespace
