// Actions over simulated frames: exact end values, timing of sequences, spawns and repeats,
// callbacks once, and a manager that survives changes made from inside an action.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "HeadlessDirector.h"
#include "engine/Action.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/ActionManager.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

using namespace engine;

namespace {

// Fixture for actions driven without a director: a test adds actions to its own manager and moves
// time on by calling update(dt), so it decides where each frame boundary falls. Google Test builds
// a new fixture for every test, so no action or tag carries over to the next one.
class ActionTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The manager drops its hold on targets and actions first; clearing the pool then releases
        // what the create() calls left there. AnimateTest relies on this order before it lets its
        // texture go.
        manager.removeAllActions();
        AutoreleasePool::getInstance()->clear();
    }
    // Start values differ from the defaults so that a relative action cannot pass for an absolute
    // one: MoveBy must end at 10.5 + 0.1, MoveTo at 0.1. 10.5, 20.25 and 1.5 are exact in binary,
    // so the start adds no rounding of its own. Skew is left alone, which is why SkewTo and SkewBy
    // expect the same end.
    Node* makeNode() {
        Node* n = Node::create();
        n->setPosition(Vec2(10.5f, 20.25f));
        n->setScale(1.5f);
        n->setRotation(30);
        n->setOpacity(200);
        n->setColor(Color3B(10, 20, 30));
        return n;
    }
    // Steps until the target has no action left; returns the number of frames.
    int runToEnd(Node* n, float dt, int limit = 1000) {
        int frames = 0;
        // The limit keeps an action that doesn't end from hanging the test: the loop gives up and
        // returns the limit. A node without actions returns 0 and no time passes.
        while (manager.getNumberOfRunningActionsInTarget(n) > 0 && frames < limit) {
            manager.update(dt);
            ++frames;
        }
        return frames;
    }
    ActionManager manager;
};

// One table row. The action is built by a function, so it comes into being when its row runs, and
// check looks at the node after the action has ended. FiniteTimeAction is the common type that
// lets instants such as Hide and Place share the table with timed actions.
struct EndCase {
    const char* name;
    std::function<FiniteTimeAction*()> make;
    std::function<void(Node*)> check;
};

