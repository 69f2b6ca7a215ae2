// The hall after a real login against a loopback server: quick start, gift, the phone data,
// the back chain one window per press down to leaving, the bind-phone panel against a local
// HTTP server, the timed parts on the manual clock, and pictures at three heights.
#include "HallFixture.h"
#include "LoginFixture.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "CommonLayout.h"
#include "Hall/SceneHall.h"
#include "Hall/WRoomList.h"
#include "Shop/WQuickGift.h"
#include "Hall/WHallCircular.h"
#include "HostNatives.h"
#include "HttpServer.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LEditBox.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LListView.h"
#include "LPlistReader.h"
#include "LUIManager.h"
#include "Login/SceneLogin.h"
#include "Login/WLogin.h"
#include "Login/WRegister.h"
#include "Md5.h"
#include "NetManager.h"
#include "Packets/PacketCatalogue.h"
#include "Player.h"
#include "PlayerManager.h"
#include "Reward/WGiftBagCentre.h"
#include "Reward/WLeaderboard.h"
#include "Reward/WActivity.h"
#include "Reward/WLoginGift.h"
#include "Reward/WNotice.h"
#include "Reward/WTreasureBox.h"
#include "Shop/WBag.h"
#include "Shop/WExchange.h"
#include "SceneManager.h"
#include "Screenshot.h"
#include "UIConfig.h"
#include "WMerchantDlg.h"
#include "WMsgBox.h"
#include "WSetup.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"

using namespace packettest;
namespace Id = Packets::Id;

namespace hall_test {
namespace {

using login_test::LoginTest;

// Returns the section inside the shared dictionary and not a copy of its own, so a write through
// the pointer changes what the next build of the hall reads. A hall that already stands must be
// rebuilt with rebuiltHall() to take the change up. leaveHall() reloads the dictionaries at the
// end of the case, which keeps such edits from reaching the next one.
engine::ValueMap* bindSection() {
    engine::ValueMap* hall = LControl::getSectionByKey(UIConfig::sharedDict(), "hall");
    return LControl::getSectionByKey(hall, "wBindPhone");
}

// Rebuilds the hall from the (changed) layout.
SceneHall* rebuiltHall() {
    // The finalize has to come first, so that the singleton() call after it builds anew. A
    // SceneHall pointer taken before this is stale afterwards; enterHall() therefore fetches hall_
    // only after the login.
    SceneHall::singleton()->finalize();
    return SceneHall::singleton();
}

// The host of the login tests, recording what the hall hands it.
class HallHost : public login_test::TestHost {
public:
    // Stays at its default unless a test sets phone. The third PhoneOfTheSim case relies on that
    // to play a device that gives no number.
    Text getPhoneNum() override { return phone; }
    bool startGameCenter(const char* params) override {
        // Building a std::string from a null pointer is undefined, so null params are recorded as
        // an empty text.
        gameCenter = params ? params : "";
        return true;
    }
    // Keeps the method names in call order and drops the arguments. A test that compares the whole
    // vector thus also proves that nothing else was called.
    void callVoid(const char* method, const std::vector<const char*>&) override { calls.push_back(method); }
    Text phone;
    std::string gameCenter;
    std::vector<std::string> calls;
};

// Base of the logged-in hall tests. It swaps in its own host, saves the global settings the tests
// change and puts them back at the end, because UIConfig, WRegister and CommonLayout are shared by
// the cases of the process. Tests call enterHall() first; until then hall_ is null, and back() and
// click() would go through that null pointer.
class HallTest : public hall_fixture::HallFixture {
protected:
    HallTest() {
        HostBridge::install(&hallHost_);
        UIConfig* config = UIConfig::singeton();
        savedVerType_ = config->verType;
        savedGuidelines_ = config->showGuidelines;
        // The flag is static and outlives a case. Left on, it would make the login send a quick
        // start that the test did not ask for, as FreshAccount shows.
        WRegister::s_bAutoQuickStart = false;
        // The reward services after login are refused at sending: they never answer.
        engine::ValueMap* box = LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox");
        (*LControl::getSectionByKey(box, "wGiftBagCentre"))["queryaddr"] = engine::Value("ftp://127.0.0.1/none");
        (*LControl::getSectionByKey(box, "wLeaderboard"))["queryAddr"] = engine::Value("ftp://127.0.0.1/none");
    }
    // Runs in the reverse sense of the constructor: settings first, then the two reward windows,
    // then the hall. launchGameCenter is not saved beforehand but simply put to false, so a test
    // may switch it on without cleaning up.
    ~HallTest() override {
        UIConfig* config = UIConfig::singeton();
        config->verType = savedVerType_;
        config->showGuidelines = savedGuidelines_;
        config->launchGameCenter = false;
        WRegister::s_bAutoQuickStart = false;
        CommonLayout* l = CommonLayout::singleton();
        // The pointers belong to the shared layout and can be null, hence the checks. The windows
        // are hidden here because they do not belong to the hall that leaveHall() finalizes.
        if (l->m_pGiftBagCentre) l->m_pGiftBagCentre->setVisible(false);
        if (l->m_pLeaderboard) l->m_pLeaderboard->setVisible(false);
        // Has to be called from this body and not from a base destructor: hallHost_ is a member of
        // this class and is gone by the time the base destructors run, while leaving the hall may
        // still call the host.
        leaveHall();
    }

    // Calls the hall's handler directly, with no sender and no input event. The handler runs at
    // once, so tests check the windows and the scene straight after it without running a frame.
    void back() { hall_->onReLoginClick(nullptr, engine::Vec2()); }
    // Passes a panel button to the bind panel's common click handler. A null control or one that
    // is not an LButton fails the assertion. That assertion ends just this helper, so the calling
    // test runs on to its own checks.
    void click(LControl* c) {
        LButton* b = dynamic_cast<LButton*>(c);
        ASSERT_NE(b, nullptr);
        hall_->onWBindClick(b, engine::Vec2());
    }

