/*
 * Checks the fill of a progress timer both as numbers, through getBarFraction, and as pixels of
 * rendered frames. The sprites are solid red on a black stage, so a sample is red where the fill
 * covers it and black elsewhere. A drawing test sets up its timer, changes the percentage and then
 * has to step the stage before it samples, because pixel reads the last frame and keeps that
 * screenshot until the next step. The action test moves the percentage by the stage's clock
 * instead.
 */
#include <gtest/gtest.h>

#include "EffectsStage.h"
#include "engine/ActionInterval.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"

using namespace engine;
using effects_test::EffectsStage;
using effects_test::near;
using effects_test::solidTexture;

namespace {
const Color4B kRed(255, 0, 0, 255);
const Color4B kBlack(0, 0, 0, 255);

// A 40x40 red timer centred at (50, 50): it covers 30..70 both ways.
ProgressTimer* redTimer(EffectsStage& stage, ProgressTimer::Kind kind) {
    ProgressTimer* t = ProgressTimer::create(Sprite::createWithTexture(solidTexture(40, 40, kRed)));
    t->setKind(kind);
    t->setPosition(50, 50);
    stage.scene()->addChild(t);
    return t;
}
} // namespace

struct BarCase {
    // A rate of 1 makes that axis follow the percentage and 0 keeps it at full length; the
    // midpoint is the spot the bar grows from.
    Vec2 midpoint, rate;
    float percent;
    Rect expected;  // fraction of the sprite shown, y upwards
};

TEST(ProgressTimer, BarFractionFollowsMidpointAndRate) {
    // In these rows an axis with rate 1 has length percent / 100 and starts at midpoint x (1 -
    // length). Right to left at 25%: 1 x (1 - 0.25) = 0.75. From the centre at 50%: 0.5 x (1 -
    // 0.5) = 0.25.
    const BarCase cases[] = {
        {{0, 0}, {1, 0}, 50, {0, 0, 0.5f, 1}},        // left to right
        {{1, 0}, {1, 0}, 25, {0.75f, 0, 0.25f, 1}},   // right to left
        {{0, 0}, {0, 1}, 30, {0, 0, 1, 0.3f}},        // bottom up
        {{0, 1}, {0, 1}, 30, {0, 0.7f, 1, 0.3f}},     // top down
        {{0.5f, 0.5f}, {1, 1}, 50, {0.25f, 0.25f, 0.5f, 0.5f}},  // from the centre out
        {{0, 0}, {1, 0}, 0, {0, 0, 0, 1}},
        {{0, 0}, {1, 0}, 100, {0, 0, 1, 1}},
    };
    // No stage is needed, as the fraction is read without drawing. One timer serves all rows, so
    // each row sets midpoint, rate and percentage anew.
    ProgressTimer* t = ProgressTimer::create(Sprite::createWithTexture(solidTexture(4, 4, kRed)));
    ASSERT_NE(t, nullptr);
    t->setKind(ProgressTimer::Kind::Bar);
    for (const BarCase& c : cases) {
        t->setMidpoint(c.midpoint);
        t->setBarChangeRate(c.rate);
        t->setPercentage(c.percent);
        Rect f = t->getBarFraction();
        SCOPED_TRACE(testing::Message() << "midpoint " << c.midpoint.x << "," << c.midpoint.y << " rate "
                                        << c.rate.x << "," << c.rate.y << " percent " << c.percent);
        EXPECT_NEAR(f.origin.x, c.expected.origin.x, 1e-5);
        EXPECT_NEAR(f.origin.y, c.expected.origin.y, 1e-5);
        EXPECT_NEAR(f.size.width, c.expected.size.width, 1e-5);
        EXPECT_NEAR(f.size.height, c.expected.size.height, 1e-5);
    }
}

TEST(ProgressTimer, PercentageIsClampedAndNullSpriteRefused) {
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
    ProgressTimer* t = ProgressTimer::create(Sprite::createWithTexture(solidTexture(4, 4, kRed)));
    t->setPercentage(150);
    // The value is clamped to 0..100 when set, so the getter gives back the limit and not the
    // number passed in.
    EXPECT_EQ(t->getPercentage(), 100);
    t->setPercentage(-3);
    EXPECT_EQ(t->getPercentage(), 0);
    // The timer takes its size from the sprite it was given.
    EXPECT_EQ(t->getContentSize(), Size(4, 4));
}

TEST(ProgressTimer, BarDrawsOnlyTheFilledPart) {
    EffectsStage stage;
    ProgressTimer* t = redTimer(stage, ProgressTimer::Kind::Bar);
    t->setMidpoint(Vec2(0, 0));
    t->setBarChangeRate(Vec2(1, 0));
    t->setPercentage(50);
    // Half of 30..70 is 30..50: x 35 and 45 are filled, 55 and 65 are not.
    stage.step(1);
    EXPECT_TRUE(near(stage.pixel(35, 50), kRed));
    EXPECT_TRUE(near(stage.pixel(45, 40), kRed));
    EXPECT_TRUE(near(stage.pixel(55, 50), kBlack));
    EXPECT_TRUE(near(stage.pixel(65, 60), kBlack));
}