// Floats are compared with EXPECT_EQ on purpose: EXPECT_FLOAT_EQ would accept an end that is a few
// rounding steps off. The Repeat row is the exception, since it adds three turns. TintBy starts
// from (10, 20, 30), so adding (-100, 5, 300) gives (-90, 25, 330), clamped to (0, 25, 255).
// RotateTo must keep 400.1 and not wrap it into one turn. In the reverse row the 0.15 s turning
// point falls inside the second 0.1 s frame, so that frame finishes one move and begins the other.
TEST_F(ActionTest, EndValuesAreExact) {
    // 0.1 does not add up exactly in binary: the end must still be the exact target.
    const std::vector<EndCase> cases = {
        {"MoveTo", [] { return MoveTo::create(0.3f, Vec2(0.1f, 0.7f)); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(0.1f, 0.7f)); }},
        {"MoveBy", [] { return MoveBy::create(0.3f, Vec2(0.1f, -0.7f)); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(10.5f + 0.1f, 20.25f - 0.7f)); }},
        {"JumpTo", [] { return JumpTo::create(0.3f, Vec2(3.3f, 4.4f), 50, 3); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(3.3f, 4.4f)); }},
        {"JumpBy", [] { return JumpBy::create(0.3f, Vec2(1.1f, 2.2f), 50, 2); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(10.5f + 1.1f, 20.25f + 2.2f)); }},
        {"BezierBy", [] { return BezierBy::create(0.3f, BezierConfig{Vec2(7.7f, 8.8f), Vec2(100, 0), Vec2(0, 100)}); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(10.5f + 7.7f, 20.25f + 8.8f)); }},
        {"BezierTo", [] { return BezierTo::create(0.3f, BezierConfig{Vec2(7.7f, 8.8f), Vec2(100, 0), Vec2(0, 100)}); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(7.7f, 8.8f)); }},
        {"ScaleTo", [] { return ScaleTo::create(0.3f, 0.3f, 0.7f); },
         [](Node* n) { EXPECT_EQ(n->getScaleX(), 0.3f); EXPECT_EQ(n->getScaleY(), 0.7f); }},
        {"ScaleBy", [] { return ScaleBy::create(0.3f, 2.0f); },
         [](Node* n) { EXPECT_EQ(n->getScaleX(), 3.0f); EXPECT_EQ(n->getScaleY(), 3.0f); }},
        {"RotateTo", [] { return RotateTo::create(0.3f, 400.1f); },
         [](Node* n) { EXPECT_EQ(n->getRotation(), 400.1f); }},
        {"RotateBy", [] { return RotateBy::create(0.3f, -45.3f); },
         [](Node* n) { EXPECT_EQ(n->getRotation(), 30.0f - 45.3f); }},
        {"SkewTo", [] { return SkewTo::create(0.3f, 10.1f, -3.3f); },
         [](Node* n) { EXPECT_EQ(n->getSkewX(), 10.1f); EXPECT_EQ(n->getSkewY(), -3.3f); }},
        {"SkewBy", [] { return SkewBy::create(0.3f, 10.1f, -3.3f); },
         [](Node* n) { EXPECT_EQ(n->getSkewX(), 10.1f); EXPECT_EQ(n->getSkewY(), -3.3f); }},
        {"FadeIn", [] { return FadeIn::create(0.3f); }, [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        {"FadeOut", [] { return FadeOut::create(0.3f); }, [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"FadeTo", [] { return FadeTo::create(0.3f, 17); }, [](Node* n) { EXPECT_EQ(n->getOpacity(), 17); }},
        {"TintTo", [] { return TintTo::create(0.3f, 255, 128, 1); },
         [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(255, 128, 1)); }},
        {"TintBy clamps", [] { return TintBy::create(0.3f, -100, 5, 300); },
         [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(0, 25, 255)); }},
        {"EaseBackInOut", [] { return EaseBackInOut::create(MoveTo::create(0.3f, Vec2(0.1f, 0.2f))); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(0.1f, 0.2f)); }},
        {"EaseIn", [] { return EaseIn::create(ScaleTo::create(0.3f, 0.1f), 3); },
         [](Node* n) { EXPECT_EQ(n->getScaleX(), 0.1f); }},
        {"EaseOut", [] { return EaseOut::create(RotateTo::create(0.3f, 0.1f), 3); },
         [](Node* n) { EXPECT_EQ(n->getRotation(), 0.1f); }},
        {"EaseInOut", [] { return EaseInOut::create(FadeTo::create(0.3f, 3), 2); },
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 3); }},
        {"Hide", [] { return Hide::create(); }, [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
        {"Place", [] { return Place::create(Vec2(-1, -2)); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(-1, -2)); }},
        {"Sequence of moves", [] { return Sequence::create(MoveBy::create(0.1f, Vec2(1, 0)), MoveTo::create(0.2f, Vec2(5.5f, 6.6f))); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(5.5f, 6.6f)); }},
        {"Repeat", [] { return Repeat::create(RotateBy::create(0.1f, 10), 3); },
         [](Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), 60.0f); }},
        {"Reverse of MoveBy", [] { auto* m = MoveBy::create(0.15f, Vec2(3, 4)); return Sequence::create(m, m->reverse()); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(10.5f, 20.25f)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = makeNode();
        FiniteTimeAction* a = c.make();
        // Has to stop the test here, as the duration is read through this pointer further down.
        ASSERT_NE(a, nullptr);
        manager.addAction(a, n, false);
        int frames = runToEnd(n, 0.1f);
        // Two spare frames absorb rounding: a 0.3 s action may take up to 5 frames, an instant up
        // to 2. An action that hits the limit of runToEnd fails here too. The action can still be
        // read although the manager is done with it, because the pool is not cleared before
        // TearDown.
        EXPECT_LE(frames, int(a->getDuration() / 0.1f) + 2);
        c.check(n);
    }
}