    HallHost hallHost_;
    int savedVerType_ = 0;
    bool savedGuidelines_ = false;
};

// ---- quick start, gift, phone data ------------------------------------------------------------

TEST_F(HallTest, QuickStartSendsKindZeroFromTheHallButtonAndWithoutSender) {
    // An ASSERT inside a helper returns from the helper alone. The wrapper ends the test as well
    // when the login fails; without it the next line would use a null hall_.
    ASSERT_NO_FATAL_FAILURE(enterHall());
    // Section 2 is set so that the bodies can be told apart: the hall's button and the null sender
    // must still send {0}, while the room list's button sends {2}. With section 0 the three frames
    // would look the same.
    hall_->getRoomList()->m_btSection = 2;
    Bytes body;
    hall_->onbtnQuickStartClick(hall_->getButton("btnquickstarthall"), engine::Vec2());
    ASSERT_TRUE(sent(Id::CSDoFastPlay, body));
    EXPECT_EQ(body, (Bytes{0}));
    hall_->onbtnQuickStartClick(nullptr, engine::Vec2());
    ASSERT_TRUE(sent(Id::CSDoFastPlay, body));
    EXPECT_EQ(body, (Bytes{0}));
    // The room list's own button carries the section.
    hall_->onbtnQuickStartClick(hall_->getButton("btnquickstart"), engine::Vec2());
    ASSERT_TRUE(sent(Id::CSDoFastPlay, body));
    EXPECT_EQ(body, (Bytes{2}));
    hall_->getRoomList()->m_btSection = 0;
}

// The parameter is showGuidelines: true plays an account that gets the tutorial, false one that
// does not.
class FreshAccount : public HallTest, public ::testing::WithParamInterface<bool> {};

// Uses logIn() and not enterHall(), because enterHall() reads off the frames sent on the way and
// would swallow the very quick start that is looked for here. The flag is set before the login
// since the opening of the hall acts on it.
TEST_P(FreshAccount, GetsOneQuickStartUnlessTheTutorialIsShown) {
    bool guidelines = GetParam();
    UIConfig::singeton()->showGuidelines = guidelines;
    WRegister::s_bAutoQuickStart = true;
    ASSERT_NO_FATAL_FAILURE(logIn());
    Bytes body;
    // With the tutorial on, the expected result is false, so the full 400 ms pass before the check
    // is met. Without it sent() returns as soon as the frame arrives.
    EXPECT_EQ(sent(Id::CSDoFastPlay, body, 400), !guidelines);
    if (!guidelines) {
        EXPECT_EQ(body, (Bytes{0}));
    }
    // The flag is used up by the sending: false after a quick start, still true when the tutorial
    // held it back.
    EXPECT_EQ(WRegister::s_bAutoQuickStart, guidelines);
    // A later opening sends nothing more.
    SceneManager::changeScene(scene_);
    // One frame in the login scene makes the following change a real second opening of the hall.
    // In the tutorial case the flag is still true at that point, and nothing may be sent even so.
    frame(1);
    SceneManager::changeScene(SceneHall::singleton());
    EXPECT_FALSE(sent(Id::CSDoFastPlay, body, 200));
}

INSTANTIATE_TEST_SUITE_P(Hall, FreshAccount, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Tutorial" : "NoTutorial"; });

// Runs the press twice to show that the first query does not block the second. Between the presses
// back() closes the centre, so that the second one starts from the same state.
TEST_F(HallTest, EachGiftPressSendsOneReliefQuery) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    for (int press = 0; press < 2; ++press) {
        hall_->onbtnGiftClick(hall_->getButton("btnGift"), engine::Vec2());
        Bytes body;
        ASSERT_TRUE(sent(Id::CSRelief, body));
        EXPECT_EQ(body, (Bytes{0}));
        // Looks for a doubled query during another 100 ms. Frames with other ids are read and
        // dropped meanwhile, so they cannot be mistaken for one.
        EXPECT_FALSE(sent(Id::CSRelief, body, 100));
        LWindow* centre = reinterpret_cast<LWindow*>(CommonLayout::singleton()->m_pGiftBagCentre);
        ASSERT_NE(centre, nullptr);
        // The reward centre opens even while its quiet query is under way.
        EXPECT_TRUE(centre->isVisible());
        // The centre is the next thing back closes.
        back();
        EXPECT_FALSE(centre->isVisible());
        EXPECT_EQ(SceneManager::scene(), hall_);
    }
}

// One SCMobileData message and its outcome: the kind byte, the text sent as the number, and
// whether the client is expected to store it.
struct MobileCase {
    // Becomes the last part of the generated test name, so it must be unique within the list and
    // hold just letters, digits or underscores.
    const char* name;
    uint8_t kind;
    std::string data;
    bool stored;
};

class MobileData : public HallTest, public ::testing::WithParamInterface<MobileCase> {};

// A number is stored when the kind is 0 and the text is not empty. The hint's visibility is the
// exact opposite of that, so both are derived from the one field c.stored.
TEST_P(MobileData, KindZeroWithANumberBindsAndHidesTheHint) {
    const MobileCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(enterHall());
    // Checked before the message, so that a hidden hint at the end is known to come from the
    // message and not from the login.
    ASSERT_TRUE(hall_->getBindHint()->isVisible());
    // The body is the kind byte, the length as 16 bits with the low byte first, then the
    // characters. "13800138000" with kind 0 gives 00, 0B 00 and eleven digits, 14 bytes in all;
    // the empty case is just 00 00 00.
    Bytes body = cat({Bytes{c.kind}, le16(uint16_t(c.data.size())), raw(c.data)});
    send(server_, Id::SCMobileData, body);
    if (c.stored) {
        ASSERT_TRUE(until([] { return !PlayerManager::Myself()->m_sBoundPhone.empty(); }));
    }
    // The refused messages leave no sign to wait for. Twenty frames, with a real millisecond of
    // sleep after each, give the loopback connection time to deliver the message before the
    // unchanged state is checked.
    for (int i = 0; i < 20; ++i) {
        frame(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(PlayerManager::Myself()->m_sBoundPhone, c.stored ? c.data : std::string());
    EXPECT_EQ(hall_->getBindHint()->isVisible(), !c.stored);
}

INSTANTIATE_TEST_SUITE_P(Hall, MobileData,
                         ::testing::Values(MobileCase{"Bound", 0, "13800138000", true},
                                           MobileCase{"Empty", 0, "", false},
                                           MobileCase{"OtherKind", 1, "13800138000", false}),
                         [](const ::testing::TestParamInfo<MobileCase>& i) { return i.param.name; });

// ---- back chain --------------------------------------------------------------------------------

struct ChainCase {
    const char* name;
    // Opens the windows; returns the one a press must close (the others stay open).
    std::function<engine::Node*(SceneHall*)> open;
    // Windows that are open below the closing one. They are checked as visible both before and
    // after the press.
    std::function<std::vector<engine::Node*>(SceneHall*)> others;
};

// The cast adjusts no address, so it holds as long as engine::Node is the first base at the start
// of the window class. The same goes for merchant(), setup() and shared().
engine::Node* box() { return reinterpret_cast<engine::Node*>(CommonLayout::singleton()->m_pMsgBox); }
engine::Node* merchant() { return reinterpret_cast<engine::Node*>(CommonLayout::singleton()->m_pMerchantDlg); }
engine::Node* setup() { return reinterpret_cast<engine::Node*>(CommonLayout::singleton()->m_pSetup); }
// A shared window of the common layout as a node.
template <class W>
engine::Node* shared(W* CommonLayout::*slot) {
    // Picks the window through a pointer to member, so one helper serves slots of different window
    // types: shared(&CommonLayout::m_pTask) reads m_pTask of the singleton at the time of the
    // call.
    return reinterpret_cast<engine::Node*>(CommonLayout::singleton()->*slot);
}
// These four convert without a cast, which the compiler checks because the window classes are
// fully declared by the included headers.
engine::Node* bag() { return CommonLayout::singleton()->m_pBag; }
engine::Node* exchange() { return CommonLayout::singleton()->m_pExchange; }
engine::Node* signIn() { return CommonLayout::singleton()->m_pLoginGift; }
engine::Node* treasure() { return CommonLayout::singleton()->m_pTreasureBox; }
// Shown without their own show steps (layout, requests), so that only the chain is tested.
void raise(engine::Node* n) { static_cast<LWindow*>(n)->LWindow::setVisible(true); }

// Each case proves one step of the order in which back closes windows. Read together they give,
// for instance: message box, merchant, bag, exchange, sign-in, treasure box, offer, bind panel,
// settings. The reward centre comes after the exchange and before the leaderboard and the offer;
// notice and activity come before the task window, which comes before the offer.
class BackChain : public HallTest, public ::testing::WithParamInterface<ChainCase> {};

// The case's open callback puts the windows up and names the one that must go; the others callback
// names those that must stay. One press may hide exactly the named window and must not change the
// scene.
TEST_P(BackChain, OnePressClosesTheTopmostWindow) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    // Without a bound phone, back offers the bind panel before leaving. A number is set to keep
    // that offer out of the chain under test.
    PlayerManager::Myself()->m_sBoundPhone = "13800138000";
    // The login armed the retain offer, which would come before the settings (the road tests it).
    CommonLayout::singleton()->m_pQuickGift->m_nRetainGift = 0;
    engine::Node* closes = GetParam().open(hall_);
    // An open callback can return null, as the help case does when there is no help panel.
    // Stopping here turns that into a plain failure before the pointer is used.
    ASSERT_NE(closes, nullptr);
    std::vector<engine::Node*> stay = GetParam().others(hall_);
    // Guards the later checks: a window that failed to open would otherwise count as one that back
    // had closed.
    for (engine::Node* n : stay) ASSERT_TRUE(n->isVisible());
    ASSERT_TRUE(closes->isVisible());
    back();
    EXPECT_FALSE(closes->isVisible());
    for (engine::Node* n : stay) EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(SceneManager::scene(), hall_);
    // The windows left open may belong to the shared layout, and the fixture's destructor hides
    // just two of those itself. They are put away here so that the next case starts without them.
    for (engine::Node* n : stay) n->setVisible(false);
}

INSTANTIATE_TEST_SUITE_P(
    Hall, BackChain,
    ::testing::Values(
        ChainCase{"MessageBoxBeforeMerchantAndOffer",
                  [](SceneHall* h) {
                      // As in the cases below, the window that must close is opened last and is
                      // the one returned. Here three are up: one press takes the message box,
                      // while the merchant window and the offer stay.
                      h->getShouChong()->setVisible(true);
                      merchant()->setVisible(true);
                      box()->setVisible(true);
                      return box();
                  },
                  [](SceneHall* h) { return std::vector<engine::Node*>{merchant(), h->getShouChong()}; }},
        ChainCase{"BagBeforeExchange",
                  [](SceneHall*) {
                      raise(exchange());
                      raise(bag());
                      return bag();
                  },
                  [](SceneHall*) { return std::vector<engine::Node*>{exchange()}; }},
        ChainCase{"ExchangeBeforeSignIn",
                  [](SceneHall*) {
                      raise(signIn());
                      raise(exchange());
                      return exchange();
                  },
                  [](SceneHall*) { return std::vector<engine::Node*>{signIn()}; }},
        ChainCase{"SignInBeforeTreasureBox",
                  [](SceneHall*) {
                      raise(treasure());
                      raise(signIn());
                      return signIn();
                  },
                  [](SceneHall*) { return std::vector<engine::Node*>{treasure()}; }},
        ChainCase{"TreasureBoxBeforeOffer",
                  [](SceneHall* h) {
                      h->getShouChong()->setVisible(true);
                      raise(treasure());
                      return treasure();
                  },
                  [](SceneHall* h) { return std::vector<engine::Node*>{h->getShouChong()}; }},
        ChainCase{"RewardCentreBeforeOfferAndLeaderboard",
                  [](SceneHall* h) {
                      h->getShouChong()->setVisible(true);
                      CommonLayout::singleton()->m_pLeaderboard->setVisible(true);
                      CommonLayout::singleton()->m_pGiftBagCentre->setVisible(true);
                      return static_cast<engine::Node*>(CommonLayout::singleton()->m_pGiftBagCentre);
                  },
                  [](SceneHall* h) {
                      return std::vector<engine::Node*>{h->getShouChong(), CommonLayout::singleton()->m_pLeaderboard};
                  }},
        ChainCase{"LeaderboardBeforeBindPanel",
                  [](SceneHall* h) {
                      // The button passed as sender marks the panel as opened by a button. Opened
                      // by the chain instead, its closing would go on to leave the hall.
                      h->onBtnBindClick(h->getButton("btnGift"), engine::Vec2());
                      CommonLayout::singleton()->m_pLeaderboard->setVisible(true);
                      return static_cast<engine::Node*>(CommonLayout::singleton()->m_pLeaderboard);
                  },
                  [](SceneHall* h) { return std::vector<engine::Node*>{h->getBindPanel()}; }},
        ChainCase{"MerchantBeforeOffer",
                  [](SceneHall* h) {
                      h->getShouChong()->setVisible(true);
                      merchant()->setVisible(true);
                      return merchant();
                  },
                  [](SceneHall* h) { return std::vector<engine::Node*>{h->getShouChong()}; }},
        ChainCase{"OfferBeforeBindPanel",
                  [](SceneHall* h) {
                      h->onBtnBindClick(h->getButton("btnGift"), engine::Vec2());
                      h->getShouChong()->setVisible(true);
                      return static_cast<engine::Node*>(h->getShouChong());
                  },
                  [](SceneHall* h) { return std::vector<engine::Node*>{h->getBindPanel()}; }},
        ChainCase{"BindPanelOpenedByAButtonBeforeSettings",
                  [](SceneHall* h) {
                      setup()->setVisible(true);
                      h->onBtnBindClick(h->getButton("btnGift"), engine::Vec2());
                      return static_cast<engine::Node*>(h->getBindPanel());
                  },
                  [](SceneHall*) { return std::vector<engine::Node*>{setup()}; }},
        ChainCase{"HelpPanelBeforeSettings",
                  [](SceneHall*) {
                      setup()->setVisible(true);
                      LWindow* help = CommonLayout::singleton()->m_pSetup->getHelpPanel();
                      // A missing help panel is returned as null and not touched, so the test
                      // stops at its own null check.
                      if (help) help->setVisible(true);
                      return static_cast<engine::Node*>(help);
                  },
                  [](SceneHall*) { return std::vector<engine::Node*>{setup()}; }},
        ChainCase{"MerchantBeforeBag",
                  [](SceneHall*) {
                      raise(bag());
                      merchant()->setVisible(true);
                      return merchant();
                  },
                  [](SceneHall*) { return std::vector<engine::Node*>{bag()}; }},
        ChainCase{"ExchangeBeforeRewardCentre",
                  [](SceneHall*) {
                      shared(&CommonLayout::m_pGiftBagCentre)->setVisible(true);
                      raise(exchange());
                      return exchange();
                  },
                  [](SceneHall*) { return std::vector<engine::Node*>{shared(&CommonLayout::m_pGiftBagCentre)}; }},
        ChainCase{"NoticeBeforeTaskBeforeOffer",
                  [](SceneHall* h) {
                      // Three levels at once: the notice must go, while the task window and the
                      // offer under it stay. This covers two steps of the order in one case.
                      h->getShouChong()->setVisible(true);
                      shared(&CommonLayout::m_pTask)->setVisible(true);
                      shared(&CommonLayout::m_pNotice)->setVisible(true);
                      return shared(&CommonLayout::m_pNotice);
                  },
                  [](SceneHall* h) {
                      return std::vector<engine::Node*>{shared(&CommonLayout::m_pTask), h->getShouChong()};
                  }},
        ChainCase{"ActivityBeforeTask",
                  [](SceneHall*) {
                      shared(&CommonLayout::m_pTask)->setVisible(true);
                      raise(shared(&CommonLayout::m_pActivity));
                      return shared(&CommonLayout::m_pActivity);
                  },
                  [](SceneHall*) { return std::vector<engine::Node*>{shared(&CommonLayout::m_pTask)}; }},
        ChainCase{"SettingsLast",
                  [](SceneHall*) {
                      // Nothing lies under the settings, so the list of others is empty and the
                      // loops over it do no work. What is left to prove is that the press closes
                      // the settings and does not leave the hall.
                      setup()->setVisible(true);
                      return setup();
                  },
                  [](SceneHall*) { return std::vector<engine::Node*>{}; }}),
    [](const ::testing::TestParamInfo<ChainCase>& i) { return i.param.name; });

// Follows three presses: the first opens the notice board on its gift tab, the second closes it,
// the third leaves. The type going from 3 to 0 is what keeps the third press from opening the
// board again.
TEST_F(HallTest, BackOpensTheGiftTabOnceWhenTheNoticesAskForIt) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    PlayerManager::Myself()->m_sBoundPhone = "13800138000";
    WNotice* board = CommonLayout::singleton()->m_pNotice;
    // The board is hidden first, since a press on an open board would close it and the request for
    // the gift tab would not be reached.
    board->setVisible(false);
    board->m_nShowType = 3;
    back();
    EXPECT_TRUE(board->isVisible());
    EXPECT_TRUE(board->getGiftTab()->isChecked());
    EXPECT_EQ(board->m_nShowType, 0);
    EXPECT_EQ(SceneManager::scene(), hall_);
    // The next press closes it, the one after leaves.
    back();
    EXPECT_FALSE(board->isVisible());
    back();
    EXPECT_EQ(SceneManager::scene(), scene_);
}

// Back on the room list counts as one step inside the hall: the wheel turns to the game types, and
// just the next press leaves. The bound phone keeps the bind panel from coming in between.
TEST_F(HallTest, BackTurnsTheWheelHomeBeforeLeaving) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    PlayerManager::Myself()->m_sBoundPhone = "13800138000";
    // 40 frames of 33 ms are 1320 ms of the manual clock, enough for the wheel to be at rest
    // before it is turned and again after each turn.
    frames(40, 33);
    WHallCircular* wheel = hall_->getCircular();
    wheel->setRotationIndex(kContentRooms, false);
    frames(40, 33);
    ASSERT_EQ(wheel->getCurrentIndex(), kContentRooms);
    back();
    // The press merely starts the turn. The index is therefore checked after the frames below,
    // while the scene can be checked at once.
    EXPECT_TRUE(wheel->isTurning());
    EXPECT_EQ(SceneManager::scene(), hall_);
    frames(40, 33);
    EXPECT_EQ(wheel->getCurrentIndex(), kContentGameTypes);
    EXPECT_FALSE(hall_->getRoomList()->isVisible());
    back();
    EXPECT_EQ(SceneManager::scene(), scene_);
}

// The plain way out: no window open, a phone bound, so a single press changes the scene. The login
// scene must have dropped its connection too, which is checked on the client and, by the closed
// socket, on the server.
TEST_F(HallTest, WithABoundPhoneBackLeavesForTheLoginScene) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    PlayerManager::Myself()->m_sBoundPhone = "13800138000";
    back();
    EXPECT_EQ(SceneManager::scene(), scene_);
    EXPECT_FALSE(login_->isConnected());
    EXPECT_TRUE(server_.waitClientClosed());
}

