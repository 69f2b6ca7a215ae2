// Every small widget laid out from the layout of each screen height, drawn headless: the table's
// clock panel with the network and battery icons, the countdown, a badge on a button, the banner,
// a hint bubble over the hall, the item overlay and the player card for the own player and another.
#include "WidgetsFixture.h"

#include <cstdio>
#include <string>

#include "DesktopHost.h"
#include "Hall/SceneHall.h"
#include "HostBridge.h"
#include "LImage.h"
#include "LRichText.h"
#include "Packets/PacketRecords.h"
#include "PlayerManager.h"
#include "Table/GamePlayer.h"
#include "TimerSprite.h"
#include "UIConfig.h"
#include "WFunctionPrompt.h"
#include "WGetTheProps.h"
#include "WMsgBanner.h"
#include "WNetBattery.h"
#include "WPlayerInfo.h"
#include "WRedPoint.h"

namespace corewin_test {
namespace {

// The same grey the fixture's backdrop draws: 0.8 * 255 = 204.
const engine::Color4B kGrey(204, 204, 204, 255);

void removeAll() {
    PlayerManager* registry = PlayerManager::Singleton();
    registry->clearOtherPlayer();
    if (Player* me = PlayerManager::Myself()) registry->delPlayer(me);
    while (!registry->getPlayers().empty()) registry->delPlayer(registry->getPlayers().front());
}

// Runs at each of the three heights and draws real pixels. Expected points are measured from the
// top (H - n) or the middle (H / 2) where the layout follows the height.
class WidgetShots : public WidgetsTest, public ::testing::WithParamInterface<int> {
public:
    WidgetShots() : WidgetsTest(GetParam(), true) {
        removeAll();
        UIConfig::writeStr("strShowCount", "");
    }
    ~WidgetShots() override {
        // The desktop host is shared by the whole process, so the network type and battery level
        // set by a test are reset.
        DesktopHost::shared()->setOptions(DesktopHost::Options());
        for (LControl* c : made_) c->release();
        removeAll();
    }
    // Takes charge of the reference that create() returned and passes the widget through, so
    // creation and bookkeeping fit in one line. The destructor releases it; a test must not do so
    // too.
    template <class W>
    W* keep(W* w) {
        made_.push_back(w);
        return w;
    }
    engine::ValueMap* game() const { return LControl::getSectionByKey(UIConfig::sharedDict(), "game"); }
    bool near(const support::PngImage& image, float x, float y, const engine::Color4B& c, int tolerance = 30) {
        return support::colorNear(at(image, x, y), c, tolerance);
    }
    // A tight tolerance of 6, so that a faint veil or the edge of a widget does not pass for bare
    // backdrop.
    bool backdrop(const support::PngImage& image, float x, float y) { return near(image, x, y, kGrey, 6); }
    std::string name(const char* what) const { return std::string(what) + std::to_string(GetParam()); }
    std::vector<LControl*> made_;
};

TEST_P(WidgetShots, TableCornerCountdownBadgeBannerAndHint) {
    const float H = height_;
    DesktopHost::Options host;
    host.netType = 1;
    host.battery = 80;
    DesktopHost::shared()->setOptions(host);
    // Replaces the recording host of the fixture, as the icons need a host that reports a network
    // type and a battery. The options are set first, before the icons are made.
    HostBridge::install(DesktopHost::shared());
    // The clock panel, top right, with the icons inside it.
    LWindow* clock = keep(LWindow::create());
    clock->readFromPlist(game(), "timeback");
    WNetBattery* icons = keep(WNetBattery::create());
    icons->readFromPlist(LControl::getSectionByKey(game(), "timeback"), "netbattery");
    clock->addChild(icons);
    icons->retain();
    add(clock);
    // The countdown near the own cards.
    TimerSprite* timer = keep(TimerSprite::create());
    timer->readFromPlist(game(), "timer");
    add(timer);
    timer->show(12);
    // A badge on the corner of a hall button.
    LWindow* button = keep(LWindow::create());
    button->setPosition(engine::Vec2(60, 60));
    // The button spans x 60 to 180 and y 60 to 110, so a badge at (1, 1) sits on its upper right
    // corner, (180, 110).
    button->setContentSize(engine::Size(120, 50));
    WRedPoint* badge = keep(WRedPoint::create());
    button->addChild(badge);
    badge->retain();
    badge->setScalPosition(engine::Vec2(1, 1));
    badge->show(3);
    add(button);
    // The banner and a hint pointing at a hall control.
    WMsgBanner* banner = keep(WMsgBanner::create());
    ASSERT_NE(banner, nullptr);
    add(banner);
    banner->addMsg("恭喜玩家赢得了一百万金币！");
    LControl* hallButton = keep(LControl::create());
    hallButton->setQVTag(41);
    hallButton->setPosition(engine::Vec2(420, 20));
    hallButton->setContentSize(engine::Size(120, 50));
    SceneHall::singleton()->getBack()->addChild(hallButton);
    LControl* shopButton = keep(LControl::create());
    shopButton->setQVTag(42);
    shopButton->setPosition(engine::Vec2(600, 20));
    shopButton->setContentSize(engine::Size(120, 50));
    SceneHall::singleton()->getBack()->addChild(shopButton);
    WFunctionPrompt* prompt = keep(WFunctionPrompt::create());
    add(prompt);
    prompt->showPrompt(SCENETYPE_HALL);
    frames(30);
    support::PngImage image = shot(name("corner"));
    // The hall is a singleton that outlives the test, so the buttons must leave it before they are
    // released.
    hallButton->removeFromParent();
    shopButton->removeFromParent();

    EXPECT_TRUE(icons->getMobileIcon()->isVisible());
    EXPECT_FALSE(backdrop(image, 940, H - 15)) << "clock panel";
    // The sums follow the nesting: panel corner, icon group, then a point inside the icon. They
    // come to (833, H - 30), which is y 510 at height 540.
    EXPECT_TRUE(near(image, 776 + 10 + 42 + 5, H - 52 + 10 + 3 + 9, engine::Color4B(90, 220, 60, 255)))
        << support::describe(at(image, 776 + 57, H - 30)) << " battery";
    EXPECT_TRUE(near(image, 776 + 10 + 5, H - 52 + 10 + 12, engine::Color4B(40, 160, 230, 255))) << "mobile icon";
    // Wherever the layout puts the countdown, its runner is drawn there.
    const engine::Vec2 t = timer->getPosition();
    EXPECT_GT(t.y, 100) << "above the bottom bar";
    EXPECT_FALSE(backdrop(image, t.x + 32, t.y + 10)) << "countdown runner";
    EXPECT_TRUE(near(image, 180, 112, engine::Color4B(220, 30, 30, 255))) << "badge";
    // 30 points above the button's corner, so the badge must be smaller than that.
    EXPECT_TRUE(backdrop(image, 180, 140));
    EXPECT_FALSE(backdrop(image, 300, H - 55)) << "banner strip";
    EXPECT_TRUE(backdrop(image, 170, H - 70)) << "left of the strip";
    EXPECT_TRUE(backdrop(image, 480, H - 95)) << "below the strip";
    // The run reaches past the strip's right edge but is clipped there; what is drawn after the
    // banner (the hint) is not.
    EXPECT_GT(banner->getRun()->getPositionX() + banner->getRun()->getContentSize().width, 800);
    EXPECT_TRUE(backdrop(image, 790, H - 70)) << "right of the strip";
    ASSERT_TRUE(prompt->isVisible());
    engine::Vec2 b = prompt->getBubble()->getWorldPosition();
    EXPECT_TRUE(near(image, b.x + 3, b.y + 3, engine::Color4B(255, 250, 220, 255), 40)) << "bubble";
}

TEST_P(WidgetShots, ItemOverlayBannerCentred) {
    const float H = height_;
    WGetTheProps* props = keep(WGetTheProps::create());
    add(props);
    ADDITME item;
    std::snprintf(item.name, sizeof item.name, "%s", "金币");
    item.count = 500;
    item.iconId = 1;
    props->setProps(item);
    // Long enough for the banner to finish moving in; the check of its home position confirms this
    // before the pixels are judged.
    frames(50);
    support::PngImage image = shot(name("props"));
    EXPECT_EQ(props->getBanner()->getPosition(), props->getBannerHome());
    // The banner is centred 40 above the middle. At height 540 that is y 310: 255 and 365 must be
    // purple, while 240 is already backdrop.
    EXPECT_TRUE(near(image, 480, H / 2 + 40 - 55, engine::Color4B(120, 40, 140, 255))) << "banner";
    EXPECT_TRUE(near(image, 480, H / 2 + 40 + 55, engine::Color4B(120, 40, 140, 255))) << "banner top";
    EXPECT_TRUE(backdrop(image, 480, H / 2 + 40 - 70));
    EXPECT_TRUE(backdrop(image, 190, H / 2 + 40));
    EXPECT_TRUE(near(image, 200 + 66 - 20, H / 2 - 20 + 60, engine::Color4B(250, 200, 40, 255))) << "icon";
}

TEST_P(WidgetShots, PlayerCardForTheOwnPlayerAndAnother) {
    const float H = height_;
    WPlayerInfo* card = keep(WPlayerInfo::create());
    card->readFromPlist(game(), "wPlayerInfo");
    add(card);
    Packets::CLIENTUSER u{};
    u.userId = 1;
    std::snprintf(u.nickname, sizeof u.nickname, "%s", "自己");
    u.gold = 8800;
    u.wins = 3;
    u.losses = 1;
    u.experience = 150;
    u.nextLevelExperience = 300;
    Player* me = PlayerManager::Singleton()->newPlayer(&u);
    // The record is used again with another id and nickname, so gold and experience are equal and
    // the same pixel checks fit both cards.
    u.userId = 2;
    std::snprintf(u.nickname, sizeof u.nickname, "%s", "对手");
    Player* other = PlayerManager::Singleton()->newPlayer(&u);
    for (Player* p : {me, other}) {
        // The cast requires that newPlayer made a GamePlayer.
        card->showPlayer(static_cast<GamePlayer*>(p), engine::Vec2());
        ASSERT_TRUE(card->isVisible());
        support::PngImage image = shot(name(p == me ? "card-own" : "card-other"));
        // The card is 420 x 300 and centred: x from 270 to 690, and y from 120 at height 540. The
        // points at -5 and +425 lie just outside.
        const float x0 = 270, y0 = (H - 300) / 2;
        EXPECT_TRUE(backdrop(image, x0 - 5, H / 2));
        EXPECT_TRUE(backdrop(image, x0 + 425, H / 2));
        EXPECT_TRUE(near(image, x0 + 400, y0 + 10, engine::Color4B(50, 70, 110, 255))) << "card back";
        // Half the experience bar is filled.
        EXPECT_TRUE(near(image, x0 + 90 + 60, y0 + 68, engine::Color4B(60, 200, 240, 255))) << "fill";
        EXPECT_TRUE(near(image, x0 + 90 + 180, y0 + 68, engine::Color4B(30, 30, 30, 255))) << "back of the bar";
        // Hidden again, so that the visibility check in the next round proves showPlayer opened
        // the card.
        card->setVisible(false);
    }
}

INSTANTIATE_TEST_SUITE_P(Heights, WidgetShots, ::testing::Values(540, 640, 720),
                         [](const ::testing::TestParamInfo<int>& info) { return "H" + std::to_string(info.param); });

} // namespace
} // namespace corewin_test
