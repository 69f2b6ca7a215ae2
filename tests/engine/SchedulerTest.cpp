/*
 * Registers callbacks with a fresh Scheduler, moves simulated time on through update() and
 * compares what ran with what was expected. No clock is read, so the outcome depends on the step
 * lengths passed in. A timer is found again by its target pointer together with a string key, a
 * per-step update by its target alone, and the addresses of four unused ints serve as targets. The
 * later tests change the scheduler from inside its own callbacks, where the order of entries
 * within one step decides the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Scheduler.h"

using engine::Scheduler;

namespace {
int kA, kB, kC, kD;  // distinct addresses as targets
void* A = &kA;
void* B = &kB;
void* C = &kC;
void* D = &kD;

void run(Scheduler& s, float dt, int steps) {
    for (int i = 0; i < steps; ++i) s.update(dt);
}
} // namespace

TEST(Scheduler, TimerCountsOverSimulatedSteps) {
    // repeat counts the firings after the first, so a finite row can reach repeat + 1. In the
    // catch-up row two 1.0 steps would allow 2.0 / 0.25 = 8 firings, but repeat 2 stops it at 3.
    // In the 1/30 row the tenth firing falls due right at the last step, so float rounding in the
    // summed time must not push it past the end.
    const unsigned F = Scheduler::REPEAT_FOREVER;
    const struct {
        const char* what;
        float interval;
        unsigned repeat;
        float delay;
        float dt;
        int steps;
        int fires;
    } rows[] = {
        {"every half second for 2s", 0.5f, F, 0, 0.25f, 8, 4},
        {"not quite due", 0.5f, F, 0, 0.25f, 1, 0},
        {"repeat 2 = three firings", 0.5f, 2, 0, 0.25f, 40, 3},
        {"repeat 0 = once", 0.5f, 0, 0, 0.25f, 40, 1},
        {"delay then interval", 0.5f, 1, 1.0f, 0.25f, 20, 2},
        {"delay not reached", 0.5f, F, 1.0f, 0.25f, 3, 0},
        {"interval 0 fires each step", 0, F, 0, 0.1f, 7, 7},
        {"long step catches up", 0.25f, F, 0, 1.0f, 2, 8},
        {"catch-up stops at the repeat count", 0.25f, 2, 0, 1.0f, 2, 3},
        {"1/30 steps reach 0.1s intervals", 0.1f, F, 0, 1.0f / 30, 30, 10},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // A new scheduler per row keeps timers of an earlier row, notably the endless ones, out of
        // this count.
        Scheduler s;
        int fires = 0;
        s.schedule([&](float) { ++fires; }, A, r.interval, r.repeat, r.delay, false, "t");
        run(s, r.dt, r.steps);
        EXPECT_EQ(fires, r.fires);
        bool finite = r.repeat != F;
        // A timer that has used up its count must also be gone from the scheduler, not just
        // silent. With repeat 2 the check applies once fires is 3.
        if (finite && fires == static_cast<int>(r.repeat) + 1) {
            EXPECT_FALSE(s.isScheduled("t", A));
        }
    }
}

TEST(Scheduler, UpdatesRunByPriorityThenTimersInArrivalOrder) {
    Scheduler s;
    std::vector<std::string> trace;
    // Both timers have interval 0, so the short step below is enough to make them due. This one is
    // registered before the updates and still has to run after them.
    s.schedule([&](float) { trace.push_back("timer1"); }, A, 0, false, "t1");
    s.scheduleUpdate(A, 5, false, [&](float) { trace.push_back("A5"); });
    s.scheduleUpdate(B, -1, false, [&](float) { trace.push_back("B-1"); });
    s.scheduleUpdate(C, 5, false, [&](float) { trace.push_back("C5"); });
    s.scheduleUpdate(D, 0, false, [&](float) { trace.push_back("D0"); });
    s.schedule([&](float) { trace.push_back("timer2"); }, B, 0, false, "t2");
    s.update(0.016f);
    // Lower numbers go first: -1, then 0, then the two at 5, where A precedes C because it was
    // registered earlier.
    const std::vector<std::string> expected = {"B-1", "D0", "A5", "C5", "timer1", "timer2"};
    EXPECT_EQ(trace, expected);
}

TEST(Scheduler, CallbacksGetTheirTime) {
    Scheduler s;
    std::vector<float> updateDt, timerDt;
    s.scheduleUpdate(A, 0, false, [&](float dt) { updateDt.push_back(dt); });
    s.schedule([&](float dt) { timerDt.push_back(dt); }, A, 0.5f, false, "t");
    s.update(0.25f);
    s.update(0.5f);
    EXPECT_EQ(updateDt, (std::vector<float>{0.25f, 0.5f}));
    // The timer is handed its interval of 0.5, although 0.75 has passed by the time it fires; the
    // update gets the raw step lengths. These values are exact in binary, so plain equality works.
    EXPECT_EQ(timerDt, (std::vector<float>{0.5f}));
}

TEST(Scheduler, PausedTargetsNeitherRunNorCountTime) {
    Scheduler s;
    int upd = 0, fires = 0, other = 0;
    s.scheduleUpdate(A, 0, false, [&](float) { ++upd; });
    s.schedule([&](float) { ++fires; }, A, 1.0f, false, "t");
    s.schedule([&](float) { ++other; }, B, 1.0f, false, "t");
    s.update(0.5f);
    // Pausing goes by target: it stops both the update and the timer of A, while the timer of B
    // goes on although it has the same key.
    s.pauseTarget(A);
    EXPECT_TRUE(s.isTargetPaused(A));
    EXPECT_FALSE(s.isTargetPaused(B));
    run(s, 0.5f, 4);
    EXPECT_EQ(upd, 1);
    EXPECT_EQ(fires, 0);
    // B counts 0.5 before the pause and 4 * 0.5 during it, 2.5 in total, which gives two firings
    // at interval 1.0.
    EXPECT_EQ(other, 2);
    s.resumeTarget(A);
    s.update(0.5f);  // 0.5 before the pause + 0.5 now
    EXPECT_EQ(upd, 2);
    EXPECT_EQ(fires, 1);
    // A target scheduled as paused waits for its resume.
    int late = 0;
    s.scheduleUpdate(C, 0, true, [&](float) { ++late; });
    s.update(0.1f);
    EXPECT_EQ(late, 0);
    s.resumeTarget(C);
    s.update(0.1f);
    EXPECT_EQ(late, 1);
}

TEST(Scheduler, ChangesFromInsideCallbacksAreSafe) {
    Scheduler s;
    std::vector<std::string> trace;
    // A timer that removes itself fires once even when several firings were due.
    s.schedule([&](float) { trace.push_back("self"); s.unschedule("self", A); }, A, 0.1f, false, "self");
    // An update that removes a later update and a later timer in the same step.
    s.scheduleUpdate(A, 0, false, [&](float) {
        trace.push_back("killer");
        s.unscheduleUpdate(B);
        s.unschedule("victim", C);
        // Added now: runs from the next step on.
        s.scheduleUpdate(D, -10, false, [&](float) { trace.push_back("newcomer"); });
        // The update drops its own entry while it is still executing, so it appears in the trace
        // of the first step and not in that of the second.
        s.unscheduleUpdate(A);
    });
    s.scheduleUpdate(B, 1, false, [&](float) { trace.push_back("B"); });
    s.schedule([&](float) { trace.push_back("victim"); }, C, 0, false, "victim");
    s.update(1.0f);
    // The newcomer has priority -10 and would sort ahead of the killer, yet it must not run in the
    // step that added it.
    EXPECT_EQ(trace, (std::vector<std::string>{"killer", "self"}));
    trace.clear();
    s.update(1.0f);
    EXPECT_EQ(trace, (std::vector<std::string>{"newcomer"}));
}

TEST(Scheduler, StepRunFromInsideACallback) {
    // A step inside a step runs every entry once more and leaves the outer step whole,
    // frame after frame.
    Scheduler s;
    std::vector<std::string> trace;
    int depth = 0;
    auto name = [&](const char* n) { return std::string(depth > 0 ? "inner " : "") + n; };
    s.scheduleUpdate(A, 0, false, [&](float) {
        trace.push_back(name("A"));
        // The post-increment lets the outer call alone start a nested step: it sees 0, the nested
        // call sees 1. The decrement below runs on both paths, so depth is back at 0 for the next
        // frame.
        if (depth++ == 0) s.update(0.1f);
        --depth;
    });
    s.scheduleUpdate(B, 1, false, [&](float) { trace.push_back(name("B")); });
    s.schedule([&](float) { trace.push_back(name("T")); }, C, 0, false, "t");
    const std::vector<std::string> once{"A", "inner A", "inner B", "inner T", "B", "T"};
    s.update(0.1f);
    EXPECT_EQ(trace, once);
    trace.clear();
    s.update(0.1f);
    EXPECT_EQ(trace, once);
}

TEST(Scheduler, TimerMayReplaceItselfAndClearEverything) {
    Scheduler s;
    int first = 0, second = 0, after = 0;
    s.schedule([&](float) {
        ++first;
        s.schedule([&](float) { ++second; }, A, 0, false, "t");  // same key: replaces this timer
    }, A, 0, false, "t");
    s.update(0.1f);
    s.update(0.1f);
    EXPECT_EQ(first, 1);
    // Had the replacement fired in the same step as the timer it replaced, second would be 2 here.
    EXPECT_EQ(second, 1);

    // This runs at priority 0, so clearing everything must still stop the update at priority 1 and
    // the timer on A, which would both come later in this step.
    s.scheduleUpdate(B, 0, false, [&](float) { s.unscheduleAll(); });
    s.scheduleUpdate(C, 1, false, [&](float) { ++after; });
    s.update(0.1f);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(s.isScheduled("t", A));
    EXPECT_FALSE(s.isUpdateScheduled(B));
}

TEST(Scheduler, OnceAndTargetRemoval) {
    Scheduler s;
    int once = 0, kept = 0;
    // Three steps of 0.1 reach the delay. The remaining seven would show a timer that was not
    // removed after firing.
    s.scheduleOnce([&](float dt) { ++once; EXPECT_FLOAT_EQ(dt, 0.3f); }, A, 0.3f, "once");
    s.schedule([&](float) { ++kept; }, B, 0, false, "k");
    s.scheduleUpdate(A, 0, false, [&](float) { ADD_FAILURE() << "removed update ran"; });
    s.unscheduleUpdate(A);
    run(s, 0.1f, 10);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(kept, 10);
    s.schedule([&](float) { ADD_FAILURE() << "removed timer ran"; }, A, 0, false, "x");
    s.scheduleUpdate(A, 0, false, [&](float) { ADD_FAILURE() << "removed update ran"; });
    // Takes away the timer and the update of A in one call; the timer of B has to survive, so kept
    // rises from 10 to 11.
    s.unscheduleAllForTarget(A);
    s.update(0.1f);
    EXPECT_EQ(kept, 11);
    EXPECT_FALSE(s.isTargetPaused(A));  // no entries left
}