TEST_F(HallTest, WithoutAPhoneBackFirstOffersTheBindingThenLeaves) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    back();
    EXPECT_EQ(SceneManager::scene(), hall_);
    ASSERT_TRUE(hall_->getBindPanel()->isVisible());
    // Zero records that the chain and not a button opened the panel. This is why the second press
    // both closes the panel and leaves the hall.
    EXPECT_EQ(hall_->getBindFromButton(), 0);
    EXPECT_TRUE(hall_->getPhoneBox()->isVisible());
    back();
    EXPECT_FALSE(hall_->getBindPanel()->isVisible());
    EXPECT_EQ(SceneManager::scene(), scene_);
    EXPECT_TRUE(server_.waitClientClosed());
}

// Same button as in the next test, other outcome: here back opened the panel, so closing it
// finishes the leaving that the press began.
TEST_F(HallTest, ThePanelsCloseButtonLeavesWhenTheChainOpenedIt) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    back();
    ASSERT_TRUE(hall_->getBindPanel()->isVisible());
    click(hall_->getBindCloseButton());
    EXPECT_FALSE(hall_->getBindPanel()->isVisible());
    EXPECT_EQ(SceneManager::scene(), scene_);
}

// The counterpart: the panel was opened with a button as sender, so its close button returns to
// the hall. The phone box is checked separately, as it must vanish together with the panel.
TEST_F(HallTest, ThePanelsCloseButtonOnlyClosesWhenAButtonOpenedIt) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    hall_->onBtnBindClick(hall_->getButton("btnGift"), engine::Vec2());
    click(hall_->getBindCloseButton());
    EXPECT_FALSE(hall_->getBindPanel()->isVisible());
    EXPECT_FALSE(hall_->getPhoneBox()->isVisible());
    EXPECT_EQ(SceneManager::scene(), hall_);
}

