// Sprite timers over simulated frames: life lengths, dead callbacks, the sweep and deadAll.
#include <gtest/gtest.h>

#include <sys/time.h>

#include <string>
#include <vector>

#include "CardSprite.h"
#include "LBaseSprite.h"
#include "LSpriteEngine.h"
#include "TimeManager.h"
#include "engine/Node.h"
#include "engine/Ref.h"

namespace {

// Drives the sprite engine on a hand-moved clock, so that a sprite's age is an exact number of
// milliseconds and never depends on real time. A test creates sprites, moves the clock through
// frame() or advance(), then checks the logged callbacks and the count of listed sprites. Sprites
// keep plain pointers to their callback targets, so a target local to a test must outlive its
// sprites or be detached from them. The engine, clock and autorelease pool are shared singletons,
// which is why set-up records a starting count and tear-down empties them.
class SpriteTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        now_ = timeval{1700000000, 0};
        // The lambda reads now_ at each call, so changing now_ is enough to move time. It is
        // installed before Init() so that anything Init() reads is already simulated time.
        TimeManager::setClock([this] { return now_; });
        TimeManager::singleton()->Init();
        base_ = LSpriteEngine::singleton()->getCount();
    }
    void TearDown() override {
        // Pending callbacks still fire here, while the fixture's events vector exists.
        LSpriteEngine::singleton()->deadAll();
        engine::AutoreleasePool::getInstance()->clear();
        // The clock lambda captures this fixture and must not outlive it.
        TimeManager::setClock(nullptr);
    }
    void advance(int ms) {
        // Carries whole seconds out of the microseconds: 990000 us plus 33 ms is 1023000 us, which
        // adds 1 s and leaves 23000 us.
        long long us = static_cast<long long>(now_.tv_usec) + ms * 1000LL;
        now_.tv_sec += static_cast<time_t>(us / 1000000);
        now_.tv_usec = static_cast<suseconds_t>(us % 1000000);
    }
    // One frame of a scene that runs the sprite engine: age, draw, sweep; then the pool drains.
    void frame(int ms = 33) {
        // Time moves first so that update() sees the new age, and dead() comes after update() so
        // that sprites which expire in this frame are also swept in it.
        advance(ms);
        LSpriteEngine::singleton()->update();
        LSpriteEngine::singleton()->visit();
        LSpriteEngine::singleton()->dead();
        engine::AutoreleasePool::getInstance()->clear();
    }
    // The returned pointer is good only until a sweep and a pool drain have let the sprite go.
    LBaseSprite* timer(int lifeMs) {
        LBaseSprite* t = LBaseSprite::create(nullptr, nullptr, nullptr);
        t->setOnDead(this, &SpriteTimerTest::onDead);
        t->setLifeLen(lifeMs);
        return t;
    }
    // Logs the age at which the callback ran, not the life length: a 100 ms timer under 33 ms
    // frames logs 4 x 33 = 132.
    void onDead(LBaseSprite* s) { events.push_back("dead@" + std::to_string(TimeManager::singleton()->RunTick() - born(s))); }
    int born(LBaseSprite* s) { return static_cast<int>(s->getBirthTick()); }
    // The subtraction is unsigned, so it would wrap to a huge number if the list fell below the
    // starting count.
    size_t live() const { return LSpriteEngine::singleton()->getCount() - base_; }

    timeval now_{};
    size_t base_ = 0;
    std::vector<std::string> events;
};

TEST_F(SpriteTimerTest, FiresAtTheFirstFrameAfterItsLife) {
    timer(100);
    EXPECT_EQ(live(), 1u);
    frame(33);
    frame(33);
    frame(33);  // 99 ms: not yet
    EXPECT_TRUE(events.empty());
    frame(33);
    EXPECT_EQ(events, std::vector<std::string>{"dead@132"});
    // Swept in the same frame.
    EXPECT_EQ(live(), 0u);

    timer(100);
    frame(100);  // exactly the life length counts
    EXPECT_EQ(events.back(), "dead@100");
}

TEST_F(SpriteTimerTest, WaitsWhileTheSceneDoesNotRunTheEngine) {
    timer(500);
    advance(5000);  // frames of a scene that does not age sprites
    EXPECT_TRUE(events.empty());
    // Age comes from the clock, not from counted frames, so the first update sees 5000 + 33 ms at
    // once.
    frame(33);
    EXPECT_EQ(events, std::vector<std::string>{"dead@5033"});
}