struct RadialCase {
    float percent;
    bool reverse;
    // Expected at the centres of the quadrants: top right, bottom right, bottom left, top left.
    bool tr, br, bl, tl;
};
// googletest finds this by its name and prints a failing case as "25% reverse" instead of raw
// bytes.
void PrintTo(const RadialCase& c, std::ostream* os) { *os << c.percent << (c.reverse ? "% reverse" : "%"); }

class RadialPixels : public ::testing::TestWithParam<RadialCase> {};

TEST_P(RadialPixels, SweepFromTwelveOClock) {
    const RadialCase& c = GetParam();
    EffectsStage stage;
    ProgressTimer* t = redTimer(stage, ProgressTimer::Kind::Radial);
    // Reverse sweeps counterclockwise, so 25% fills the top left quadrant and not the top right.
    t->setReverseDirection(c.reverse);
    t->setPercentage(c.percent);
    stage.step(1);
    auto expect = [](bool on) { return on ? kRed : kBlack; };
    // Each sample lies on the diagonal of its quadrant, 45 degrees from the nearest edge of a
    // quarter sweep, so small rounding at the edge can't change the result.
    EXPECT_TRUE(near(stage.pixel(60, 60), expect(c.tr))) << "top right";
    EXPECT_TRUE(near(stage.pixel(60, 40), expect(c.br))) << "bottom right";
    EXPECT_TRUE(near(stage.pixel(40, 40), expect(c.bl))) << "bottom left";
    EXPECT_TRUE(near(stage.pixel(40, 60), expect(c.tl))) << "top left";
    // The sprite ends at 70, so this stays black even at 100%.
    EXPECT_TRUE(near(stage.pixel(80, 80), kBlack)) << "outside";
}

INSTANTIATE_TEST_SUITE_P(Effects, RadialPixels,
                         ::testing::Values(RadialCase{0, false, false, false, false, false},
                                           RadialCase{25, false, true, false, false, false},
                                           RadialCase{50, false, true, true, false, false},
                                           RadialCase{75, false, true, true, true, false},
                                           RadialCase{100, false, true, true, true, true},
                                           RadialCase{25, true, false, false, false, true},
                                           RadialCase{75, true, false, true, true, true}),
                         [](const ::testing::TestParamInfo<RadialCase>& info) {
                             // Test names must be unique and made of letters and digits: 25 and 75
                             // occur in both directions, hence the suffix, and the percent sign is
                             // spelled out.
                             return "percent" + std::to_string(int(info.param.percent)) +
                                    (info.param.reverse ? "Reverse" : "");
                         });

TEST(ProgressTimer, RadialFollowsPercentageChanges) {
    EffectsStage stage;
    ProgressTimer* t = redTimer(stage, ProgressTimer::Kind::Radial);
    t->setPercentage(25);
    stage.step(1);
    EXPECT_TRUE(near(stage.pixel(40, 40), kBlack));
    // 80% is 288 degrees, past the bottom left quadrant, which spans 180 to 270. At 25% the same
    // pixel was black, so the shape must be rebuilt when the percentage changes.
    t->setPercentage(80);
    stage.step(1);
    EXPECT_TRUE(near(stage.pixel(40, 40), kRed));
    // The midpoint moves the centre of the sweep: from the left edge, 50% covers the right half.
    t->setMidpoint(Vec2(0, 0.5f));
    t->setPercentage(50);
    stage.step(1);
    // The sweep now starts from (30, 50). Both samples are to the right of it, one above and one
    // below, so the first 180 degrees take in both.
    EXPECT_TRUE(near(stage.pixel(45, 60), kRed));
    EXPECT_TRUE(near(stage.pixel(45, 40), kRed));
}

TEST(ProgressFromTo, MovesThePercentageOverItsDuration) {
    EffectsStage stage;
    ProgressTimer* t = redTimer(stage, ProgressTimer::Kind::Bar);
    t->runAction(ProgressFromTo::create(1.0f, 20, 80));
    stage.step(1, 0.5);
    // 20 + (80 - 20) x 0.5 = 50. The first step after runAction counts in full.
    EXPECT_NEAR(t->getPercentage(), 50, 0.5);
    // 1.1 s in total runs past the one-second duration: the value has to stop at exactly 80 and
    // the action has to be gone.
    stage.step(1, 0.6);
    EXPECT_EQ(t->getPercentage(), 80);
    EXPECT_EQ(t->getNumberOfRunningActions(), 0u);

    ProgressFromTo* back = ProgressFromTo::create(2.0f, 0, 100)->reverse();
    t->runAction(back);
    stage.step(1, 0.5);
    // Reversed, it runs from 100 to 0 over the same 2 s: after 0.5 s, 100 - 100 x 0.25 = 75.
    EXPECT_NEAR(t->getPercentage(), 75, 0.5);
}