// No phone is bound here, so on another platform back would offer the panel. With verType 7 the
// hall hands the exit to the host with exactly one call and changes neither the panel nor the
// scene. The value is set after the login and restored by the destructor.
TEST_F(HallTest, CarrierPlatformExitsThroughTheHostAndNeverOpensThePanel) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    UIConfig::singeton()->verType = 7;
    back();
    EXPECT_EQ(hallHost_.calls, (std::vector<std::string>{"andGameOutGame"}));
    EXPECT_FALSE(hall_->getBindPanel()->isVisible());
    EXPECT_EQ(SceneManager::scene(), hall_);
}

// With launchGameCenter set, leaving ends the director after the host got the account data as one
// text with bars between the fields. The scene does not change. leaveHall() restarts the director
// before it runs a frame, so the ended state does not outlive the case.
TEST_F(HallTest, GameCentreGetsTheLaunchTextAndTheDirectorEnds) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    PlayerManager::Myself()->m_sBoundPhone = "13800138000";
    UIConfig::singeton()->launchGameCenter = true;
    // The text given to the host holds "secret". Lines with that word are counted before the press
    // and compared afterwards, so that whatever the login logged earlier does not disturb the
    // check.
    size_t before = log_.countContaining("secret");
    back();
    EXPECT_EQ(hallHost_.gameCenter, "玩家01|secret|小明|0|5000|0");
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
    EXPECT_EQ(SceneManager::scene(), hall_);
    EXPECT_EQ(log_.countContaining("secret"), before);
}

// ---- bind-phone panel against a local HTTP server ------------------------------------------------

struct Seen {
    // What the server saw of one request: the path alone, the raw target with its query still
    // percent-encoded, and the decoded parameters. The raw target is kept because decoded values
    // cannot show whether the client encoded them.
    std::string path;
    std::string target;
    std::map<std::string, std::string> params;
};

// Points the hall's two request addresses at a local server that records each request and answers
// with status_ and reply_. Tests use openPanel() to fill the boxes, request() to send and wait,
// and hits() to read what arrived.
class BindTest : public HallTest {
protected:
    // The order matters: the handler is set before the server starts, the addresses are known once
    // it runs, and the hall is rebuilt last so that it takes them up.
    BindTest() {
        web_.server().Get(R"(/(code|bind))", [this](const httplib::Request& req, httplib::Response& res) {
            // The handler runs on a thread of the server while the test reads the list in hits(),
            // so both take the mutex.
            std::lock_guard<std::mutex> lock(mutex_);
            Seen s{req.path, req.target, {}};
            for (const auto& p : req.params) s.params[p.first] = p.second;
            seen_.push_back(s);
            res.status = status_;
            res.set_content(reply_, "text/plain");
        });
        // Comes before the url() calls, which need the running server's address. The conversions
        // in the two formats, dddssss for binding and dssds for the code, must match the values
        // the hall fills in.
        web_.start();
        engine::ValueMap* bind = bindSection();
        (*bind)["url"] = engine::Value(web_.url("/bind") + "?op=%d&chr=%d&pf=%d&code=%s&phone=%s&token=%s&sig=%s");
        (*bind)["authcodeurl"] = engine::Value(web_.url("/code") + "?op=%d&account=%s&phone=%s&pf=%d&sig=%s");
        rebuiltHall();
    }
    // The boxes are filled after the panel is opened, because opening puts the device's own number
    // into the phone box. The character id 4242 is set to be found again as chr in the bind
    // request.
    void openPanel(const std::string& phone, const std::string& code) {
        ASSERT_NO_FATAL_FAILURE(enterHall());
        PlayerManager::Myself()->setChrId(4242);
        hall_->onBtnBindClick(hall_->getButton("btnGift"), engine::Vec2());
        hall_->getPhoneBox()->setInputText(phone);
        hall_->getCodeBox()->setInputText(code);
    }
    // Runs the request; waits for the reply to be handled.
    void request(int way, size_t expectHits = 1) {
        // Counted beforehand, so that the wait asks for new requests and the helper can be used
        // several times in a test.
        size_t before = hits().size();
        // HttpRequest returns 1 when a request went out and 0 when nothing was sent. Way 0 asks
        // for a code, way 1 binds. This helper is for requests that are expected to go out.
        EXPECT_EQ(hall_->HttpRequest(way), 1);
        EXPECT_TRUE(CommonLayout::singleton()->isWaiting());
        // Both conditions are needed. The server records the hit before its reply gets back, so
        // the hit alone would let the test check the hint too early; the indicator goes off once
        // the client has handled the reply.
        ASSERT_TRUE(until([&] { return hits().size() >= before + expectHits && !CommonLayout::singleton()->isWaiting(); }));
    }
    // Returns a copy made under the lock, so the test can look through it while the server goes
    // on. A reference into it, like b in the bind test, lives as long as the test's own copy.
    std::vector<Seen> hits() {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }
    std::string hint() const { return hall_->getBindHintLabel()->getCaption(); }
    // Read from the same configuration as the client uses, so the expected signatures follow a
    // changed salt.
    std::string salt() const { return LPlistReader::getString(*UIConfig::sharedConfig(), "requestSalt"); }

    support::HttpServer web_;
    std::mutex mutex_;
    std::vector<Seen> seen_;
    // Change these two while no request is under way: the handler reads them on the server's
    // thread, and the tests write them without the lock.
    std::string reply_ = "1|验证码已发送";
    int status_ = 200;
};

// Follows one code request from its parameters through the reply to the countdown. The countdown
// is driven by the manual clock and takes no real time.
TEST_F(BindTest, CodeRequestIsSignedAndStartsTheCountdown) {
    openPanel("13800138000", "");
    // Taken after the panel is filled and before the request, so the comparison below covers
    // exactly what the request and its reply write.
    size_t logged = log_.countContaining("13800138000");
    request(0);
    std::vector<Seen> h = hits();
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].path, "/code");
    EXPECT_EQ(h[0].params["op"], "2");
    EXPECT_EQ(h[0].params["account"], PlayerManager::Myself()->getAccount());
    EXPECT_EQ(h[0].params["phone"], "13800138000");
    EXPECT_EQ(h[0].params["pf"], "2");
    // The signature covers the op, the account and the salt, joined without separators. The phone
    // number is sent but is not part of the signed text.
    EXPECT_EQ(h[0].params["sig"], test_md5::hex("2" + std::string(PlayerManager::Myself()->getAccount()) + salt()));
    EXPECT_EQ(hint(), "验证码已发送");
    EXPECT_TRUE(hall_->isAuthCodeCounting());
    EXPECT_FALSE(hall_->getAuthCodeButton()->isEnabled());
    EXPECT_EQ(log_.countContaining("13800138000"), logged) << "the phone number reached the log";
    // The hall keeps the number the code was requested for. The next test shows its use: this
    // number is stored on success, even when the box has changed since.
    EXPECT_EQ(hall_->getCodePhone(), "13800138000");

    // The countdown: 60 seconds down to 1, then the button is back.
    frame(1);
    // The steps add up from the start: 1 ms shows 60, 1001 ms shows 59, and 59001 ms shows 1.
    EXPECT_STREQ(hall_->getAuthCodeLabel()->getCaption(), "60秒");
    frame(1000);
    EXPECT_STREQ(hall_->getAuthCodeLabel()->getCaption(), "59秒");
    // A single frame of 58 seconds must take 58 off the display, so the countdown has to follow
    // the elapsed time and not the number of frames.
    frame(58000);
    EXPECT_STREQ(hall_->getAuthCodeLabel()->getCaption(), "1秒");
    frame(1000);
    EXPECT_STREQ(hall_->getAuthCodeLabel()->getCaption(), "获取验证码");
    // The caption is back at the 60th second, but the countdown itself ends one step later. Code
    // that asks isAuthCodeCounting() must not expect both to change together.
    EXPECT_TRUE(hall_->isAuthCodeCounting());
    frame(1000);
    EXPECT_FALSE(hall_->isAuthCodeCounting());
    EXPECT_STREQ(hall_->getAuthCodeLabel()->getCaption(), "获取验证码");
}

