// scripts/memory-run.sh in its shortest form: one five-seat round, back to the hall, into the
// hundred-player table for a round; it reports the client's peak resident size and keeps the
// samples it took. (The long run is the script's own business, not a test's.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>

#include "Programs.h"
#include "TempDir.h"

using namespace roads;

namespace {

TEST(MemoryRunTest, OneRoundOfEachTableAndTheFigures) {
    support::TempDir dir;
    setenv("BULL_BUILD_DIR", folderOf(BULL_CLIENT_EXE).c_str(), 1);
    setenv("BULL_OUT", dir.path().c_str(), 1);
    Program run({"/bin/bash", std::string(BULL_SOURCE_DIR) + "/scripts/memory-run.sh", "1", "1"}, dir.file("run.out"));
    int status = run.wait(240000);
    std::string out = readFile(dir.file("run.out"));
    ASSERT_EQ(status, 0) << out << readFile(dir.file("client.out"));

    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex("five-seat rounds (\\d+), hundred-player rounds (\\d+)"))) << out;
    EXPECT_EQ(m[1], "1") << out;
    EXPECT_EQ(m[2], "1") << out << readFile(dir.file("client.out"));
    const std::regex figures("peak resident (\\d+) KiB; at round 10 \\? KiB; at round 1 (\\d+) KiB");
    ASSERT_TRUE(std::regex_search(out, m, figures)) << out;
    EXPECT_GT(std::stol(m[1]), 0);
    EXPECT_GE(std::stol(m[1]), std::stol(m[2])) << "the peak is never below a sample";
    // The samples: a header, then one line a second with the rounds so far and the size.
    std::istringstream samples(readFile(dir.file("samples.txt")));
    std::string line;
    std::getline(samples, line);
    EXPECT_EQ(line, "seconds five_seat_rounds hundred_rounds rss_kib");
    int rows = 0;
    while (std::getline(samples, line)) {
        EXPECT_TRUE(std::regex_match(line, std::regex("\\d+ \\d+ \\d+ \\d+"))) << line;
        ++rows;
    }
    EXPECT_GT(rows, 10);
}

} // namespace
