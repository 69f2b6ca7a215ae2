// The network-wait watchdog over frames on the client's clock.
#include <gtest/gtest.h>

#include "CommonLayout.h"
#include "LWindow.h"
#include "NetError.h"
#include "StartupFixture.h"

using startup_test::ClientTest;

namespace {

class NetErrorTest : public ClientTest {
protected:
    NetErrorTest() { watchdog()->setMyNetFlag(false); }
    ~NetErrorTest() override {
        watchdog()->setMyNetFlag(false);
        CommonLayout::singleton()->setGuideWindow(nullptr);
    }
    NetError* watchdog() { return NetError::Singleton(); }
    // Runs the check on 33 ms frames for ms; the client-clock times (from now) of warnings.
    std::vector<int> run(int ms, int gameType = 0) {
        std::vector<int> warnings;
        int start = tick();
        while (tick() - start < ms) {
            advance(33);
            if (watchdog()->MyNetTick(gameType) == 1) warnings.push_back(tick() - start);
        }
        return warnings;
    }
};

TEST_F(NetErrorTest, AnsweredInTimeNoWarning) {
    watchdog()->SendMyHeartBeat();
    EXPECT_TRUE(run(2900).empty());
    watchdog()->setMyNetFlag(false);
    EXPECT_TRUE(run(5000).empty());
}

TEST_F(NetErrorTest, UnansweredWarnsOnceAfterThreeSeconds) {
    watchdog()->SendMyHeartBeat();
    std::vector<int> warnings = run(10000);
    ASSERT_EQ(warnings.size(), 1u);
    // The first frame after a frame stamped more than 2999 ms after arming.
    EXPECT_GT(warnings[0], 2999 + 33);
    EXPECT_LE(warnings[0], 2999 + 2 * 33);
    EXPECT_FALSE(watchdog()->isWaiting());
}

TEST_F(NetErrorTest, ASecondArmingKeepsTheFirstStart) {
    watchdog()->SendMyHeartBeat();
    run(1500);
    watchdog()->SendMyHeartBeat();
    std::vector<int> warnings = run(5000);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_LE(warnings[0], 3100 - 1500 + 33);
}

TEST_F(NetErrorTest, NoWarningWhileTheTutorialShows) {
    LWindow* guide = LWindow::create();
    CommonLayout::singleton()->setGuideWindow(guide);
    watchdog()->SendMyHeartBeat();
    EXPECT_TRUE(run(5000).empty());
    EXPECT_FALSE(watchdog()->isWaiting());

    // Hidden, it no longer clears the wait.
    guide->setVisible(false);
    watchdog()->SendMyHeartBeat();
    EXPECT_EQ(run(5000, 3).size(), 1u);
    CommonLayout::singleton()->setGuideWindow(nullptr);
    guide->release();
}

TEST(NetErrorText, SeatsAreClamped) {
    EXPECT_STREQ(NetError::warningText(0), "亲，您的网络不畅通，鹤翁正在帮您重连！");
    EXPECT_STREQ(NetError::warningText(3), "3号玩家网络不畅通！");
    EXPECT_STREQ(NetError::warningText(-2), NetError::warningText(0));
    EXPECT_STREQ(NetError::warningText(9), "4号玩家网络不畅通！");
    // Without a table scene the warning goes nowhere and nothing breaks.
    NetError::Singleton()->setNetErrorAciton(7);
}

} // namespace