// Checks order and timing in one trace. A callback writes its entry during update and the position
// is written after it, so "call" comes before the "100,0" of the same frame.
TEST_F(ActionTest, SequenceRunsPartsInTurnAndCallbacksOnce) {
    Node* n = Node::create();
    std::vector<std::string> trace;
    // The null argument in the middle is skipped and doesn't end the list: the parts after it
    // still run. Callbacks take no time, so the duration is 0.5 + 0.5 = 1.
    auto* seq = Sequence::create(MoveBy::create(0.5f, Vec2(100, 0)), nullptr,
                                 Callback::create([&] { trace.push_back("call"); }),
                                 MoveBy::create(0.5f, Vec2(0, 100)),
                                 Callback::create([&](Node* t) { trace.push_back(t == n ? "node" : "wrong node"); }));
    EXPECT_FLOAT_EQ(seq->getDuration(), 1.0f);
    manager.addAction(seq, n, false);
    // Six frames cover 1.5 s, two more than the sequence needs, to show that a finished sequence
    // neither moves the node nor calls back again. Steps of 0.25 are exact in binary, so the cast
    // to int doesn't cut 100 down to 99.
    for (int i = 0; i < 6; ++i) {
        manager.update(0.25f);
        trace.push_back(std::to_string(int(n->getPositionX())) + "," + std::to_string(int(n->getPositionY())));
    }
    EXPECT_EQ(trace, (std::vector<std::string>{"50,0", "call", "100,0", "100,50", "node", "100,100",
                                                "100,100", "100,100"}));
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(n), 0u);
}

// Has one method for each member signature that Callback accepts. A missing argument is recorded
// as "null" and so shows up as a wrong entry in the list.
struct Listener : Ref {
    std::vector<std::string> calls;
    void plain() { calls.push_back("plain"); }
    void withNode(Node* n) { calls.push_back(n ? "node" : "null"); }
    void withRef(Ref* r) { calls.push_back(r ? "ref" : "null"); }
};

TEST_F(ActionTest, TargetAndMemberCallbacks) {
    Node* n = Node::create();
    Listener l;
    // A typed null pointer, so that the call picks the same overload as the one with &l.
    Listener* none = nullptr;
    manager.addAction(Sequence::create(Callback::create(&l, &Listener::plain), Callback::create(&l, &Listener::withNode),
                                       Callback::create(&l, &Listener::withRef),
                                       Callback::create(none, &Listener::plain)),   // empty: skipped
                      n, false);
    // A frame of zero length is enough: the whole sequence has duration 0 and runs through in this
    // one update.
    manager.update(0);
    EXPECT_EQ(l.calls, (std::vector<std::string>{"plain", "node", "ref"}));
}

// With a total duration of 0 there is no span of time to divide among the parts, so all three must
// run in the first update. The callbacks on both sides of Hide show that neither the first nor the
// last part is lost, and the second update shows that none runs twice.
TEST_F(ActionTest, InstantOnlySequenceRunsEachOnceInOneFrame) {
    Node* n = Node::create();
    int a = 0, b = 0;
    manager.addAction(Sequence::create(Callback::create([&] { ++a; }), Hide::create(), Callback::create([&] { ++b; })),
                      n, false);
    manager.update(0.016f);
    manager.update(0.016f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(n->isVisible());
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(n), 0u);
}

// A spawn takes the longest duration of its parts, here max(1, 0.5, 0) = 1. The shorter ones
// finish early and must hold their end state while the move goes on: the fade is done at 0.5 s and
// the callback fires in the first frame and not again.
TEST_F(ActionTest, SpawnLastsAsLongAsTheLongest) {
    Node* n = Node::create();
    n->setOpacity(255);
    int calls = 0;
    auto* spawn = Spawn::create(MoveBy::create(1.0f, Vec2(100, 0)), FadeOut::create(0.5f),
                                Callback::create([&] { ++calls; }));
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1.0f);
    manager.addAction(spawn, n, false);
    manager.update(0.25f);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(n->getPositionX(), 25);
    manager.update(0.25f);
    EXPECT_EQ(n->getOpacity(), 0);
    EXPECT_FLOAT_EQ(n->getPositionX(), 50);
    // The spawn counts as a single action and stays until its longest part is done, although the
    // fade has already reached its end.
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(n), 1u);
    manager.update(0.5f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 100);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(n), 0u);
}

