// The countdown on simulated frames with a settable clock: the digits it counts and draws (read
// from pixels), the warning in the last five seconds and its sound, and hiding at zero.
#include "WidgetsFixture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "LControl.h"
#include "LImage.h"
#include "TimerSprite.h"

namespace corewin_test {
namespace {

constexpr int kCellW = 16, kCellH = 20;
// The sprite's place and size; digits sit on its middle, raised by the offset.
constexpr float kX = 400, kY = 200, kW = 60, kOffsetY = 30;

class Countdown : public WidgetsTest {
public:
    Countdown() : WidgetsTest(540, true) {}
    ~Countdown() override {
        LControl::setEnableClickSound(true);
        if (timer_) timer_->release();
    }
    // A countdown laid out from a section of the test's own; no number key without digits.
    TimerSprite* make(bool digits, const std::string& sound = "") {
        engine::ValueMap section = {{"pos", engine::Value("{400,200}")}, {"size", engine::Value("{60,60}")},
                                    {"ccpNum", engine::Value("{0,30}")}};
        if (digits) section["number"] = engine::Value(digitStrip(kCellW, kCellH));
        if (!sound.empty()) section["sound"] = engine::Value(sound);
        engine::ValueMap dict = {{"timer", engine::Value(section)}};
        timer_ = TimerSprite::create();
        timer_->readFromPlist(&dict, "timer");
        add(timer_);
        return timer_;
    }
    // Frames until ms have passed since the countdown started.
    void until(int ms) {
        while (tick() - started_ < ms) frame(std::min(33, ms - (tick() - started_)));
    }
    void start(int seconds) {
        timer_->show(seconds);
        started_ = tick();
        frame(0);
    }
    // The digit drawn centred at x on the digits' line, or -1.
    int digitAt(const support::PngImage& image, float x) const {
        engine::Color4B c = at(image, x, kY + kOffsetY);
        for (int d = 0; d < 10; ++d)
            if (support::colorNear(c, digitColour(d), 6)) return d;
        return -1;
    }
    TimerSprite* timer_ = nullptr;
    int started_ = 0;
};

TEST_F(Countdown, FiveSecondsCountDownWithoutWarning) {
    make(true, "sound/timer");
    start(5);
    // Whole seconds left: 5 at the start, 4 just after the first second, ... 0.
    for (int left = 5; left >= 0; --left) {
        if (left < 5) until((4 - left) * 1000 + 10);
        EXPECT_EQ(digitAt(shot("five", 0), kX + kW / 2), left);
        EXPECT_EQ(timer_->getCurNum(), left);
    }
    EXPECT_FALSE(timer_->isWarned());
    EXPECT_FALSE(timer_->isSoundOn());
}

struct WarningCase {
    const char* name;
    const char* sound;
    bool clicks;
    bool needSound;
    bool soundOn;
};

class CountdownWarning : public Countdown, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(CountdownWarning, TurnsRedAtFiveSecondsAndSoundsOnlyWhenAllowed) {
    const WarningCase& c = GetParam();
    make(false, c.sound);
    LControl::setEnableClickSound(c.clicks);
    timer_->setNeedSound(c.needSound);
    start(15);
    until(9990);
    EXPECT_EQ(timer_->getCurNum(), 5);  // 5.01 s left
    // 5 s or less left starts the warning in the frame that draws 5.
    EXPECT_EQ(timer_->isWarned(), c.needSound);
    EXPECT_EQ(timer_->isSoundOn(), c.soundOn);
    if (c.needSound) {
        engine::Color3B red = timer_->getRunner()->getColor();
        EXPECT_EQ(red.r, 255);
        EXPECT_EQ(red.g, 64);
        EXPECT_EQ(red.b, 64);
    }
    // Restarting clears the warning and the sound.
    start(15);
    EXPECT_FALSE(timer_->isWarned());
    EXPECT_FALSE(timer_->isSoundOn());
    EXPECT_EQ(timer_->getRunner()->getColor().b, 0);
}

const WarningCase kWarnings[] = {
    {"SoundClicksAndNeedSound", "sound/timer", true, true, true},
    {"NoSoundFile", "", true, true, false},
    {"ClickSoundsOff", "sound/timer", false, true, false},
    {"NeedSoundOffNoWarningAtAll", "sound/timer", true, false, false},
};

INSTANTIATE_TEST_SUITE_P(Countdown, CountdownWarning, ::testing::ValuesIn(kWarnings),
                         [](const ::testing::TestParamInfo<WarningCase>& info) { return std::string(info.param.name); });

TEST_F(Countdown, RunnerTurnsOnceASecondThenTwiceWhenWarned) {
    make(false);
    start(15);
    until(500);
    EXPECT_NEAR(std::fmod(timer_->getRunner()->getRotation(), 360.f), 180, 12);
    until(11000);
    float a = timer_->getRunner()->getRotation();
    until(11250);
    float b = timer_->getRunner()->getRotation();
    EXPECT_NEAR(std::fmod(b - a + 720.f, 360.f), 180, 12);
}

TEST_F(Countdown, AtZeroStaysOrHidesItself) {
    make(true);
    start(3);
    until(4000);
    EXPECT_TRUE(timer_->isVisible());
    EXPECT_EQ(timer_->getCurNum(), 0);
    EXPECT_EQ(digitAt(shot("zero"), kX + kW / 2), 0);
    timer_->setAutoHide(true);
    start(3);
    until(3000);
    EXPECT_TRUE(timer_->isVisible());
    until(3100);
    EXPECT_FALSE(timer_->isVisible());
    EXPECT_EQ(timer_->getCurNum(), 0);
}

struct DigitsCase {
    const char* name;
    int seconds;
    // The digit centred on the reference point (one digit), or the pair left and right of it.
    int centre, left, right;
    // How far from the reference point nothing is drawn.
    float clear;
};

class CountdownDigits : public Countdown, public ::testing::WithParamInterface<DigitsCase> {};

TEST_P(CountdownDigits, OneDigitCentredTwoAsAPairNeverThree) {
    const DigitsCase& c = GetParam();
    make(true);
    start(c.seconds);
    support::PngImage image = shot(c.name, 0);
    const float ref = kX + kW / 2;
    EXPECT_EQ(timer_->getCurNum(), c.seconds);
    if (c.centre >= 0) {
        EXPECT_EQ(digitAt(image, ref), c.centre);
    } else {
        EXPECT_EQ(digitAt(image, ref - kCellW / 2.f), c.left);
        EXPECT_EQ(digitAt(image, ref + kCellW / 2.f), c.right);
    }
    EXPECT_EQ(digitAt(image, ref + c.clear), -1);
    EXPECT_EQ(digitAt(image, ref - c.clear), -1);
}

const DigitsCase kDigits[] = {
    {"Seven", 7, 7, -1, -1, kCellW * 0.5f + 3},
    {"Ten", 10, -1, 1, 0, kCellW + 3},
    {"HundredTwentyThree", 123, -1, 1, 2, kCellW + 3},
};

INSTANTIATE_TEST_SUITE_P(Countdown, CountdownDigits, ::testing::ValuesIn(kDigits),
                         [](const ::testing::TestParamInfo<DigitsCase>& info) { return std::string(info.param.name); });

TEST_F(Countdown, WithoutNumberOnlyCounts) {
    make(false);
    start(12);
    until(4500);
    EXPECT_EQ(timer_->getCurNum(), 7);
    support::PngImage image = shot("nonumber");
    for (float x = kX; x < kX + kW; x += 4) EXPECT_EQ(digitAt(image, x), -1) << x;
}

} // namespace
} // namespace corewin_test