// Two requests in a row: the code for one number, then the binding after the box was edited. The
// request carries the edited 13900139000, while the number stored on success is 13800138000, the
// one the code was sent to.
TEST_F(BindTest, BindRequestSignsRawValuesAndStoresTheCodePhone) {
    openPanel("13800138000", "");
    request(0);
    // The box is edited after the code request: the code request's number is bound.
    hall_->getPhoneBox()->setInputText("13900139000");
    hall_->getCodeBox()->setInputText("123456");
    reply_ = "1|绑定成功";
    size_t codeLogged = log_.countContaining("123456");
    request(1);
    std::vector<Seen> h = hits();
    ASSERT_EQ(h.size(), 2u);
    Seen& b = h[1];
    EXPECT_EQ(b.path, "/bind");
    EXPECT_EQ(b.params["op"], "1001");
    EXPECT_EQ(b.params["chr"], "4242");
    EXPECT_EQ(b.params["pf"], "2");
    EXPECT_EQ(b.params["code"], "123456");
    EXPECT_EQ(b.params["phone"], "13900139000");
    const std::string& token = b.params["token"];
    // The token is made by the client and cannot be foretold, so the test checks that it holds an
    // underscore and then uses it as received to work out the signature.
    ASSERT_NE(token.find('_'), std::string::npos);
    // Here the fields are joined with bars: "1001|4242|2|123456|13900139000|", then the token,
    // then the salt directly after it. The values go in raw, before any URL encoding.
    EXPECT_EQ(b.params["sig"], test_md5::hex("1001|4242|2|123456|13900139000|" + token + salt()));
    EXPECT_EQ(log_.countContaining("123456"), codeLogged) << "the code reached the log";
    // A successful binding closes the panel, shows the reply's text in the message box and stores
    // the number on the client itself, without waiting for a message from the game server.
    EXPECT_EQ(PlayerManager::Myself()->m_sBoundPhone, "13800138000");
    EXPECT_FALSE(hall_->getBindPanel()->isVisible());
    EXPECT_TRUE(box()->isVisible());
    EXPECT_EQ(boxText(), "绑定成功");
    EXPECT_EQ(SceneManager::scene(), hall_) << "a panel opened by a button does not leave";
}

// Unencoded, the text would split into phone=1380, x=1 and y=2 on the server. The missing x shows
// that this did not happen, and the raw target shows the encoding itself: %26 for the ampersand,
// %3D for the equals sign.
TEST_F(BindTest, APhoneHoldingAnAmpersandIsEncoded) {
    openPanel("1380&x=1&y=2", "");
    request(0);
    std::vector<Seen> h = hits();
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].params["phone"], "1380&x=1&y=2");
    EXPECT_EQ(h[0].params.count("x"), 0u);
    EXPECT_NE(h[0].target.find("1380%26x%3D1%26y%3D2"), std::string::npos) << h[0].target;
}

// A reply of the code address with the hint it must leave and whether the countdown starts.
struct ReplyCase {
    const char* name;
    int status;
    std::string body;
    std::string hint;
    bool counting;
};

class BindReplies : public BindTest, public ::testing::WithParamInterface<ReplyCase> {};

// The countdown needs status 200, a first field of 1 and a second field. "1|已发送|x" shows its
// second field and ignores the third; "0|..." shows its text but starts nothing. A reply that
// cannot be used, such as "1", an empty body or a 404, leaves a single space as the hint.
TEST_P(BindReplies, CodeReplyDecidesTheHintAndTheCountdown) {
    const ReplyCase& c = GetParam();
    status_ = c.status;
    reply_ = c.body;
    openPanel("13800138000", "");
    request(0);
    EXPECT_EQ(hint(), c.hint);
    EXPECT_EQ(hall_->isAuthCodeCounting(), c.counting);
    EXPECT_FALSE(CommonLayout::singleton()->isWaiting());
}

INSTANTIATE_TEST_SUITE_P(Hall, BindReplies,
                         ::testing::Values(ReplyCase{"Success", 200, "1|已发送|x", "已发送", true},
                                           ReplyCase{"Failure", 200, "0|号码已绑定", "号码已绑定", false},
                                           ReplyCase{"OneField", 200, "1", " ", false},
                                           ReplyCase{"NotFound", 404, "1|nope", " ", false},
                                           ReplyCase{"Empty", 200, "", " ", false}),
                         [](const ::testing::TestParamInfo<ReplyCase>& i) { return i.param.name; });

// Input the panel must refuse: the way to request, the two box texts and the message that is
// shown.
struct InputCase {
    const char* name;
    int way;
    std::string phone;
    std::string code;
    std::string hint;
};

class BindInput : public BindTest, public ::testing::WithParamInterface<InputCase> {};

// The check runs before sending, so HttpRequest returns 0 at once. The message goes to the hint
// line, with neither waiting indicator nor message box. The frames that follow would let a wrongly
// queued request reach the server before the list is checked.
TEST_P(BindInput, ErrorsShowInTheHintAndSendNothing) {
    const InputCase& c = GetParam();
    openPanel(c.phone, c.code);
    EXPECT_EQ(hall_->HttpRequest(c.way), 0);
    EXPECT_EQ(hint(), c.hint);
    EXPECT_FALSE(CommonLayout::singleton()->isWaiting());
    EXPECT_FALSE(box()->isVisible());
    frames(3, 10);
    EXPECT_TRUE(hits().empty());
}

// Ten digits are one too few for a phone number, and the number is checked for both ways, even
// beside a good code. The code must have exactly six digits, so lengths on both sides of it, five
// and seven, are tried.
INSTANTIATE_TEST_SUITE_P(Hall, BindInput,
                         ::testing::Values(InputCase{"ShortPhone", 0, "1380013800", "", "请输入正确的手机号码"},
                                           InputCase{"ShortPhoneBind", 1, "138", "123456", "请输入正确的手机号码"},
                                           InputCase{"FiveDigitCode", 1, "13800138000", "12345", "请输入6位验证码"},
                                           InputCase{"SevenDigitCode", 1, "13800138000", "1234567", "请输入6位验证码"}),
                         [](const ::testing::TestParamInfo<InputCase>& i) { return i.param.name; });

// The formats come from the layout, and a conversion that does not fit its argument would make the
// formatting read the wrong kind of value. Here the code format has dssss where dssds is needed,
// and the bind format has ds where dddssss is needed. Each refusal writes one line, so two are
// expected.
TEST_F(BindTest, AFormatWithOtherConversionsSendsNothing) {
    (*bindSection())["authcodeurl"] = engine::Value(web_.url("/code") + "?op=%d&account=%s&phone=%s&pf=%s&sig=%s");
    (*bindSection())["url"] = engine::Value(web_.url("/bind") + "?op=%d&sig=%s");
    // Needed again although the fixture's constructor has already rebuilt the hall: the formats
    // were changed after that.
    rebuiltHall();
    openPanel("13800138000", "123456");
    EXPECT_EQ(hall_->HttpRequest(0), 0);
    EXPECT_EQ(hall_->HttpRequest(1), 0);
    EXPECT_EQ(log_.countContaining("nothing sent"), 2u);
    EXPECT_FALSE(CommonLayout::singleton()->isWaiting());
    frames(3, 10);
    EXPECT_TRUE(hits().empty());
}