// Three loops of 0.25 s make 0.75 s. With dt 0.25 each loop gets its own frame, with dt 1 a single
// frame covers them all. Both must give 3 calls and x = 30, because every loop moves on from where
// the one before it ended.
TEST_F(ActionTest, RepeatCatchesUpWithinALongFrame) {
    // One long frame covers all three loops: each loop still completes and calls back.
    for (float dt : {0.25f, 1.0f}) {
        SCOPED_TRACE(dt);
        Node* n = Node::create();
        int calls = 0;
        manager.addAction(Repeat::create(Sequence::create(MoveBy::create(0.25f, Vec2(10, 0)),
                                                          Callback::create([&] { ++calls; })),
                                         3),
                          n, false);
        runToEnd(n, dt);
        EXPECT_EQ(calls, 3);
        EXPECT_FLOAT_EQ(n->getPositionX(), 30);
    }
}

// Eight frames of 0.25 s make 2 s, or four loops of 0.5 s. A frame longer than a loop must run the
// callback once for each loop it covers, hence 4 + 2 = 6.
TEST_F(ActionTest, RepeatForeverLoopsUntilStopped) {
    Node* n = Node::create();
    int calls = 0;
    auto* forever = RepeatForever::create(Sequence::create(Delay::create(0.5f), Callback::create([&] { ++calls; })));
    forever->setTag(7);
    manager.addAction(forever, n, false);
    for (int i = 0; i < 8; ++i) manager.update(0.25f);
    EXPECT_EQ(calls, 4);
    manager.update(1.0f);   // two loops in one frame
    EXPECT_EQ(calls, 6);
    EXPECT_EQ(manager.getActionByTag(7, n), forever);
    manager.removeActionByTag(7, n);
    EXPECT_EQ(manager.getActionByTag(7, n), nullptr);
    // Another second would add two calls if the removed action were still stepped.
    manager.update(1.0f);
    EXPECT_EQ(calls, 6);
}

// Compares the curves halfway through a move from 0 to 100. With rate 2, ease-in gives 0.5 squared
// = 0.25, so x = 25, and ease-out gives the square root of 0.5 = 0.707, so x = 70.7. The sine
// curve reaches sin(45°) = 0.707 as well. The two-sided curves are symmetric and pass through 50
// like the linear one, which is why the back curve gets a second check at the end.
TEST_F(ActionTest, EasingBendsTheMiddle) {
    struct Case {
        const char* name;
        std::function<ActionInterval*(ActionInterval*)> wrap;
        float lo, hi;   // expected x at half time (0 -> 100)
    } cases[] = {
        {"linear", [](ActionInterval* a) { return a; }, 49.9f, 50.1f},
        {"in", [](ActionInterval* a) { return EaseIn::create(a, 2); }, 24.9f, 25.1f},
        {"out", [](ActionInterval* a) { return EaseOut::create(a, 2); }, 70.6f, 70.8f},
        {"in-out", [](ActionInterval* a) { return EaseInOut::create(a, 2); }, 49.9f, 50.1f},
        {"back in-out", [](ActionInterval* a) { return EaseBackInOut::create(a); }, 49.9f, 50.1f},
        {"sine out", [](ActionInterval* a) { return EaseSineOut::create(a); }, 70.6f, 70.8f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        manager.addAction(c.wrap(MoveTo::create(1.0f, Vec2(100, 0))), n, false);
        manager.update(0.5f);
        EXPECT_GE(n->getPositionX(), c.lo);
        EXPECT_LE(n->getPositionX(), c.hi);
        // The move is only half done; taking it off keeps it from being stepped along with the
        // cases that follow.
        manager.removeAllActionsFromTarget(n);
    }
    // Back easing pulls behind the start early on.
    Node* n = Node::create();
    manager.addAction(EaseBackInOut::create(MoveTo::create(1.0f, Vec2(100, 0))), n, false);
    manager.update(0.125f);
    // Only the sign is tested, so the depth of the pull can be tuned without touching this test.
    EXPECT_LT(n->getPositionX(), 0);
}

// Runs from both visibilities, since a blink that simply ended with "visible" would pass the first
// case and fail the second. Eight frames of 0.125 s fill the 1 s exactly, with four samples for
// each of the two blinks.
TEST_F(ActionTest, BlinkEndsWithTheVisibilityItStartedWith) {
    for (bool start : {true, false}) {
        Node* n = Node::create();
        n->setVisible(start);
        manager.addAction(Blink::create(1.0f, 2), n, false);
        bool toggled = false;
        for (int i = 0; i < 8; ++i) {
            manager.update(0.125f);
            // The action count leaves out the frame in which the blink ends, so a toggle has to be
            // seen while it is still running. Without this flag an action that did nothing would
            // pass.
            if (manager.getNumberOfRunningActionsInTarget(n) && n->isVisible() != start) toggled = true;
        }
        EXPECT_TRUE(toggled);
        EXPECT_EQ(n->isVisible(), start);
    }
}

TEST_F(ActionTest, TagsQueriesPauseAndResume) {
    Node* n = Node::create();
    auto* move = MoveBy::create(1.0f, Vec2(100, 0));
    move->setTag(3);
    manager.addAction(move, n, false);
    manager.addAction(FadeOut::create(1.0f), n, false);
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(n), 2u);
    EXPECT_EQ(manager.getActionByTag(3, n), move);
    EXPECT_EQ(manager.getActionByTag(4, n), nullptr);
    // The fade was given no tag, yet asking for INVALID_TAG must not find it: untagged actions
    // can't be looked up by tag.
    EXPECT_EQ(manager.getActionByTag(Action::INVALID_TAG, n), nullptr);

    manager.pauseTarget(n);
    // Time spent paused is lost, not saved up. After the resume the move is at 50 and not at 100,
    // although 1 s has gone by in the manager.
    manager.update(0.5f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 0);
    manager.resumeTarget(n);
    manager.update(0.5f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 50);

    // Removal by pointer takes just this action; the fade on the same node stays.
    manager.removeAction(move);
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(n), 1u);
    manager.removeAllActionsFromTarget(n);
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(n), 0u);
    // A removed action leaves the node where it was: x stays at 50 and doesn't jump to the end at
    // 100.
    manager.update(0.5f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 50);
}

