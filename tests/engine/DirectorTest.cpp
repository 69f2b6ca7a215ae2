/*
 * Steps a director frame by frame without rendering and checks what each frame does: scene
 * changes, draining of the pool, pausing, delta times and the end of the loop. Scenes that write
 * their enter, exit, draw and delete into a shared list make the order visible, and a counter of
 * live objects shows when the pool lets go. A scene change asked for at any moment waits for the
 * start of the next frame, while the pool is emptied at the end of a frame; several expected
 * orders follow from these two rules. Lists that scenes write to are declared before the director,
 * so they still exist when it deletes its last scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeadlessDirector.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"

using namespace engine;

namespace {

// Writes its life cycle to a list owned by the test. The destructor writes too, so the list has to
// outlive the scene.
class TracedScene : public Scene {
public:
    static TracedScene* make(std::vector<std::string>* trace, const std::string& name) {
        TracedScene* s = new TracedScene();
        s->trace_ = trace;
        s->name_ = name;
        s->init();
        // The pool takes over the reference from new. The scene therefore lives until the end of
        // the frame at least, and longer only if the director keeps it.
        s->autorelease();
        return s;
    }
    ~TracedScene() override { trace_->push_back("delete " + name_); }
    void onEnter() override {
        // Written before the base call, so the entry precedes whatever entering sets off.
        trace_->push_back("enter " + name_);
        Scene::onEnter();
    }
    void onExit() override {
        trace_->push_back("exit " + name_);
        Scene::onExit();
    }
    void draw() override { trace_->push_back("draw " + name_); }

private:
    std::vector<std::string>* trace_ = nullptr;
    std::string name_;
};

// Counts live instances. The count is static and shared, so a test has to bring it back to 0 for
// the next one.
struct Counted : Ref {
    static int alive;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};
int Counted::alive = 0;

} // namespace

TEST(Director, ReplaceSceneTakesEffectAtTheNextFrame) {
    std::vector<std::string> trace;  // outlives the director's scene
    support::HeadlessDirector hd(320, 240, 0, 0, RenderKind::None);
    Director* d = hd.director();
    d->runWithScene(TracedScene::make(&trace, "A"));
    hd.step();
    EXPECT_EQ(trace, (std::vector<std::string>{"enter A", "draw A"}));
    trace.clear();

    // Asked for from inside frame 2 (a scheduled call): frame 2 still shows A.
    int marker = 0;
    // The address of marker serves as the owner of the scheduled call; its value isn't used.
    d->getScheduler()->scheduleOnce([&](float) { d->replaceScene(TracedScene::make(&trace, "B")); }, &marker, 0,
                                     "swap");
    hd.step();
    EXPECT_EQ(trace, (std::vector<std::string>{"draw A"}));
    EXPECT_NE(d->getNextScene(), nullptr);
    trace.clear();
    hd.step();
    // The old scene leaves and is freed before the new one enters. It can go at once, because the
    // pool gave up its reference to A at the end of an earlier frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"exit A", "delete A", "enter B", "draw B"}));
    EXPECT_EQ(d->getNextScene(), nullptr);
    trace.clear();

    // Two replaces before a frame: only the last one is shown; the other never enters.
    d->replaceScene(TracedScene::make(&trace, "C"));
    d->replaceScene(TracedScene::make(&trace, "D"));
    hd.step();
    // C was replaced before any frame ran, so the pool still holds it and lets it go when this
    // frame ends, after D is drawn. B has no pool reference left and is freed during the change.
    EXPECT_EQ(trace, (std::vector<std::string>{"exit B", "delete B", "enter D", "draw D", "delete C"}));
}

TEST(Director, PoolIsDrainedAtTheEndOfEachFrame) {
    support::HeadlessDirector hd(320, 240, 0, 0, RenderKind::None);
    Director* d = hd.director();
    d->runWithScene(Scene::create());
    (new Counted)->autorelease();
    Counted* kept = new Counted;
    kept->autorelease();
    // The first reference now belongs to the pool; this one is the test's own and keeps the object
    // alive through the drain.
    kept->retain();
    EXPECT_EQ(Counted::alive, 2);
    // Made during the frame (in a scheduled call): still alive while the frame runs, gone after.
    int marker = 0;
    int seenDuring = -1;
    d->getScheduler()->scheduleOnce(
        [&](float) {
            (new Counted)->autorelease();
            seenDuring = Counted::alive;
        },
        &marker, 0, "make");
    hd.step();
    // The two from before the frame plus the one just made. Had the pool been drained before the
    // scheduled calls, this would be 2.
    EXPECT_EQ(seenDuring, 3);
    EXPECT_EQ(Counted::alive, 1);
    kept->release();
    EXPECT_EQ(Counted::alive, 0);
}

TEST(Director, PauseStopsTimeButKeepsDrawing) {
    support::HeadlessDirector hd(320, 240, 0, 0, RenderKind::None);
    Director* d = hd.director();
    Scene* scene = Scene::create();
    Node* mover = Node::create();
    scene->addChild(mover);
    d->runWithScene(scene);
    // Uses up the first frame, whose delta is 0, before the move is started.
    hd.step();
    mover->runAction(MoveBy::create(1.f, Vec2(30, 0)));
    hd.step(3);
    float x = mover->getPositionX();
    EXPECT_GT(x, 0.f);
    unsigned long long frames = d->getFrameCount();
    d->pause();
    EXPECT_TRUE(d->isPaused());
    // Time stands still for actions, but the frame counter goes on: exactly ten more frames.
    hd.step(10);
    EXPECT_FLOAT_EQ(mover->getPositionX(), x);
    EXPECT_EQ(d->getFrameCount(), frames + 10) << "frames are still drawn";
    d->resume();
    hd.stepBy(5.f);  // the first frame after resume has delta 0, however long the pause was
    EXPECT_FLOAT_EQ(d->getDeltaTime(), 0.f);
    EXPECT_FLOAT_EQ(mover->getPositionX(), x);
    // The move picks up where it was paused and ends at its full 30, so the pause cost none of the
    // way.
    hd.step(30);
    EXPECT_FLOAT_EQ(mover->getPositionX(), 30.f);
}

TEST(Director, DeltaTimeFollowsTheManualClock) {
    support::HeadlessDirector hd(320, 240, 0, 0, RenderKind::None);
    Director* d = hd.director();
    d->runWithScene(Scene::create());
    hd.step();
    EXPECT_FLOAT_EQ(d->getDeltaTime(), 0.f) << "first frame";
    // Uneven steps show that the delta is measured from the clock and not taken from the animation
    // interval.
    const float deltas[] = {0.1f, 0.5f, 1.f / 30};
    for (float dt : deltas) {
        hd.stepBy(dt);
        EXPECT_NEAR(d->getDeltaTime(), dt, 1e-6);
    }
    d->setAnimationInterval(1.0 / 60);
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 60);
    d->setAnimationInterval(0);  // refused
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 60);
    d->setAnimationInterval(1.0 / 30);
}

TEST(Director, EndReleasesTheSceneAndStopsTheLoop) {
    std::vector<std::string> trace;  // outlives the director's scene
    support::HeadlessDirector hd(320, 240, 0, 0, RenderKind::None);
    Director* d = hd.director();
    d->runWithScene(TracedScene::make(&trace, "A"));
    EXPECT_TRUE(d->mainLoop());
    // Takes effect at once, unlike a scene change: the exit and the delete are in the list without
    // another frame.
    d->end();
    EXPECT_EQ(trace, (std::vector<std::string>{"enter A", "draw A", "exit A", "delete A"}));
    EXPECT_EQ(d->getRunningScene(), nullptr);
    EXPECT_FALSE(d->mainLoop());
    unsigned long long frames = d->getFrameCount();
    // Drawing after the end is ignored and doesn't count as a frame.
    d->drawFrame();
    EXPECT_EQ(d->getFrameCount(), frames);
}

TEST(Director, SceneActionsRunOnlyWhileItIsShown) {
    support::HeadlessDirector hd(320, 240, 0, 0, RenderKind::None);
    Director* d = hd.director();
    Scene* a = Scene::create();
    int calls = 0;
    // Started before the scene is shown, so the delay waits until the director makes the scene
    // run.
    a->runAction(Sequence::create(Delay::create(0.1f), Callback::create([&] { ++calls; })));
    d->runWithScene(a);
    hd.step(10);
    EXPECT_EQ(calls, 1);
    // The old scene's actions end with it.
    a->runAction(Sequence::create(Delay::create(0.2f), Callback::create([&] { ++calls; })));
    // The change comes before the 0.2 s delay has run at all, so its callback must not fire. The
    // next frame frees the old scene, and a may not be used after it.
    d->replaceScene(Scene::create());
    hd.step(20);
    EXPECT_EQ(calls, 1);
}
