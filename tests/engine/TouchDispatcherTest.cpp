// Touch routing recorded as a trace: priority order, claiming, swallowing, and delegates that
// change the dispatcher while it is dispatching. Also the keypad keys.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Keypad.h"
#include "engine/TouchDispatcher.h"

using namespace engine;

namespace {

using Trace = std::vector<std::string>;

// Records each touch event as name, event and touch id, and claims a touch or not as told. The two
// hooks let a test change the dispatcher in the middle of a call.
struct Recorder : TouchDelegate {
    Recorder(std::string n, Trace& t, bool claims = true) : name(std::move(n)), trace(t), claim(claims) {}
    bool ccTouchBegan(Touch* touch) override {
        trace.push_back(name + ":began" + std::to_string(touch->getId()));
        // The hook is optional, and calling an empty std::function would throw. It runs before
        // claim is read, so it can still decide the answer for this very touch.
        if (onBegan) onBegan();
        return claim;
    }
    void ccTouchMoved(Touch* touch) override {
        trace.push_back(name + ":moved" + std::to_string(touch->getId()));
        if (onMoved) onMoved();
    }
    void ccTouchEnded(Touch* touch) override { trace.push_back(name + ":ended" + std::to_string(touch->getId())); }
    void ccTouchCancelled(Touch* touch) override {
        trace.push_back(name + ":cancelled" + std::to_string(touch->getId()));
    }
    std::string name;
    Trace& trace;
    bool claim;
    std::function<void()> onBegan, onMoved;
};

class TouchDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // Brings the shared dispatcher to a known state. Delegates go first so that cancelling the
    // remaining touches has none of them left to call; enabling it again undoes the test that
    // switches it off.
    static void reset() {
        auto* d = TouchDispatcher::getInstance();
        d->removeAllDelegates();
        d->cancelAllTouches();
        d->setEnabled(true);
    }
    // began, moved, ended of touch 1 at fixed points.
    void tap() {
        d->touchBegan(1, Vec2(10, 10));
        d->touchMoved(1, Vec2(12, 10));
        d->touchEnded(1, Vec2(14, 10));
    }
    TouchDispatcher* d = TouchDispatcher::getInstance();
    Trace trace;
};