// A restart takes the present position as the new start and gives the move its full duration
// again. From 50 the way left is 50, so half a second later x = 50 + 25 = 75, and 100 is reached
// 1.5 s after the first start.
TEST_F(ActionTest, RestartBeginsAgainFromTheCurrentState) {
    Node* n = Node::create();
    auto* move = MoveTo::create(1.0f, Vec2(100, 0));
    manager.addAction(move, n, false);
    manager.update(0.5f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 50);
    move->restart();
    manager.update(0.5f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 75);
    manager.update(0.5f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 100);
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(n), 0u);
}

// The node added first is served first, so a's callback runs before b has had its turn. The
// running closure belongs to the sequence it removes, so the manager has to keep the current
// action alive until its step returns.
TEST_F(ActionTest, ChangesFromInsideAnActionAreSafe) {
    Node* a = Node::create();
    Node* b = Node::create();
    int later = 0;
    // a's callback stops every action of a (its own sequence included) and of b,
    // then starts a new action on a.
    manager.addAction(Sequence::create(Callback::create([&] {
                                           manager.removeAllActionsFromTarget(a);
                                           manager.removeAllActionsFromTarget(b);
                                           manager.addAction(MoveBy::create(1.0f, Vec2(10, 0)), a, false);
                                       }),
                                       Callback::create([&] { ++later; })),
                      a, false);
    manager.addAction(MoveBy::create(1.0f, Vec2(5, 0)), a, false);
    manager.addAction(MoveBy::create(1.0f, Vec2(0, 100)), b, false);
    manager.update(0.5f);
    // The second callback would run in this same frame if the sequence went on after its own
    // removal.
    EXPECT_EQ(later, 0);
    EXPECT_FLOAT_EQ(b->getPositionY(), 0);   // removed before its turn in this frame
    EXPECT_FLOAT_EQ(a->getPositionX(), 0);   // the new move waits for the next frame
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(a), 1u);
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(b), 0u);
    manager.update(0.5f);
    // Half of the new move's 10. The old move of 5, removed before it was stepped, adds nothing.
    EXPECT_FLOAT_EQ(a->getPositionX(), 5);
    EXPECT_EQ(later, 0);
}

