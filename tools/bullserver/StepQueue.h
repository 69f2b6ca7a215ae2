#pragma once
// The timed steps of a table or a tournament, run on the server's one thread.

#include <chrono>
#include <functional>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

namespace bullserver {

class StepQueue {
public:
    using Clock = std::chrono::steady_clock;

    void at(Clock::time_point when, std::function<void()> step) { steps_.emplace(when, std::move(step)); }

    // Runs only the steps that were already waiting: a step's follow-ups wait for the next call,
    // so a far `now` cannot keep the rounds going for ever. Returns when the next step is due.
    Clock::time_point runDue(Clock::time_point now) {
        std::vector<std::function<void()>> due;
        due.reserve(static_cast<size_t>(std::distance(steps_.begin(), steps_.upper_bound(now))));
        while (!steps_.empty() && steps_.begin()->first <= now) {
            due.push_back(std::move(steps_.begin()->second));
            steps_.erase(steps_.begin());
        }
        for (auto& step : due) step();
        return nextDue();
    }

    // When the next step is due (max when none is).
    Clock::time_point nextDue() const { return steps_.empty() ? Clock::time_point::max() : steps_.begin()->first; }

private:
    std::multimap<Clock::time_point, std::function<void()>> steps_;
};

} // namespace bullserver