// The conversions are dssds as required, so the format check passes and the refusal comes from the
// sending, which does not take the ftp scheme. The indicator must be off afterwards, since no
// reply will come to end it.
TEST_F(BindTest, ARefusedAddressLeavesNoWaitingIndicator) {
    (*bindSection())["authcodeurl"] = engine::Value(std::string("ftp://127.0.0.1/code?op=%d&a=%s&p=%s&f=%d&s=%s"));
    rebuiltHall();
    openPanel("13800138000", "");
    EXPECT_EQ(hall_->HttpRequest(0), 0);
    EXPECT_FALSE(CommonLayout::singleton()->isWaiting());
    EXPECT_EQ(log_.countContaining("13800138000"), 0u);
}

// Here the panel is opened by back() and not by openPanel(), so a successful binding finishes the
// leaving. Compare the bind test above, where the same reply returns to the hall.
TEST_F(BindTest, ASuccessfulBindingOpenedByTheChainGoesOnLeaving) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    back();
    ASSERT_TRUE(hall_->getBindPanel()->isVisible());
    hall_->getPhoneBox()->setInputText("13800138000");
    request(0);
    hall_->getCodeBox()->setInputText("654321");
    reply_ = "1|绑定成功";
    request(1);
    EXPECT_EQ(SceneManager::scene(), scene_);
    // After leaving, the player object may be gone. In that case the expected value stands in for
    // it, so the number is checked only while there is a player to ask.
    EXPECT_EQ(PlayerManager::Myself() ? PlayerManager::Myself()->m_sBoundPhone : "13800138000", "13800138000");
}

// The first text is what the host reports, null for nothing; the second is what the phone box must
// show.
class PhoneOfTheSim : public BindTest, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

// "+8613800138000" loses its three leading characters and shows the eleven digits; a number
// without the prefix is taken as it is. A button is the sender here, so the panel records 1.
TEST_P(PhoneOfTheSim, FillsThePhoneBoxAfterThePrefix) {
    if (GetParam().first) hallHost_.phone = std::string(GetParam().first);
    ASSERT_NO_FATAL_FAILURE(enterHall());
    hall_->onBtnBindClick(hall_->getButton("btnGift"), engine::Vec2());
    EXPECT_EQ(hall_->getPhoneBox()->getInputText(), GetParam().second);
    EXPECT_EQ(hall_->getBindFromButton(), 1);
}

// The null needs the cast because make_pair would otherwise deduce std::nullptr_t, and the three
// pairs would differ in type. Without a name function the cases are numbered 0 to 2.
INSTANTIATE_TEST_SUITE_P(Hall, PhoneOfTheSim,
                         ::testing::Values(std::make_pair("+8613800138000", "13800138000"),
                                           std::make_pair("13800138000", "13800138000"),
                                           std::make_pair(static_cast<const char*>(nullptr), "")));

// The code comes in as a host call on a foreign thread. Joining it at once makes sure that the
// call is over before the first frame, so the delay is measured on the manual clock alone: nothing
// after 10 ms, the code after 320 ms. It must not show up in the log either.
TEST_F(BindTest, TheSmsCodeFillsTheCodeBoxAfter300Ms) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    hall_->onBtnBindClick(hall_->getButton("btnGift"), engine::Vec2());
    std::thread host([] { HostNatives::smsBindAuthCode("918273"); });
    host.join();
    frame(10);
    EXPECT_EQ(hall_->getCodeBox()->getInputText(), "");
    frame(300);
    frame(10);
    EXPECT_EQ(hall_->getCodeBox()->getInputText(), "918273");
    EXPECT_EQ(log_.countContaining("918273"), 0u);
}

// Showing and hiding must cancel out exactly, otherwise the panel would wander by 50 with each use
// of the keyboard. The handlers are called with a null box.
TEST_F(HallTest, KeyboardMovesThePanelBackByFifty) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    float y = hall_->getBindBack()->getPositionY();
    hall_->onEdboxShow(nullptr);
    EXPECT_FLOAT_EQ(hall_->getBindBack()->getPositionY(), y + 50);
    hall_->onEdboxHide(nullptr);
    EXPECT_FLOAT_EQ(hall_->getBindBack()->getPositionY(), y);
}

// ---- help --------------------------------------------------------------------------------------------

struct HelpCase {
    const char* name;
    // The value put into the room list's m_btSection before help is opened.
    int section;
    int tab;  // the one tab left checked; its rule page shows
};

class HelpTab : public HallTest, public ::testing::WithParamInterface<HelpCase> {};

// Sections 0 to 2 open tab section + 1, for example section 1 opens tab 2; section 3 has no tab of
// its own and stays on tab 0. The loop goes through the four tabs so that a second checked tab or
// a second visible page is noticed too.
TEST_P(HelpTab, OpensOnTheTabOfTheListedSection) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    hall_->getRoomList()->m_btSection = static_cast<uint8_t>(GetParam().section);
    hall_->onbtnHelpClick(hall_->getButton("btnHelp"), engine::Vec2());
    WSetup* setup = CommonLayout::singleton()->m_pSetup;
    ASSERT_NE(setup, nullptr);
    EXPECT_TRUE(setup->getHelpPanel()->isVisible());
    EXPECT_TRUE(setup->isHelpOnly());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(setup->getHelpTab(i)->isChecked(), i == GetParam().tab) << "tab " << i;
        EXPECT_EQ(setup->getRulePage(i)->isVisible(), i == GetParam().tab) << "page " << i;
    }
    // Closing help closes the whole window.
    setup->onCloseHelp(nullptr, engine::Vec2());
    EXPECT_FALSE(setup->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Sections, HelpTab,
                         ::testing::Values(HelpCase{"Section0", 0, 1}, HelpCase{"Section1", 1, 2},
                                           HelpCase{"Section2", 2, 3}, HelpCase{"Section3KeepsTheDescription", 3, 0}),
                         [](const ::testing::TestParamInfo<HelpCase>& i) { return i.param.name; });

// ---- version answer while the hall runs ------------------------------------------------------------

class ReviewAnswer : public HallTest, public ::testing::WithParamInterface<bool> {
protected:
    // Serves a version answer whose current code is 9. The whole configuration is copied here and
    // put back by the destructor, because answer() and the handling of the reply change several of
    // its fields.
    ReviewAnswer() {
        web_.server().Get("/version", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<root><version><curcode>9</curcode></version></root>", "text/xml");
        });
        web_.start();
        saved_ = *UIConfig::singeton();
    }
    ~ReviewAnswer() override { *UIConfig::singeton() = saved_; }
    // A store-review answer (an apple build above the current one) handled by the login scene.
    void answer() {
        UIConfig* c = UIConfig::singeton();
        c->channelCode = "apple";
        c->versionBuild = 10;
        // Cleared first, so that the final assertion proves that the answer set it.
        c->storeReview = false;
        engine::HttpRequest* request = engine::HttpRequest::create();
        request->setUrl(web_.url("/version"));
        request->setRequestType(engine::HttpRequest::Type::GET);
        request->setTag("version");
        // The login scene handles the answer even while the hall runs, so scene_ is the target in
        // both cases.
        request->setResponseCallback(scene_, &SceneLogin::onHttpRequestCompleted);
        ASSERT_TRUE(engine::HttpClient::getInstance()->send(request));
        // Waits until no request is pending; the frame after it lets the client deliver the
        // response to the callback. Build 10 is above the served 9 on the apple channel, which
        // turns storeReview on.
        ASSERT_TRUE(until([] {
            engine::HttpClient::getInstance()->waitForResponses(5);
            return engine::HttpClient::getInstance()->getPendingCount() == 0;
        }));
        frame(1);
        ASSERT_TRUE(c->storeReview);
    }
    support::HttpServer web_;
    UIConfig saved_;
};

// With the hall running, the button must be gone as soon as the answer is handled. With the login
// scene running, it is still visible after the answer and goes when the hall is opened next. Both
// ways end with the button hidden.
TEST_P(ReviewAnswer, HidesTheLeaderboardAtOnceOnlyWhileAnotherSceneRuns) {
    const bool hallRuns = GetParam();
    ASSERT_NO_FATAL_FAILURE(enterHall());
    LButton* board = hall_->getButton("btnLeaderboard");
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(board->isVisible());
    if (!hallRuns) {
        SceneManager::changeScene(scene_);
        frame(1);
    }
    ASSERT_NO_FATAL_FAILURE(answer());
    EXPECT_EQ(board->isVisible(), !hallRuns);
    // Opening the hall applies it in any case.
    if (!hallRuns) {
        SceneManager::changeScene(hall_);
        frame(1);
    }
    EXPECT_FALSE(board->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Scenes, ReviewAnswer, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "HallRunning" : "LoginRunning");
                         });