// Uses new instead of create(), so no pool holds the node and the count can be followed: 1 from
// new, 2 once the manager has it as a target, 1 after the release.
TEST_F(ActionTest, TargetLivesWhileItHasActions) {
    Node* n = new Node();
    manager.addAction(MoveBy::create(0.5f, Vec2(1, 0)), n, false);
    EXPECT_EQ(n->getReferenceCount(), 2u);
    n->release();   // the creator lets go; the manager still holds it
    manager.update(0.25f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 0.5f);
    // From here on n points to freed memory. It may serve as a lookup key in the next check, but
    // nothing may be read through it.
    manager.update(0.25f);   // done: the manager lets go and the node is freed (ASan checks)
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(n), 0u);
}

// Adds four one-pixel frames cut side by side from the top row of one texture. They differ just in
// their rectangle, and that is enough for shown() to tell them apart. The tests start a sprite on
// frames[3], which no animation here contains, so a 3 in a trace means the sprite's own picture.
class AnimateTest : public ActionTest {
protected:
    void SetUp() override {
        // 4 x 4 pixels of 4 bytes each. The content doesn't matter, as the tests ask which frame
        // is set and draw nothing.
        std::vector<uint8_t> px(4 * 4 * 4, 255);
        texture = Texture::createWithRGBA(px.data(), 4, 4);
        // Held by the fixture itself, so the texture outlasts the pool and is let go last.
        texture->retain();
        for (int i = 0; i < 4; ++i) {
            frames.push_back(SpriteFrame::createWithTexture(texture, Rect(float(i), 0, 1, 1)));
        }
    }
    void TearDown() override {
        // The base goes first: it removes the actions and clears the pool, so sprites and frames
        // are done with the texture before the fixture releases it.
        ActionTest::TearDown();
        texture->release();
    }
    // Index of the frame the sprite shows, -1 for none of them.
    int shown(Sprite* s) const {
        for (size_t i = 0; i < frames.size(); ++i)
            if (s->isFrameDisplayed(frames[i])) return int(i);
        return -1;
    }
    Texture* texture = nullptr;
    // Plain pointers that are not retained here: they rely on the pool, so a test that clears the
    // pool itself would leave them dangling.
    std::vector<SpriteFrame*> frames;   // frames[3] is the sprite's own frame
};

// 3 frames x 0.25 s x 2 loops = 1.5 s. The update by 0 shows that the first picture appears at
// once and not after one delay. A time exactly on a boundary belongs to the next frame, so 0.75 s
// already shows frame 0 of the second loop, and at 1.5 s the original returns.
TEST_F(AnimateTest, PlaysFramesForEachLoopAndRestoresTheOriginal) {
    Sprite* s = Sprite::createWithSpriteFrame(frames[3]);
    Animation* anim = Animation::create({frames[0], frames[1], frames[2]}, 0.25f, 2);
    anim->setRestoreOriginalFrame(true);
    auto* animate = Animate::create(anim);
    EXPECT_FLOAT_EQ(animate->getDuration(), 1.5f);
    manager.addAction(animate, s, false);
    std::vector<int> trace;
    manager.update(0);
    trace.push_back(shown(s));
    for (int i = 0; i < 6; ++i) {
        manager.update(0.25f);
        trace.push_back(shown(s));
    }
    EXPECT_EQ(trace, (std::vector<int>{0, 1, 2, 0, 1, 2, 3}));
}

// Without a loop count the animation plays once. The sprite keeps the last picture, frame 1,
// instead of going back to its own.
TEST_F(AnimateTest, WithoutRestoreStaysOnTheLastFrame) {
    Sprite* s = Sprite::createWithSpriteFrame(frames[3]);
    manager.addAction(Animate::create(Animation::create({frames[0], frames[1]}, 0.1f)), s, false);
    runToEnd(s, 0.1f);
    EXPECT_EQ(shown(s), 1);
}

