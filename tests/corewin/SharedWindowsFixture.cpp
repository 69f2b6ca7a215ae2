/*
 * Puts the shared windows of the CommonLayout singleton into a new scene for each test and cleans
 * up after it. The constructor installs the recording host, reloads the layout dictionaries, lays
 * the windows out and adds them above a grey backdrop. Tests then send touches and the back key
 * through the engine's dispatchers and read what the host recorded. As the windows outlive the
 * test, the destructor hides them and clears the touch, modal and dialog state before it releases
 * the scene and removes the host.
 */
#include "SharedWindowsFixture.h"

#include <fstream>
#include <iterator>
#include <gtest/gtest.h>

#include "CommonLayout.h"
#include "CreateHeld.h"
#include "GameScene.h"
#include "LUIManager.h"
#include "UIConfig.h"
#include "WMerchantDlg.h"
#include "Shop/WShop.h"
#include "WMsgBox.h"
#include "WMsgBoxInput.h"
#include "WWaiting.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Keypad.h"
#include "engine/TouchDispatcher.h"

namespace corewin_test {

namespace {

// create() returns a scene the fixture holds; the release in the destructor is its counterpart.
class TestScene : public GameScene {
public:
    static TestScene* create() { return createHeld<TestScene>(); }
};

} // namespace

bool RecordingHost::sendSMS(const char* number, const char* text) {
    // A null argument is recorded as empty text, since building a std::string from null is
    // undefined. A number "10" with no text gives "sms:10|".
    calls.push_back(std::string("sms:") + (number ? number : "") + "|" + (text ? text : ""));
    return true;
}

bool RecordingHost::callTel(const char* number) {
    calls.push_back(std::string("tel:") + (number ? number : ""));
    return true;
}

void RecordingHost::openUrl(const char* address) { calls.push_back(std::string("url:") + (address ? address : "")); }

Backdrop* Backdrop::create() { return createHeld<Backdrop>(); }

void Backdrop::visit() {
    engine::Size s = engine::Director::getInstance()->getWinSize();
    // 0.8 of full brightness is 204 in each colour channel, the value pixel checks compare with.
    engine::drawSolidRect(engine::Vec2(0, 0), engine::Vec2(s.width, s.height), engine::Color4F(0.8f, 0.8f, 0.8f, 1));
}

SharedWindowsTest::SharedWindowsTest(int height, bool pixels)
    : ClientTest(960, height, pixels), height_(static_cast<float>(height)) {
    HostBridge::install(&host_);
    // Runs after the base has set the frame's height and before any readFromPlist, which would
    // otherwise use the layout of an earlier test.
    UIConfig::reloadDictionariesForTest();
    layout_ = CommonLayout::singleton();
    engine::ValueMap* dict = UIConfig::sharedDict();
    // An earlier test may have left a pop-in half way: lay out at full size.
    layout_->m_pMsgBox->getPanel()->setScale(1);
    layout_->m_pMerchantDlg->getPanel()->setScale(1);
    if (layout_->m_pWaiting) layout_->m_pWaiting->setScale(1);
    layout_->m_pMsgBox->readFromPlist(dict, "MsgBox");
    layout_->m_pMsgBoxInput->readFromPlist(dict, "inputMsgBox");
    layout_->m_pMerchantDlg->readFromPlist(dict, "wMerchantDlg");
    if (layout_->m_pWaiting) layout_->m_pWaiting->readFromPlist(dict, "wWaiting");

    scene_ = TestScene::create();
    LUIManager* manager = scene_->getUIManager();
    Backdrop* backdrop = Backdrop::create();
    manager->addControl(backdrop);
    // The manager keeps the backdrop from here on. It is added first so that the windows are drawn
    // over it.
    backdrop->release();
    manager->addControl(layout_->m_pMerchantDlg);
    manager->addControl(layout_->m_pMsgBoxInput);
    manager->addControl(layout_->m_pMsgBox);
    show(scene_);
}

void SharedWindowsTest::sellNothing() {
    std::ifstream in(std::string(BULL_RESOURCES_DIR) + "/config.plist");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = text.find("<key>paychannels</key>");
    ASSERT_NE(at, std::string::npos);
    size_t end = text.find("</dict>", at);
    // Cuts from the key through the first closing tag, whose text is 7 characters long. The
    // section must therefore hold no nested dict, or the cut would end too early.
    text.erase(at, end + 7 - at);
    std::string file = dir_.file("config.plist");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is read.
    std::ofstream(file) << text;
    UIConfig::setConfigFile(file);
    UIConfig::reloadDictionariesForTest();
    ownConfig_ = true;
    ASSERT_FALSE(WShop::hasShopChannel(nullptr));
}

SharedWindowsTest::~SharedWindowsTest() {
    if (ownConfig_) {
        UIConfig::setConfigFile("");
        // The dictionaries are cached, so without a reload the next test would still see the cut
        // configuration.
        UIConfig::reloadDictionariesForTest();
    }
    engine::TouchDispatcher::getInstance()->cancelAllTouches();
    layout_->m_pMsgBox->setVisible(false);
    layout_->m_pMsgBoxInput->setVisible(false);
    layout_->m_pMerchantDlg->setVisible(false);
    layout_->hideWaiting();
    LControl::setModalWindow(nullptr);
    layout_->merchantDlgId = 0;
    scene_->release();
    // host_ is a member and is destroyed right after this body, so the bridge must let go of it
    // here.
    HostBridge::install(nullptr);
}

void SharedWindowsTest::tap(float x, float y) {
    engine::TouchDispatcher* touches = engine::TouchDispatcher::getInstance();
    touches->touchBegan(0, engine::Vec2(x, y));
    touches->touchEnded(0, engine::Vec2(x, y));
}

void SharedWindowsTest::back() { engine::KeypadDispatcher::getInstance()->dispatchBack(); }

engine::Vec2 SharedWindowsTest::centreOf(LControl* control) {
    // The world position is the lower left corner. Scale is not counted, so a window still popping
    // in gives a wrong centre.
    engine::Vec2 p = control->getWorldPosition();
    engine::Size s = control->getContentSize();
    return engine::Vec2(p.x + s.width / 2, p.y + s.height / 2);
}

} // namespace corewin_test
