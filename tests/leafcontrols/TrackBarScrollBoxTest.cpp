// The track bar (value, thumb, clicks and drags) and the scroll box.
#include "LButton.h"
#include "LScrollBox.h"
#include "LTrackBar.h"
#include "LeafFixture.h"

using namespace leaf_test;
using engine::Size;
using engine::Value;
using engine::ValueMap;
using engine::Vec2;

// A window at (100,100) holds a 200 x 20 track bar at (50,50) with a 20 x 20 thumb: the bar is
// at screen (150..350, 150..170).
class TrackBarTest : public LeafTest {
protected:
    void SetUp() override {
        LeafTest::SetUp();
        LWindow* w = addWindow(Vec2(100, 100), Size(400, 200));
        ValueMap sec;
        sec["pos"] = Value("{50,50}");
        sec["barfile"] = Value(solidImage("thumb.png", 20, 20, engine::Color4B(255, 255, 255, 255)));
        sec["backfile"] = Value(solidImage("track.png", 200, 20, engine::Color4B(90, 90, 90, 255)));
        ValueMap dict;
        dict["bar"] = Value(sec);
        bar = LTrackBar::create();
        bar->readFromPlist(&dict, "bar");
        bar->setOnChange(rec_, &Recorder::onChange);
        rec_->names.push_back({bar, "bar"});
        w->addChild(bar);
        frame();
    }
    float thumbX() const { return bar->getThumb()->getPosition().x; }
    LTrackBar* bar = nullptr;
};

TEST_F(TrackBarTest, ValueAndThumbFollowEachOther) {
    ASSERT_NE(bar->getThumb(), nullptr);
    EXPECT_EQ(bar->getContentSize(), Size(200, 20));
    bar->setValue(50);
    EXPECT_EQ(thumbX(), 90);
    EXPECT_EQ(rec_->events.size(), 1u);
    bar->setValue(50);
    EXPECT_EQ(rec_->events.size(), 1u);
    bar->setValue(150);
    EXPECT_EQ(bar->getValue(), 100);
    EXPECT_EQ(thumbX(), 180);
    bar->setValue(-3);
    EXPECT_EQ(bar->getValue(), 0);
    EXPECT_EQ(thumbX(), 0);

    bar->setMaxValue(0);
    bar->setMaxValue(-5);
    EXPECT_EQ(bar->getMaxValue(), 100);
    bar->setValue(40);
    bar->setMaxValue(200);  // the thumb moves, the value stays
    EXPECT_EQ(bar->getValue(), 40);
    EXPECT_EQ(thumbX(), 36);
}

TEST_F(TrackBarTest, ClicksAndDragsMoveTheThumb) {
    tap(345, 160);  // x 195 on the bar
    EXPECT_EQ(thumbX(), 180);
    EXPECT_EQ(bar->getValue(), 100);
    tap(200, 160);
    EXPECT_EQ(thumbX(), 50);
    EXPECT_EQ(bar->getValue(), 50 * 100.f / 180);

    // Grab the thumb at its middle and drag: it follows the finger point for point.
    bar->setValue(0);
    down(160, 160);
    EXPECT_TRUE(bar->getThumb()->isDown());
    struct Step {
        float x, thumb, value;
    } steps[] = {{170, 10, 10 * 100.f / 180}, {180, 20, 20 * 100.f / 180}, {250, 90, 50},
                 {900, 180, 100}, {1000, 180, 100}, {100, 0, 0}, {-50, 0, 0}, {205, 45, 25}};
    for (const Step& s : steps) {
        move(s.x, 160);
        EXPECT_NEAR(thumbX(), s.thumb, 1e-3) << s.x;
        EXPECT_FLOAT_EQ(bar->getValue(), s.value) << s.x;
    }
    up(205, 160);
    EXPECT_FALSE(bar->getThumb()->isDown());
    EXPECT_NEAR(thumbX(), 45, 1e-3);
}

TEST_F(LeafTest, ScrollBoxOffsetsAndDrags) {
    LWindow* w = addWindow(Vec2(100, 100), Size(400, 300));
    LScrollBox* box = LScrollBox::create();
    box->setPosition(Vec2(20, 30));
    box->setContentSize(Size(200, 100));
    w->addChild(box);
    LControl* child = LControl::create();
    child->setPosition(Vec2(0, 0));
    child->setContentSize(Size(100, 300));
    box->addChild(child);
    EXPECT_EQ(box->getLeft(), 20);
    EXPECT_EQ(box->getTop(), 30);

    // A new box ignores drags.
    down(300, 150);
    move(300, 190);
    up(300, 190);
    EXPECT_EQ(box->getOffsetY(), 0);
    EXPECT_EQ(child->getWorldPosition(), Vec2(120, 130));

    // Dragging along y: the release keeps the content's top at or above the box's top.
    box->setDragEnabled(false, true);
    down(300, 150);
    move(300, 140);
    EXPECT_EQ(box->getOffsetY(), -10);
    up(300, 140);
    EXPECT_EQ(box->getOffsetY(), -10);
    down(300, 225);
    move(300, 5);
    up(300, 5);
    EXPECT_EQ(box->getOffsetY(), -200);  // 300 high content, 100 high box
    EXPECT_EQ(box->getTop(), 30 - 200);
    EXPECT_EQ(child->getWorldPosition(), Vec2(120, -70));
    down(300, 150);
    move(300, 400);
    up(300, 400);
    EXPECT_EQ(box->getOffsetY(), 0);
}
