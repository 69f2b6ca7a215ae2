#pragma once
// Time-driven callbacks, stepped once per frame by the director. Two kinds:
// - per-frame updates: one per target, run every step in priority order (lower first, ties
//   in the order they were scheduled);
// - timers: keyed by target + key, fire every `interval` seconds (0 = every step) after an
//   optional first `delay`, `repeat` more times after the first (REPEAT_FOREVER = no end).
// Updates run before timers. Anything may be (un)scheduled, paused or resumed from inside a
// callback: removed entries never fire again, entries added during a step start at the next.
// A timer whose interval fits several times into one step fires that many times.
// Targets are opaque keys; the owner must unschedule them before they go away. Main thread only.
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

using SchedulerCallback = std::function<void(float dt)>;

class Scheduler {
public:
    static constexpr unsigned int REPEAT_FOREVER = UINT_MAX;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Per-frame update for target (replaces an earlier one of the same target).
    void scheduleUpdate(void* target, int priority, bool paused, SchedulerCallback callback);
    void unscheduleUpdate(void* target);
    bool isUpdateScheduled(void* target) const;

    // Timer target+key (replaces an earlier timer with the same target and key).
    void schedule(SchedulerCallback callback, void* target, float interval, unsigned int repeat,
                  float delay, bool paused, const std::string& key);
    // Repeats forever, no delay.
    void schedule(SchedulerCallback callback, void* target, float interval, bool paused,
                  const std::string& key);
    // Fires once after delay.
    void scheduleOnce(SchedulerCallback callback, void* target, float delay, const std::string& key);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, void* target) const;

    // Removes the target's update and timers.
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    // Paused entries neither run nor count time. Entries added later use their own flag.
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    // True when the target has entries and all of them are paused.
    bool isTargetPaused(void* target) const;

    // One step of dt seconds.
    void update(float dt);

private:
    struct Entry;
    using EntryPtr = std::shared_ptr<Entry>;
    void removeEntry(std::vector<EntryPtr>& list, size_t index);
    void fireTimer(const EntryPtr& e, float dt);
    bool fire(const EntryPtr& e, float dt);

    std::vector<EntryPtr> updates_;  // sorted by priority, then arrival
    std::vector<EntryPtr> timers_;   // in arrival order
    // Buffers of the step's snapshots, kept between steps.
    std::vector<EntryPtr> updateSnapshot_;
    std::vector<EntryPtr> timerSnapshot_;
};

} // namespace engine
