// The tutorial's script driven by taps on the running client: smoke.
#include <gtest/gtest.h>

#include "GuideFixture.h"
#include "Table/WGameGuidelines.h"

using namespace guide_test;

namespace {

class Script : public GuideTest {};

TEST_F(Script, Smoke) {
    start();
    ASSERT_NE(guide(), nullptr);
    EXPECT_TRUE(guide()->isVisible());
    playTo(19);
    EXPECT_FALSE(guide()->isVisible());
}

} // namespace