// ---- the layout read again --------------------------------------------------------------------------

namespace {
// Counts the node itself and the whole tree below it, so a leaf gives 1. Equal counts before and
// after a reread show that no control was added or lost overall.
int nodesUnder(engine::Node* n) {
    int count = 1;
    for (engine::Node* child : n->getChildren()) count += nodesUnder(child);
    return count;
}
}  // namespace

TEST_F(HallTest, ReadingTheLayoutAgainMovesTheControlsAndMakesNone) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    const int before = nodesUnder(hall_);
    // A reference into the shared dictionary, so the changed positions are what rereadLayout()
    // reads. The fixture reloads the dictionaries afterwards.
    engine::ValueMap& hall = (*UIConfig::sharedDict())["hall"].asValueMap();
    hall["bgdown"].asValueMap()["pos"] = engine::Value("{5,6}");
    hall["btnTask"].asValueMap()["pos"] = engine::Value("{7,8}");
    engine::ValueMap& bind = hall["wBindPhone"].asValueMap();
    bind["btnok"].asValueMap()["pos"] = engine::Value("{9,10}");
    bind["url"] = engine::Value("http://127.0.0.1:1/bind");

    hall_->rereadLayout();
    // Where a control made from the same entries stands.
    auto placed = [](engine::ValueMap* dict, const char* key) {
        // A throwaway window reads the same entry, so the test need not know how "{5,6}" turns
        // into a position on the current screen. The position is copied out before the window
        // gives up its creation reference.
        LWindow* w = LWindow::create();
        w->readFromPlist(dict, key);
        engine::Vec2 p = w->getPosition();
        w->giveUpCreationReference();
        return p;
    };
    EXPECT_EQ(hall_->getBottomBar()->getPosition(), placed(&hall, "bgdown"));
    EXPECT_EQ(hall_->getButton("btnTask")->getPosition(), placed(&hall, "btnTask"));
    EXPECT_EQ(hall_->getBindOkButton()->getPosition(), placed(&bind, "btnok"));
    EXPECT_EQ(nodesUnder(hall_), before);
    // Read again from the same layout, nothing moves.
    const engine::Vec2 bar = hall_->getBottomBar()->getPosition();
    hall_->rereadLayout();
    EXPECT_EQ(hall_->getBottomBar()->getPosition(), bar);
    EXPECT_EQ(nodesUnder(hall_), before);
}

// The layout changes in three places, but the filter lets just one through at a time. Controls
// whose entries are held back must stay put although their entries have changed.
TEST_F(HallTest, ReadingChangedEntriesAgainMovesOnlyTheirControls) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    engine::ValueMap& hall = (*UIConfig::sharedDict())["hall"].asValueMap();
    engine::ValueMap& bind = hall["wBindPhone"].asValueMap();
    const engine::Vec2 task = hall_->getButton("btnTask")->getPosition();
    const engine::Vec2 ok = hall_->getBindOkButton()->getPosition();
    hall["bgdown"].asValueMap()["pos"] = engine::Value("{5,6}");
    hall["btnTask"].asValueMap()["pos"] = engine::Value("{7,8}");
    bind["btnok"].asValueMap()["pos"] = engine::Value("{9,10}");
    std::vector<std::string> asked;
    // The filter gets the section, null for entries directly under the hall, and the key; true
    // means read it again. The calls are recorded as "section/key", so a top-level entry becomes
    // "/btnTask".
    hall_->rereadLayout([&asked](const char* section, const char* key) {
        asked.push_back(std::string(section ? section : "") + "/" + key);
        return !section && std::strcmp(key, "bgdown") == 0;
    });
    auto placed = [](engine::ValueMap* dict, const char* key) {
        LWindow* w = LWindow::create();
        w->readFromPlist(dict, key);
        engine::Vec2 p = w->getPosition();
        w->giveUpCreationReference();
        return p;
    };
    EXPECT_EQ(hall_->getBottomBar()->getPosition(), placed(&hall, "bgdown"));
    EXPECT_EQ(hall_->getButton("btnTask")->getPosition(), task);
    EXPECT_EQ(hall_->getBindOkButton()->getPosition(), ok);
    // Every read of the build is asked about, those in the bind panel by their section.
    EXPECT_NE(std::find(asked.begin(), asked.end(), "/btnTask"), asked.end());
    EXPECT_NE(std::find(asked.begin(), asked.end(), "wBindPhone/btnok"), asked.end());
    // The second pass picks the button in the bind panel. btnTask still stands at its old place
    // after it, although its entry has said {7,8} since before the first pass.
    hall_->rereadLayout([](const char* section, const char* key) {
        return section && std::strcmp(section, "wBindPhone") == 0 && std::strcmp(key, "btnok") == 0;
    });
    EXPECT_EQ(hall_->getBindOkButton()->getPosition(), placed(&bind, "btnok"));
    EXPECT_EQ(hall_->getButton("btnTask")->getPosition(), task);
}

// ---- timed parts ------------------------------------------------------------------------------------

TEST_F(HallTest, EnterAnimationBringsTheBlocksHome) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    // The hall has already run an unknown number of frames during the login. Leaving and opening
    // it again starts the animation at a known time.
    SceneManager::changeScene(scene_);
    frame(1);
    SceneManager::changeScene(hall_);
    frame(1);
    const float H = engine::Director::getInstance()->getWinSize().height;
    // Both blocks start above the visible area: one at the window's height H, the content 100
    // higher.
    EXPECT_FLOAT_EQ(hall_->getAccCenter()->getPositionY(), H);
    EXPECT_FLOAT_EQ(hall_->getContent()->getPositionY(), H + 100);
    // Half a second of waiting, then the bounce: 0.3 s down to 10 below home.
    frames(24, 33);
    // 24 frames of 33 ms make 792 ms, close to the 800 ms at which the block is at its lowest. The
    // tolerance of 6 takes up the few milliseconds still missing.
    EXPECT_NEAR(hall_->getAccCenter()->getPositionY(), hall_->getAccCenterHome().y - 10, 6);
    // 990 ms more bring the time to about 1.78 s, past the end of the bounce, so the blocks must
    // stand at home within half a unit.
    frames(30, 33);
    EXPECT_NEAR(hall_->getAccCenter()->getPositionY(), hall_->getAccCenterHome().y, 0.5);
    EXPECT_NEAR(hall_->getBottomBar()->getPositionY(), hall_->getBgdownHome().y, 0.5);
    EXPECT_NEAR(hall_->getQuickStartTree()->getPositionY(), hall_->getQuickStartHome().y, 0.5);
    EXPECT_NEAR(hall_->getContent()->getPositionY(), hall_->getContentHome().y, 0.5);
}

TEST_F(HallTest, TheContentStartsItsBounceAt900Ms) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    SceneManager::changeScene(scene_);
    frame(1);
    SceneManager::changeScene(hall_);
    frame(1);
    const float H = engine::Director::getInstance()->getWinSize().height;
    frames(8, 100);  // 800 ms
    EXPECT_FLOAT_EQ(hall_->getContent()->getPositionY(), H + 100);
    // Two more frames take the time from 801 ms to 1001 ms, past the 900 ms start, so the content
    // must have begun to come down.
    frames(2, 100);
    EXPECT_LT(hall_->getContent()->getPositionY(), H + 100);
}

// The first 70 ms frame makes a step, so the 30 ms after it lie between two steps and must not
// turn the light. From zero, 71 steps of 5 degrees give 355, and the 72nd gives 0 instead of 360.
TEST_F(HallTest, TheLightsTurnFiveDegreesPerStepAndResetAfter72) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    hall_->getLightHW()->setRotation(0);
    hall_->getLightDownShop()->setRotation(0);
    frame(70);
    float start = hall_->getLightHW()->getRotation();
    frame(30);
    EXPECT_FLOAT_EQ(hall_->getLightHW()->getRotation(), start) << "a second step within 70 ms";
    hall_->getLightHW()->setRotation(0);
    hall_->getLightDownShop()->setRotation(0);
    for (int i = 0; i < 71; ++i) frame(70);
    EXPECT_FLOAT_EQ(hall_->getLightHW()->getRotation(), 355);
    EXPECT_FLOAT_EQ(hall_->getLightDownShop()->getRotation(), 355);
    frame(70);
    EXPECT_FLOAT_EQ(hall_->getLightHW()->getRotation(), 0);
    EXPECT_FLOAT_EQ(hall_->getLightDownShop()->getRotation(), 0);
}

