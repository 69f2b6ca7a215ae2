// The network and battery icons over 25 simulated seconds, asking the desktop host (its
// --net-type and --battery values) at the first frame and then only after more than 10 s.
#include "WidgetsFixture.h"

#include <string>

#include "DesktopHost.h"
#include "HostBridge.h"
#include "LImage.h"
#include "UIConfig.h"
#include "WNetBattery.h"

namespace corewin_test {
namespace {

// A host whose battery reads below empty.
class DrainedHost : public DesktopHost {
public:
    int getBatteryLevel() override { return -20; }
};

class NetBattery : public WidgetsTest {
public:
    NetBattery() : icons_(WNetBattery::create()) {
        engine::ValueMap* game = LControl::getSectionByKey(UIConfig::sharedDict(), "game");
        icons_->readFromPlist(LControl::getSectionByKey(game, "timeback"), "netbattery");
        saved_ = DesktopHost::shared()->getOptions();
    }
    ~NetBattery() override {
        DesktopHost::shared()->setOptions(saved_);
        icons_->release();
    }
    // Host answers as from the command line.
    void hostSays(int netType, int battery) {
        std::string net = std::to_string(netType), level = std::to_string(battery);
        char program[] = "bullclient";
        char netFlag[] = "--net-type";
        char batteryFlag[] = "--battery";
        char* argv[] = {program, netFlag, &net[0], batteryFlag, &level[0], nullptr};
        ASSERT_EQ(DesktopHost::parseOptions(5, argv), 1);
        HostBridge::install(DesktopHost::shared());
    }
    float gauge() const { return icons_->getBattery()->getContentSize().width; }
    WNetBattery* icons_;
    DesktopHost::Options saved_;
};

TEST_F(NetBattery, LaidOutWithTheGaugeAlongItsWidth) {
    EXPECT_TRUE(icons_->isHorizontal());
    EXPECT_GT(icons_->getFullSize().width, 0);
    EXPECT_TRUE(icons_->getMobileIcon()->isVisible());
    EXPECT_FALSE(icons_->getWifiIcon()->isVisible());
    EXPECT_FALSE(icons_->getBattery()->isAutoSize());
    EXPECT_FALSE(icons_->getBattery()->isCenter());
}

TEST_F(NetBattery, RefreshesAtTheFirstFrameThenAfterMoreThanTenSeconds) {
    const float full = icons_->getFullSize().width;
    hostSays(2, 50);
    add(icons_);
    frame(0);
    const int start = tick();
    EXPECT_TRUE(icons_->getWifiIcon()->isVisible());
    EXPECT_FALSE(icons_->getMobileIcon()->isVisible());
    EXPECT_FLOAT_EQ(gauge(), full * 0.5f);
    // A change in the host shows only at the next refresh.
    hostSays(1, 100);
    while (tick() - start < 10000) frame(100);
    EXPECT_TRUE(icons_->getWifiIcon()->isVisible());
    EXPECT_FLOAT_EQ(gauge(), full * 0.5f);
    frame(100);
    EXPECT_TRUE(icons_->getMobileIcon()->isVisible());
    EXPECT_FALSE(icons_->getWifiIcon()->isVisible());
    EXPECT_FLOAT_EQ(gauge(), full);
    const int second = tick();
    // Type 0 leaves the icons alone; an empty battery gives an empty gauge.
    hostSays(0, 0);
    while (tick() - second <= 10000) frame(100);
    EXPECT_TRUE(icons_->getMobileIcon()->isVisible());
    EXPECT_FALSE(icons_->getWifiIcon()->isVisible());
    EXPECT_FLOAT_EQ(gauge(), 0);
    const int third = tick();
    hostSays(0, 50);
    while (tick() - start < 25000) frame(100);
    EXPECT_FLOAT_EQ(gauge(), 0);
    // Back to half at the next refresh: the cut gauge grows again.
    while (tick() - third <= 10000) frame(100);
    EXPECT_FLOAT_EQ(gauge(), full * 0.5f);
    EXPECT_FLOAT_EQ(icons_->getBattery()->getContentSize().height, icons_->getFullSize().height);
}

TEST_F(NetBattery, BelowEmptyGivesAnEmptyGaugeAndHeightGaugesShrinkInHeight) {
    DrainedHost drained;
    HostBridge::install(&drained);
    engine::ValueMap section = {{"battery", engine::Value(engine::ValueMap{{"pos", engine::Value("{0,0}")},
                                                                          {"size", engine::Value("{10,40}")}})}};
    engine::ValueMap dict = {{"upright", engine::Value(section)}};
    icons_->readFromPlist(&dict, "upright");
    EXPECT_FALSE(icons_->isHorizontal());
    add(icons_);
    frame(0);
    EXPECT_FLOAT_EQ(icons_->getBattery()->getContentSize().height, 0);
    EXPECT_FLOAT_EQ(gauge(), 10);
    DesktopHost::Options o;
    o.battery = 50;
    DesktopHost::shared()->setOptions(o);
    HostBridge::install(DesktopHost::shared());
    frames(110, 100);
    EXPECT_FLOAT_EQ(icons_->getBattery()->getContentSize().height, 20);
}

} // namespace
} // namespace corewin_test