TEST_F(SpriteTimerTest, TimerStartedByADeadCallbackAgesInTheSamePass) {
    struct Chain {
        SpriteTimerTest* t;
        std::vector<std::string> log;
        void first(LBaseSprite*) {
            log.push_back("first");
            LBaseSprite* next = LBaseSprite::create(nullptr, this, &Chain::onFrame);
            next->setOnDead(this, &Chain::second);
            next->setLifeLen(100);
        }
        void onFrame(LBaseSprite*, int elapsed) { log.push_back("frame" + std::to_string(elapsed)); }
        void second(LBaseSprite*) { log.push_back("second"); }
    } chain{this, {}};
    LBaseSprite* t = LBaseSprite::create(nullptr, nullptr, nullptr);
    t->setOnDead(&chain, &Chain::first);
    t->setLifeLen(50);
    // At 60 ms the first sprite is past its 50 ms, and the one its callback creates is reached by
    // the same pass with age 0. Two frames later that one is 120 ms old, past its 100, and gets
    // its dead callback instead of another frame callback.
    frame(60);
    EXPECT_EQ(chain.log, (std::vector<std::string>{"first", "frame0"}));
    frame(60);
    frame(60);
    EXPECT_EQ(chain.log, (std::vector<std::string>{"first", "frame0", "frame60", "second"}));
    EXPECT_EQ(live(), 0u);
}

TEST_F(SpriteTimerTest, DeadTwiceCallsBackOnce) {
    LBaseSprite* t = timer(0);
    t->dead();
    t->dead();
    EXPECT_EQ(events.size(), 1u);
    EXPECT_FALSE(t->isVisible());
    frame();
    EXPECT_EQ(live(), 0u);
}

