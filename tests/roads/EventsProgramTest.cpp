// How bullclient --events ends: status 0 after quit, 1 at the first failing step (with a line
// naming the step), 2 for a script that does not parse.
#include <gtest/gtest.h>

#include <ostream>

#include "Programs.h"
#include "TempDir.h"

using namespace roads;

namespace {

struct Ending {
    const char* name;
    const char* script;
    int status;
    // Matched as a plain substring, so it must be text the client prints word for word; an empty
    // string would match any output.
    const char* says;  // a part of the client's output
};

// GoogleTest finds this by argument-dependent lookup, so it stays in the namespace of Ending;
// without it a failing case would be printed as raw bytes.
void PrintTo(const Ending& c, std::ostream* os) { *os << c.name; }

class EventsEndingTest : public ::testing::TestWithParam<Ending> {};

TEST_P(EventsEndingTest, EndsAsTheScriptSays) {
    support::TempDir dir;
    // The 30 frames are ample for the scripts that wait 2, yet run out under FramesRunOut's wait
    // of 500, which yields its status 1.
    int status = runClient(dir.path(), std::string(), GetParam().script, {"--frames", "30"});
    std::string output = readFile(dir.file("client.out"));
    EXPECT_EQ(status, GetParam().status) << output;
    EXPECT_NE(output.find(GetParam().says), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, EventsEndingTest,
    ::testing::Values(
        Ending{"Quit", "wait 2\nexpect-scene splash\nquit\n", 0, "page start"},
        Ending{"WrongScene", "wait 2\n# a comment\nexpect-scene hall\nquit\n", 1,
               "script.txt:3: expect-scene hall: the current scene is \"splash\""},
        Ending{"MissingWindow", "wait 2\ntap wLogin btnStart\n", 1, "no window \"wLogin\" in scene \"splash\""},
        Ending{"NoTextField", "wait 2\ntext \"abc\"\n", 1, "no text field has the focus"},
        Ending{"FramesRunOut", "wait 500\nquit\n", 1, "the program stopped before the script was through"},
        Ending{"UnknownStep", "wait 2\njump 3\n", 2, "script.txt:2: unknown step jump"},
        Ending{"BadWait", "wait many\n", 2, "script.txt:1: wait takes a number of frames"}),
    [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

} // namespace
