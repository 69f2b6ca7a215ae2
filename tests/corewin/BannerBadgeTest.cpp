// The scrolling banner on simulated frames (distance by elapsed time at any frame rate, the queue,
// clearing) and the red-point badge's count and placement rules.
#include "WidgetsFixture.h"

#include <string>
#include <vector>

#include "CommonLayout.h"
#include "LLabelTTF.h"
#include "LRichText.h"
#include "UIConfig.h"
#include "WMsgBanner.h"
#include "WRedPoint.h"

namespace corewin_test {
namespace {

// The strip belongs to the layout, so the fixture only borrows it and never releases it. Clearing
// it at both ends keeps a message left by one test from showing up or queueing in the next.
class Banner : public WidgetsTest {
public:
    Banner() {
        banner_ = layout()->m_pMsgBanner;
        // ASSERT macros can't be used in a constructor, so a missing strip is passed over here and
        // each test that uses banner_ checks it first.
        if (banner_) {
            banner_->clearMsg();
            add(banner_);
        }
    }
    ~Banner() override {
        if (banner_) banner_->clearMsg();
    }
    float runX() const { return banner_->getRun()->getPositionX(); }
    WMsgBanner* banner_ = nullptr;
};

// Each case cuts the same second into different frames, so one expected distance serves them all.
struct PaceCase {
    const char* name;
    // Frame lengths in ms, adding up to 1000.
    std::vector<int> frames;
};

class BannerPace : public Banner, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(BannerPace, MovesHundredPointsASecond) {
    ASSERT_NE(banner_, nullptr);
    banner_->addMsg("欢迎来到牛牛");
    const float start = banner_->getTextStart().x;
    EXPECT_FLOAT_EQ(runX(), start);
    for (int ms : GetParam().frames) frame(ms);
    // At 100 points a second, 1000 ms moves the run 100 points left; the tolerance takes up the
    // rounding of up to thirty float steps.
    EXPECT_NEAR(runX(), start - 100, 0.01);
}

// 20 frames of 33 ms make 660 and 10 of 34 make 340, together exactly 1000; thirty equal frames of
// whole milliseconds could not.
std::vector<int> thirtyFps() {
    std::vector<int> f(20, 33);
    f.insert(f.end(), 10, 34);
    return f;
}

const PaceCase kPaces[] = {
    {"ThirtyFramesASecond", thirtyFps()},
    {"TenFramesASecond", std::vector<int>(10, 100)},
    {"OneSlowFrame", {1000}},
};

INSTANTIATE_TEST_SUITE_P(Banner, BannerPace, ::testing::ValuesIn(kPaces),
                         [](const ::testing::TestParamInfo<PaceCase>& info) { return std::string(info.param.name); });

TEST_F(Banner, SecondMessageWaitsUntilTheFirstIsFiftyPointsPastTheLeftEdge) {
    ASSERT_NE(banner_, nullptr);
    banner_->addMsg("第一条消息");
    banner_->addMsg("第二条");
    EXPECT_EQ(banner_->getCurrentMsg(), "第一条消息");
    // The first message goes straight on show, so only the second is left waiting.
    ASSERT_EQ(banner_->getQueue().size(), 1u);
    // A frame of no length leaves the run at its start while its width is read.
    frame(0);
    const float width = banner_->getRun()->getContentSize().width;
    ASSERT_GT(width, 0);
    // The run must travel from the text start to 50 points past the strip's left edge.
    const float travel = banner_->getTextStart().x - (banner_->getClipOrigin().x - width - 50);
    const int startTick = tick();
    int switched = -1;
    // Bounded at 1000 frames, 40 simulated seconds, so a message that never changes fails the
    // check below instead of hanging.
    for (int i = 0; i < 1000 && switched < 0; ++i) {
        frame(40);
        if (banner_->getCurrentMsg() == "第二条") switched = tick() - startTick;
    }
    ASSERT_GE(switched, 0);
    // One point takes 10 ms, so a travel of 700 points would take 7000 ms. The change is only seen
    // at the end of a 40 ms frame, hence the 45.
    EXPECT_NEAR(switched, travel * 10, 45);
    EXPECT_FLOAT_EQ(runX(), banner_->getTextStart().x);
    EXPECT_TRUE(banner_->getQueue().empty());
    EXPECT_TRUE(banner_->isVisible());
    // The last one goes by and the strip hides itself.
    for (int i = 0; i < 1000 && banner_->isVisible(); ++i) frame(40);
    EXPECT_FALSE(banner_->isVisible());
}

TEST_F(Banner, ClearHidesAndTheNextMessageStartsFresh) {
    ASSERT_NE(banner_, nullptr);
    // An empty message must not bring up the strip.
    banner_->addMsg("");
    EXPECT_FALSE(banner_->isVisible());
    banner_->addMsg("一");
    banner_->addMsg("二");
    frames(10, 50);
    EXPECT_LT(runX(), banner_->getTextStart().x);
    banner_->clearMsg();
    EXPECT_FALSE(banner_->isVisible());
    EXPECT_TRUE(banner_->getQueue().empty());
    frames(5, 50);
    banner_->addMsg("三");
    EXPECT_TRUE(banner_->isVisible());
    // Seeing this text at once, and not the second message queued earlier, shows that clearing
    // dropped the queue too.
    EXPECT_EQ(banner_->getCurrentMsg(), "三");
    EXPECT_FLOAT_EQ(runX(), banner_->getTextStart().x);
    // Time spent hidden does not count.
    frame(100);
    // 100 ms gives 10 points. Had the five hidden frames of 50 ms counted as well, the run would
    // be 35 points along.
    EXPECT_NEAR(runX(), banner_->getTextStart().x - 10, 0.01);
}

TEST_F(Banner, NoMarqueeSectionNoBanner) {
    engine::ValueMap* dict = UIConfig::sharedDict();
    // The dictionary is shared with other tests, so the section is kept here and put back below.
    engine::Value saved = (*dict)["Marquee"];
    dict->erase("Marquee");
    // EXPECT and not ASSERT: an early return would leave the section erased for later tests.
    EXPECT_EQ(WMsgBanner::create(), nullptr);
    EXPECT_EQ(log_.countContaining("no \"Marquee\" section"), 1u);
    (*dict)["Marquee"] = saved;
    // What the failed window made goes with the next frame.
    frame();
}

// ---- badge ------------------------------------------------------------------------------------

class Badge : public WidgetsTest {
public:
    Badge() : badge_(WRedPoint::create()) {}
    ~Badge() override { badge_->release(); }
    std::string text() const { return badge_->getLabel()->getCaption(); }
    WRedPoint* badge_;
};

// The count never falls below zero, and at zero the badge hides and its label holds a single
// space, not an empty string.
TEST_F(Badge, CountAndVisibilityRules) {
    ASSERT_NE(badge_->getLabel(), nullptr);
    EXPECT_FALSE(badge_->isVisible());
    badge_->show(0);
    EXPECT_FALSE(badge_->isVisible());
    EXPECT_EQ(badge_->getCount(), 0);
    badge_->addCount(3);
    EXPECT_TRUE(badge_->isVisible());
    EXPECT_EQ(text(), "3");
    badge_->addCount(9);
    EXPECT_EQ(text(), "12");
    // 3 + 9 - 12 is 0, so adding a negative count hides the badge just as show(0) does.
    badge_->addCount(-12);
    EXPECT_FALSE(badge_->isVisible());
    EXPECT_EQ(badge_->getCount(), 0);
    EXPECT_EQ(text(), " ");
    badge_->show(-4);
    EXPECT_FALSE(badge_->isVisible());
    EXPECT_EQ(badge_->getCount(), 0);
    // Gives hide() a count to clear, since the badge already stands at 0.
    badge_->show(5);
    badge_->hide();
    EXPECT_EQ(badge_->getCount(), 0);
    EXPECT_EQ(text(), " ");
}

TEST_F(Badge, LaidOutFromTheHallAndPlacedByRatio) {
    EXPECT_EQ(badge_->getContentSize().width, 28);
    EXPECT_EQ(badge_->getContentSize().height, 28);
    EXPECT_FALSE(badge_->isCanTouch());
    EXPECT_EQ(badge_->getLabel()->getAlignment(), ALIGNMENT_CENTER);
    // No parent: nothing moves.
    badge_->setPosition(engine::Vec2(7, 7));
    badge_->setScalPosition(engine::Vec2(1, 1));
    EXPECT_EQ(badge_->getPosition(), engine::Vec2(7, 7));
    LWindow* parent = LWindow::create();
    parent->setContentSize(engine::Size(100, 60));
    parent->addChild(badge_);
    badge_->setContentSize(engine::Size(20, 20));
    badge_->setScalPosition(engine::Vec2(1, 1));
    // Ratio 1 of the width 100, less half the badge's 20, gives x 90; ratio 1 of the height 60,
    // less 8, gives y 52.
    EXPECT_EQ(badge_->getPosition(), engine::Vec2(90, 52));
    badge_->setScalPosition(engine::Vec2(0.5f, 0));
    // The same offsets apply at any ratio: 50 - 10 is 40, and 0 - 8 is -8, so the badge may hang
    // below its parent.
    EXPECT_EQ(badge_->getPosition(), engine::Vec2(40, -8));
    badge_->removeFromParent();
    parent->release();
}

} // namespace
} // namespace corewin_test