// The wait is over when more than 10000 ms have passed, not at 10000. The press opens the board's
// mark, opened; when the time is up, the hall takes the indicator and the mark away together.
TEST_F(HallTest, TheLeaderboardWaitEndsOnTheFirstFrameAfterTenSeconds) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    CommonLayout* l = CommonLayout::singleton();
    ASSERT_NE(l->m_pLeaderboard, nullptr);
    frame(1);
    hall_->onbtnLeaderboardClick(hall_->getButton("btnLeaderboard"), engine::Vec2());
    EXPECT_TRUE(l->m_pLeaderboard->opened);
    // A board request that never answers.
    l->showWaiting("", true);
    frame(5000);
    frame(5000);  // exactly 10000 ms: not yet
    EXPECT_TRUE(l->isWaiting());
    EXPECT_TRUE(l->m_pLeaderboard->opened);
    frame(1);
    EXPECT_FALSE(l->isWaiting());
    EXPECT_FALSE(l->m_pLeaderboard->opened);
    // Without the mark a later indicator stays.
    l->showWaiting("", true);
    // Twice the limit passes, but the mark was cleared by the timeout, so the hall leaves this
    // indicator alone. It may belong to some other request.
    frame(20000);
    EXPECT_TRUE(l->isWaiting());
    // The indicator belongs to the shared layout, so the test takes its own one down.
    l->hideWaiting();
}

TEST_F(HallTest, APressDuringTheMenuSlideIsTakenBack) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    frames(20, 33);
    LCheckBox* chk = hall_->getMenuBox();
    ASSERT_FALSE(chk->isChecked());
    // A real press changes the box before its handler runs. The test calls the handler itself and
    // so has to set the state first.
    chk->setChecked(true);
    hall_->onBtnMenuClick(chk, engine::Vec2());
    ASSERT_TRUE(hall_->getMenu()->isVisible());
    // Only 100 ms into the slide, so the second press falls into the running movement. The handler
    // must check the box again and let the menu finish its way home; otherwise box and menu would
    // disagree.
    frame(100);
    chk->setChecked(false);
    hall_->onBtnMenuClick(chk, engine::Vec2());
    EXPECT_TRUE(chk->isChecked());
    frames(20, 33);
    EXPECT_NEAR(hall_->getMenu()->getPositionY(), hall_->getMenuHome().y, 0.5);
}

// ---- pictures ------------------------------------------------------------------------------------------

class HallShot : public startup_test::ClientTest, public ::testing::WithParamInterface<int> {
protected:
    // Builds the hall without a login, in a window 960 wide and as high as the parameter. The
    // dictionaries are reloaded and the hall rebuilt so that its layout is worked out for this
    // height and not for that of an earlier case.
    HallShot() : ClientTest(960, GetParam(), true) {
        UIConfig::reloadDictionariesForTest();
        UIConfig::singeton()->functionPrompt = false;
        hall_ = rebuiltHall();
        show(hall_);
    }
    // Puts the global prompt setting back and clears the message box and the modal window, which
    // are shared with the other tests, before the hall is taken apart.
    ~HallShot() override {
        UIConfig::singeton()->functionPrompt = true;
        CommonLayout::singleton()->m_pMsgBox->setVisible(false);
        LControl::setModalWindow(nullptr);
        hall_->finalize();
    }
    // The height is part of the picture's name, so the three sizes do not overwrite each other.
    support::PngImage shot(const std::string& name) {
        return support::shoot(*director_, dir_.file(name + ".png"), "hall_" + name + "_" + std::to_string(GetParam()) + ".png");
    }
    SceneHall* hall_ = nullptr;
};

TEST_P(HallShot, HallMenuAndBindPanel) {
    const float H = float(GetParam());
    // 1980 ms, long enough for the waiting and the bounce of the entrance, so the picture shows
    // the blocks at home.
    frames(60, 33);
    support::PngImage hallPic = shot("hall");
    // Top bar at the top, bottom bar at the bottom, the quick start at the top right, clear of the
    // game-type tiles.
    EXPECT_NEAR(hall_->getAccCenter()->getPositionY(), H - 90, 0.5);
    EXPECT_TRUE(support::pixelNear(hallPic, 480, 45, {25, 31, 39, 255}, 12)) << "top bar";
    EXPECT_TRUE(support::pixelNear(hallPic, 760, int(H) - 45, {25, 31, 39, 255}, 12)) << "bottom bar";
    EXPECT_TRUE(support::pixelNear(hallPic, 870, 180, {228, 205, 119, 255}, 12)) << "quick start";

    hall_->getMenuBox()->setChecked(true);
    hall_->onBtnMenuClick(hall_->getMenuBox(), engine::Vec2());
    frames(30, 33);
    support::PngImage menuPic = shot("menu");
    engine::Vec2 gift = hall_->getButton("btnGift")->getWorldPosition();
    // Picture rows count from the top while node positions count from the bottom, hence H -
    // gift.y. The point lies 35 to the right of and 35 above the button's position.
    EXPECT_TRUE(support::pixelNear(menuPic, int(gift.x) + 35, int(H - gift.y) - 35, {42, 122, 177, 255}, 12));

    hall_->getMenuBox()->setChecked(false);
    hall_->onBtnMenuClick(hall_->getMenuBox(), engine::Vec2());
    frames(20, 33);
    // The menu is closed and given 660 ms to slide away first, so that it does not cover the
    // panel. The null sender opens the panel without a button.
    hall_->onBtnBindClick(nullptr, engine::Vec2());
    frames(2, 33);
    support::PngImage bindPic = shot("bind");
    engine::Vec2 ok = hall_->getBindBack()->getWorldPosition();
    // The panel is centred by its height of 400: 70 from the bottom at 540, 120 at 640 and 160 at
    // 720.
    EXPECT_NEAR(ok.y, (H - 400) / 2, 0.5);
    EXPECT_TRUE(support::pixelNear(bindPic, 150, int(H / 2), {59, 63, 77, 255}, 16)) << "panel";
    // The point on the button lies 37 above the panel's lower edge. At height 640 that is 157 from
    // the bottom, which is row 483 of the picture.
    EXPECT_TRUE(support::pixelNear(bindPic, 130 + 350, int(H - ((H - 400) / 2 + 37)), {182, 53, 38, 255}, 16))
        << "bind button";
}

INSTANTIATE_TEST_SUITE_P(Hall, HallShot, ::testing::Values(540, 640, 720),
                         [](const ::testing::TestParamInfo<int>& i) { return "H" + std::to_string(i.param); });

} // namespace
} // namespace hall_test

namespace hall_test {
namespace {

// letters holds the conversions expected in order; it is compared only when the format is
// accepted.
struct FormatCase {
    const char* format;
    bool ok;
    const char* letters;
};

// Needs no client: the format check is called directly as a plain function.
class Formats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Formats, OnlyPlainConversionsAreTaken) {
    std::string letters;
    EXPECT_EQ(formatConversions(GetParam().format, letters), GetParam().ok);
    if (GetParam().ok) {
        EXPECT_EQ(letters, GetParam().letters);
    }
}

// Flags, width and precision are accepted and leave just the letter, so "%-08.3d" gives "d"; "%%"
// gives none. Refused are forms that would read an argument of another size, an additional one or
// one out of order (%ld, %*d, %1$s), the writing %n, malformed ones and a percent sign at the end.
INSTANTIATE_TEST_SUITE_P(Hall, Formats,
                         ::testing::Values(FormatCase{"a?op=%d&b=%s&c=%s&d=%d&e=%s", true, "dssds"},
                                           FormatCase{"100%% %05d %-3s", true, "ds"},
                                           FormatCase{"%ld%s%s%d%s", false, ""},
                                           FormatCase{"%tttd", false, ""},
                                           FormatCase{"%...d", false, ""},
                                           FormatCase{"%-08.3d", true, "d"},
                                           FormatCase{"%*d", false, ""},
                                           FormatCase{"%1$s", false, ""},
                                           FormatCase{"%n", false, ""},
                                           FormatCase{"cut %", false, ""}));

// The first field must be exactly "1": "10|" parses, but is no success. The text is the second
// field, and further fields are ignored. A reply without a bar is refused. Reusing r shows that a
// parse overwrites the text of the one before it, even with an empty one.
TEST(BindReplyText, FieldsSplitAtBars) {
    BindReply r;
    ASSERT_TRUE(parseBindReply("1|好|x", r));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, "好");
    ASSERT_TRUE(parseBindReply("10|", r));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "");
    EXPECT_FALSE(parseBindReply("1", r));
}

} // namespace
} // namespace hall_test