TEST_F(AnimateTest, RepeatingAnimationRestartsFromItsFirstFrame) {
    // The script player's "RepeatAni": the tagged repeat-forever action is stepped by 0 and
    // started afresh on its sprite.
    Sprite* s = Sprite::createWithSpriteFrame(frames[3]);
    Animation* anim = Animation::create({frames[0], frames[1], frames[2]}, 0.25f);
    auto* forever = RepeatForever::create(Animate::create(anim));
    forever->setTag(0);
    manager.addAction(forever, s, false);
    // One pass lasts 0.75 s, so 0.5 s is the start of the third picture.
    manager.update(0.5f);
    EXPECT_EQ(shown(s), 2);
    Action* a = manager.getActionByTag(0, s);
    // Tag 0 works like any other tag and isn't taken for "no tag".
    ASSERT_EQ(a, forever);
    a->step(0);
    // The action is started again while the manager still holds it, without being removed and
    // added. The elapsed 0.5 s must be forgotten: otherwise the sprite would still show frame 2
    // after the next update.
    a->start(s);
    manager.update(0);
    EXPECT_EQ(shown(s), 0);
    manager.update(0.25f);
    EXPECT_EQ(shown(s), 1);
    manager.update(0.5f);   // wraps around
    EXPECT_EQ(shown(s), 0);
}

// A loop count of 0 is treated as 1, which gives 2 x 0.25 = 0.5 s and not an empty animation.
TEST_F(AnimateTest, ZeroLoopsPlaysOnceAndEndlessLoopsNeverEnd) {
    Sprite* once = Sprite::createWithSpriteFrame(frames[3]);
    auto* animate = Animate::create(Animation::create({frames[0], frames[1]}, 0.25f, 0));
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.5f);
    manager.addAction(animate, once, false);
    manager.update(0.25f);
    EXPECT_EQ(shown(once), 1);

    Sprite* endless = Sprite::createWithSpriteFrame(frames[3]);
    manager.addAction(Animate::create(Animation::create({frames[0], frames[1]}, 0.25f, Animation::LOOP_FOREVER)),
                      endless, false);
    std::vector<int> trace;
    // 4000 frames make 1000 s, long enough to show drift or a hidden end. After frame i the time
    // is (i + 1) x 0.25, so i = 3995 has passed an even number of pictures and shows frame 0.
    for (int i = 0; i < 4000; ++i) {
        manager.update(0.25f);
        if (i >= 3995) trace.push_back(shown(endless));
    }
    EXPECT_EQ(trace, (std::vector<int>{0, 1, 0, 1, 0}));
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(endless), 1u);
}

// The action reads its animation when it starts and not when it is made, so the added frame
// counts: 2 x 0.25 = 0.5 s. Frames added to a running action are not covered here.
TEST_F(AnimateTest, FramesAddedAfterTheActionWasMadeArePlayed) {
    Sprite* s = Sprite::createWithSpriteFrame(frames[3]);
    Animation* anim = Animation::create({frames[0]}, 0.25f);
    auto* animate = Animate::create(anim);
    anim->addSpriteFrame(frames[1]);
    manager.addAction(animate, s, false);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.5f);
    manager.update(0.25f);
    EXPECT_EQ(shown(s), 1);
}

} // namespace

namespace {

// Goes through Node::runAction and the director instead of a manager of its own, to show that
// running state decides whether a node's actions advance.
TEST(ActionDirectorTest, ActionsOfANodeWaitWhileItIsNotRunning) {
    support::HeadlessDirector hd(100, 100, 0, 0, RenderKind::None);
    hd.setDelta(0.25f);
    Node* n = Node::create();
    // The director drains the pool after each frame, and once the actions are stopped no manager
    // holds the node either. This reference keeps it valid up to the last check.
    n->retain();
    n->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    // These two frames also use up the director's first frame, which has delta 0, so the next two
    // count in full: 2 x 0.25 s of a 100-unit move give 50.
    hd.step(2);
    EXPECT_FLOAT_EQ(n->getPositionX(), 0);   // parentless and not running: paused
    n->onEnter();                             // made running by hand, as the script player does
    hd.step(2);
    EXPECT_FLOAT_EQ(n->getPositionX(), 50);
    n->onExit();
    hd.step(2);
    EXPECT_FLOAT_EQ(n->getPositionX(), 50);
    // Leaving pauses the action but doesn't remove it; stopAllActions does that.
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    n->stopAllActions();
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    n->release();
}

} // namespace
