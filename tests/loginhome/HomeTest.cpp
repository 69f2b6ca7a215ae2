// The login window's home screen: laid out at the three layout heights (pixels), the touch-range
// test, the version label's taps, the drop panel, the own login without an account, the
// keyboard's hand-over to the password box, the light sweep and the leaves on a tiny window.
// Each test lays out a window of its own in the login scene, so nothing carries over.
#include <gtest/gtest.h>

#include <functional>

#include "CommonLayout.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LComboBox.h"
#include "LEditBox.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LUIManager.h"
#include "Login/SceneLogin.h"
#include "Login/WLogin.h"
#include "Login/WRegister.h"
#include "QVTextFieldTTF.h"
#include "Screenshot.h"
#include "StartupFixture.h"
#include "UIConfig.h"
#include "WMsgBox.h"
#include "engine/TouchDispatcher.h"

namespace {

// Base fixture for the login tests. The scene, its UI manager and the configuration are shared
// singletons, so whatever the constructor changes there has to be undone in the destructor.
class Home : public startup_test::ClientTest {
protected:
    // tweak may change the "Home" section before the window is laid out.
    explicit Home(int height = 540, bool pixels = false,
                  const std::function<void(engine::ValueMap&)>& tweak = nullptr)
        : ClientTest(960, height, pixels), height_(float(height)) {
        // Starts from freshly loaded dictionaries, because tweak edits the shared dictionary in
        // place and the window takes its layout from it.
        UIConfig::reloadDictionariesForTest();
        if (tweak) {
            engine::ValueMap* login = LControl::getSectionByKey(UIConfig::sharedDict(), "Login");
            // Without a "Home" section in the dictionary the tweak is skipped silently, and the
            // window is laid out from what is there.
            if (engine::ValueMap* home = LControl::getSectionByKey(login, "Home")) tweak(*home);
        }
        // Global flag: the destructor sets it back to true, whatever it was before.
        UIConfig::singeton()->functionPrompt = false;
        scene_ = SceneLogin::singleton();
        // The scene's own window steps aside for one laid out at this height.
        WLogin* own = scene_->getLogin();
        // The scene's window is hidden, not removed, so the destructor can simply show it again.
        own->setVisible(false);
        own->getAccountBox()->setVisible(false);
        own->getPasswordBox()->setVisible(false);
        // The fixture keeps its own reference to this window and gives it up with release() in the
        // destructor.
        login_ = WLogin::create();
        scene_->getUIManager()->addControl(login_);
        show(scene_);
    }
    ~Home() override {
        // Teardown runs from the outside in: pending touches, the message box and the modal window
        // are cleared while login_ still exists, so none of them is left referring to a window
        // that is gone.
        engine::TouchDispatcher::getInstance()->cancelAllTouches();
        CommonLayout::singleton()->m_pMsgBox->setVisible(false);
        LControl::setModalWindow(nullptr);
        // Take the window out of the manager first and drop the fixture's own reference after
        // that; the other way round, the pointer passed here might already be dead.
        scene_->getUIManager()->delControl(login_);
        login_->release();
        WLogin* own = scene_->getLogin();
        own->setVisible(true);
        UIConfig::singeton()->functionPrompt = true;
        UIConfig::reloadDictionariesForTest();
    }
    // Press and release at one point with the same touch id and no frame in between, so handlers
    // have to react during these two calls. Coordinates are layout units with y growing upwards.
    void tap(float x, float y) {
        engine::TouchDispatcher* touches = engine::TouchDispatcher::getInstance();
        touches->touchBegan(0, engine::Vec2(x, y));
        touches->touchEnded(0, engine::Vec2(x, y));
    }
    // Treats the world position as the lower left corner and ignores scaling: a control at
    // (430,100) sized 100x40 gives (480,120).
    static engine::Vec2 centreOf(LControl* c) {
        engine::Vec2 p = c->getWorldPosition();
        engine::Size s = c->getContentSize();
        return engine::Vec2(p.x + s.width / 2, p.y + s.height / 2);
    }
    // Layout height in design units, kept as a float for the position checks.
    float height_;
    SceneLogin* scene_ = nullptr;
    WLogin* login_ = nullptr;
};

// Runs the layout at the height given by the parameter, with pixels switched on because the test
// saves and reads back a screenshot.
class HomeShot : public Home, public ::testing::WithParamInterface<int> {
protected:
    HomeShot() : Home(GetParam(), true) {}
};

TEST_P(HomeShot, BoxesCentredStartBelowVersionTopRight) {
    const float H = height_;
    frames(3);
    std::string path = dir_.file("home.png");
    ASSERT_TRUE(director_->screenshot(path));
    support::PngImage image;
    ASSERT_TRUE(image.load(path));

    LControl* info = login_->getInfoPanel();
    engine::Vec2 c = centreOf(info);
    EXPECT_NEAR(c.x, 480, 1);
    // The panel sits about 30 above the middle, with 40 of slack: at height 540 its centre may lie
    // between 260 and 340.
    EXPECT_NEAR(c.y, H / 2 + 30, 40);
    for (LControl* box : {static_cast<LControl*>(login_->getAccountBox()), static_cast<LControl*>(login_->getPasswordBox())}) {
        engine::Vec2 b = centreOf(box);
        EXPECT_NEAR(b.x, 480, 1);
        EXPECT_GT(b.y, info->getWorldPosition().y);
        EXPECT_LT(b.y, info->getWorldPosition().y + info->getContentSize().height);
    }
    // y grows upwards, so the larger value means the account box is above the password box.
    EXPECT_GT(centreOf(login_->getAccountBox()).y, centreOf(login_->getPasswordBox()).y);
    engine::Vec2 start = centreOf(login_->getStartButton());
    EXPECT_NEAR(start.x, 480, 1);
    EXPECT_LT(start.y, info->getWorldPosition().y);
    engine::Vec2 version = centreOf(login_->getVersionLabel());
    EXPECT_GT(version.x, 800);
    EXPECT_GT(version.y, H - 50);
    EXPECT_LT(centreOf(login_->getRegisterButton()).x, 480);
    EXPECT_GT(centreOf(login_->getNoticeButton()).x, 480);

    // Something is drawn where the start button and the boxes are.
    engine::Color4B back = image.atDesign(480, H - 10, 960, H);
    // The reference colour is taken at mid-width, 10 below the top edge. A sample within 8 of it
    // would count as bare background, meaning nothing was drawn there.
    EXPECT_FALSE(support::colorNear(image.atDesign(start.x, start.y, 960, H), back, 8));
    EXPECT_FALSE(support::colorNear(image.atDesign(c.x, c.y, 960, H), back, 8));
}

INSTANTIATE_TEST_SUITE_P(Login, HomeShot, ::testing::Values(540, 640, 720),
                         [](const ::testing::TestParamInfo<int>& i) { return "H" + std::to_string(i.param); });

// One touch point, relative to the lower left corner of a 100x40 node, and the answer expected for
// it.
struct Range {
    const char* name;
    float x, y;
    bool inside;
};

class TouchRange : public Home, public ::testing::WithParamInterface<Range> {};

// On a node 40 high, 15 percent is 6, so the line lies at y = 34: 34.1 counts as inside, 34 itself
// does not. The left, right and top edges are outside too.
TEST_P(TouchRange, OnlyTheTopFifteenPercentStrictlyInside) {
    LButton* node = LButton::create();
    node->setContentSize(engine::Size(100, 40));
    // Starts as the opposite of the expected answer, so a call that leaves the flag untouched
    // fails in every case.
    bool inside = !GetParam().inside;
    login_->checkUsefulRange(node, engine::Vec2(GetParam().x, GetParam().y), &inside);
    EXPECT_EQ(inside, GetParam().inside);
    node->release();
}

INSTANTIATE_TEST_SUITE_P(Login, TouchRange,
                         ::testing::Values(Range{"TopMiddle", 50, 38, true}, Range{"JustAboveTheLine", 50, 34.1f, true},
                                           Range{"OnTheLine", 50, 34, false}, Range{"Below", 50, 20, false},
                                           Range{"LeftEdge", 0, 38, false}, Range{"RightEdge", 100, 38, false},
                                           Range{"TopEdge", 50, 40, false}, Range{"Outside", -5, 38, false}),
                         [](const ::testing::TestParamInfo<Range>& i) { return std::string(i.param.name); });

TEST_F(Home, VersionTapsShowTheChannelThenOpenThePromoterOnce) {
    LLabelTTF* label = login_->getVersionLabel();
    // Copied into a string, because getCaption() hands out a C string and the label's text changes
    // later in the test.
    const std::string caption = label->getCaption();
    EXPECT_EQ(caption, "V" + UIConfig::singeton()->versionName);
    // Stored before the panel exists; the promoter box is expected to show this value when the
    // panel opens.
    UIConfig::writeStr("extMan", "推广001");
    // The centre is worked out anew for each tap, since a changed caption can change the label's
    // size.
    auto tapLabel = [&] {
        engine::Vec2 c = centreOf(label);
        tap(c.x, c.y);
    };
    // Taps one to four leave the caption alone, the fifth swaps it for the channel, and the sixth
    // creates the promoter panel, which is null until then.
    for (int i = 0; i < 4; ++i) tapLabel();
    EXPECT_EQ(std::string(label->getCaption()), caption);
    tapLabel();
    EXPECT_STREQ(label->getCaption(), "68tqv");
    EXPECT_EQ(login_->getPromoterPanel(), nullptr);
    tapLabel();
    ASSERT_NE(login_->getPromoterPanel(), nullptr);
    EXPECT_TRUE(login_->getPromoterPanel()->isVisible());
    EXPECT_EQ(login_->getPromoterBox()->getInputText(), "推广001");
    login_->getPromoterBox()->setInputText("推广777");
    // Calls the button's handler directly: it stores the box's text under "extMan" and hides the
    // panel.
    login_->onBtnExtmanClick(nullptr, engine::Vec2());
    EXPECT_FALSE(login_->getPromoterPanel()->isVisible());
    EXPECT_EQ(UIConfig::readStr("extMan", ""), "推广777");
    // A seventh tap must not bring the panel back once it has been confirmed.
    tapLabel();
    EXPECT_FALSE(login_->getPromoterPanel()->isVisible());
}

TEST_F(Home, TheOpenPanelBoxTogglesTheDropPanelAndAnyReleaseClosesIt) {
    LCheckBox* box = login_->getOpenPanelBox();
    engine::Vec2 c = centreOf(box);
    tap(c.x, c.y);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(login_->getDropPanel()->isVisible());
    // A point away from the box. The release closes the panel and must also untick the box, or the
    // two would disagree at the next tap.
    tap(600, 30);
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(login_->getDropPanel()->isVisible());
}

TEST_F(Home, OwnLoginWithoutAPasswordOpensTheRegistration) {
    EXPECT_EQ(login_->getRegister(), nullptr);
    // The password is left empty on purpose: an account name alone leads the start button to the
    // registration, which is created at that moment.
    login_->getAccountBox()->setInputText("玩家01");
    engine::Vec2 c = centreOf(login_->getStartButton());
    tap(c.x, c.y);
    ASSERT_NE(login_->getRegister(), nullptr);
    EXPECT_TRUE(login_->getRegister()->isVisible());
    EXPECT_TRUE(login_->getLoginPanel()->isVisible());
    // The boxes are hidden on their own while the login panel stays visible, so the panel's
    // visibility says nothing about theirs.
    EXPECT_FALSE(login_->getAccountBox()->isVisible());
    EXPECT_FALSE(login_->getPasswordBox()->isVisible());
    // Closing the registration brings the boxes back.
    login_->getRegister()->setVisible(false);
    EXPECT_TRUE(login_->getAccountBox()->isVisible());
    EXPECT_TRUE(login_->getPasswordBox()->isVisible());
}

TEST_F(Home, AnAccountTypedOpensThePasswordKeyboard200msLater) {
    login_->getAccountBox()->setInputText("玩家01");
    login_->onAccountChanged(login_->getAccountBox()->getTextField());
    // 150 ms is still short of the delay; the three frames of 30 ms below bring the total to 240
    // ms, past the 200.
    frame(150);
    EXPECT_FALSE(login_->getPasswordBox()->getTextField()->isAttachedWithIME());
    frames(3, 30);
    EXPECT_TRUE(login_->getPasswordBox()->getTextField()->isAttachedWithIME());
    // Detaches the keyboard again so that it does not stay bound to this window's text field
    // during teardown.
    login_->getPasswordBox()->closeIME();
}

TEST_F(Home, TheIdTypesComeFromTheConfiguration) {
    EXPECT_EQ(login_->getIdTypes()->itemCount(), 2);
    EXPECT_EQ(login_->getIdTypes()->getQVTag(), 200);
    EXPECT_EQ(login_->getRegisterButton()->getQVTag(), 201);
    EXPECT_EQ(login_->getLoginPanel()->getParent(), nullptr);
}

// With a height of 1 a leaf starts either 40 above the top edge, at y = 41 with x from 0 to below
// 1, or 40 left of the window at (-40,0). Twenty rounds are run because either start is accepted.
TEST_F(Home, LeavesStayOnATinyWindow) {
    login_->setContentSize(engine::Size(960, 1));
    LImage* leaf = LImage::create();
    for (int i = 0; i < 20; ++i) {
        login_->setNewLeaf(leaf);
        engine::Vec2 p = leaf->getPosition();
        EXPECT_TRUE((p.y == 41 && p.x >= 0 && p.x < 1) || (p.x == -40 && p.y == 0)) << p.x << "," << p.y;
        // Ends whatever motion the leaf was given before it is placed again in the next round.
        leaf->stopAllActions();
    }
    leaf->release();
}

// Builds a layout entry in the dictionary's text form, so place(0, 0, 40, 40) gives pos "{0,0}"
// and size "{40,40}". Fractions are cut off by the int casts.
engine::ValueMap place(float x, float y, float w, float h) {
    engine::ValueMap m;
    m["pos"] = engine::Value("{" + std::to_string(int(x)) + "," + std::to_string(int(y)) + "}");
    m["size"] = engine::Value("{" + std::to_string(int(w)) + "," + std::to_string(int(h)) + "}");
    return m;
}

// Home with the entries for the light and the leaves added through tweak, so they are in the
// dictionary when the window is created.
class LitHome : public Home {
protected:
    LitHome()
        : Home(540, false, [](engine::ValueMap& home) {
              home["imgMoveLight"] = engine::Value(place(0, 0, 40, 40));
              home["imgBackLight"] = engine::Value(place(0, 0, 60, 60));
              home["backLight"] = engine::Value("pic/iphone/login/backLight.png");
              home["leaf"] = engine::Value("pic/iphone/login/leaf%d.png");
          }) {}
};

TEST_F(LitHome, TheLightSweepsOverTheStartButtonEveryOneAndAHalfSeconds) {
    LImage* light = login_->getMoveLight();
    LImage* back = login_->getBackLight();
    ASSERT_NE(light, nullptr);
    ASSERT_NE(back, nullptr);
    engine::Vec2 p = login_->getStartButton()->getPosition();
    float w = login_->getStartButton()->getContentSize().width;
    // Sets the sweep's start to the current tick, so the frame times below count from zero.
    login_->setLightClock(unsigned(tick()));
    frame(750);
    // 750 ms is half of the 1500 ms sweep, hence the factor 0.5. With a button 200 wide the light
    // stands at p.x - 10 + 70, that is p.x + 60.
    EXPECT_NEAR(light->getPosition().x, p.x - 10 + (w - 60) * 0.5f, 0.01f);
    EXPECT_NEAR(light->getPosition().y, p.y, 0.01f);
    EXPECT_EQ(light->getOpacity(), 255);
    EXPECT_EQ(back->getOpacity(), 40);
    EXPECT_NEAR(back->getScale(), 1.8f, 0.001f);
    // Brings the total to 1501 ms, just past the end of the sweep: the light jumps back to its
    // starting point and the clock is set to the current tick.
    frame(751);
    EXPECT_NEAR(light->getPosition().x, p.x - 20, 0.01f);
    EXPECT_NEAR(light->getPosition().y, p.y - 16, 0.01f);
    EXPECT_EQ(login_->getLightClock(), unsigned(tick()));
}

TEST_F(LitHome, ThreeLeavesTheMiddleOneInFront) {
    for (int i = 0; i < 3; ++i) ASSERT_NE(login_->getLeaf(i), nullptr);
    // The middle leaf is told apart by tag 1 and has its own z order.
    EXPECT_EQ(login_->getLeaf(1)->getTag(), 1);
    EXPECT_EQ(login_->getLeaf(1)->getLocalZOrder(), 1100);
    EXPECT_NE(login_->getLeaf(0)->getTag(), 1);
    EXPECT_FALSE(login_->getLeaf(0)->isCanTouch());
}

}  // namespace
