// The settings window driven by touches: the edge cases of opening, sliders, step buttons,
// switches, the hall-only buttons and the help tabs as one table; the store read back after a
// restart; the change of account closing the game server's connection; the panels in place at
// the three layout heights.
#include <functional>
#include <string>

#include "CommonLayout.h"
#include "CoreWindowsFixture.h"
#include "GameScene.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LEditBox.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LListView.h"
#include "LRichText.h"
#include "LUIManager.h"
#include "NetManager.h"
#include "UIConfig.h"
#include "WSetup.h"
#include "Login/SceneLogin.h"
#include "Login/WLogin.h"
#include "Reward/WTask.h"
#include "engine/TouchDispatcher.h"
#include "engine/UserDefault.h"

namespace corewin_test {

// Declared outside the unnamed namespace: inside it the name would mean a separate function local
// to this source, and the call in the agreement case would not link.
std::string shownText(LRichText* text);

namespace {

// The settings UIConfig keeps in memory, put back after each test.
struct SavedSettings {
    // Copies the whole configuration by value, so what a test later writes to the singleton leaves
    // the copy alone.
    SavedSettings() : c(*UIConfig::singeton()) {}
    ~SavedSettings() {
        UIConfig* now = UIConfig::singeton();
        now->playBgm = c.playBgm;
        now->playEffect = c.playEffect;
        now->setBgmVolumn(c.bgmVolume);
        now->setEffectsVolumn(c.effectVolume);
        now->vibrate = c.vibrate;
        now->functionPrompt = c.functionPrompt;
        now->autoLogin = c.autoLogin;
        now->verType = c.verType;
        // Click sounds are not part of the copy. Some cases end with them off, so they are turned
        // on for the next test whatever they were before.
        LControl::setEnableClickSound(true);
    }
    UIConfig c;
};

// Drives the WSetup held by the shared layout. Teardown goes in three steps: the destructor body
// lays the window out again while the base fixture still stands, then saved_ puts the settings
// back, then the base is destroyed.
class SetupTest : public CoreWindowsTest {
protected:
    explicit SetupTest(int height = 540, bool pixels = false) : CoreWindowsTest(height, pixels) {}
    WSetup* setup() const { return layout()->m_pSetup; }
    UIConfig* config() const { return UIConfig::singeton(); }
    void open() {
        setup()->setVisible(true);
        frames(2);
    }
    // A drag of the knob by dx design points, in three touch steps.
    void drag(LControl* knob, float dx) {
        // The centre is measured once, before the touch begins, and later points are offsets from
        // it. The knob moves under the finger, so measuring again would add the movement twice.
        // With dx 150 the finger goes to +75, then +150, and lifts at +150.
        engine::Vec2 c = centreOf(knob);
        engine::TouchDispatcher* touches = engine::TouchDispatcher::getInstance();
        touches->touchBegan(0, c);
        touches->touchMoved(0, engine::Vec2(c.x + dx / 2, c.y));
        touches->touchMoved(0, engine::Vec2(c.x + dx, c.y));
        touches->touchEnded(0, engine::Vec2(c.x + dx, c.y));
    }
    // The store as the next start reads it.
    static float storedFloat(const char* key) {
        engine::UserDefault::getInstance()->reload();
        // Volumes run from 0 to 1, so -1 can come back only when the key is absent from the store.
        // Cases use it to prove that nothing was written.
        return UIConfig::readFloat(key, -1);
    }
    // def is returned for an absent key. Pass the opposite of the value you expect, so that a
    // switch that was not stored fails the check instead of passing by default.
    static bool storedBool(const char* key, bool def) {
        engine::UserDefault::getInstance()->reload();
        return UIConfig::readBool(key, def);
    }
    // The layout with another track: the knob's origin at x 100.
    void relayout(int trackLength) {
        // Edits a copy. The destructor reads sharedDict() to bring the normal layout back, so the
        // shared dictionary must not change here.
        engine::ValueMap dict = *UIConfig::sharedDict();
        engine::ValueMap& s = dict["wSetup"].asValueMap();
        s["trackbarLeng"] = engine::Value(trackLength);
        // Both knobs start at x 100, so the expected positions are 100 + volume * trackLength.
        s["btnMusic"].asValueMap()["pos"] = engine::Value("{100,175}");
        s["btnEffect"].asValueMap()["pos"] = engine::Value("{100,115}");
        setup()->readFromPlist(&dict, "wSetup");
    }
    ~SetupTest() override {
        setup()->readFromPlist(UIConfig::sharedDict(), "wSetup");
        // Brings the hall-only buttons back even if a case stopped before doing so itself.
        setup()->boShowSomething(true);
    }

