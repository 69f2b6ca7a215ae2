// Numbered-frame players and the effect sprites over simulated frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Firefly.h"
#include "LAnimPlayer.h"
#include "LSpriteEngine.h"
#include "MoveLight.h"
#include "MultFrameSprite.h"
#include "RichTextFixture.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace richtext_test {
namespace {

// Holds what the player tests share: numbered image files, a ready LAnimPlayer, and a way to list
// the frames it passes through while the simulated clock steps.
class FramesTest : public ClockedTest {
protected:
    // Frame files f0.png .. f<n-1>.png; returns the path prefix.
    std::string frameFiles(int n, const std::vector<int>& skip = {}) {
        // Each file is one pixel wider than the one before, so a size tells which frame was
        // loaded. Skipped numbers leave a hole: the files after it keep their own numbers.
        for (int i = 0; i < n; ++i) {
            bool skipped = false;
            for (int s : skip) skipped |= s == i;
            if (!skipped)
                solidImage("f" + std::to_string(i) + ".png", 10 + i, 10, engine::Color4B(uint8_t(40 * i), 0, 0, 255));
        }
        // Only the common start of the paths is returned; the players add the number and the
        // extension.
        return dir_->file("f");
    }
    LAnimPlayer* player(int n, bool loop, bool reversal, int interval = 100) {
        LAnimPlayer* p = LAnimPlayer::create();
        scene_->addChild(p);
        p->release();
        p->setFilePath(frameFiles(n));
        p->setFrames(n);
        p->setFrameIntervals({interval}, 1);
        p->setLoop(loop);
        p->setReversal(reversal);
        // Comes last because it needs the path and the frame count. The player then runs without a
        // call to play().
        p->loadSprites();
        return p;
    }
    // The current frame after each of count steps of ms.
    template <class P>
    std::vector<int> sequence(P* p, int count, int ms = 100) {
        // The first entry is read before any time passes, so count values take count - 1 steps.
        std::vector<int> out{p->getCurrentFrame()};
        for (int i = 1; i < count; ++i) {
            frame(ms);
            out.push_back(p->getCurrentFrame());
        }
        return out;
    }
};

// The step equals the 100 ms interval, so each entry is one frame further. Reversal with a loop
// swings back without repeating the end frames, a plain loop wraps to 0, and without a loop the
// last frame stays.
TEST_F(FramesTest, PlayerOrders) {
    EXPECT_EQ(sequence(player(4, true, true), 10), (std::vector<int>{0, 1, 2, 3, 2, 1, 0, 1, 2, 3}));
    EXPECT_EQ(sequence(player(4, true, false), 7), (std::vector<int>{0, 1, 2, 3, 0, 1, 2}));
    EXPECT_EQ(sequence(player(4, false, false), 7), (std::vector<int>{0, 1, 2, 3, 3, 3, 3}));
    EXPECT_EQ(sequence(player(1, true, false), 4), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(FramesTest, IntervalTablesAndLayout) {
    LAnimPlayer* p = LAnimPlayer::create();
    scene_->addChild(p);
    p->release();
    p->setFrames(5);
    p->setFrameIntervals({100}, 1);
    EXPECT_EQ(p->getFrameIntervals(), (std::vector<int>{100, 100, 100, 100, 100}));
    // A list shorter than the frame count is filled up with its last value, so {100, 50} over five
    // frames becomes 100, 50, 50, 50, 50.
    p->setFrameIntervals({100, 50}, 2);
    EXPECT_EQ(p->getFrameIntervals(), (std::vector<int>{100, 50, 50, 50, 50}));
    // Raising the frame count extends the existing table in the same way, so the intervals need
    // not be set again.
    p->setFrames(7);
    EXPECT_EQ(p->getFrameIntervals().size(), 7u);
    EXPECT_EQ(p->getFrameIntervals().back(), 50);

    engine::ValueMap dict, section;
    section["path"] = engine::Value(frameFiles(3));
    section["frames"] = engine::Value("3");
    section["interval"] = engine::Value("{200,20}");
    section["loop"] = engine::Value("1");
    dict["anim"] = engine::Value(section);
    // Reading the layout also loads the frames and starts the player. Its size is that of f0, 10
    // by 10.
    p->readFromPlist(&dict, "anim");
    EXPECT_TRUE(p->isPlaying());
    EXPECT_EQ(p->getContentSize(), engine::Size(10, 10));
    // Six values take five steps, only 100 ms of the 200 ms that frame 0 lasts. Five more steps
    // bring the change, and then frame 1 lasts a single 20 ms step.
    EXPECT_EQ(sequence(p, 6, 20), (std::vector<int>{0, 0, 0, 0, 0, 0}));
    frames(5, 20);  // 200 ms on frame 0
    EXPECT_EQ(p->getCurrentFrame(), 1);
    frame(20);
    EXPECT_EQ(p->getCurrentFrame(), 2);
}

TEST_F(FramesTest, PlayerGrowsWhilePressed) {
    LAnimPlayer* p = player(2, true, false);
    p->setPosition(engine::Vec2(30, 40));
    frame();
    engine::Sprite* s = p->getCurrentSprite();
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->getScaleX(), 1.0f);
    // The sprite sits by its centre, so half its size is added to the player's corner: y is 40 +
    // 10 / 2 = 45.
    EXPECT_EQ(s->getPosition(), engine::Vec2(30 + s->getContentSize().width / 2, 45));
    ASSERT_TRUE(p->onTouchBegan(engine::Vec2(31, 41)));
    // The new scale is read after a tick. The clock is then at 17 ms, far from the 100 ms frame
    // change, so only the press can explain a difference.
    frame(1);
    EXPECT_FLOAT_EQ(p->getCurrentSprite()->getScaleX(), 1.2f);
    p->onTouchEnd(engine::Vec2(31, 41));
    frame(1);
    EXPECT_FLOAT_EQ(p->getCurrentSprite()->getScaleX(), 1.0f);
}

TEST_F(FramesTest, MissingFrameFiles) {
    LAnimPlayer* p = LAnimPlayer::create();
    scene_->addChild(p);
    p->release();
    p->setFilePath(frameFiles(4, {1}));
    p->setFrames(4);
    p->loadSprites();
    // The loaded sprites close up over the missing file: f0, f2 and f3 take places 0 to 2, and so
    // index 3 has no sprite even though f3.png exists.
    EXPECT_EQ(p->getLoadedSpriteCount(), 3u);
    p->setCurrentFrame(3);
    EXPECT_EQ(p->getCurrentSprite(), nullptr);

    MultFrameSprite* m = keep(MultFrameSprite::create());
    m->setFilePath(dir_->file("f"));
    m->setFrames(4);
    m->loadSprites();
    m->setCurrentFrame(1);
    // MultFrameSprite keeps the hole instead: index 1 is empty and index 2 still has its sprite.
    EXPECT_EQ(m->getCurrentSprite(), nullptr);
    m->setCurrentFrame(2);
    EXPECT_NE(m->getCurrentSprite(), nullptr);
}

TEST_F(FramesTest, MultFrameSpritePlaysBackwardAndDiesAfterItsLife) {
    MultFrameSprite* m = keep(MultFrameSprite::create());
    scene_->addChild(m);
    m->setFilePath(frameFiles(3));
    m->setFrames(3);
    m->setFrameIntervals({100}, 1);
    m->setLoop(true);
    m->setReversal(true);
    m->loadSprites();
    // Unlike LAnimPlayer, this one stays still after loading until play() is called.
    frames(5, 100);
    EXPECT_FALSE(m->isPlaying());
    m->setLifeLen(1050);
    // Starts at frame 2 and, with reversal, runs down and wraps from 0 back to 2, where
    // LAnimPlayer would swing back and forth.
    m->play(2);
    EXPECT_EQ(sequence(m, 7), (std::vector<int>{2, 1, 0, 2, 1, 0, 2}));
    EXPECT_FALSE(m->isDead());
    // The sequence above took six steps, 600 ms, and these add 400. The next 60 ms pass the life
    // of 1050 ms, which counts from play() and not from the 500 ms spent idle before it.
    frames(4, 100);  // 1000 ms since play
    EXPECT_FALSE(m->isDead());
    frame(60);
    EXPECT_TRUE(m->isDead());
    EXPECT_FALSE(m->isVisible());
    scene_->removeChild(m);
}

// The lights draw from the program's one generator (srand48 at launch), in the documented order.
TEST_F(FramesTest, FireflyFlightsComeFromTheSeededGenerator) {
    srand48(20261227);
    // Works out the expected flight from the same twelve numbers the light will draw. The order of
    // the draws is part of the check: one more or one fewer anywhere shifts all that follow.
    std::vector<long> r(12);
    for (long& v : r) v = lrand48();
    // An even draw gives -1 and an odd one 1.
    auto sign = [](long v) { return v % 2 == 0 ? -1L : 1L; };
    // Whole tenths of a second, from 0 to 1.9.
    const float delay = static_cast<float>(r[0] % 20) / 10.0f;
    const float scale = static_cast<float>(r[1] % 6) / 10.0f + 0.4f;
    const engine::Vec2 start(static_cast<float>(r[2] % 960), 0);
    // The size is 1 to 150 before the sign, so dx is never zero and can be the divisor below.
    const long dx = (r[4] % 150 + 1) * sign(r[3]);
    const long dy = r[5] % 120 + 90;
    // The remainder takes the sign of the left operand, so x may be negative but stays smaller in
    // size than dx, while y runs from 0 to dy - 1.
    const engine::Vec2 c1(static_cast<float>((sign(r[6]) * r[7]) % dx), static_cast<float>(r[8] % dy));
    const engine::Vec2 c2(static_cast<float>((sign(r[9]) * r[10]) % dx), static_cast<float>(r[11] % dy));

    // Seeding again with the same value makes the node repeat the draws taken above.
    srand48(20261227);
    Firefly* f = keep(Firefly::create());
    scene_->addChild(f);
    f->setCount(1);
    f->play();
    ASSERT_EQ(f->getLights().size(), 1u);
    EXPECT_FLOAT_EQ(f->getDelayTotal(), delay);
    engine::Sprite* light = f->getLights()[0];
    // Drops what play() had queued, so that the light doesn't start another flight of its own and
    // draw from the generator again.
    light->stopAllActions();
    // play() used the first draw for the delay; this call takes the other eleven.
    f->setNewFirefly(light);
    EXPECT_FLOAT_EQ(light->getScale(), scale);
    EXPECT_EQ(light->getPosition(), start);
    // Half way along the 4 s path: the cubic Bezier's midpoint through both control points.
    for (int i = 0; i < 40; ++i) frame(50);
    const engine::Vec2 end(static_cast<float>(dx), static_cast<float>(dy));
    // At the half of a cubic Bezier the weights are 1/8, 3/8, 3/8 and 1/8. The control points and
    // the end are offsets from the start, so the start itself counts in full.
    const engine::Vec2 mid = start + (c1 + c2) * 0.375f + end * 0.125f;
    EXPECT_NEAR(light->getPosition().x, mid.x, 0.5f);
    EXPECT_NEAR(light->getPosition().y, mid.y, 0.5f);
    scene_->removeChild(f);
}

TEST_F(FramesTest, FireflyDelaysBelongToEachNodeAndRestartWithPlay) {
    std::string img = solidImage("light.png", 4, 4, engine::Color4B(255, 255, 200, 255));
    engine::ValueMap dict, section;
    section["filename"] = engine::Value(img);
    section["count"] = engine::Value("10");
    dict["ff"] = engine::Value(section);
    Firefly* f = keep(Firefly::create());
    f->readFromPlist(&dict, "ff");
    scene_->addChild(f);
    srand48(7);
    f->play();
    ASSERT_EQ(f->getLights().size(), 10u);
    const float first = f->getDelayTotal();
    // The total is the sum of all the delays, each at most 1.9 s, so ten lights stay within 19 s.
    EXPECT_LE(first, 10 * 1.9f + 0.001f);
    for (auto* light : f->getLights()) {
        EXPECT_FALSE(light->isVisible());
        EXPECT_EQ(light->getBlendFunc(), engine::BlendFunc::Additive);
    }
    // Every light is lit once its delay has passed, and then flies up from the bottom edge.
    while (now() < static_cast<int>(first * 1000) + 100) frame(50);
    for (auto* light : f->getLights()) EXPECT_TRUE(light->isVisible());

    // A second node starts its own count from zero.
    Firefly* g = keep(Firefly::create());
    scene_->addChild(g);
    g->setCount(3);
    g->play();
    // With a sum shared between nodes, this would begin at the first node's total; its own three
    // draws can't exceed 5.7.
    EXPECT_LE(g->getDelayTotal(), 3 * 1.9f + 0.001f);
    EXPECT_EQ(g->getLights().size(), 3u);
    // Playing again adds lights and restarts the count.
    g->play();
    EXPECT_EQ(g->getLights().size(), 6u);
    EXPECT_LE(g->getDelayTotal(), 3 * 1.9f + 0.001f);
    scene_->removeChild(f);
    scene_->removeChild(g);
}

// A layout's count is a number of sprites, each with its own flights: one far past a screen of
// lights (a million took the login window minutes to build) is logged and the count kept.
TEST_F(FramesTest, FireflyKeepsItsCountWhenTheLayoutGivesOneOutOfRange) {
    struct Case {
        const char* count;
        size_t lights;
        bool logged;
    };
    // Both ends, 0 and 200, are accepted as given. Anything outside falls back to the 15 the node
    // already has, with one message.
    const Case cases[] = {{"12", 12, false}, {"0", 0, false}, {"200", 200, false},
                          {"201", 15, true}, {"1048577", 15, true}, {"-1", 15, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        engine::ValueMap dict, section;
        section["count"] = engine::Value(c.count);
        dict["ff"] = engine::Value(section);
        // A new capture per case keeps the messages of earlier cases out of the count, and it must
        // stand before the layout is read.
        support::LogCapture log;
        Firefly* f = keep(Firefly::create());
        f->readFromPlist(&dict, "ff");
        scene_->addChild(f);
        f->play();
        EXPECT_EQ(f->getLights().size(), c.lights);
        EXPECT_EQ(log.countContaining("Firefly: count"), c.logged ? 1u : 0u);
        scene_->removeChild(f);
    }
}

TEST_F(FramesTest, MoveLightSweepsAcrossTheShape) {
    std::string shape = solidImage("shape.png", 100, 40, engine::Color4B(255, 255, 255, 255));
    std::string spark = solidImage("spark.png", 20, 10, engine::Color4B(255, 255, 0, 255));
    engine::ValueMap dict, section;
    section["pos"] = engine::Value("{120,45}");
    section["contentFilename"] = engine::Value(shape);
    section["sparkFilename"] = engine::Value(spark);
    // Both are in seconds: a sweep of 1 s and then a wait of 0.5 s, so a new sweep begins every
    // 1.5 s.
    section["moveTime"] = engine::Value("1");
    section["interval"] = engine::Value("0.5");
    dict["ml"] = engine::Value(section);
    MoveLight* m = keep(MoveLight::create());
    m->readFromPlist(&dict, "ml");
    scene_->addChild(m);
    EXPECT_EQ(m->getPosition(), engine::Vec2(120, 45));
    EXPECT_EQ(m->getContentSize(), engine::Size(100, 40));
    // The spark starts just outside the left edge, at minus its own width of 20, and centred in
    // height: (40 - 10) / 2 = 15.
    EXPECT_EQ(m->getSparkStart(), engine::Vec2(-20, 15));
    // This is an offset and not a place: the shape's width plus the spark's, 100 + 20, takes the
    // spark from -20 to 100, just past the right edge.
    EXPECT_EQ(m->getMoveEnd(), engine::Vec2(120, 0));
    m->play();
    frames(25, 20);  // 0.5 s: half way
    // Half of the 120 is covered: -20 + 60 = 40.
    EXPECT_NEAR(m->getSpark()->getPositionX(), 40, 1.5);
    frames(30, 20);  // 1.1 s: back at the start, waiting
    EXPECT_NEAR(m->getSpark()->getPositionX(), -20, 0.01);
    frames(25, 20);  // 1.6 s: the next sweep has begun
    EXPECT_GT(m->getSpark()->getPositionX(), -20);
    m->stop();
    EXPECT_FALSE(m->isVisible());
    m->play();
    // Playing after a stop puts the spark back at its start instead of going on from where it was.
    EXPECT_EQ(m->getSpark()->getPosition(), engine::Vec2(-20, 15));

    // Type 1: there, wait, back, wait.
    section["moveType"] = engine::Value("1");
    dict["ml"] = engine::Value(section);
    MoveLight* b = keep(MoveLight::create());
    b->readFromPlist(&dict, "ml");
    scene_->addChild(b);
    b->play();
    frames(55, 20);  // 1.1 s: at the end, waiting
    EXPECT_NEAR(b->getSpark()->getPositionX(), 100, 0.01);
    frames(50, 20);  // 2.1 s: 0.6 s into the move back after the 0.5 s wait
    // 0.6 of the way back covers 72 of the 120, which leaves the spark near 28.
    EXPECT_NEAR(b->getSpark()->getPositionX(), 100 - 0.6f * 120, 1.5);
    scene_->removeChild(m);
    scene_->removeChild(b);
}

}  // namespace
}  // namespace richtext_test
