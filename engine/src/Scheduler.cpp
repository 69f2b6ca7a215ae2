#include "engine/Scheduler.h"

#include <algorithm>

namespace engine {

struct Scheduler::Entry {
    void* target = nullptr;
    std::string key;          // timers only
    SchedulerCallback callback;
    int priority = 0;         // updates only
    bool paused = false;
    bool removed = false;     // set when unscheduled; a running step skips it
    // Timers.
    float interval = 0;
    float delay = 0;
    bool inDelay = false;
    bool forever = false;
    uint64_t remaining = 0;   // firings left, unless forever
    float elapsed = 0;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

namespace {
// Float steps such as 1/30 rarely add up to an interval exactly.
constexpr float kSlack = 1e-5f;
}

void Scheduler::removeEntry(std::vector<EntryPtr>& list, size_t index) {
    list[index]->removed = true;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, SchedulerCallback callback) {
    unscheduleUpdate(target);
    auto e = std::make_shared<Entry>();
    e->target = target;
    e->callback = std::move(callback);
    e->priority = priority;
    e->paused = paused;
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), e,
                                [](const EntryPtr& a, const EntryPtr& b) { return a->priority < b->priority; });
    updates_.insert(pos, e);
}

void Scheduler::unscheduleUpdate(void* target) {
    for (size_t i = 0; i < updates_.size(); ++i) {
        if (updates_[i]->target == target) {
            removeEntry(updates_, i);
            return;
        }
    }
}

bool Scheduler::isUpdateScheduled(void* target) const {
    for (const auto& e : updates_)
        if (e->target == target) return true;
    return false;
}

void Scheduler::schedule(SchedulerCallback callback, void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key) {
    unschedule(key, target);
    auto e = std::make_shared<Entry>();
    e->target = target;
    e->key = key;
    e->callback = std::move(callback);
    e->paused = paused;
    e->interval = interval > 0 ? interval : 0;
    e->delay = delay > 0 ? delay : 0;
    e->inDelay = e->delay > 0;
    e->forever = repeat == REPEAT_FOREVER;
    e->remaining = e->forever ? 0 : static_cast<uint64_t>(repeat) + 1;
    timers_.push_back(e);
}

void Scheduler::schedule(SchedulerCallback callback, void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(std::move(callback), target, interval, REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::scheduleOnce(SchedulerCallback callback, void* target, float delay, const std::string& key) {
    schedule(std::move(callback), target, 0.0f, 0, delay, false, key);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    for (size_t i = 0; i < timers_.size(); ++i) {
        if (timers_[i]->target == target && timers_[i]->key == key) {
            removeEntry(timers_, i);
            return;
        }
    }
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    for (const auto& e : timers_)
        if (e->target == target && e->key == key) return true;
    return false;
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto* list : {&updates_, &timers_}) {
        for (size_t i = list->size(); i-- > 0;)
            if ((*list)[i]->target == target) removeEntry(*list, i);
    }
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&updates_, &timers_}) {
        for (auto& e : *list) e->removed = true;
        list->clear();
    }
}

void Scheduler::pauseTarget(void* target) {
    for (auto* list : {&updates_, &timers_})
        for (auto& e : *list)
            if (e->target == target) e->paused = true;
}

void Scheduler::resumeTarget(void* target) {
    for (auto* list : {&updates_, &timers_})
        for (auto& e : *list)
            if (e->target == target) e->paused = false;
}

bool Scheduler::isTargetPaused(void* target) const {
    bool any = false;
    for (const auto* list : {&updates_, &timers_}) {
        for (const auto& e : *list) {
            if (e->target != target) continue;
            if (!e->paused) return false;
            any = true;
        }
    }
    return any;
}

bool Scheduler::fire(const EntryPtr& e, float dt) {
    // e is held by the step's snapshot: unscheduling from inside the callback leaves it whole.
    e->callback(dt);
    if (e->removed) return false;
    if (!e->forever && --e->remaining == 0) {
        unschedule(e->key, e->target);
        return false;
    }
    return !e->paused;
}

void Scheduler::fireTimer(const EntryPtr& e, float dt) {
    e->elapsed += dt;
    bool fired = false;
    if (e->inDelay) {
        if (e->elapsed + kSlack < e->delay) return;
        e->elapsed = std::max(0.0f, e->elapsed - e->delay);
        e->inDelay = false;
        if (!fire(e, e->delay)) return;
        fired = true;
    }
    if (e->interval <= 0) {
        // Every step, once, with the time since the last firing.
        float passed = e->elapsed;
        e->elapsed = 0;
        if (!fired) fire(e, passed);
        return;
    }
    while (e->elapsed + kSlack >= e->interval) {
        e->elapsed = std::max(0.0f, e->elapsed - e->interval);
        if (!fire(e, e->interval)) return;
    }
}

void Scheduler::update(float dt) {
    if (!(dt > 0)) dt = 0;
    // Snapshots: entries added during this step wait for the next; removed ones are skipped.
    // A snapshot holds its entries, so a callback that unschedules its own entry still runs
    // to its end. The buffers are kept from step to step; they are taken out while in use,
    // so a step run from inside a callback gets buffers of its own.
    std::vector<EntryPtr> updates, timers;
    updates.swap(updateSnapshot_);
    timers.swap(timerSnapshot_);
    updates.assign(updates_.begin(), updates_.end());
    for (const auto& e : updates) {
        if (e->removed || e->paused) continue;
        e->callback(dt);
    }
    timers.assign(timers_.begin(), timers_.end());
    for (const auto& e : timers) {
        if (e->removed || e->paused) continue;
        fireTimer(e, dt);
    }
    updates.clear();
    timers.clear();
    updates.swap(updateSnapshot_);
    timers.swap(timerSnapshot_);
}

} // namespace engine
