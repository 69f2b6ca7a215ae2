// Formats from configuration files filled with one integer: only a format with exactly one
// integer conversion is used.
#include <gtest/gtest.h>

#include "StringUtil.h"

namespace {

// Each row is filled with the same value 7, so out shows that number or, for a refused format,
// nothing.
struct Case {
    const char* name;
    const char* format;
    bool ok;
    const char* out;
};

class FormatWithInt : public ::testing::TestWithParam<Case> {};

TEST_P(FormatWithInt, UsesOnlyOneIntegerConversion) {
    // Holds text beforehand to prove that a refusal empties it.
    std::string out = "stale";
    EXPECT_EQ(formatWithInt(GetParam().format, 7, out), GetParam().ok);
    EXPECT_EQ(out, GetParam().out);
}

// %% is a literal percent sign and does not count as a conversion. %ld is refused although it
// takes an integer, and so is a width given by a star, which would need a second value.
INSTANTIATE_TEST_SUITE_P(
    Common, FormatWithInt,
    ::testing::Values(Case{"Plain", "pic/leaf%d.png", true, "pic/leaf7.png"},
                      Case{"Width", "leaf%02d.png", true, "leaf07.png"}, Case{"I", "%i", true, "7"},
                      Case{"Percent", "100%% leaf%d", true, "100% leaf7"}, Case{"None", "leaf.png", false, ""},
                      Case{"Two", "%d%d", false, ""}, Case{"Text", "leaf%s.png", false, ""},
                      Case{"Long", "%ld", false, ""}, Case{"Trailing", "leaf%", false, ""},
                      Case{"Star", "%*d", false, ""}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
