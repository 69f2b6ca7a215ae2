// The tutorial on screen (software renderer, real pixels): the intro, the first question, the
// banker step at the table and the final award hint. SHOT_DIR keeps a copy of each picture.
#include <gtest/gtest.h>

#include <cstdlib>

#include "GuideFixture.h"
#include "LButton.h"
#include "LImage.h"
#include "Screenshot.h"
#include "Table/WGameGuidelines.h"

using namespace guide_test;

namespace {

class Shots : public GuideTest {
protected:
    Shots() : GuideTest(540, true) {}
    support::PngImage shot(const std::string& name) {
        frame();
        const std::string file = dir_.path() + "guide_" + name + ".png";
        EXPECT_TRUE(director_->screenshot(file));
        if (const char* out = std::getenv("SHOT_DIR")) director_->screenshot(std::string(out) + "/guide_" + name + ".png");
        support::PngImage png;
        EXPECT_TRUE(png.load(file));
        return png;
    }
    static bool differs(const support::PngImage& a, const support::PngImage& b, float x, float y) {
        return !support::colorNear(a.atDesign(x, y, 960, 540), b.atDesign(x, y, 960, 540), 8);
    }
    static engine::Vec2 middle(LControl* c) {
        const engine::Size s = c->getContentSize();
        return c->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
    }
};

TEST_F(Shots, IntroQuizTableAndHint) {
    start();
    WGameGuidelines* g = guide();
    const support::PngImage intro = shot("intro");
    const engine::Vec2 startAt = middle(g->getStartButton());
    playTo(4);
    const support::PngImage quiz = shot("quiz");
    // The start button is gone; an answer stands where the intro showed the word panel.
    EXPECT_TRUE(differs(intro, quiz, startAt.x, startAt.y));
    const engine::Vec2 answer = middle(g->getChoice(1));
    EXPECT_TRUE(differs(intro, quiz, answer.x, answer.y));

    playTo(13);
    run(2100);
    const support::PngImage banker = shot("step13");
    // The table shows through where the quiz's backdrop was; the talk panel lies at the foot.
    EXPECT_TRUE(differs(quiz, banker, 480, 300));
    EXPECT_TRUE(g->getTalkBack()->isVisible());
    const engine::Vec2 talk = middle(g->getTalkBack());
    EXPECT_TRUE(differs(quiz, banker, talk.x, talk.y));

    playTo(17);
    const support::PngImage hint = shot("step17");
    const engine::Vec2 picture = middle(g->getHintPicture(2));
    EXPECT_TRUE(differs(banker, hint, picture.x, picture.y));
}

} // namespace