TEST_F(SpriteTimerTest, DeadAllFiresEveryPendingTimerNow) {
    timer(1000);
    timer(2000);
    timer(0);
    LSpriteEngine::singleton()->deadAll();
    EXPECT_EQ(events.size(), 3u);
    EXPECT_EQ(live(), 0u);
    frame();
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(SpriteTimerTest, TimerReArmedFromItsCallbackSurvivesDeadAll) {
    struct Repeat {
        int fired = 0;
        void onDead(LBaseSprite*) {
            ++fired;
            LBaseSprite* again = LBaseSprite::create(nullptr, nullptr, nullptr);
            again->setOnDead(this, &Repeat::onDead);
            again->setLifeLen(1000);
        }
    } repeat;
    LBaseSprite* t = LBaseSprite::create(nullptr, nullptr, nullptr);
    t->setOnDead(&repeat, &Repeat::onDead);
    t->setLifeLen(1000);
    // The sweep must not chase sprites created by the callbacks it runs, or a timer that re-arms
    // itself would keep it going for ever.
    LSpriteEngine::singleton()->deadAll();
    EXPECT_EQ(repeat.fired, 1);
    EXPECT_EQ(live(), 1u);
    frame(1000);
    // The local repeat is gone by then, so the callback is detached from the newest sprite, which
    // stands last in the list.
    EXPECT_EQ(repeat.fired, 2);
    // The test's TearDown runs deadAll once more, which fires it a last time.
    LSpriteEngine::singleton()->getSprites().back()->setOnDead(nullptr, nullptr);
}

TEST_F(SpriteTimerTest, EndlessSpriteGetsEveryFrameUntilKilled) {
    struct Frames {
        std::vector<int> elapsed;
        void onFrame(LBaseSprite*, int ms) { elapsed.push_back(ms); }
    } frames;
    LBaseSprite* s = LBaseSprite::create(nullptr, &frames, &Frames::onFrame);
    // The callback receives the total age since birth, not the step since the last frame.
    for (int i = 0; i < 4; ++i) frame(40);
    EXPECT_EQ(frames.elapsed, (std::vector<int>{40, 80, 120, 160}));
    s->dead();
    frame(40);
    EXPECT_EQ(frames.elapsed.size(), 4u);
    EXPECT_EQ(live(), 0u);
}

TEST_F(SpriteTimerTest, CardSpriteIsListedButNeverDiesByAge) {
    CardSprite* card = CardSprite::create();
    EXPECT_EQ(live(), 1u);
    EXPECT_FALSE(card->isCanTouch());
    EXPECT_EQ(card->getCard(), CardSprite::kNoCard);
    frame(100000);
    EXPECT_FALSE(card->isDead());
    engine::Node overlay;
    card->setOverlays(&overlay, nullptr);
    card->setPosition(engine::Vec2(12, 34));
    EXPECT_EQ(overlay.getPosition(), engine::Vec2(12, 34));
    // The overlay is a stack object, so the card lets go of it while both still exist.
    card->setOverlays(nullptr, nullptr);
    card->dead();
    frame();
    EXPECT_EQ(live(), 0u);
}

TEST_F(SpriteTimerTest, SpritesWithAParent) {
    LControl* parent = LControl::create();
    LBaseSprite* child = LBaseSprite::create(parent, nullptr, nullptr);
    child->setLifeLen(10);
    EXPECT_EQ(child->getParent(), parent);
    frame(20);
    // The sweep took it out of its parent and destroyed it.
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(live(), 0u);

    // A parent destroyed before its sprite dies takes the sprite out of the list with it.
    LBaseSprite::create(parent, nullptr, nullptr);
    EXPECT_EQ(live(), 1u);
    // The pool's reference to the sprite has to go first. The release below then gives up the
    // test's own reference to the parent, which destroys it together with the sprite.
    engine::AutoreleasePool::getInstance()->clear();
    parent->release();
    EXPECT_EQ(live(), 0u);
    frame();
}

TEST_F(SpriteTimerTest, DeadCallbackMaySweepEverything) {
    struct Reset {
        void onDead(LBaseSprite*) { LSpriteEngine::singleton()->deadAll(); }
    } reset;
    LBaseSprite* a = timer(10);
    // Replaces the logging callback set by timer(), so the single event expected below can come
    // only from the 5000 ms timer.
    a->setOnDead(&reset, &Reset::onDead);
    timer(5000);
    // deadAll() runs here from inside the update pass, so the pass must cope with its list being
    // emptied, and a's callback must not be entered again.
    frame(20);
    EXPECT_EQ(events.size(), 1u);  // the other timer fired early
    EXPECT_EQ(live(), 0u);
}

// Sprites inside sprites, all dead in one sweep: a parent destroyed first must not free a child
// the sweep has still to reach (the address sanitizer fails the run on a use after free).
enum class Sweep { ByAge, DeadAll };

// Adds the way of sweeping as a parameter, so each TEST_P body runs once per Sweep value.
class NestedSpriteTest : public SpriteTimerTest, public ::testing::WithParamInterface<Sweep> {};

TEST_P(NestedSpriteTest, ParentsAndChildrenDieInOneSweep) {
    // Its destructor sets the flag, which proves that the innermost sprite was really destroyed
    // and not just taken off the list.
    struct Probe : engine::Node {
        explicit Probe(bool* gone) : gone_(gone) {}
        ~Probe() override { *gone_ = true; }
        bool* gone_;
    };
    bool innerGone = false;
    LBaseSprite* outer = LBaseSprite::create(nullptr, nullptr, nullptr);
    LBaseSprite* middle = LBaseSprite::create(outer, nullptr, nullptr);
    LBaseSprite* inner = LBaseSprite::create(middle, nullptr, nullptr);
    LBaseSprite* sibling = LBaseSprite::create(outer, nullptr, nullptr);
    auto* probe = new Probe(&innerGone);
    inner->addChild(probe);
    // Gives up the reference from new, leaving inner as the only owner, so the probe dies exactly
    // when inner does.
    probe->release();
    struct Count {
        void onDead(LBaseSprite*) { ++deaths; }
        int deaths = 0;
    } count;
    for (LBaseSprite* s : {outer, middle, inner, sibling}) {
        s->setOnDead(&count, &Count::onDead);
        s->setLifeLen(10);
    }
    EXPECT_EQ(live(), 4u);
    // Only the sprite engine and the parents hold them now, as after the frame they were made in.
    engine::AutoreleasePool::getInstance()->clear();

    if (GetParam() == Sweep::ByAge) {
        frame(20);
    } else {
        LSpriteEngine::singleton()->deadAll();
        // frame() drains the pool itself, but a bare deadAll() does not, so references left there
        // are dropped by hand before innerGone is checked.
        engine::AutoreleasePool::getInstance()->clear();
    }
    EXPECT_EQ(count.deaths, 4);
    EXPECT_EQ(live(), 0u);
    EXPECT_TRUE(innerGone);
    frame();
    EXPECT_EQ(count.deaths, 4);
}

INSTANTIATE_TEST_SUITE_P(Sweeps, NestedSpriteTest, ::testing::Values(Sweep::ByAge, Sweep::DeadAll),
                         [](const ::testing::TestParamInfo<Sweep>& info) {
                             // Names the runs by sweep instead of by index. A third Sweep value
                             // would also be called DeadAll here, and test names must be unique.
                             return std::string(info.param == Sweep::ByAge ? "ByAge" : "DeadAll");
                         });

}  // namespace
