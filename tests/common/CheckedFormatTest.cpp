// Formats from configuration and layout files are filled only when their conversions match
// the values one for one.
#include <gtest/gtest.h>

#include "CheckedFormat.h"
#include "LogCapture.h"

namespace {

// args holds the whole list of values for the format, so a row can supply too many, too few or the
// wrong kind. For a refused format ok is false and out is the empty string.
struct Case {
    const char* name;
    const char* format;
    std::vector<FormatArg> args;
    bool ok;
    const char* out;
};

class FormatChecked : public ::testing::TestWithParam<Case> {};

// The widest field and the longest precision two digits allow, whole.
const std::string kWidest = "leaf" + std::string(98, ' ') + "7";
// Precision counts digits and leaves the sign out: %.99d of -7 is a minus, 98 zeros and the 7, 100
// characters in all. The rows keep only c_str() pointers, so both strings have to live as long as
// the tests run.
const std::string kLongest = "-" + std::string(98, '0') + "7";

TEST_P(FormatChecked, FillsOnlyMatchingConversions) {
    support::LogCapture log;
    // Not empty, so a refusal that left the caller's text in place would fail against the expected
    // empty string.
    std::string out = "stale";
    EXPECT_EQ(formatChecked("key", GetParam().format, GetParam().args, out), GetParam().ok);
    EXPECT_EQ(out, GetParam().out);
    // A refusal logs one line that names the key; a filled format logs no such line.
    EXPECT_EQ(log.countContaining("format of key does not fit its values"), GetParam().ok ? 0u : 1u);
}

// A value that no conversion uses is refused just like a missing one. For integers 99 is the last
// width accepted, and %100d fails.
INSTANTIATE_TEST_SUITE_P(
    Common, FormatChecked,
    ::testing::Values(Case{"Plain", "pic/leaf%d.png", {7}, true, "pic/leaf7.png"},
                      Case{"Width", "leaf%02d.png", {7}, true, "leaf07.png"}, Case{"I", "%i", {7}, true, "7"},
                      Case{"Hex", "%x", {255}, true, "ff"},
                      Case{"Percent", "100%% leaf%d", {7}, true, "100% leaf7"},
                      Case{"NumberAndText", "?id=%d&name=%s", {3, "a b"}, true, "?id=3&name=a b"},
                      Case{"None", "leaf.png", {7}, false, ""}, Case{"TooFewValues", "%d%d", {7}, false, ""},
                      Case{"TextForANumber", "leaf%s.png", {7}, false, ""},
                      Case{"NumberForAText", "leaf%d.png", {"x"}, false, ""}, Case{"Long", "%ld", {7}, false, ""},
                      Case{"Trailing", "leaf%", {7}, false, ""}, Case{"Star", "%*d", {7}, false, ""},
                      Case{"WidestField", "leaf%99d", {7}, true, kWidest.c_str()},
                      Case{"LongestPrecision", "%.99d", {-7}, true, kLongest.c_str()},
                      Case{"WideField", "%100d", {7}, false, ""}, Case{"TextWidth", "%5s", {"x"}, false, ""}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
