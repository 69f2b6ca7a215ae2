// The item-gained overlay's timeline on simulated frames: one gain, three queued at once, a gain
// during the fade-out, and the captions of bag items and of the caller's own records.
#include "WidgetsFixture.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "LImage.h"
#include "LLabelTTF.h"
#include "WGetTheProps.h"
#include "engine/Armature.h"

namespace corewin_test {
namespace {

// Copies at most one byte less than the field holds and never writes the last byte, so a name that
// long relies on the field starting out zeroed.
ADDITME bagItem(const char* name, int count, uint32_t icon = 1) {
    ADDITME item;
    std::strncpy(item.name, name, sizeof item.name - 1);
    item.count = count;
    item.iconId = icon;
    return item;
}

class PropsOverlay : public WidgetsTest {
public:
    PropsOverlay() : props_(WGetTheProps::create()) {
        add(props_);
        // Drops the reference from create() once the overlay is added. From here the fixture's
        // tree keeps it alive, and props_ is a plain pointer into that tree.
        props_->release();
    }
    // Frames until ms have passed since the first gain.
    void until(int ms) {
        while (tick() - started_ < ms) frame(std::min(33, ms - (tick() - started_)));
    }
    void gain(const ADDITME& item) {
        // Restarts the clock only when nothing plays or waits, so the times given to until count
        // from the first gain of a series. It has to run before setProps, which starts the
        // playing.
        if (props_->queued() == 0 && !props_->isPlaying()) started_ = tick();
        props_->setProps(item);
    }
    std::string name() const { return props_->getNameLabel()->getCaption(); }
    std::string second() const { return props_->getCountLabel()->getCaption(); }
    // The labels are shown and hidden by attaching them to the banner and detaching them, so the
    // parent is checked rather than a visible flag.
    bool labelsShown() const { return props_->getNameLabel()->getParent() == props_->getBanner(); }
    WGetTheProps* props_;
    int started_ = 0;
};

TEST_F(PropsOverlay, LaidOutWithItsRoseDecorationPlaying) {
    ASSERT_NE(props_->getBanner(), nullptr);
    EXPECT_FALSE(props_->isVisible());
    EXPECT_FALSE(props_->getIcon()->isVisible());
    EXPECT_FALSE(props_->getLight(0)->isVisible());
    EXPECT_FALSE(labelsShown());
    ASSERT_NE(props_->getDecoration(), nullptr);
    EXPECT_EQ(props_->getDecoration()->getParent(), props_->getIcon());
    EXPECT_FALSE(props_->getDecoration()->isPlaceholder());  // the shipped rose armature
    EXPECT_TRUE(props_->getDecoration()->isPlaying());
}

TEST_F(PropsOverlay, OneGainSlidesInPopsHoldsAndFadesOut) {
    // Read before the gain, which moves the banner away from its home at once.
    const engine::Vec2 home = props_->getBannerHome();
    gain(bagItem("金币", 500));
    EXPECT_TRUE(props_->isVisible());
    EXPECT_EQ(props_->getOpacity(), 255);
    EXPECT_TRUE(labelsShown());
    EXPECT_EQ(name(), "金币 x 500");
    EXPECT_EQ(second(), " ");
    // Before any frame has run, the two parts stand at their starting points: the banner far to
    // the right, the other off to the left.
    EXPECT_FLOAT_EQ(props_->getBanner()->getPositionX(), 1475);
    EXPECT_FLOAT_EQ(props_->getYouGet()->getPositionX(), -137);
    until(500);
    EXPECT_FALSE(props_->getIcon()->isVisible());
    // The slide takes about a second. Only when both parts are home do the icon and the lights
    // appear, and by 1700 ms the icon has popped to full size.
    until(1050);
    EXPECT_EQ(props_->getBanner()->getPosition(), home);
    EXPECT_EQ(props_->getYouGet()->getPosition(), props_->getYouGetHome());
    EXPECT_TRUE(props_->getIcon()->isVisible());
    EXPECT_TRUE(props_->getLight(0)->isVisible());
    EXPECT_TRUE(props_->getLight(1)->isVisible());
    until(1700);
    EXPECT_FLOAT_EQ(props_->getIcon()->getScale(), 1);
    until(2950);
    EXPECT_EQ(props_->getOpacity(), 255);
    EXPECT_TRUE(props_->isPlaying());
    until(3100);
    EXPECT_FALSE(props_->isPlaying());
    // A gain stays in the queue while it plays and is removed when its hold ends, between 2950 and
    // 3100 ms.
    EXPECT_EQ(props_->queued(), 0u);
    EXPECT_FALSE(labelsShown());
    EXPECT_FALSE(props_->getLight(0)->isVisible());
    until(3300);
    EXPECT_LT(props_->getOpacity(), 255);
    EXPECT_GT(props_->getOpacity(), 0);
    until(3700);
    // Stays shown, see-through, until the next gain.
    EXPECT_EQ(props_->getOpacity(), 0);
    EXPECT_TRUE(props_->isVisible());
}

TEST_F(PropsOverlay, QueuedGainsFollowEveryTwoSecondsWithOneSlideAndOneFade) {
    ADDITME flower;
    // With kind 1 the two captions are shown as given, instead of a line built from name and
    // count.
    flower.kind = 1;
    flower.picture = "pic/iphone/hall/starRoom/e3.png";
    flower.caption = "我的明星亲密度 +30";
    flower.caption2 = "我的慈善积分   +5";
    flower.iconId = 99;
    gain(bagItem("金币", 500));
    gain(bagItem("喇叭", 2, 7));
    gain(flower);
    // The gain now playing is counted too, so three gains give 3, not 2.
    EXPECT_EQ(props_->queued(), 3u);
    EXPECT_EQ(name(), "金币 x 500");
    // The first gain ends at about 3000 ms, one second of slide and two of showing. The next ones
    // skip the slide and end near 5000 and 7000, so the checks come 100 ms after each change.
    until(3100);
    EXPECT_EQ(props_->queued(), 2u);
    EXPECT_EQ(name(), "喇叭 x 2");
    EXPECT_TRUE(props_->isPlaying());
    // No second slide-in: the banner stays home, the icon pops again.
    EXPECT_EQ(props_->getBanner()->getPosition(), props_->getBannerHome());
    EXPECT_LT(props_->getIcon()->getScale(), 1);
    until(5100);
    EXPECT_EQ(props_->queued(), 1u);
    EXPECT_EQ(name(), "我的明星亲密度 +30");
    EXPECT_EQ(second(), "我的慈善积分   +5");
    // Still opaque after two changes: the fade starts only when the queue is empty.
    EXPECT_EQ(props_->getOpacity(), 255);
    until(7100);
    EXPECT_FALSE(props_->isPlaying());
    EXPECT_EQ(props_->queued(), 0u);
    until(7700);
    EXPECT_EQ(props_->getOpacity(), 0);
}

TEST_F(PropsOverlay, GainDuringTheFadeOutSlidesInAgainAtFullOpacity) {
    gain(bagItem("金币", 500));
    until(3250);
    ASSERT_FALSE(props_->isPlaying());
    ASSERT_LT(props_->getOpacity(), 255);
    // Calls setProps directly so that started_ keeps the first gain's time. The new gain comes at
    // 3250 ms, and 3450 below is 200 ms into its slide.
    props_->setProps(bagItem("钻石", 3));
    EXPECT_TRUE(props_->isPlaying());
    EXPECT_EQ(props_->getOpacity(), 255);
    EXPECT_EQ(name(), "钻石 x 3");
    until(3450);
    EXPECT_GT(props_->getBanner()->getPositionX(), props_->getBannerHome().x);
    // The old fade does not carry on over the new gain.
    until(4000);
    // The first gain's fade would have reached 0 by 3700 ms, so full opacity here shows that the
    // new gain stopped it.
    EXPECT_EQ(props_->getOpacity(), 255);
    // 1150 ms after the second gain, enough for its slide to finish.
    until(4400);
    EXPECT_EQ(props_->getBanner()->getPosition(), props_->getBannerHome());
}

} // namespace
} // namespace corewin_test
