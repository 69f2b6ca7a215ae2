// The engine log: each call is one whole line at the sink, whether it fits the format buffer or
// not, and a line never carries anything of the one before it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "LogCapture.h"
#include "engine/Log.h"

namespace {

TEST(Log, LinesOfEveryLengthArriveWholeAndAlone) {
    support::LogCapture log;
    // Around the buffer's size, and short lines right after long ones.
    const std::vector<size_t> lengths = {40, 0, 1, 15, 16, 1023, 1024, 1025, 5000, 3, 1022, 2};
    std::vector<std::string> sent;
    for (size_t i = 0; i < lengths.size(); ++i) {
        sent.push_back(std::string(lengths[i], static_cast<char>('a' + i)));
        engine::log("%s", sent.back().c_str());
    }
    EXPECT_EQ(log.lines(), sent);
}

TEST(Log, LinesFromSeveralThreadsArriveWhole) {
    support::LogCapture log;
    constexpr int kThreads = 4, kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                engine::log("thread %d line %d %s", t, i, std::string(static_cast<size_t>(i % 50), '.').c_str());
        });
    for (std::thread& thread : threads) thread.join();
    std::set<std::string> expected;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kLines; ++i)
            expected.insert("thread " + std::to_string(t) + " line " + std::to_string(i) + " " +
                            std::string(static_cast<size_t>(i % 50), '.'));
    std::vector<std::string> lines = log.lines();
    EXPECT_EQ(lines.size(), expected.size());
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()), expected);
}

}  // namespace