TEST_F(TouchDispatcherTest, RoutingTable) {
    struct Spec {
        const char* name;
        int priority;
        bool swallows;
        bool claims;
    };
    // One row of the table: the delegates to register, and the full trace of one tap.
    struct Case {
        const char* title;
        std::vector<Spec> delegates;   // registered in this order
        Trace expected;
    };
    const std::vector<Case> cases = {
        {"lowest priority asked first; nobody claims, so nothing follows",
         {{"A", 5, true, false}, {"B", -10, true, false}, {"C", 0, true, false}},
         {"B:began1", "C:began1", "A:began1"}},
        {"equal priorities keep the order of registration",
         {{"A", 0, false, false}, {"B", 0, false, false}, {"C", -1, false, false}},
         {"C:began1", "A:began1", "B:began1"}},
        {"a swallowing claimer ends the offer and alone gets the rest",
         {{"A", 1, true, true}, {"B", 0, true, true}},
         {"B:began1", "B:moved1", "B:ended1"}},
        {"a claimer that does not swallow lets the next one claim too",
         {{"A", 1, true, true}, {"B", 0, false, true}},
         {"B:began1", "A:began1", "B:moved1", "A:moved1", "B:ended1", "A:ended1"}},
        {"a delegate that declines gets nothing more",
         {{"A", 1, true, true}, {"B", 0, true, false}},
         {"B:began1", "A:began1", "A:moved1", "A:ended1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        reset();
        trace.clear();
        // Held by pointer so that a recorder keeps its address when the vector grows, since the
        // dispatcher is given that address.
        std::vector<std::unique_ptr<Recorder>> delegates;
        for (const auto& s : c.delegates) {
            delegates.push_back(std::make_unique<Recorder>(s.name, trace, s.claims));
            d->addDelegate(delegates.back().get(), s.priority, s.swallows);
        }
        tap();
        EXPECT_EQ(trace, c.expected);
        // The touch must be forgotten once it ended, in the rows where nobody claimed it too.
        EXPECT_EQ(d->getTouchCount(), 0u);
    }
}

TEST_F(TouchDispatcherTest, TouchLocationsFollowTheFinger) {
    struct Probe : TouchDelegate {
        Vec2 start, previous, now;
        bool ccTouchBegan(Touch*) override { return true; }
        // Each move overwrites the three values, so the checks see the second one: previous is
        // then (3, 4), the point of the first move, while start stays at (1, 2).
        void ccTouchMoved(Touch* t) override {
            start = t->getStartLocation();
            previous = t->getPreviousLocation();
            now = t->getLocation();
        }
    } probe;
    d->addDelegate(&probe, -1, false);
    d->touchBegan(1, Vec2(1, 2));
    d->touchMoved(1, Vec2(3, 4));
    d->touchMoved(1, Vec2(6, 8));
    EXPECT_EQ(probe.start, Vec2(1, 2));
    EXPECT_EQ(probe.previous, Vec2(3, 4));
    EXPECT_EQ(probe.now, Vec2(6, 8));
    d->touchEnded(1, Vec2(6, 8));
}

TEST_F(TouchDispatcherTest, DelegateRemovedDuringTheOfferIsNotAsked) {
    // A declines the touch. If it claimed and swallowed it, B would not be asked in any case and
    // the removal would prove nothing.
    Recorder a("A", trace, false), b("B", trace, true);
    a.onBegan = [&] { d->removeDelegate(&b); };
    d->addDelegate(&a, 0, true);
    d->addDelegate(&b, 1, true);
    tap();
    EXPECT_EQ(trace, (Trace{"A:began1"}));
}

TEST_F(TouchDispatcherTest, ClaimerRemovedWhileHoldingATouchGetsNoMoreCalls) {
    Recorder a("A", trace, true), b("B", trace, true);
    a.onMoved = [&] { d->removeDelegate(&b); };
    // Neither delegate swallows, so both hold the touch. A is served first and removes B before B
    // receives the same move, which also costs B the ended call.
    d->addDelegate(&a, 0, false);
    d->addDelegate(&b, 1, false);
    tap();
    EXPECT_EQ(trace, (Trace{"A:began1", "B:began1", "A:moved1", "A:ended1"}));
}

TEST_F(TouchDispatcherTest, ClaimerDestroyedWhileHoldingATouchIsForgotten) {
    Recorder a("A", trace, true);
    // Kept on the heap so that it can be destroyed while the touch is still down.
    auto b = std::make_unique<Recorder>("B", trace, true);
    d->addDelegate(&a, 0, false);
    d->addDelegate(b.get(), 1, false);
    d->touchBegan(1, Vec2());
    b.reset();   // the destructor unregisters
    d->touchEnded(1, Vec2());
    EXPECT_EQ(trace, (Trace{"A:began1", "B:began1", "A:ended1"}));
}

TEST_F(TouchDispatcherTest, DelegateAddedOrReprioritisedDuringTheOfferWaitsForTheNextTouch) {
    Recorder a("A", trace, false), b("B", trace, false), late("N", trace, false);
    a.onBegan = [&] {
        // The hook runs for both touches, and the check keeps the second one from adding the same
        // delegate again.
        if (!d->hasDelegate(&late)) d->addDelegate(&late, -100, true);
        d->setPriority(&b, -50);
    };
    d->addDelegate(&a, 0, true);
    d->addDelegate(&b, 10, true);
    d->touchBegan(1, Vec2());
    // B moves ahead of A during this offer, yet it is asked once, in its old place, and the new
    // delegate is not asked.
    EXPECT_EQ(trace, (Trace{"A:began1", "B:began1"}));
    trace.clear();
    d->touchBegan(2, Vec2());
    // The new order now applies: -100, -50, then A at 0.
    EXPECT_EQ(trace, (Trace{"N:began2", "B:began2", "A:began2"}));
    EXPECT_EQ(d->getPriority(&b), -50);
}

TEST_F(TouchDispatcherTest, TwoFingersAreRoutedApart) {
    Recorder a("A", trace, true), b("B", trace, true);
    bool first = true;
    // A takes the first finger only; B then gets the second.
    a.onBegan = [&] { a.claim = first; first = false; };
    d->addDelegate(&a, 0, true);
    d->addDelegate(&b, 1, true);
    d->touchBegan(1, Vec2());
    d->touchBegan(2, Vec2());
    d->touchMoved(2, Vec2());
    d->touchEnded(1, Vec2());
    d->touchEnded(2, Vec2());
    // Later events go by touch id to the delegate that claimed it, even though both fingers are
    // down together.
    EXPECT_EQ(trace, (Trace{"A:began1", "A:began2", "B:began2", "B:moved2", "A:ended1", "B:ended2"}));
}

TEST_F(TouchDispatcherTest, UnknownIdsRepeatedBeganAndDisabledDispatcher) {
    Recorder a("A", trace, true);
    d->addDelegate(&a, 0, true);
    // An id that never began is ignored, for moves and ends alike.
    d->touchMoved(9, Vec2());
    d->touchEnded(9, Vec2());
    EXPECT_TRUE(trace.empty());
    // A second began for a finger that is down cancels the first.
    d->touchBegan(1, Vec2());
    d->touchBegan(1, Vec2());
    d->touchEnded(1, Vec2());
    EXPECT_EQ(trace, (Trace{"A:began1", "A:cancelled1", "A:began1", "A:ended1"}));
    trace.clear();
    // Switched off: no new touches, but one already down still ends.
    d->touchBegan(2, Vec2());
    d->setEnabled(false);
    d->touchBegan(3, Vec2());
    d->touchEnded(2, Vec2());
    // Nothing is held any more: touch 2 has ended and touch 3 was not accepted. The call therefore
    // adds no cancelled entry.
    d->cancelAllTouches();
    EXPECT_EQ(trace, (Trace{"A:began2", "A:ended2"}));
}

TEST_F(TouchDispatcherTest, CancelAllTouchesCancelsEachHeldTouch) {
    Recorder a("A", trace, true);
    d->addDelegate(&a, 0, true);
    d->touchBegan(1, Vec2());
    d->touchBegan(2, Vec2());
    d->cancelAllTouches();
    // A cancelled touch reports cancelled in place of ended, once for each finger that was down.
    EXPECT_EQ(trace, (Trace{"A:began1", "A:began2", "A:cancelled1", "A:cancelled2"}));
    EXPECT_EQ(d->getTouchCount(), 0u);
}

struct KeyRecorder : KeypadDelegate {
    KeyRecorder(std::string n, Trace& t) : name(std::move(n)), trace(t) {}
    void keyBackClicked() override {
        // The entry is written before the hook runs, so the trace shows the call even when the
        // hook changes the list of delegates.
        trace.push_back(name + ":back");
        if (onBack) onBack();
    }
    void keyMenuClicked() override { trace.push_back(name + ":menu"); }
    std::string name;
    Trace& trace;
    std::function<void()> onBack;
};

TEST(KeypadDispatcherTest, BackAndMenuReachEveryDelegateSafely) {
    auto* k = KeypadDispatcher::getInstance();
    Trace trace;
    KeyRecorder a("A", trace), b("B", trace);
    // This runs on both back presses. The second time B is already gone, so removing an absent
    // delegate has to do no harm.
    a.onBack = [&] { k->removeDelegate(&b); };
    k->addDelegate(&a);
    // Were the repeated registration counted, "A:menu" would appear twice in the trace.
    k->addDelegate(&a);   // once only
    k->addDelegate(&b);
    k->dispatchMenu();
    k->dispatchBack();    // A removes B before B's turn
    k->dispatchBack();
    EXPECT_EQ(trace, (Trace{"A:menu", "B:menu", "A:back", "A:back"}));
    // The dispatcher outlives this test, so A is taken out before the local object goes; B was
    // removed by the hook.
    k->removeDelegate(&a);
    EXPECT_FALSE(k->hasDelegate(&a));
}

} // namespace
