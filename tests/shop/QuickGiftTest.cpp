// The quick-gift offer box on the fixture's clock: its gift pay points, the offer, the answers
// (buttons, back key, backdrop, time-out), the pop-in and the dimming it ignores.
#include "ShopFixture.h"

#include "CommonLayout.h"
#include "GameScene.h"
#include "LButton.h"
#include "LLabelBMFont.h"
#include "LLabelTTF.h"
#include "LUIManager.h"
#include "Shop/WMall.h"
#include "Shop/WQuickGift.h"
#include "UIConfig.h"
#include "engine/Plist.h"

namespace shop_test {
namespace {

// Drives the gift box by calling its click handlers directly and by stepping the fixture's clock,
// then checks visibility, modal result and callback count. Answers is the callback target: it
// counts the calls and keeps the last sender. The fixture reads the shipped layout before each
// test, and offer() shows the box with that callback. The modal result is already 2 when the box
// opens, the same value Cancel gives, so the back key and time-out tests also compare visibility
// and the call count to tell an answer from none.
struct Answers {
    void onAnswer(LControl* sender) {
        ++calls;
        from = sender;
    }
    int calls = 0;
    LControl* from = nullptr;
};

class QuickGift : public ShopTest {
protected:
    // A test can end while the pop-in is still scaling the panel, so the scale goes back to 1
    // here. The hasControl check keeps the box from being added to the manager once per test.
    QuickGift() {
        box()->readFromPlist(LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox"), "wQuickGift");
        box()->getPanel()->setScale(1);
        if (!scene()->getUIManager()->hasControl(box())) scene()->getUIManager()->addControl(box());
    }
    // answers_ dies with the fixture while the box belongs to the layout and keeps its callback,
    // so the box must not stay open or modal past the test.
    ~QuickGift() override {
        box()->setVisible(false);
        LControl::setModalWindow(nullptr);
    }
    WQuickGift* box() { return layout()->m_pQuickGift; }
    // With the defaults the box has no time limit, shows no amount and uses the pictures of gift
    // 0. answers_ receives the callback.
    void offer(bool ok, bool cancel, int autoClose = 0, int amount = 0, int index = 0) {
        box()->showMsg("仅需6元购买该礼包！", ok, cancel, &answers_, &Answers::onAnswer, autoClose, amount, index);
    }
    Answers answers_;
};

// Keys 0, 1 and 3 are present. Reading counts up from 0 and stops at the missing 2, so 15 under
// key 3 is dropped and its index is -1.
TEST_F(QuickGift, GiftPointsEndAtTheFirstGap) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>g</key><dict>"
                       "<key>qpPoint</key><dict><key>0</key><string>7</string><key>1</key><string>12</string>"
                       "<key>3</key><string>15</string></dict></dict></dict></plist>";
    std::string path = dir_.file("gift.plist");
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
    engine::ValueMap dict = engine::loadPlistDictionary(path);
    box()->readFromPlist(&dict, "g");
    EXPECT_EQ(box()->getGiftPoints(), (std::vector<int>{7, 12}));
    EXPECT_EQ(box()->getIndexOfGift(12), 1);
    EXPECT_EQ(box()->getIndexOfGift(15), -1);
    EXPECT_EQ(log_.countContaining("qppoint = 7"), 1u);
    // The shipped layout gives pictures to the retain offer and the first-charge gift.
    box()->readFromPlist(LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox"), "wQuickGift");
    // Pay points 0 and 12 sit at indices 0 and 1, the same indices that pick the picture files.
    EXPECT_EQ(box()->getIndexOfGift(0), 0);
    EXPECT_EQ(box()->getIndexOfGift(12), 1);
}

TEST_F(QuickGift, TheAmountShowsOnlyWhenNotZero) {
    offer(true, true, 0, 0);
    EXPECT_STREQ(box()->getAmountLabel()->getCaption(), "");
    // The first offer is answered before the next one opens, so the second caption comes from a
    // fresh showMsg.
    box()->onBtnClicked(box()->getCancelButton(), engine::Vec2());
    offer(true, true, 0, 5000);
    EXPECT_STREQ(box()->getAmountLabel()->getCaption(), "5000");
    EXPECT_STREQ(box()->getMsgLabel()->getCaption(), "仅需6元购买该礼包！");
    // 2 is the result before anything has been clicked.
    EXPECT_EQ(box()->getModalResult(), 2);
    EXPECT_EQ(LControl::getModalWindow(), box());
}

// Index n selects gift<n>.png and title<n>.png. The title is centred by its own width: x is half
// of what the panel leaves over.
TEST_F(QuickGift, AnIndexInsideTheListChangesThePicturesAndCentresTheTitle) {
    offer(true, true, 0, 0, 0);
    EXPECT_EQ(box()->getGiftPicture()->getFileName(), "pic/iphone/common/quickGift/gift0.png");
    EXPECT_EQ(box()->getTitlePicture()->getFileName(), "pic/iphone/common/quickGift/title0.png");
    const float x = (box()->getPanel()->getContentSize().width - box()->getTitlePicture()->getContentSize().width) / 2;
    EXPECT_FLOAT_EQ(box()->getTitlePicture()->getPosition().x, x);
    box()->onBtnClicked(box()->getOKButton(), engine::Vec2());
    // Index 5 is outside the two points: the pictures stay.
    box()->getTitlePicture()->setPosition(engine::Vec2(3, 4));
    // The title was moved to x = 3 by hand. Finding it still there shows that an index out of
    // range skips the centring as well as the picture change.
    offer(true, true, 0, 0, 5);
    EXPECT_EQ(box()->getGiftPicture()->getFileName(), "pic/iphone/common/quickGift/gift0.png");
    EXPECT_FLOAT_EQ(box()->getTitlePicture()->getPosition().x, 3);
}

// OK gives 1 and the close button 2. The callback's sender is the box, not the button, so a
// receiver has to read getModalResult() to learn the answer.
TEST_F(QuickGift, ButtonsAnswerAfterHidingAndTheCallbackStays) {
    offer(true, true);
    box()->onBtnClicked(box()->getOKButton(), engine::Vec2());
    EXPECT_FALSE(box()->isVisible());
    EXPECT_EQ(box()->getModalResult(), 1);
    EXPECT_EQ(answers_.calls, 1);
    EXPECT_EQ(answers_.from, box());
    EXPECT_TRUE(box()->hasCallback());
    offer(true, true);
    box()->onBtnClicked(box()->getCloseButton(), engine::Vec2());
    EXPECT_EQ(box()->getModalResult(), 2);
    EXPECT_EQ(answers_.calls, 2);
}

// One press of the back key: how long after the offer it comes, whether Cancel is shown, and
// whether the press should count.
struct BackCase {
    const char* name;
    int afterMs;
    bool cancelShown;
    bool answered;
};

class QuickGiftBack : public QuickGift, public ::testing::WithParamInterface<BackCase> {};

// The limit is exclusive: a press at exactly 500 ms is still ignored, one at 600 ms cancels, even
// with the Cancel button hidden. The handler logs its line for an ignored press too.
TEST_P(QuickGiftBack, IsIgnoredFor500MsThenCancels) {
    const BackCase& c = GetParam();
    offer(true, c.cancelShown);
    advance(c.afterMs);
    back();
    EXPECT_EQ(box()->isVisible(), !c.answered);
    EXPECT_EQ(answers_.calls, c.answered ? 1 : 0);
    EXPECT_EQ(box()->getModalResult(), 2);
    EXPECT_EQ(log_.countContaining("-----WQuickGift::onKeypadBackClicked"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Shop, QuickGiftBack,
                         ::testing::Values(BackCase{"At300", 300, true, false}, BackCase{"At500", 500, true, false},
                                           BackCase{"At600", 600, true, true},
                                           BackCase{"At600WithCancelHidden", 600, false, true}),
                         [](const ::testing::TestParamInfo<BackCase>& i) { return std::string(i.param.name); });

// The buttons an offer shows, with the result and number of callbacks expected once its time runs
// out.
struct TimeoutCase {
    const char* name;
    bool ok;
    bool cancel;
    int result;
    int calls;
};

class QuickGiftTimeout : public QuickGift, public ::testing::WithParamInterface<TimeoutCase> {};

// Three frames of 1000 ms reach the limit of 3000 exactly and the box is still open; the next 100
// ms close it. With no button at all it closes without calling back.
TEST_P(QuickGiftTimeout, NeverAnswersOk) {
    const TimeoutCase& c = GetParam();
    offer(c.ok, c.cancel, 3000);
    frames(3, 1000);
    EXPECT_TRUE(box()->isVisible());
    frame(100);
    EXPECT_FALSE(box()->isVisible());
    EXPECT_EQ(box()->getModalResult(), c.result);
    EXPECT_EQ(answers_.calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(Shop, QuickGiftTimeout,
                         ::testing::Values(TimeoutCase{"BothButtons", true, true, 2, 1},
                                           // Every OK here pays: alone it times out as Cancel.
                                           TimeoutCase{"OkOnly", true, false, 2, 1},
                                           TimeoutCase{"CancelOnly", false, true, 2, 1},
                                           TimeoutCase{"NoButton", false, false, 2, 0}),
                         [](const ::testing::TestParamInfo<TimeoutCase>& i) { return std::string(i.param.name); });

// Clicking the backdrop sets the result to 0. With a callback the box stays open and can still be
// answered, here with OK; without one the click closes it. The sender may be the box or its panel.
TEST_F(QuickGift, ABackdropClickGivesZeroAndHidesOnlyWithoutACallback) {
    offer(true, true);
    box()->onBackClicked(box(), engine::Vec2());
    EXPECT_TRUE(box()->isVisible());
    EXPECT_EQ(box()->getModalResult(), 0);
    box()->onBtnClicked(box()->getOKButton(), engine::Vec2());
    EXPECT_EQ(box()->getModalResult(), 1);
    box()->showMsg("x", true, true, nullptr, nullptr, 0, 0, -1);
    box()->onBackClicked(box()->getPanel(), engine::Vec2());
    EXPECT_FALSE(box()->isVisible());
    EXPECT_EQ(box()->getModalResult(), 0);
}

// Scaling leaves the panel's position at its corner, so the pop-in moves the corner too. At scale
// 0.5 it lies a quarter of the size in from home, and at 1, after 200 ms, it is back there.
TEST_F(QuickGift, ThePanelPopsInAboutItsCentre) {
    LWindow* panel = box()->getPanel();
    const engine::Size size = panel->getContentSize();
    const engine::Vec2 home = panel->getPosition();
    const engine::Vec2 centre(home.x + size.width / 2, home.y + size.height / 2);
    offer(true, true);
    frame(100);
    EXPECT_FLOAT_EQ(panel->getScale(), 0.5f);
    EXPECT_NEAR(panel->getPosition().x + size.width * 0.5f / 2, centre.x, 0.01);
    EXPECT_NEAR(panel->getPosition().y + size.height * 0.5f / 2, centre.y, 0.01);
    frame(100);
    EXPECT_FLOAT_EQ(panel->getScale(), 1.f);
    EXPECT_NEAR(panel->getPosition().x, home.x, 0.01);
    EXPECT_NEAR(panel->getPosition().y, home.y, 0.01);
}

// While the box is modal setColor leaves it white. The modal window is cleared before the second
// try so that the grey is accepted, and white is restored at the end because the box outlives the
// test.
TEST_F(QuickGift, DimmingIsIgnoredWhileModal) {
    offer(true, true);
    box()->setColor(engine::Color3B(100, 100, 100));
    EXPECT_EQ(box()->getColor(), engine::Color3B(255, 255, 255));
    box()->onBtnClicked(box()->getCancelButton(), engine::Vec2());
    LControl::setModalWindow(nullptr);
    box()->setColor(engine::Color3B(100, 100, 100));
    EXPECT_EQ(box()->getColor(), engine::Color3B(100, 100, 100));
    box()->setColor(engine::Color3B(255, 255, 255));
}

// The log line shows which pay point doRetainGift() used; the mall must not open on the way.
TEST_F(QuickGift, TheRetainGiftIsPayPointZeroWithoutTheMall) {
    EXPECT_EQ(box()->m_nRetainGift, 0);
    box()->doRetainGift();
    EXPECT_EQ(log_.countContaining("qpid = 0"), 1u);
    EXPECT_FALSE(mall()->isVisible());
}

} // namespace
} // namespace shop_test