    // Built after the base fixture and before the test body, so the copy holds the settings as
    // they were before arrange touched them.
    SavedSettings saved_;
};

// One row of the table. arrange runs before the window opens, act once it is open, check two
// frames after act. arrange and act may be null; check is called without a test, so it must be
// set.
struct SetupCase {
    // Becomes part of the test's name, so it has to be unique in the table and made of letters and
    // digits.
    const char* name;
    std::function<void(SetupTest&)> arrange;
    std::function<void(SetupTest&)> act;
    std::function<void(SetupTest&)> check;
};

std::string caseName(const ::testing::TestParamInfo<SetupCase>& info) { return info.param.name; }

// The using declarations make protected helpers public. The lambdas of the table are not members
// of the fixture and could not call them otherwise.
class SetupCases : public SetupTest, public ::testing::WithParamInterface<SetupCase> {
public:
    using SetupTest::config;
    using SetupTest::drag;
    using SetupTest::open;
    using SetupTest::relayout;
    using SetupTest::setup;
    using SetupTest::storedBool;
    using SetupTest::storedFloat;
    using SetupTest::tapControl;
};

TEST_P(SetupCases, Run) {
    const SetupCase& c = GetParam();
    // Settings must be in place before open(), because the window takes its knob positions and
    // switch states from the configuration when it is shown.
    if (c.arrange) c.arrange(*this);
    open();
    if (c.act) c.act(*this);
    frames(2);
    c.check(*this);
}

using T = SetupTest;
// The cast holds because Run is what calls the lambdas, and it passes a SetupCases. Do not use it
// with another SetupTest.
auto& cases(T& t) { return static_cast<SetupCases&>(t); }

INSTANTIATE_TEST_SUITE_P(
    Settings, SetupCases,
    ::testing::Values(
        SetupCase{"MusicOnEffectsOffOpensUnmutedThenMuteTogglesBoth",
                  [](T& t) { cases(t).config()->playBgm = true, cases(t).config()->playEffect = false; },
                  [](T& t) {
                      // The mute box is checked only when music and effects are both off; here
                      // music is on.
                      EXPECT_FALSE(cases(t).setup()->isCbxMuteClicked());
                      cases(t).tapControl(cases(t).setup()->getMuteBox());
                      EXPECT_FALSE(cases(t).config()->playBgm);
                      EXPECT_FALSE(cases(t).config()->playEffect);
                      // The default is true, so false must have come from the store: muting writes
                      // at once, without the window being closed.
                      EXPECT_FALSE(cases(t).storedBool("PlayBgm", true));
                      // Click sounds follow the effects switch.
                      EXPECT_FALSE(LControl::isEnableClickSound());
                      cases(t).tapControl(cases(t).setup()->getMuteBox());
                  },
                  [](T& t) {
                      EXPECT_TRUE(cases(t).config()->playBgm);
                      // Effects were off before the first tap. Unmuting turns both on and does not
                      // return to the earlier mix.
                      EXPECT_TRUE(cases(t).config()->playEffect);
                      EXPECT_TRUE(cases(t).storedBool("PlayEffect", false));
                      // The volumes are not touched.
                      EXPECT_EQ(cases(t).storedFloat("BgmVolumn"), -1);
                  }},
        SetupCase{"BothOffOpensMuted",
                  [](T& t) { cases(t).config()->playBgm = false, cases(t).config()->playEffect = false; }, nullptr,
                  [](T& t) { EXPECT_TRUE(cases(t).setup()->isCbxMuteClicked()); }},
        SetupCase{"HalfVolumeOnATrackOf200FromOrigin100OpensAt200",
                  [](T& t) {
                      // The track has to change before the window opens, or the knobs would be
                      // placed on the normal one.
                      cases(t).relayout(200);
                      cases(t).config()->setBgmVolumn(0.5f);
                      cases(t).config()->setEffectsVolumn(0.25f);
                  },
                  nullptr,
                  [](T& t) {
                      WSetup* s = cases(t).setup();
                      EXPECT_EQ(s->getKnobOrigin(), 100);
                      // 100 + 0.5 * 200 = 200 for music, and 100 + 0.25 * 200 = 150 for effects.
                      EXPECT_FLOAT_EQ(s->getMusicKnob()->getPositionX(), 200);
                      EXPECT_FLOAT_EQ(s->getEffectKnob()->getPositionX(), 150);
                      // The fill ends under the knob's middle.
                      EXPECT_FLOAT_EQ(s->getMusicFill()->getContentSize().width, 200 - 100 + 15);
                  }},
        SetupCase{"UpAtTheRightEndStaysAndStillStores",
                  [](T& t) {
                      cases(t).config()->setBgmVolumn(1.0f);
                      cases(t).config()->setEffectsVolumn(0.3f);
                  },
                  [](T& t) { cases(t).tapControl(cases(t).setup()->getMusicUp()); },
                  [](T& t) {
                      WSetup* s = cases(t).setup();
                      // The normal track is 300 long from origin 100, so volume 1 stands at 400
                      // and a step up has nowhere to go.
                      EXPECT_FLOAT_EQ(s->getMusicKnob()->getPositionX(), 100 + 300);
                      EXPECT_FLOAT_EQ(cases(t).config()->bgmVolume, 1.0f);
                      EXPECT_FLOAT_EQ(cases(t).storedFloat("BgmVolumn"), 1.0f);
                      // Only the music button was tapped, yet the effects volume is in the store
                      // too: one step writes both volumes.
                      EXPECT_FLOAT_EQ(cases(t).storedFloat("EffectVolumn"), 0.3f);
                  }},
        SetupCase{"EffectDownStepsByTheIncrement", [](T& t) { cases(t).config()->setEffectsVolumn(0.5f); },
                  [](T& t) { cases(t).tapControl(cases(t).setup()->getEffectDown()); },
                  [](T& t) {
                      // Volume 0.5 puts the knob at 100 + 150 = 250, and one step is 8 points. The
                      // new volume is (242 - 100) / 300, about 0.473.
                      EXPECT_FLOAT_EQ(cases(t).setup()->getEffectKnob()->getPositionX(), 250 - 8);
                      EXPECT_FLOAT_EQ(cases(t).config()->effectVolume, 142.f / 300);
                      EXPECT_FLOAT_EQ(cases(t).setup()->getEffectFill()->getContentSize().width, 242 - 100 + 15);
                  }},
        SetupCase{"DragLeftOfTheOriginGivesZero", [](T& t) { cases(t).config()->setBgmVolumn(0.5f); },
                  [](T& t) { cases(t).drag(cases(t).setup()->getMusicKnob(), -400); },
                  [](T& t) {
                      // The knob starts at 250 and the finger ends 400 further left, at -150 on
                      // the same scale. The position is held at the origin, which gives volume 0
                      // and not a negative one.
                      EXPECT_FLOAT_EQ(cases(t).setup()->getMusicKnob()->getPositionX(), 100);
                      EXPECT_FLOAT_EQ(cases(t).config()->bgmVolume, 0.0f);
                      EXPECT_FLOAT_EQ(cases(t).storedFloat("BgmVolumn"), 0.0f);
                  }},
        SetupCase{"DragPastTheEndGivesOne", [](T& t) { cases(t).config()->setEffectsVolumn(0.2f); },
                  [](T& t) { cases(t).drag(cases(t).setup()->getEffectKnob(), 600); },
                  [](T& t) {
                      // The knob starts at 100 + 0.2 * 300 = 160. 600 more would be 760, so it is
                      // held at the end of the track, 400.
                      EXPECT_FLOAT_EQ(cases(t).setup()->getEffectKnob()->getPositionX(), 400);
                      EXPECT_FLOAT_EQ(cases(t).config()->effectVolume, 1.0f);
                  }},
        SetupCase{"ADragFollowsTheFinger", [](T& t) { cases(t).config()->setBgmVolumn(0.0f); },
                  [](T& t) { cases(t).drag(cases(t).setup()->getMusicKnob(), 150); },
                  [](T& t) {
                      // From 100 to 250 is 150 of 300 points, hence 0.5.
                      EXPECT_FLOAT_EQ(cases(t).setup()->getMusicKnob()->getPositionX(), 250);
                      EXPECT_FLOAT_EQ(cases(t).config()->bgmVolume, 0.5f);
                  }},
        SetupCase{"NoTrackLeavesTheVolumesAndStoresNothing",
                  [](T& t) {
                      // With length 0 a position cannot be turned into a volume, as that would
                      // divide by zero. Both ways of moving the knob, dragging and stepping, must
                      // leave the setting as it is.
                      cases(t).relayout(0);
                      cases(t).config()->setBgmVolumn(0.4f);
                  },
                  [](T& t) {
                      cases(t).drag(cases(t).setup()->getMusicKnob(), 50);
                      cases(t).tapControl(cases(t).setup()->getMusicUp());
                  },
                  [](T& t) {
                      EXPECT_FLOAT_EQ(cases(t).config()->bgmVolume, 0.4f);
                      // This also shows that setBgmVolumn in arrange changes memory and not the
                      // store.
                      EXPECT_EQ(cases(t).storedFloat("BgmVolumn"), -1);
                  }},
        SetupCase{"ClosingWithEffectsOffLeavesClickSoundsOff",
                  [](T& t) { cases(t).config()->playEffect = false; },
                  [](T& t) { cases(t).tapControl(cases(t).setup()->getCloseButton()); },
                  [](T& t) {
                      EXPECT_FALSE(cases(t).setup()->isVisible());
                      // Closing must not switch click sounds back on while effects are off.
                      EXPECT_FALSE(LControl::isEnableClickSound());
                      // The two defaults are the opposites of the expected values, so both keys
                      // must really be in the store.
                      EXPECT_FALSE(cases(t).storedBool("PlayEffect", true));
                      EXPECT_TRUE(cases(t).storedBool("PlayBgm", false));
                  }},
        SetupCase{"OutsideTheHallOnlyHelpStandsAtTheCentre", nullptr,
                  [](T& t) { cases(t).setup()->boShowSomething(false); },
                  [](T& t) {
                      WSetup* s = cases(t).setup();
                      EXPECT_FALSE(s->getExitButton()->isVisible());
                      EXPECT_FALSE(s->getChangeAccountButton()->isVisible());
                      // With its two neighbours hidden the help button moves from x 360 to 275.
                      // Showing them again has to move it back, which the lines below check.
                      EXPECT_FLOAT_EQ(s->getHelpButton()->getPositionX(), 275);
                      s->boShowSomething(true);
                      EXPECT_TRUE(s->getExitButton()->isVisible());
                      EXPECT_FLOAT_EQ(s->getHelpButton()->getPositionX(), 360);
                  }},
        SetupCase{"TappingTheCheckedHelpTabKeepsIt", nullptr,
                  [](T& t) {
                      WSetup* s = cases(t).setup();
                      cases(t).tapControl(s->getHelpButton());
                      EXPECT_TRUE(s->getHelpPanel()->isVisible());
                      EXPECT_TRUE(s->getRulePage(0)->isVisible());
                      cases(t).tapControl(s->getHelpTab(2));
                      // A second tap on an ordinary check box would clear it. The tabs act as a
                      // group in which one stays chosen, so tab 2 must remain checked and its page
                      // shown.
                      cases(t).tapControl(s->getHelpTab(2));
                  },
                  [](T& t) {
                      WSetup* s = cases(t).setup();
                      EXPECT_TRUE(s->getHelpTab(2)->isChecked());
                      EXPECT_FALSE(s->getHelpTab(0)->isChecked());
                      EXPECT_TRUE(s->getRulePage(2)->isVisible());
                      EXPECT_FALSE(s->getRulePage(0)->isVisible());
                      EXPECT_FALSE(s->getMainPanel()->isVisible());
                  }},
        SetupCase{"TheContactTabShowsTheAgreementFromTheConfiguration", nullptr,
                  [](T& t) {
                      WSetup* s = cases(t).setup();
                      // Calls the handler directly, as the tap on the help button is covered by
                      // the case above.
                      s->onBtnHelp(nullptr, engine::Vec2());
                      cases(t).tapControl(s->getHelpTab(4));
                      EXPECT_TRUE(s->getHotline()->isVisible());
                      cases(t).tapControl(s->getUserAgreementButton());
                  },
                  [](T& t) {
                      WSetup* s = cases(t).setup();
                      EXPECT_TRUE(s->getUserAgreementPanel()->isVisible());
                      EXPECT_TRUE(s->isAgreementLoaded());
                      // rfind with position 0 can match only at the very start, so the result 0
                      // means the text begins with this heading.
                      EXPECT_EQ(shownText(s->getUserAgreementText()).rfind("用户协议", 0), 0u);
                      // A touch on the panel beside the text closes it.
                      engine::Vec2 corner = s->getUserAgreementPanel()->getWorldPosition();
                      // The world position is the panel's lower left corner; 10 points in from it
                      // lies on the panel but outside the text.
                      cases(t).tap(corner.x + 10, corner.y + 10);
                      EXPECT_FALSE(s->getUserAgreementPanel()->isVisible());
                  }},
        SetupCase{"SwitchesAreStoredAtOnce", [](T& t) { cases(t).config()->vibrate = true; },
                  [](T& t) {
                      // vibrate was set to true, so the tap must give false. The prompt switch has
                      // no set start, so its checks compare box, configuration and store with one
                      // another.
                      cases(t).tapControl(cases(t).setup()->getVibratBox());
                      cases(t).tapControl(cases(t).setup()->getFunctionPromptBox());
                  },
                  [](T& t) {
                      EXPECT_FALSE(cases(t).config()->vibrate);
                      EXPECT_FALSE(cases(t).storedBool("Vibrat", true));
                      EXPECT_EQ(cases(t).config()->functionPrompt, cases(t).setup()->isCbxFunctionPromptClicked());
                      EXPECT_EQ(cases(t).storedBool("FunctionPrompt", true), cases(t).config()->functionPrompt);
                  }}),
    caseName);

class SetupFlow : public SetupTest {};

TEST_F(SetupFlow, PlatformSevenHidesChangeAccountAtCreation) {
    // Must be set before create(), since a new window is needed to see the effect; the shared one
    // already exists.
    config()->verType = 7;
    WSetup* other = WSetup::create();
    EXPECT_FALSE(other->getChangeAccountButton()->isVisible());
    // This call normally shows the hall-only buttons. On platform 7 it must not bring the change
    // of account back.
    other->boShowSomething(true);
    EXPECT_FALSE(other->getChangeAccountButton()->isVisible());
    // create() hands over a reference that the test has to give up; this window is not part of the
    // shared layout.
    other->release();
}

TEST_F(SetupFlow, OpeningShowsTheOwnNicknameOnTheMainPanel) {
    login(8, "老张", false);
    open();
    tapControl(setup()->getHelpButton());
    // Hides the window with the help panel still open and without the close button, so the return
    // to the main panel must come from opening.
    setup()->setVisible(false);
    open();
    EXPECT_STREQ(setup()->getNickName()->getCaption(), "老张");
    // Opening always comes back to the main panel.
    EXPECT_TRUE(setup()->getMainPanel()->isVisible());
    EXPECT_FALSE(setup()->getHelpPanel()->isVisible());
    EXPECT_FALSE(setup()->getChangeAccountPanel()->isVisible());
}

TEST_F(SetupFlow, SettingsSurviveARestart) {
    config()->playBgm = true;
    config()->playEffect = true;
    config()->setBgmVolumn(0.5f);
    config()->setEffectsVolumn(0.8f);
    config()->vibrate = true;
    open();
    // From 250 to 175, so 75 / 300 = 0.25 is expected in the store.
    drag(setup()->getMusicKnob(), -75);
    // 0.8 stands 240 points along the track and a step adds 8: 248 / 300, about 0.827.
    tapControl(setup()->getEffectUp());
    tapControl(setup()->getVibratBox());
    // Both sounds were on, so this one tap turns both off.
    tapControl(setup()->getMuteBox());
    setup()->onBtnCloseClicked(nullptr, engine::Vec2());
    // The next start reads the store from the writable directory.
    engine::UserDefault::getInstance()->reload();
    // A fresh object, so the values below can come only from loadSetupParams and not from the
    // singleton changed by the window.
    UIConfig next;
    UIConfig::loadSetupParams(&next);
    EXPECT_FLOAT_EQ(next.bgmVolume, 0.25f);
    EXPECT_FLOAT_EQ(next.effectVolume, (240.f + 8) / 300);
    EXPECT_FALSE(next.playBgm);
    EXPECT_FALSE(next.playEffect);
    EXPECT_FALSE(next.vibrate);
    // And the window opens as it was left.
    config()->playBgm = next.playBgm;
    // The window reads the singleton, so the loaded values are copied there before it opens again.
    config()->playEffect = next.playEffect;
    config()->vibrate = next.vibrate;
    config()->setBgmVolumn(next.bgmVolume);
    config()->setEffectsVolumn(next.effectVolume);
    open();
    EXPECT_TRUE(setup()->isCbxMuteClicked());
    EXPECT_FALSE(setup()->isCbxVibratClicked());
    // 100 + 0.25 * 300 = 175, the place where the drag left the knob.
    EXPECT_FLOAT_EQ(setup()->getMusicKnob()->getPositionX(), 175);
}

TEST_F(SetupFlow, ChangingTheAccountClosesTheConnectionAndLogsInAgain) {
    WLogin* login = SceneLogin::singleton()->getLogin();
    ASSERT_NE(login, nullptr);
    login->setConnected(true);
    // Two empty entries, so that the later check for an empty list shows the tasks of the old
    // account being dropped.
    layout()->m_pTask->m_vTaskList.resize(2);
    open();
    setup()->boShowSomething(true);
    tapControl(setup()->getChangeAccountButton());
    EXPECT_TRUE(setup()->getChangeAccountPanel()->isVisible());
    EXPECT_FALSE(setup()->getMainPanel()->isVisible());
    EXPECT_TRUE(setup()->getAccountBox()->isVisible());

    // An empty password does nothing.
    setup()->getAccountBox()->setInputText("玩家二号");
    tapControl(setup()->getLoginButton());
    frames(2);
    EXPECT_TRUE(setup()->getChangeAccountPanel()->isVisible());
    // The connection state and the login flag both have to stay as they were: a refused attempt
    // must not cut the running game off.
    EXPECT_EQ(net_->getConnectState(), 3);
    EXPECT_TRUE(login->isConnected());

    setup()->getPasswordBox()->setInputText("secret");
    tapControl(setup()->getLoginButton());
    // The close is seen from the server's side, so it has to be waited for; the checks after it
    // read the client's own state.
    EXPECT_TRUE(server_.waitClientClosed());
    EXPECT_FALSE(login->isConnected());
    EXPECT_EQ(login->getUserID(), "玩家二号");
    EXPECT_EQ(login->getPassword(), "secret");
    EXPECT_TRUE(layout()->m_pTask->m_vTaskList.empty());
    EXPECT_FALSE(setup()->isVisible());
    EXPECT_FALSE(setup()->getChangeAccountPanel()->isVisible());
    // The login window belongs to a singleton scene, so the typed name and password would stay in
    // its boxes for later tests.
    login->getAccountBox()->setInputText("");
    login->getPasswordBox()->setInputText("");
}

TEST_F(SetupFlow, TheAutoLoginBoxIsStored) {
    open();
    tapControl(setup()->getChangeAccountButton());
    bool before = setup()->getAutoLoginBox()->isChecked();
    tapControl(setup()->getAutoLoginBox());
    EXPECT_EQ(config()->autoLogin, !before);
    // The default is the old state, so an absent key fails the check.
    EXPECT_EQ(storedBool("AutoLogin", before), !before);
    setup()->onCloseChangeAccount(nullptr, engine::Vec2());
    EXPECT_TRUE(setup()->getMainPanel()->isVisible());
}

// The three panels in place: centred, 700 x 440, on the same frame.
class SetupOnScreen : public SetupTest, public ::testing::WithParamInterface<int> {
protected:
    // Asks for pixels, since these tests judge screenshots; the parameter is the screen height.
    SetupOnScreen() : SetupTest(GetParam(), true) {}
};

TEST_P(SetupOnScreen, PanelsSitInTheMiddle) {
    const float H = height_;
    // The lower edge of a 440 high panel: 50 at height 540, 100 at 640 and 140 at 720.
    const float bottom = (H - 440) / 2;
    open();
    setup()->boShowSomething(true);
    auto check = [&](const std::string& name) {
        frames(2);
        // The height goes into the name, so the runs do not overwrite one another's images.
        support::PngImage image = shot(name + "-" + std::to_string(GetParam()));
        EXPECT_TRUE(backdropAt(image, 20, 20, 0)) << name;
        // On a 960 wide screen the panel spans x 130 to 830. 118 and 842 are 12 points outside it,
        // 135 and 825 are 5 inside.
        EXPECT_TRUE(backdropAt(image, 118, H / 2, 0)) << name;
        EXPECT_TRUE(backdropAt(image, 842, H / 2, 0)) << name;
        EXPECT_TRUE(backdropAt(image, 480, bottom - 10, 0)) << name;
        // The panel ends at bottom + 440, so this point is 12 above it.
        EXPECT_TRUE(backdropAt(image, 480, bottom + 452, 0)) << name;
        EXPECT_FALSE(backdropAt(image, 135, bottom + 5, 0)) << name;
        EXPECT_FALSE(backdropAt(image, 825, bottom + 435, 0)) << name;
    };
    check("setup");
    // Knobs on their bars.
    EXPECT_NEAR(centreOf(setup()->getMusicKnob()).y, centreOf(setup()->getMusicFill()).y, 1);
    tapControl(setup()->getChangeAccountButton());
    check("setup-account");
    // Back to the main panel first: it is hidden while the account panel shows, and the help
    // button is tapped next.
    setup()->onCloseChangeAccount(nullptr, engine::Vec2());
    tapControl(setup()->getHelpButton());
    check("setup-help");
    setup()->onCloseHelp(nullptr, engine::Vec2());
}

INSTANTIATE_TEST_SUITE_P(Heights, SetupOnScreen, ::testing::Values(540, 640, 720),
                         ::testing::PrintToStringParamName());

} // namespace
} // namespace corewin_test
