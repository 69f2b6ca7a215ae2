/*
 * Builds the login screen from plist layout data and carries a login from the typed account to the
 * hall. init creates and places the controls, fills in the remembered account and registers this
 * window for network events. A login then runs through onLoginClick, onConnect, SCConnect,
 * sendLogin and processLoginResult; m_bConnected, m_bLogined, m_bReconnecting and m_nRedirect tell
 * the handlers which stage or server move is under way, and visit checks the timeout. Channel
 * builds first trade a channel code for an account and a login token over HTTP, then join the same
 * path. Password recovery, push binding and the share award are separate signed GET requests built
 * from format strings in the layout.
 */
#include "WLogin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "AccountRecord.h"
#include "LoginReplies.h"
#include "CheckedFormat.h"
#include "LayoutParts.h"
#include "CommonLayout.h"
#include "CreateHeld.h"
#include "Firefly.h"
#include "GameApplication.h"
#include "GameTool.h"
#include "LAnimation.h"
#include "LBaseSprite.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LComboBox.h"
#include "LEditBox.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LPlistReader.h"
#include "LRichText.h"
#include "Player.h"
#include "PlayerManager.h"
#include "ProtectedText.h"
#include "Packets/LoginPackets.h"
#include "SceneLogin.h"
#include "SceneManager.h"
#include "StatisticalData.h"
#include "StringUtil.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "WMsgBox.h"
#include "WRegister.h"
#include "Hall/SceneHall.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace {

// Unsigned, so that now() - earlier stays right when the 32-bit value wraps: an earlier reading of
// 4294967290 and a later one of 10 give 16.
unsigned now() { return static_cast<unsigned>(TimeManager::singleton()->RunTick()); }
// The program's one generator (seeded at launch): a non-negative number.
long rnd() { return lrand48(); }

// Picks the login route: 4 to 7 are the channel builds (see isChannelLogin), other values log in
// with the typed account and password.
int verType() { return UIConfig::singeton()->verType; }
bool hintsOn() { return UIConfig::singeton()->functionPrompt; }

// Null while there is no common layout, so callers test the result before they show anything.
WMsgBox* msgBox() {
    CommonLayout* layout = CommonLayout::singleton();
    return layout ? layout->m_pMsgBox : nullptr;
}
bool msgBoxShowing() {
    WMsgBox* box = msgBox();
    return box && box->isVisible();
}
// Does nothing without a common layout, so callers need no test of their own. An indicator put up
// here stays until some path calls hideWaiting, which is why the failure and reply handlers below
// call it first.
void showWaiting(const char* text) {
    if (CommonLayout* layout = CommonLayout::singleton()) layout->showWaiting(text, true);
}
void hideWaiting() {
    if (CommonLayout* layout = CommonLayout::singleton()) layout->hideWaiting();
}

using namespace layoutparts;

// The layout names the key (a section or a value).
bool has(engine::ValueMap* dict, const char* key) { return dict && dict->count(key) > 0; }

// A control made but never attached gives its creation reference back here.
void dropUnattached(LControl* control) {
    // The parent test matters because a control made without a parent can be attached later, as
    // makeRegister does with m_pBtnFindPwd. Such a control is skipped here.
    if (control && !control->getParent()) control->giveUpCreationReference();
}

// At most max bytes of a UTF-8 text, never splitting a character.
std::string cutUtf8(const std::string& s, size_t max) {
    if (s.size() <= max) return s;
    // s[n] is the first byte left out. While it is a continuation byte (10xxxxxx) the cut would
    // fall inside a character, so n moves back to that character's lead byte. With two three-byte
    // characters and max 4, s[4] is a continuation byte and s[3] a lead byte, so 3 bytes stay.
    size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return s.substr(0, n);
}
// At most max bytes of a GBK text, never splitting a two-byte character.
std::string cutGbk(const std::string& s, size_t max) {
    size_t i = 0;
    while (i < s.size()) {
        // GBK has to be walked from the start: a second byte can have the same value as a lead
        // byte or an ASCII letter, so stepping back from the cut, as cutUtf8 does, would not find
        // the boundary.
        size_t len = static_cast<unsigned char>(s[i]) >= 0x81 ? 2 : 1;
        // Stops before the character that would pass max, so two two-byte characters with max 3
        // give 2 bytes. The second test drops a lead byte at the very end whose second byte is not
        // there.
        if (i + len > max || i + len > s.size()) break;
        i += len;
    }
    return s.substr(0, i);
}

// One length-prefixed text of the device report; false when the data would overflow.
bool putShortText(Packets::CSMobileData& m, const std::string& bytes) {
    // The 1 is the length byte. The check comes before any write, so a text that does not fit
    // leaves the data and m.length as they were.
    if (m.length + 1 + bytes.size() > Packets::CSMobileData::kMaxData) return false;
    // One byte holds lengths up to 255, so longer texts must be cut by the caller first: a length
    // of 300 would be stored as 44 and the reader would lose its place.
    m.data[m.length++] = static_cast<char>(bytes.size());
    std::memcpy(m.data + m.length, bytes.data(), bytes.size());
    m.length = static_cast<uint16_t>(m.length + bytes.size());
    return true;
}

constexpr const char* kTimeoutText = "登录超时，请检查网络环境。如果您的网络环境不好，可能影响游戏体验！";
// Shown by both checks of the channel token's length: onLoginClick before connecting and
// fillLoginFields before sending.
constexpr const char* kTokenText = "渠道登录失败，请重试。";

} // namespace

WLogin* WLogin::create() { return createHeld<WLogin>(); }

// Lays a control out and records it under its section name and key, so that rereadLayout can lay
// it out again. dict itself is not recorded, so it has to be the section that sectionName names; a
// null sectionName stands for the Login section itself. A null control is skipped, which lets
// optional controls pass through.
template <class C>
void WLogin::read(C* control, engine::ValueMap* dict, const char* sectionName, const char* key) {
    if (!control) return;
    control->readFromPlist(dict, key);
    m_vLayoutReads.add(control, sectionName, key);
}

// Starts from the Login section as it is in the shared layout now, not from the dictionaries init
// worked with, so the recorded names and keys are looked up in the current data.
void WLogin::rereadLayout(const LayoutReads::Changed& changed) {
    m_vLayoutReads.reread(section(UIConfig::sharedDict(), "Login"), changed);
}

WLogin::~WLogin() {
    NetManager* net = NetManager::Singleton();
    // The manager would otherwise go on calling a destroyed window. Handlers that some other
    // object has set in the meantime are left alone.
    if (net->getNetEventTarget() == this) net->setNetEvent(nullptr, nullptr, nullptr, nullptr);
    // init makes these three without a parent, so no parent releases them with its children. They
    // are null when init stopped early, which dropUnattached accepts.
    dropUnattached(m_pLoginPanel);
    dropUnattached(m_pBtnMyAccount);
    dropUnattached(m_pBtnFindPwd);
}

bool WLogin::isChannelLogin() const {
    int v = verType();
    // For 4, 5, 6 and 7 the credential is m_sLoginToken from the channel exchange; other builds
    // use the typed password. onLoginClick and fillLoginFields both ask here, so the check before
    // connecting and the fields sent agree.
    return v >= 4 && v <= 7;
}

// ---- building ------------------------------------------------------------------------------------

bool WLogin::init() {
    // init gives up with false when a control that the handlers use without a test could not be
    // made. Optional pieces, such as the logo, the lights or the leaves, just leave a null member,
    // and the code that uses them tests for it.
    if (!LWindow::init()) return false;
    engine::ValueMap* login = section(UIConfig::sharedDict(), "Login");
    engine::ValueMap* home = section(login, "Home");
    engine::ValueMap* panel = section(login, "login");

    // 1
    setFitScreen(true);
    read(this, login, nullptr, "back");
    // A touch that ends on the window itself closes the drop-down panel, see onTouchEnded.
    setOnTouches(this, nullptr, nullptr, &WLogin::onTouchEnded);
    // 2
    layoutArmatures(home);

    // 3: the home screen.
    m_pInfoPanel = adopt(LWindow::create(), this, 5);
    m_pEditAccount = adopt(LEditBox::create(SceneLogin::existing()), m_pInfoPanel);
    m_pEditPassword = adopt(LEditBox::create(SceneLogin::existing()), m_pInfoPanel);
    if (!m_pInfoPanel || !m_pEditAccount || !m_pEditPassword) return false;
    read(m_pInfoPanel, home, "Home", "infoPannel");
    read(m_pEditAccount, home, "Home", "account");
    m_pEditAccount->setOnChanged(this, &WLogin::onAccountChanged);
    // The keyboard handlers move the login panel, not the edit box: onImeShow raises it and
    // onImeHide puts it back.
    m_pEditAccount->setOnImeShow(this, &WLogin::onImeShow);
    m_pEditAccount->setOnImeHide(this, &WLogin::onImeHide);
    m_pEditAccount->setMaxLength(16);
    m_pEditAccount->setPlaceHolder("请输入账号");
    read(m_pEditPassword, home, "Home", "password");
    m_pEditPassword->setOnChanged(this, &WLogin::onPasswordChanged);
    m_pEditPassword->setOnImeShow(this, &WLogin::onImeShow);
    m_pEditPassword->setOnImeHide(this, &WLogin::onImeHide);
    m_pEditPassword->setPassword(true);
    m_pEditPassword->setMaxLength(20);
    m_pEditPassword->setPlaceHolder("请输入密码");

    // Layouts differ in what they offer, so the parts tested with has are created just when their
    // key exists; without the key the member stays null.
    if (has(home, "logo")) {
        m_pLogoWindow = adopt(LWindow::create(), this, 900);
        if (m_pLogoWindow) {
            read(m_pLogoWindow, home, "Home", "logo");
            std::string script = text(section(home, "logo"), "anifile");
            if (!script.empty()) {
                m_pLogoAnimation = adopt(LAnimation::create(), m_pLogoWindow);
                if (m_pLogoAnimation) {
                    m_pLogoAnimation->loadFromFile(script);
                    m_pLogoAnimation->play();
                }
            }
        }
    }

    m_pChkOpenPanel = adopt(LCheckBox::create(this, &WLogin::onChkOpenPanel), this);
    m_pDropPanel = adopt(LWindow::create(), this, 100);
    if (!m_pChkOpenPanel || !m_pDropPanel) return false;
    read(m_pChkOpenPanel, home, "Home", "chkOpenPanel");
    read(m_pDropPanel, home, "Home", "wPanel");
    // Starts hidden to agree with the unchecked m_pChkOpenPanel; from here on the box decides, see
    // onChkOpenPanel.
    m_pDropPanel->setVisible(false);
    if (LWindow* split = adopt(LWindow::create(), m_pDropPanel)) read(split, home, "Home", "imgSplitLine");

    m_pBtnRegister = adopt(LButton::create(this, &WLogin::onRegisterClick), this);
    // Made without a parent on purpose: makeRegister puts the password button into the
    // registration window later, and the destructor gives back whichever of the two buttons is
    // still unattached.
    m_pBtnFindPwd = LButton::create(this, &WLogin::onBtnGetpswdClick);
    m_pBtnMyAccount = LButton::create(this, &WLogin::onBtnMyAccountClicked);
    if (!m_pBtnRegister || !m_pBtnFindPwd || !m_pBtnMyAccount) return false;
    read(m_pBtnRegister, home, "Home", "btnRegister");
    read(m_pBtnFindPwd, home, "Home", "btnFindPwd");
    read(m_pBtnMyAccount, home, "Home", "btnMyAccount");
    // Chooses who decides whether a touch hits the account button: 1 uses the narrow strip of this
    // class's checkUsefulRange, any other value the test of the common layout. The notice button
    // below follows the same flag, but keeps its default test when the flag is off.
    bool rangeTest = integer(home, "boSetOnCheckInRange") == 1;
    if (rangeTest) {
        m_pBtnMyAccount->setOnCheckInRange(this, &WLogin::checkUsefulRange);
    } else {
        // The anchor is the point a node turns about, so this puts the pivot of the swing in
        // btnAccAction at 71% of the button's width and 95% of its height.
        m_pBtnMyAccount->setAnchorPoint(engine::Vec2(0.71f, 0.95f));
        if (CommonLayout* layout = CommonLayout::singleton())
            m_pBtnMyAccount->setOnCheckInRange(layout, &CommonLayout::checkUsefulRange);
    }

    if (has(home, "imgSunlight")) {
        m_pImgSunlight = adopt(LImage::create(), this, 800);
        if (m_pImgSunlight) {
            read(m_pImgSunlight, home, "Home", "imgSunlight");
            m_pImgSunlight->setCanTouch(false);
            // Additive blending adds the picture's light to what lies beneath, so fading the
            // opacity to 0 makes the glow vanish without a dark edge.
            m_pImgSunlight->setBlendFunc(engine::BlendFunc::Additive);
            // One breath of the glow lasts 8 seconds: 4 up to opacity 220 and 4 down to 0,
            // repeated for as long as the picture exists.
            m_pImgSunlight->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::FadeTo::create(4, 220), engine::FadeTo::create(4, 0))));
        }
    }
    // An empty isAccount overrides the range test chosen above with the one of the common layout
    // and sets the button swinging. This has to come after the rangeTest choice, or that choice
    // would win.
    if (text(home, "isAccount").empty()) {
        m_pBtnMyAccount->setAnchorPoint(engine::Vec2(0.71f, 0.95f));
        if (CommonLayout* layout = CommonLayout::singleton())
            m_pBtnMyAccount->setOnCheckInRange(layout, &CommonLayout::checkUsefulRange);
        btnAccAction(m_pBtnMyAccount);
    }

    m_pBtnStart = adopt(LButton::create(this, &WLogin::onBtnStartClicked), this, 200);
    if (!m_pBtnStart) return false;
    read(m_pBtnStart, home, "Home", "btnStart");

    // The two lights belong to the start button: toHigherVist moves and fades them from the
    // button's position. They are laid out just when both could be made.
    if (has(home, "imgMoveLight")) {
        m_pImgMoveLight = adopt(LImage::create(), this);
        m_pImgBackLight = adopt(LImage::create(), this);
        if (m_pImgMoveLight && m_pImgBackLight) {
            read(m_pImgMoveLight, home, "Home", "imgMoveLight");
            read(m_pImgBackLight, home, "Home", "imgBackLight");
            m_pImgMoveLight->setCanTouch(false);
            m_pImgBackLight->setCanTouch(false);
            std::string back = text(home, "backLight");
            if (!back.empty()) {
                if (engine::Sprite* sprite = engine::Sprite::create(back)) {
                    m_pImgBackLight->setSprite(sprite);
                    m_pImgBackLight->setBlendFunc(engine::BlendFunc::Additive);
                }
            }
        }
    }
    if (has(home, "imgLogo")) {
        m_pImgLogo = adopt(LImage::create(), this);
        if (m_pImgLogo) read(m_pImgLogo, home, "Home", "imgLogo");
    }
    if (has(home, "PLmeimei")) {
        m_pImgGirl = adopt(LImage::create(), this);
        if (m_pImgGirl) read(m_pImgGirl, home, "Home", "PLmeimei");
    }
    m_pBtnNotice = adopt(LButton::create(), this);
    m_pVersionBack = adopt(LWindow::create(), this);
    std::string version = "V" + UIConfig::singeton()->versionName;
    m_pLbVersion = LLabelTTF::create(version.c_str(), "sans", 24);
    if (!m_pBtnNotice || !m_pVersionBack || !m_pLbVersion) return false;
    read(m_pBtnNotice, home, "Home", "btnNotice");
    // Without the flag no handler is set here, unlike for the account button, which then gets the
    // common layout's test.
    if (rangeTest) m_pBtnNotice->setOnCheckInRange(this, &WLogin::checkUsefulRange);
    read(m_pVersionBack, home, "Home", "versionback");
    m_pVersionBack->addChild(m_pLbVersion);
    // Lets the label take touches, which onVersionClick needs to count the taps.
    m_pLbVersion->setCanTouch(true);
    m_pLbVersion->setOnTouches(this, nullptr, nullptr, &WLogin::onVersionClick);
    m_pLbVersion->setPosition(engine::Vec2(880, 500));
    read(m_pLbVersion, home, "Home", "lbVersion");

    // The login panel, laid out but attached nowhere.
    m_pLoginPanel = LWindow::create();
    if (!m_pLoginPanel) return false;
    m_pLoginPanel->setFitScreen(true);
    read(m_pLoginPanel, login, nullptr, "login");
    m_pLoginPanel->setVisible(false);
    m_pPanelBack = adopt(LWindow::create(), m_pLoginPanel);
    if (!m_pPanelBack) return false;
    read(m_pPanelBack, panel, "login", "wback");
    // The resting place of the panel. onImeShow raises the panel relative to it and several
    // handlers put the panel back there, so it must be taken after the layout has placed the panel
    // and before anything moves it.
    m_panelBackPos = m_pPanelBack->getPosition();
    m_pPanelTop = adopt(LWindow::create(), m_pPanelBack);
    m_pPanelMiddle = adopt(LWindow::create(), m_pPanelBack);
    if (!m_pPanelTop || !m_pPanelMiddle) return false;
    read(m_pPanelTop, panel, "login", "wtop");
    read(m_pPanelMiddle, panel, "login", "wmiddle");
    if (has(panel, "wbottom")) {
        m_pPanelBottom = adopt(LWindow::create(), m_pPanelBack);
        if (m_pPanelBottom) read(m_pPanelBottom, panel, "login", "wbottom");
    }
    if (has(panel, "wshadow"))
        if (LWindow* shadow = adopt(LWindow::create(), m_pPanelMiddle)) read(shadow, panel, "login", "wshadow");
    if (LImage* back = adopt(LImage::create(), m_pPanelMiddle)) read(back, panel, "login", "imgBack");
    if (LImage* title = adopt(LImage::create(), m_pPanelTop)) read(title, panel, "login", "title");
    if (LButton* ret = adopt(LButton::create(this, &WLogin::onMyAccountBtnReturnClicked), m_pPanelTop))
        read(ret, panel, "login", "btnReturn");
    m_pBtnLogin = adopt(LButton::create(this, &WLogin::onLoginClick), m_pPanelMiddle, 4);
    if (!m_pBtnLogin) return false;
    read(m_pBtnLogin, panel, "login", "btnLogin");
    // A layout may have no bottom strip; the register text and the password button then go into
    // the middle panel, which is known to exist at this point.
    LWindow* bottom = m_pPanelBottom ? m_pPanelBottom : m_pPanelMiddle;
    if (LLabelTTF* reg = adopt(LLabelTTF::create("亲，还没账号？快来", "sans", 20), bottom))
        read(reg, panel, "login", "lbregister");
    m_pBtnGetPswd = adopt(LButton::create(this, &WLogin::onBtnGetpswdClick), bottom, 7);
    if (m_pBtnGetPswd) read(m_pBtnGetPswd, panel, "login", "btnGetPswd");

    m_pLbHint = adopt(LLabelTTF::create("", "sans", 24), this, 100);
    if (!m_pLbHint) return false;
    read(m_pLbHint, login, nullptr, "hintMsg");
    // Hidden until needed; onMsgboxInputError hides it again when the player returns to the panel.
    m_pLbHint->setVisible(false);

    m_pCmbIdTypes = adopt(LComboBox::create(), m_pPanelBack);
    if (!m_pCmbIdTypes) return false;
    read(m_pCmbIdTypes, panel, "login", "cmbidtypes");
    m_pCmbIdTypes->setOnSelect(this, &WLogin::onCmBoxClick);

    // 4: account types.
    engine::ValueMap* types = section(UIConfig::sharedConfig(), "IDType");
    int count = integer(types, "count");
    // Kept within 0 to 255 before it is narrowed to one byte: -3 gives 0 and 300 gives 255, where
    // a plain cast of 300 would give 44.
    m_nIdTypeCount = static_cast<uint8_t>(count < 0 ? 0 : count > 255 ? 255 : count);
    for (int i = 0; i < m_nIdTypeCount; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "%d", i);
        if (engine::ValueMap* type = section(types, key)) m_pCmbIdTypes->addItem(text(type, "name").c_str());
    }
    int idCode = UIConfig::readInt("IDCode", 0);
    // From the settings just the first two types are accepted; 2 or -1 selects 0.
    m_pCmbIdTypes->setItemIndex(idCode < 0 || idCode > 1 ? 0 : idCode);

    // 5, 6
    readAccRecord();
    engine::ValueMap* server = section(UIConfig::sharedConfig(), "Server");
    m_sServerAddr = text(server, "Address");
    int port = integer(server, "Port");
    // A port outside 1 to 65535 becomes 0. Without the test 70000 would be cut to 4464 and the
    // login would go to some other port.
    m_nServerPort = static_cast<uint16_t>(port > 0 && port < 65536 ? port : 0);

    // 7: auto-login box and its picture.
    m_pChkAutoLogin = adopt(LCheckBox::create(this, &WLogin::onChkAutoLoginClicked), m_pPanelMiddle);
    if (!m_pChkAutoLogin) return false;
    read(m_pChkAutoLogin, panel, "login", "chkAutoLogin");
    m_pChkAutoLogin->setChecked(UIConfig::singeton()->autoLogin);
    // The caption of the box is either a picture or a text, depending on the layout; the member of
    // the other kind stays null.
    if (has(panel, "imgautologin")) {
        m_pImgAutoLogin = adopt(LImage::create(), m_pPanelMiddle);
        if (m_pImgAutoLogin) read(m_pImgAutoLogin, panel, "login", "imgautologin");
    } else {
        m_pLbAutoLogin = adopt(LLabelTTF::create("自动登录", "sans", 20), m_pPanelMiddle);
        if (m_pLbAutoLogin) read(m_pLbAutoLogin, panel, "login", "lbautologin");
    }

    // 8
    m_sPushBindUrl = text(panel, "pushBindUrl");
    m_sShareAwardUrl = text(panel, "shareAwardUrl");
    m_sGetPswdUrl = text(login, "getpswdURL");

    // 9
    NetManager::Singleton()->setNetEvent(this, static_cast<NetEventHandler>(&WLogin::onConnect),
                                         static_cast<NetEventHandler>(&WLogin::onDisconnect),
                                         static_cast<NetErrorHandler>(&WLogin::onSocketError));
    LControl::setClickSound("sound/mouseenter");

    // 10, 11, 12
    if (integer(home, "btnAccAction") == 1) btnAccAction(m_pBtnMyAccount);
    if (engine::ValueMap* fire = section(home, "Firefly")) {
        (void)fire;
        m_pFirefly = Firefly::create();
        if (m_pFirefly) {
            addChild(m_pFirefly, 1000);
            // The parent holds the firefly from addChild on, so the creation reference is given up
            // here. m_pFirefly is then a plain pointer that is good for as long as the child stays
            // attached.
            m_pFirefly->release();
            read(m_pFirefly, home, "Home", "Firefly");
            m_pFirefly->play();
        }
    }
    std::string leaf = text(home, "leaf");
    // An empty entry means no leaves. The leaf flights read the window's size, so this comes after
    // the window itself has been laid out.
    if (!leaf.empty()) makeLeaves(leaf);

    // 13, 14
    m_pCmbIdTypes->setQVTag(200);
    m_pBtnRegister->setQVTag(201);
    // In this build the start button goes to the channel's own sign-in (see onBtnStartClicked), so
    // the typed account, the password and the registration are hidden.
    if (verType() == 7) {
        m_pInfoPanel->setVisible(false);
        m_pBtnRegister->setVisible(false);
        m_pEditAccount->setVisible(false);
        m_pEditPassword->setVisible(false);
    }
    // Starts the light's first sweep now. Left at its old value, the clock would make the first
    // call of toHigherVist see an arbitrary elapsed time.
    m_nLightClock = now();
    return true;
}

void WLogin::layoutArmatures(engine::ValueMap* home) {
    // Armatures are the subsections "0", "1", "2" and so on, read until the first number that is
    // missing: with 0, 1 and 3 present, 3 is not reached.
    engine::ValueMap* animations = section(home, "animation");
    if (!animations) return;
    for (int i = 0;; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "%d", i);
        engine::ValueMap* a = section(animations, key);
        if (!a) break;
        // Switched off, but the numbering goes on, so this skips the entry instead of ending the
        // loop.
        if (integer(a, "boPlay") != 1) continue;
        // The armature's data must be loaded first, because create looks the armature up by name
        // in the data manager.
        engine::ArmatureDataManager::getInstance()->addArmatureFiles(text(a, "pic"), text(a, "plist"),
                                                                     text(a, "ExportJson"));
        engine::Armature* armature = engine::Armature::create(text(a, "name"));
        if (!armature) continue;
        armature->play(0);
        // play(0) selects the first animation, and the jump to the starting frame then applies to
        // it; the other way round play would start again from the beginning.
        armature->gotoFrameAndPlay(integer(a, "firstFrameIndex"));
        engine::Vec2 pos;
        LPlistReader::readPoint(*a, "pos", pos);
        armature->setPosition(pos);
        int z = integer(a, "zOrder");
        if (z != 0) addChild(armature, z);
        else addChild(armature);
    }
}

void WLogin::makeLeaves(const std::string& format) {
    for (int i = 0; i < 3; ++i) {
        std::string file;
        // The second leaf uses picture 0 and the other two picture 1: "leaf%d.png" gives
        // leaf1.png, leaf0.png and leaf1.png. A format that does not take exactly this one integer
        // is refused before a leaf is made.
        if (!formatChecked("leaf", format, {i == 1 ? 0 : 1}, file)) {
            engine::log("WLogin: leaf format \"%s\" takes no single integer, no leaves", format.c_str());
            return;
        }
        LImage* leaf = LImage::create();
        if (!leaf) return;
        if (engine::Sprite* sprite = engine::Sprite::create(file)) leaf->setSprite(sprite);
        leaf->setCanTouch(false);
        // Waits outside the lower left corner until its delay is over and setNewLeaf gives it a
        // starting point.
        leaf->setPosition(engine::Vec2(-40, -40));
        // The second leaf flies in front of the screen's other parts. Its tag tells setNewLeaf not
        // to shrink it on the way.
        if (i == 1) {
            addChild(leaf, 1100);
            leaf->setTag(1);
        } else {
            addChild(leaf);
        }
        m_pLeaves[i] = leaf;
        // The delay adds up over the leaves so that they do not start together: each adds 0 to 2.9
        // seconds, so draws of 12, 5 and 20 start them after 1.2, 1.7 and 3.7 seconds.
        m_fLeafDelay += static_cast<float>(rnd() % 30) / 10.f;
        leaf->runAction(engine::Sequence::create(engine::Delay::create(m_fLeafDelay),
                                                 engine::Callback::create(this, &WLogin::setNewLeaf)));
    }
}

// Sends a leaf on one flight and arranges the next by naming itself as the callback at the end of
// the sequence. A flight takes 6 seconds and the pause 20 or 21, so a leaf sets out again every 26
// or 27 seconds.
void WLogin::setNewLeaf(engine::Node* leaf) {
    if (!leaf) return;
    // Undoes the last flight, which leaves a shrinking leaf at 0.3 of its size. ScaleBy
    // multiplies, so without this the leaf would be smaller each time.
    leaf->setScale(1);
    leaf->setRotation(static_cast<float>(rnd() % 360));
    engine::Size size = getContentSize();
    int W = static_cast<int>(size.width);
    int H = static_cast<int>(size.height);
    // Below 2 points of height the half would be 0.
    long half = H / 2 < 1 ? 1 : H / 2;
    // Half the leaves enter above the top edge over the left part, the others left of the window
    // at upper height. For 800 by 480, half is 240: x from 0 to 239 at y 520, or x -40 with y from
    // 240 to 479.
    engine::Vec2 start = rnd() % 2 == 0 ? engine::Vec2(static_cast<float>(rnd() % half), static_cast<float>(H + 40))
                                        : engine::Vec2(-40.f, static_cast<float>(H / 2 + rnd() % half));
    // The flight ends below the bottom edge on the right, or beyond the right edge at lower
    // height. For 800 by 480 that is x from 561 to 800 at y -40, or x 840 with y from 0 to 239.
    engine::Vec2 end = rnd() % 2 == 0 ? engine::Vec2(static_cast<float>(W - rnd() % half), -40.f)
                                      : engine::Vec2(static_cast<float>(W + 40), static_cast<float>(rnd() % half));
    leaf->setPosition(start);
    // BezierBy takes its points relative to the start, so the end is turned into an offset: from
    // (100, 520) to (700, -40) gives (600, -560). The first control point lies up to 199 left of
    // and below the start, the second likewise near the end, which bends the path.
    engine::Vec2 d(end.x - start.x, end.y - start.y);
    engine::BezierConfig path;
    path.endPosition = d;
    path.controlPoint1 = engine::Vec2(-static_cast<float>(rnd() % 200), -static_cast<float>(rnd() % 200));
    path.controlPoint2 = engine::Vec2(d.x - static_cast<float>(rnd() % 200), d.y - static_cast<float>(rnd() % 200));
    leaf->runAction(engine::Sequence::create(engine::BezierBy::create(6, path),
                                             engine::Delay::create(static_cast<float>(20 + rnd() % 2)),
                                             engine::Callback::create(this, &WLogin::setNewLeaf)));
    leaf->runAction(engine::RotateBy::create(6, 360));
    // Leaves without the tag keep their size for 3 seconds and shrink to 0.3 in the next 3, so the
    // shrinking ends together with the 6-second flight.
    if (leaf->getTag() != 1)
        leaf->runAction(engine::Sequence::create(engine::Delay::create(3), engine::ScaleBy::create(3, 0.3f)));
    leaf->setOpacity(180);
}

void WLogin::btnAccAction(engine::Node* node) {
    if (!node) return;
    // The turns of +4, -4, +4 and -4 degrees add up to 0, so the node is back at its own angle
    // after each 3.2-second round and does not drift however long it runs.
    node->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::RotateBy::create(0.8f, 4), engine::RotateBy::create(0.8f, -4),
                                 engine::RotateBy::create(0.8f, 4), engine::RotateBy::create(0.8f, -4))));
}

// The login timeout and the light sweep have no timer of their own; they advance when the window
// is drawn.
void WLogin::visit() {
    LWindow::visit();
    testConnectState();
    toHigherVist();
}

void WLogin::toHigherVist() {
    if (!m_pImgMoveLight || !m_pBtnStart) return;
    // Time since the sweep began. A sweep takes 1500 ticks, and the position, opacity and scale
    // below are all worked out from this one value, so a skipped frame does no harm.
    unsigned t = now() - m_nLightClock;
    engine::Vec2 p = m_pBtnStart->getPosition();
    // The sweep is over: the light is parked at its start and the clock restarted, so the next
    // draw begins a new sweep.
    if (t > 1500) {
        m_pImgMoveLight->setPosition(engine::Vec2(p.x - 20, p.y - 16));
        m_nLightClock = now();
        return;
    }
    float w = m_pBtnStart->getContentSize().width;
    float f = static_cast<float>(t) / 1500.f;
    // The light travels from 10 left of the button's position over a distance of width less 60.
    // For a button at x 400 that is 260 wide, it goes from 390 to 590 and is at 490 halfway.
    m_pImgMoveLight->setPosition(engine::Vec2(p.x - 10 + (w - 60) * f, p.y));
    // Fades in over the first half and out over the second: 750 * 510 / 1500 is 255 at the middle,
    // and (1 - f) * 510 falls from there to 0. The cap keeps the value within one byte.
    float moving = t <= 750 ? t * 510.f / 1500.f : (1 - f) * 510.f;
    m_pImgMoveLight->setOpacity(static_cast<uint8_t>(moving > 255 ? 255 : moving));
    if (m_pImgBackLight) {
        // The glow behind peaks early: it reaches 64 at tick 300, and (1 - 0.2) * 80 is 64 as
        // well, so the two branches meet without a jump before it fades to 0. Meanwhile it grows
        // from 1.6 to 2 times its size.
        float back = t <= 300 ? t * 320.f / 1500.f : (1 - f) * 80.f;
        m_pImgBackLight->setOpacity(static_cast<uint8_t>(back > 255 ? 255 : back));
        m_pImgBackLight->setScale(1.6f + 0.4f * f);
    }
}

// ---- home screen --------------------------------------------------------------------------------

std::string WLogin::getUserID() const { return m_pEditAccount ? m_pEditAccount->getInputText() : std::string(); }
std::string WLogin::getPassword() const { return m_pEditPassword ? m_pEditPassword->getInputText() : std::string(); }

void WLogin::onBtnStartClicked(LControl*, const engine::Vec2&) {
    // Channel builds hand over to their own sign-in and do not read the edit boxes here; the other
    // builds go on with what the player typed.
    switch (verType()) {
    case 4: GameTool::login360(); break;
    case 5: GameTool::loginBaidu(); break;
    case 6: GameTool::loginQifan(); break;
    case 7: GameTool::loginAndGame(); break;
    default: onOwnLogin(); break;
    }
}

void WLogin::onOwnLogin() {
    // With both boxes filled this is an ordinary login. If either is empty the player is taken to
    // registration instead, and autoRegister is called on the registration window.
    if (!getUserID().empty() && !getPassword().empty()) {
        onLoginClick(m_pBtnLogin, engine::Vec2());
        return;
    }
    if (m_pLoginPanel) m_pLoginPanel->setVisible(true);
    makeRegister();
    m_pEditAccount->setVisible(false);
    m_pEditPassword->setVisible(false);
    if (m_pRegister) {
        m_pRegister->setVisible(true);
        m_pRegister->autoRegister();
    }
    if (hintsOn())
        if (CommonLayout* layout = CommonLayout::singleton()) layout->showPrompt(2, 0);
}

void WLogin::makeRegister() {
    // The window is made once and then hidden and shown again, so every way into registration can
    // call this first. On failure m_pRegister stays null, and callers test it.
    if (m_pRegister) return;
    m_pRegister = WRegister::create();
    if (!m_pRegister) return;
    addChild(m_pRegister, 1200);
    // The button was made in init without a parent and can have just one, so it is attached the
    // first time round and left alone if it already has a place.
    if (m_pBtnFindPwd && !m_pBtnFindPwd->getParent()) m_pRegister->addChild(m_pBtnFindPwd);
    read(m_pRegister, section(UIConfig::sharedDict(), "Login"), nullptr, "wRegister");
    // Set last, so that changes of visibility during the setup do not reach onWRegisterVisible.
    m_pRegister->setOnVisible(this, &WLogin::onWRegisterVisible);
}

void WLogin::onRegisterClick(LControl*, const engine::Vec2&) {
    m_pChkOpenPanel->setChecked(false);
    m_pDropPanel->setVisible(false);
    if (!m_pRegister) {
        makeRegister();
        // A window made just now is hidden first, so that the setVisible(true) below takes it from
        // hidden to shown, as it does for a window made earlier.
        if (m_pRegister) m_pRegister->setVisible(false);
    }
    m_pEditAccount->setVisible(false);
    m_pEditPassword->setVisible(false);
    if (m_pRegister) m_pRegister->setVisible(true);
    if (hintsOn())
        if (CommonLayout* layout = CommonLayout::singleton()) layout->showPrompt(2, 0);
    // Hides the login panel's content under the registration window; onWRegisterVisible brings it
    // back when that window is closed.
    m_pPanelBack->setVisible(false);
}

void WLogin::onWRegisterVisible(LControl*, bool visible) {
    // The account and password boxes are visible exactly while registration is not. Closing
    // registration also puts the panel back to its resting place, in case the keyboard had raised
    // it.
    m_pEditAccount->setVisible(!visible);
    m_pEditPassword->setVisible(!visible);
    if (!visible) {
        m_pPanelBack->setPosition(m_panelBackPos);
        m_pPanelBack->setVisible(true);
    }
}

void WLogin::onBtnMyAccountClicked(LControl*, const engine::Vec2&) {
    // These two channels have an account switch of their own, so the login panel is not opened for
    // them.
    switch (verType()) {
    case 4: GameTool::switchAccount360(); return;
    case 5: GameTool::switchAccountBaidu(); return;
    default: break;
    }
    m_pLoginPanel->setVisible(true);
    if (hintsOn())
        if (CommonLayout* layout = CommonLayout::singleton()) layout->showPrompt(1, 0);
}

void WLogin::onMyAccountBtnReturnClicked(LControl*, const engine::Vec2&) {
    m_pLoginPanel->setVisible(false);
    if (hintsOn())
        if (CommonLayout* layout = CommonLayout::singleton()) layout->hidePrompt(0, true);
}

void WLogin::onImeShow(QVTextFieldTTF*) {
    // Worked out from the resting place and not from the current position, so repeated calls do
    // not add up: a panel resting at y 200 goes to 350 however often the keyboard reports itself.
    m_pPanelBack->setPosition(engine::Vec2(m_panelBackPos.x, m_panelBackPos.y + 150));
}

void WLogin::onImeHide(QVTextFieldTTF*) { m_pPanelBack->setPosition(m_panelBackPos); }

// Typing in the password box brings a raised panel back down, without waiting for the keyboard to
// close.
void WLogin::onPasswordChanged(QVTextFieldTTF*) { m_pPanelBack->setPosition(m_panelBackPos); }

void WLogin::onAccountChanged(QVTextFieldTTF*) {
    if (getUserID().empty()) return;
    // The sprite serves as a one-shot timer: when its life of 200 runs out, onPassWordIME opens
    // the keyboard for the password box. An empty account starts no timer, so clearing the box
    // does not move the player on.
    LBaseSprite* timer = LBaseSprite::create();
    if (!timer) return;
    timer->setOnDead(this, &WLogin::onPassWordIME);
    timer->setLifeLen(200);
}

void WLogin::onPassWordIME(LBaseSprite*) { m_pEditPassword->openIME(); }

void WLogin::onCmBoxClick(LControl*) { m_pEditAccount->setVisible(m_pCmbIdTypes->getOnComboType() != 1); }

void WLogin::onChkAutoLoginClicked(LControl*, const engine::Vec2&) {
    bool on = m_pChkAutoLogin->isChecked();
    // Kept in two places: the running configuration, which init reads for the check mark, and the
    // stored settings. The flush writes the change out at once.
    UIConfig::singeton()->autoLogin = on;
    UIConfig::writeBool("AutoLogin", on);
    UIConfig::flush();
}

void WLogin::onChkOpenPanel(LControl*, const engine::Vec2&) { m_pDropPanel->setVisible(m_pChkOpenPanel->isChecked()); }

void WLogin::onTouchEnded(LControl*, const engine::Vec2&) {
    // The box has to be reset together with the panel, because onChkOpenPanel shows the panel by
    // the box's state. A box left checked would need two taps to open the panel again.
    m_pChkOpenPanel->setChecked(false);
    m_pDropPanel->setVisible(false);
}

// Lets a control react just in the strip between 85% and 100% of its height. For a control of 100
// by 200, y must lie between 170 and 200 and x between 0 and 100, the borders themselves not
// counting. The answer is set to false first, so a null node counts as a miss.
void WLogin::checkUsefulRange(LControl* node, const engine::Vec2& point, bool* inside) {
    if (!inside) return;
    *inside = false;
    if (!node) return;
    engine::Size s = node->getContentSize();
    *inside = 0 < point.x && point.x < s.width && 0.85f * s.height < point.y && point.y < s.height;
}

void WLogin::onVersionClick(LControl*, const engine::Vec2&) {
    ++m_nVersionTaps;
    // The fifth tap replaces the version with the channel name, and the sixth opens the promoter
    // panel. The count goes on afterwards and is not reset here, so further taps do nothing.
    if (m_nVersionTaps == 5) {
        const char* channel = GameApplication::getInstance()->getChannelName();
        m_pLbVersion->setCaption(channel ? channel : "");
        return;
    }
    if (m_nVersionTaps != 6) return;
    if (!m_pExtManPanel) {
        m_pExtManPanel = LWindow::create();
        m_pEditExtMan = LEditBox::create(SceneLogin::existing());
        m_pBtnExtManOk = LButton::create(this, &WLogin::onBtnExtmanClick);
        if (!m_pExtManPanel || !m_pEditExtMan || !m_pBtnExtManOk) return;
        m_pEditExtMan->setPlaceHolder("推广员");
        m_pEditExtMan->setMaxLength(16);
        m_pExtManPanel->addChild(m_pEditExtMan);
        m_pExtManPanel->addChild(m_pBtnExtManOk);
        addChild(m_pExtManPanel, 1300);
        engine::ValueMap* login = section(UIConfig::sharedDict(), "Login");
        read(m_pExtManPanel, login, nullptr, "wExtMan");
        engine::ValueMap* ext = section(login, "wExtMan");
        read(m_pEditExtMan, ext, "wExtMan", "extman");
        read(m_pBtnExtManOk, ext, "wExtMan", "btnOk");
    }
    m_pExtManPanel->setVisible(true);
    m_pEditExtMan->setVisible(true);
    // Starts from the stored value; onBtnExtmanClick writes the box back under the same key.
    m_pEditExtMan->setInputText(UIConfig::readStr("extMan", ""));
}

void WLogin::onBtnExtmanClick(LControl*, const engine::Vec2&) {
    m_pExtManPanel->setVisible(false);
    m_pEditExtMan->setVisible(false);
    UIConfig::writeStr("extMan", m_pEditExtMan->getInputText());
    UIConfig::flush();
}

// ---- password recovery ----------------------------------------------------------------------------

namespace {

std::string recoverySalt() {
    engine::ValueMap* config = UIConfig::sharedConfig();
    // Empty without a configuration; the signature is then made without it and the request is
    // still built.
    return config ? LPlistReader::getString(*config, "requestSalt") : std::string();
}
std::string urlEncoded(const std::string& value) {
    std::string out;
    URLEncode(value, out);
    return out;
}
// Lays out a control of the recovery windows. Unlike read it records nothing, so rereadLayout does
// not reach these controls. It hands the control back, null included, so that it can be wrapped
// around adopt in one expression.
template <class T>
T* laid(T* control, engine::ValueMap* dict, const char* key) {
    if (control) control->readFromPlist(dict, key);
    return control;
}

} // namespace

void WLogin::buildFindPwd() {
    if (m_bFindPwdBuilt) return;
    // Set before the work, so a build that stops halfway is not repeated and cannot add a second
    // set of windows. onBtnGetpswdClick tests the two windows after the call instead.
    m_bFindPwdBuilt = true;
    engine::ValueMap* login = section(UIConfig::sharedDict(), "Login");
    engine::ValueMap* find = section(login, "wFindPwd");
    engine::ValueMap* phone = section(find, "wInputPhone");
    SceneLogin* scene = SceneLogin::existing();

    m_pWFindPwd = adopt(LWindow::create(), this, 1200);
    if (!m_pWFindPwd) return;
    read(m_pWFindPwd, login, nullptr, "wFindPwd");
    m_pWFindPwd->setOnVisible(this, &WLogin::onWinEdVisible);
    m_pFindBack = laid(adopt(LWindow::create(), m_pWFindPwd), find, "wback");
    laid(adopt(LWindow::create(), m_pFindBack), find, "wtop");
    LWindow* middle = laid(adopt(LWindow::create(), m_pFindBack), find, "wmiddle");
    if (has(find, "wbottom")) laid(adopt(LWindow::create(), middle), find, "wbottom");
    if (has(find, "wpattern")) laid(adopt(LWindow::create(), m_pFindBack), find, "wpattern");
    for (const char* key : {"winName", "imgway", "titleAcc", "boxBack"})
        laid(adopt(LWindow::create(), m_pFindBack), find, key);
    m_pEdFindAccount = laid(adopt(LEditBox::create(scene), m_pFindBack), find, "edBox");
    if (m_pEdFindAccount) {
        m_pEdFindAccount->setPlaceHolder("请输入账号");
        m_pEdFindAccount->setMaxLength(15);
    }
    m_pLbOpHint = laid(adopt(LLabelTTF::create("", "sans", 20), m_pFindBack), find, "lbophint");
    // This button, the phone button and the OK button of the phone window share one handler, which
    // tells them apart by these pointers.
    m_pBtnByDevice = laid(adopt(LButton::create(this, &WLogin::onBtnFindPwdClick), m_pFindBack), find, "btnByDevice");
    m_pBtnByPhone = laid(adopt(LButton::create(this, &WLogin::onBtnFindPwdClick), m_pFindBack), find, "btnByPhone");
    m_pBtnFindClose = laid(adopt(LButton::create(this, &WLogin::onBtnCloseClick), m_pFindBack), find, "btnclose");
    // Both hints take their place from the same layout entry and sit inside their own button; they
    // differ in the caption alone.
    if (LRichText* hint = laid(adopt(LRichText::create(), m_pBtnByDevice), find, "lbhint"))
        hint->setCaption(text(find, "strhint1"));
    if (LRichText* hint = laid(adopt(LRichText::create(), m_pBtnByPhone), find, "lbhint"))
        hint->setCaption(text(find, "strhint2"));

    // The phone number has a window of its own, placed above the first at 1300 against 1200, so
    // that it covers the first when both are visible.
    m_pWInputPhone = adopt(LWindow::create(), this, 1300);
    if (!m_pWInputPhone) return;
    m_pWInputPhone->readFromPlist(find, "wInputPhone");
    m_pWInputPhone->setOnVisible(this, &WLogin::onWinEdVisible);
    m_pPhoneBack = laid(adopt(LWindow::create(), m_pWInputPhone), phone, "wBack");
    if (has(phone, "wmiddle")) laid(adopt(LWindow::create(), m_pPhoneBack), phone, "wmiddle");
    if (has(find, "wpattern")) {
        laid(adopt(LWindow::create(), m_pPhoneBack), phone, "wpattern");
        // The same layout entry is used a second time, turned upside down and moved to a fixed
        // place; otherwise both pieces would lie on top of each other.
        if (LWindow* turned = laid(adopt(LWindow::create(), m_pPhoneBack), phone, "wpattern")) {
            turned->setRotation(180);
            turned->setPosition(engine::Vec2(467, 37));
        }
    }
    m_pBtnInputClose =
        laid(adopt(LButton::create(this, &WLogin::onBtnCloseClick), m_pPhoneBack), phone, "btninputclose");
    m_pEdFindPhone = laid(adopt(LEditBox::create(scene), m_pPhoneBack), phone, "edinput");
    if (m_pEdFindPhone) {
        // Together with the test in HttpRequest, which refuses 10 characters or fewer, this means
        // that a number of exactly 11 goes through.
        m_pEdFindPhone->setMaxLength(11);
        m_pEdFindPhone->setKeyboardType(engine::KEYBOARD_PHONE);
        m_pEdFindPhone->setVisible(false);
    }
    laid(adopt(LWindow::create(), m_pPhoneBack), phone, "boxBack");
    laid(adopt(LWindow::create(), m_pPhoneBack), phone, "acchint");
    m_pLbPhoneHint = laid(adopt(LLabelTTF::create("", "sans", 20), m_pPhoneBack), phone, "lbophint");
    m_pBtnInputOk = laid(adopt(LButton::create(this, &WLogin::onBtnFindPwdClick), m_pPhoneBack), phone, "btninputok");

    // Formats for the two recovery addresses; HttpRequest supplies the arguments, and their order
    // and types must match the placeholders here.
    m_sUrlDevice = text(find, "urldevice");
    m_sUrlPhone = text(find, "urlphone");
    m_pWFindPwd->setVisible(false);
    m_pWInputPhone->setVisible(false);
}

void WLogin::onBtnGetpswdClick(LControl*, const engine::Vec2&) {
    m_pChkOpenPanel->setChecked(false);
    m_pDropPanel->setVisible(false);
    // The recovery windows are built when first asked for. Either may be missing after a failed
    // build, hence the test that follows.
    buildFindPwd();
    if (!m_pWFindPwd || !m_pWInputPhone) return;
    if (m_pLoginPanel) m_pLoginPanel->setVisible(false);
    // Blanks the hint left over from an earlier attempt.
    showOpHint(" ", 0);
    m_pWFindPwd->setVisible(true);
    if (m_pEdFindAccount) {
        m_pEdFindAccount->setVisible(true);
        // Takes over the account typed on the home screen, so the player need not enter it twice.
        m_pEdFindAccount->setInputText(getUserID());
    }
    m_pWInputPhone->setVisible(false);
}

void WLogin::onBtnFindPwdClick(LControl* sender, const engine::Vec2&) {
    if (!sender) return;
    if (sender == m_pBtnByDevice) {
        // Counts bytes, so at least 4 are needed. A shorter account is refused here without a
        // request.
        if (!m_pEdFindAccount || m_pEdFindAccount->getInputText().size() <= 3) return showOpHint("请正确输入账号", 0);
        HttpRequest(0);
    } else if (sender == m_pBtnByPhone) {
        // The account box is hidden behind the phone window, but its text is still needed:
        // HttpRequest reads it for the phone request as well.
        if (m_pEdFindAccount) m_pEdFindAccount->setVisible(false);
        if (m_pWInputPhone) m_pWInputPhone->setVisible(true);
        if (m_pEdFindPhone) {
            m_pEdFindPhone->setVisible(true);
            m_pEdFindPhone->setPlaceHolder("请输入手机号码");
            m_pEdFindPhone->setInputText("");
        }
        showOpHint(" ", 1);
    } else if (sender == m_pBtnInputOk) {
        HttpRequest(1);
    }
}

// Asks for a new password, by this device for 0 and by phone number otherwise. The answer arrives
// in httpResponse, which tells the two apart by the request's tag. A format that does not fit its
// arguments ends the method without a request.
void WLogin::HttpRequest(int way) {
    std::string account = m_pEdFindAccount ? m_pEdFindAccount->getInputText() : std::string();
    std::string url;
    const char* tag = nullptr;
    if (way == 0) {
        const char* imei = GameApplication::getInstance()->getIMEI();
        // A std::string must not be built from a null pointer, so a missing device id becomes an
        // empty text.
        std::string device = imei ? imei : "";
        char head[16];
        std::snprintf(head, sizeof head, "%d", 0);
        // The signature covers the fixed 0, the account, the device id and the fixed 2, joined
        // without separators and followed by the salt: account abc and device 123 give 0abc1232
        // and then the salt. A changed order gives another digest.
        std::string signature = StatisticalData::md5Hex(head + account + device + "2" + recoverySalt());
        // The account and the device id go in encoded; the signature is over what was typed.
        if (!formatChecked("urldevice", m_sUrlDevice, {0, urlEncoded(account), urlEncoded(device), 2, signature}, url))
            return;
        // httpResponse compares this text, so the two must be changed together.
        tag = "device";
    } else {
        std::string phone = m_pEdFindPhone ? m_pEdFindPhone->getInputText() : std::string();
        if (phone.size() <= 10) return showOpHint("请正确输入手机号码", 1);
        std::string signature = StatisticalData::md5Hex("3" + account + recoverySalt());
        if (!formatChecked("urlphone", m_sUrlPhone, {3, urlEncoded(account), urlEncoded(phone), 2, signature}, url))
            return;
        tag = "phone";
    }
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(WRegister::onWebAddress(url));
    request->setRequestType(engine::HttpRequest::Type::GET);
    request->setTag(tag);
    request->setResponseCallback(this, &WLogin::httpResponse);
    // Only a request that went out puts the indicator up: its reply takes it down.
    if (!engine::HttpClient::getInstance()->send(request)) {
        engine::log("WLogin: the %s recovery request was not sent", tag);
        return;
    }
    showWaiting("请稍后。。。");
}

void WLogin::httpResponse(engine::HttpClient*, engine::HttpResponse* response) {
    // Comes before any test, so the indicator goes away for a failed, empty or unreadable answer
    // too.
    hideWaiting();
    if (!response) {
        engine::log("WLogin: a recovery request got no response");
        return;
    }
    if (response->getResponseCode() != 200) {
        engine::log(" ERROR %d = %s", static_cast<int>(response->getResponseCode()), response->getErrorBuffer().c_str());
        return;
    }
    const std::vector<char>& data = response->getResponseData();
    RecoveryReply reply;
    // A body that cannot be read as a recovery reply ends here with no message to the player.
    if (!readRecoveryReply(std::string(data.begin(), data.end()), reply)) return;
    engine::HttpRequest* request = response->getRequest();
    std::string tag = request ? request->getTag() : std::string();
    if (tag == "device") {
        if (reply.success) {
            if (WMsgBox* box = msgBox())
                box->showMsg("该账号的密码已重置为：" + reply.text + " ，请使用新密码登录游戏并不定时修改！", true, false);
            // Puts the new password into the login box, so the player can log in with it straight
            // away.
            if (m_pEditPassword) m_pEditPassword->setInputText(reply.text);
        }
        showOpHint(reply.text, 0);
    } else if (tag == "phone") {
        if (reply.success) {
            if (WMsgBox* box = msgBox()) box->showMsg(reply.text, true, false);
            // Acts as if the phone window's close button had been pressed: that window closes and
            // the account box of the first one comes back.
            onBtnCloseClick(m_pBtnInputClose, engine::Vec2());
        }
        showOpHint(reply.text, 1);
    }
}

void WLogin::showOpHint(const std::string& hint, int which) {
    LLabelTTF* label = which == 0 ? m_pLbOpHint : m_pLbPhoneHint;
    LWindow* back = which == 0 ? m_pFindBack : m_pPhoneBack;
    if (!label) return;
    label->setCaption(hint.c_str());
    // The caption is set first, because the label's width depends on it. A back of 400 and a label
    // of 120 give x 140.
    if (back) label->setPositionX((back->getContentSize().width - label->getContentSize().width) / 2);
}

void WLogin::onBtnCloseClick(LControl* sender, const engine::Vec2&) {
    // The test for a sender matters because a button that could not be made is null too, and a
    // null sender would match it. Closing the phone window leads back to the account window, so
    // the account box is shown again.
    if (sender && sender == m_pBtnFindClose) {
        if (m_pWFindPwd) m_pWFindPwd->setVisible(false);
        if (m_pEdFindAccount) m_pEdFindAccount->setVisible(false);
        if (m_pPanelBack) m_pPanelBack->setPosition(m_panelBackPos);
    } else if (sender && sender == m_pBtnInputClose) {
        if (m_pWInputPhone) m_pWInputPhone->setVisible(false);
        if (m_pEdFindPhone) m_pEdFindPhone->setVisible(false);
        if (m_pEdFindAccount) m_pEdFindAccount->setVisible(true);
    }
}

void WLogin::onWinEdVisible(LControl* sender, bool visible) {
    if (visible || !sender) return;
    // The edit boxes follow their window however it was hidden, so no code that hides a window has
    // to remember its box.
    if (sender == m_pWFindPwd && m_pEdFindAccount) m_pEdFindAccount->setVisible(false);
    if (sender == m_pWInputPhone && m_pEdFindPhone) m_pEdFindPhone->setVisible(false);
}

// ---- login protocol -----------------------------------------------------------------------------

void WLogin::connectTo(const std::string& host, uint16_t port) {
    // Keeps the name that was asked for, because greetingMatches must accept it as well as the
    // address the manager reports.
    m_sConnectHost = host;
    NetManager::Singleton()->ConnectToServer(host.c_str(), port);
}

bool WLogin::greetingMatches(const char* host, uint16_t port) const {
    NetManager* net = NetManager::Singleton();
    // A different port means a different server, whatever the host says. A false result makes
    // SCConnect move to the server named in the greeting.
    if (static_cast<int>(port) != net->getServerPort()) return false;
    std::string h = host ? host : "";
    // The manager keeps the resolved address; the name asked for names the same server.
    return h == net->getServerAddr() || (!m_sConnectHost.empty() && h == m_sConnectHost);
}

void WLogin::showInputError(const std::string& message) {
    // Closing the box calls onMsgboxInputError, which brings the player back to the login screen;
    // use this for errors that end a login attempt.
    if (WMsgBox* box = msgBox()) box->showMsg(message, true, false, this, &WLogin::onMsgboxInputError);
}

void WLogin::onLoginClick(LControl*, const engine::Vec2&) {
    if (m_pLoginPanel) m_pLoginPanel->setVisible(false);
    std::string account = getUserID();
    // The start button, the panel's login button, the automatic relogin and the channel reply all
    // arrive here. A channel build logs in with the token, so the password box does not matter
    // there.
    std::string password = isChannelLogin() ? m_sLoginToken : getPassword();
    if (hintsOn())
        if (CommonLayout* layout = CommonLayout::singleton()) layout->hidePrompt(0, true);
    if (account.empty() || password.empty()) {
        showInputError("请输入账号和密码！");
        return;
    }
    if (isChannelLogin() && password.size() > kMaxToken) {
        engine::log("WLogin::onLoginClick: channel token of %zu bytes is too long", password.size());
        // The channel exchange that led here put the indicator up, and no connection is made that
        // could take it down later.
        hideWaiting();
        showInputError(kTokenText);
        return;
    }
    showWaiting("正在登录，请稍候...");
    m_bLogined = false;
    // A fresh login starts on the configured server: nothing of an unfinished move or redirect
    // may carry over to it.
    m_bReconnecting = false;
    m_nRedirect = 0;
    connectTo(m_sServerAddr, m_nServerPort);
}

void WLogin::onConnect(engine::Ref*) {
    engine::log("已连接到服务器");
    // The socket is up but nothing has been sent yet; the login follows from SCConnect, once the
    // server has greeted. Connected but not logged in is the state in which testConnectState
    // watches this clock.
    m_bConnected = true;
    m_nLoginClock = now();
}

void WLogin::SCConnect(const char* host, uint16_t port, uint32_t) {
    // Runs for every greeting, even one that leads on to another server. After it there are three
    // ways: move to the server named, finish a redirect of a logged-in player, or send an ordinary
    // login.
    sendMobileData();
    if (!greetingMatches(host, port)) {
        // Set before Close, so that the disconnect this causes is not reported to the player as a
        // lost connection; onDisconnect tests the flag.
        m_bReconnecting = true;
        engine::log("重定向到%s:%d", host ? host : "", port);
        NetManager::Singleton()->Close();
        connectTo(host ? host : "", port);
        return;
    }
    if (m_nRedirect == 1) {
        // Cleared before the packet is built, so the redirect is used up once and a later greeting
        // leads to an ordinary login.
        m_nRedirect = 0;
        m_bReconnecting = false;
        m_nLoginClock = now();
        // The player stays logged in: play goes on on the new server.
        Packets::CSRedirect message;
        // The three values that redirect received go back to the new server unchanged.
        message.redirectWord = m_nRedirectWord;
        message.redirectSmallInt = m_nRedirectSmallInt;
        message.redirectByte = m_nRedirectByte;
        if (!fillLoginFields(message)) return;
        // Uses the type of the last login, or 0x80 when none was sent. It must follow
        // fillLoginFields, which writes 0x80 into the same field.
        message.accountType = static_cast<uint8_t>(m_nAccountType ? m_nAccountType : 0x80);
        NetManager::SendPacket(&message);
        engine::log("sendRedirect - type %d, account %s, size %u", message.accountType, getUserID().c_str(),
                    message.GetPacketSize());
        return;
    }
    engine::log("正在登录...");
    m_bReconnecting = false;
    // Also restarts the login clock, so the full timeout is available for the server's answer.
    setConnected(true);
    sendLogin();
}

template <class Fields>
bool WLogin::fillLoginFields(Fields& f) {
    // Serves both the login and the redirect packet, so the two identify the player the same way.
    // When it returns false the connection is already closed and the message shown; the caller
    // just returns without sending.
    std::string account = getUserID();
    f.accountType = 0x80;
    f.setAccount(account.c_str());
    if (isChannelLogin()) {
        if (m_sLoginToken.size() > kMaxToken) {
            engine::log("WLogin: channel token of %zu bytes is too long", m_sLoginToken.size());
            // Marked as not connected before Close, so that onDisconnect shows no second message
            // beside the one below.
            setConnected(false);
            NetManager::Singleton()->Close();
            hideWaiting();
            showInputError(kTokenText);
            return false;
        }
        f.setChannelToken(m_sLoginToken.c_str());
    } else {
        f.setPasswordDigest(getPassword().c_str());
    }
    f.setVersion(static_cast<unsigned>(UIConfig::singeton()->versionBuild));
    f.setMachineCode(GameApplication::getInstance()->getIMEI());
    // A prefix of exactly 4 bytes replaces the first four of the machine code. It has to come
    // after setMachineCode, which would otherwise write over it.
    if (SceneLogin* scene = SceneLogin::existing())
        if (scene->machineCodePrefix.size() == 4) std::memcpy(f.machineCode, scene->machineCodePrefix.data(), 4);
    return true;
}

void WLogin::sendLogin() {
    Packets::CSLogin message;
    std::string account = getUserID();
    if (!fillLoginFields(message)) return;
    engine::log("sendLogin - userid len %d, out %d ", static_cast<int>(account.size()),
                static_cast<int>(std::strlen(message.account)));
    // Remembered for a later redirect, which SCConnect sends with the same account type.
    m_nAccountType = message.accountType;
    m_sPasswordDigest = message.password;
    NetManager::SendPacket(&message);
    engine::log("sendLogin - type %d, account %s, size %u", message.accountType, account.c_str(),
                message.GetPacketSize());
    if (SceneLogin* scene = SceneLogin::existing()) {
        // processLoginResult saves these and not the edit boxes, because the boxes may have
        // changed by the time the answer comes.
        scene->pendingAccount = account;
        scene->pendingPassword = getPassword();
    }
}

void WLogin::sendMobileData() {
    GameApplication* app = GameApplication::getInstance();
    const char* channel = app->getChannelName();
    // Without a channel name there is nothing to report, and no packet goes out.
    if (!channel || !*channel) return;
    std::string code = channel;
    const char* provider = app->getProviderName();
    Packets::CSMobileData message;
    if (provider && *provider) {
        // With a provider known, four texts follow one another: channel, provider, network state
        // and platform. A channel abc takes 4 bytes, the length 3 and then the letters.
        message.kind = 5;
        // Each text travels behind one length byte.
        putShortText(message, cutUtf8(code, 255));
        // The provider's name is converted to GBK before it is cut, so the cut must follow GBK
        // characters; the channel name above stays UTF-8 and uses the other function.
        putShortText(message, cutGbk(u2g(std::string(provider)), 255));
        putShortText(message, std::to_string(app->getNetState()));
        putShortText(message, std::to_string(app->getTargetPlatform()));
    } else {
        message.kind = 2;
        // Here the channel name is the whole content, with no length byte before it; the packet's
        // own length says where it ends. The cut keeps the copy below within the data field.
        code = cutUtf8(code, Packets::CSMobileData::kMaxData);
        std::memcpy(message.data, code.data(), code.size());
        message.length = static_cast<uint16_t>(code.size());
    }
    NetManager::SendPacket(&message);
}

// Moves a logged-in player to another server. m_bLogined stays as it is; SCConnect completes the
// move when the new server greets, as long as m_nRedirect is still 1.
void WLogin::redirect(const char* host, uint16_t port, uint16_t a, int16_t b, uint8_t c) {
    showWaiting("正在连接服务器，请稍候...");
    m_bReconnecting = true;
    m_nRedirect = 1;
    m_nRedirectWord = a;
    m_nRedirectSmallInt = b;
    m_nRedirectByte = c;
    // Takes leave of the old server while the connection still stands, so it must come before
    // connectTo.
    Packets::CSSoftClose close;
    close.value = 0;
    NetManager::SendPacket(&close);
    // The old connection's end is now expected: onDisconnect shows nothing while this is false,
    // and the login timeout rests until onConnect.
    m_bConnected = false;
    connectTo(host ? host : "", port);
}

std::string WLogin::loginResultText(int code, const char* reason) {
    std::string why = reason ? reason : "";
    // Turns the server's result code into the text for the player. Code 7 prefers the server's own
    // reason when it is longer than one byte, and code 8 gives an empty text.
    switch (code) {
    case -2:
    case -1: return "此账号已在其他地方登录，或已经被锁定，请先在其他登录的地方完成游戏或等待3分钟后再登录!";
    case 1: return "登录账号不存在，请检查输入是否有误、大小写是否正确!";
    case 2: return "登录账号密码错误，请检查输入是否有误、大小写是否正确！";
    case 3: return "账号数据错误!";
    case 4: return "您的客户端版本过低，请及时更新到最新版本！";
    case 5: return "错误的游戏类型，请重新下载最新版本安装！";
    case 6: return "游戏数据错误，请稍后再试。";
    case 7: return why.size() > 1 ? why : "您的账号已被查封，详情请联系客服或查看官网公告。";
    case 8: return "";
    case 9: return "由于您连续3次登录失败，账号将锁定3分钟，请等待3分钟后再试。";
    case 10: return "此账号只能在指定设备登录，如有疑问，请联系客服，或查看官方网站账号安全相关介绍。";
    case 11: return "此账号只能在指定IP登录，如有疑问，请联系客服，或查看官方网站账号安全相关介绍。";
    case 12: return "需要输入短信验证码(暂不支持)。";
    case 13: return "手机验证码不匹配！";
    case 14:
    case 15: return "需要输入矩阵码(暂不支持)。";
    case 16: return "矩阵码已过期，请到官方网站更新您的矩阵码或取消矩阵码保护后再登录。";
    default: break;
    }
    // Code 19 is told by the server's reason. Without one it falls through to the general text
    // with the number, as an unlisted code such as 30 does.
    if (code == 19 && why.size() > 1) return why;
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "登录失败（错误码：%d），请稍后再试。", code);
    return buffer;
}

void WLogin::processLoginResult(int code, Packets::CLIENTUSER* user) {
    // A zero code without user data counts as a failure too, since everything after this block
    // needs the user.
    if (code != 0 || !user) {
        std::string message = loginResultText(code, user ? user->nickname : nullptr);
        if (code == 4) {
            SceneLogin* scene = SceneLogin::existing();
            // The message for an old client version is held back when the scene has a build number
            // set or another box is already showing. It has no handler, so closing it does not
            // lead to onMsgboxInputError.
            if ((!scene || scene->currentBuild == 0) && !msgBoxShowing())
                if (WMsgBox* box = msgBox()) box->showMsg(message, true, false);
        } else {
            showInputError(message);
        }
        // Cleared before Close, so that onDisconnect does not add a message of its own to the one
        // just shown.
        m_bConnected = false;
        NetManager::Singleton()->Close();
        return;
    }
    // 1, 2
    m_bLogined = true;
    PlayerManager* players = PlayerManager::Singleton();
    // After a reconnect the player of the earlier login may still be there; he is removed before
    // newPlayer adds the new one.
    if (Player* old = PlayerManager::Myself()) players->delPlayer(old);
    // 3
    SceneLogin* scene = SceneLogin::existing();
    int v = verType();
    // Builds 4 to 6 are not remembered, since their account comes from the channel each time;
    // build 7 and the typed logins are. The values are those that were sent, taken from the scene.
    if (v < 4 || v > 6)
        saveAccRecord(scene ? scene->pendingAccount : getUserID(), scene ? scene->pendingPassword : getPassword(),
                      m_pCmbIdTypes ? m_pCmbIdTypes->itemIndex() : 0);
    // 4, 5, 6
    UIConfig::writeStr("nikename", user->nickname);
    UIConfig::writeInt("gold", user->gold);
    // Bit 0 of the flags becomes the stored 0 or 1.
    UIConfig::writeInt("sex", (user->flags & 0x01) ? 1 : 0);
    UIConfig::flush();
    // Drops the top bit before the player is made from this data: 0x81 becomes 0x01.
    user->flags &= 0x7F;
    players->newPlayer(user);
    // 7
    Player* me = PlayerManager::Myself();
    if (me) {
        // The push binding at the end gives up when the id is 0, so the id must be set before
        // sendPushBind.
        me->setChrId(players->getChrId());
        SceneManager::changeScene(SceneHall::singleton());
    } else {
        engine::log("错误：玩家本人对象为空!");
    }
    // 8, 9, 10
    hideWaiting();
    // An empty report of kind 0 goes out for a player whose phone is not bound; the server sees a
    // packet without data.
    if (me && me->m_sBoundPhone.empty()) {
        Packets::CSMobileData none;
        none.kind = 0;
        none.length = 0;
        NetManager::SendPacket(&none);
    }
    sendPushBind();
}

void WLogin::backToLogin(bool relogin) {
    if (relogin) {
        // Without this testConnectState would not watch the new attempt, and a drop during it
        // would be handled as that of a logged-in player.
        m_bLogined = false;
        m_nLoginClock = now();
    }
    // A tutorial cut short by the drop does not go on at the next real table.
    if (CommonLayout* layout = CommonLayout::singleton())
        if (LWindow* guide = layout->getGuideWindow()) guide->setVisible(false);
    if (SceneLogin* scene = SceneLogin::singleton())
        if (SceneManager::scene() != scene) SceneManager::changeScene(scene);
    // After the change of scene, because the scene's opening resets the panel, while onLoginClick
    // hides it and puts the indicator up.
    if (relogin) onLoginClick(m_pBtnLogin, engine::Vec2());
}

void WLogin::onDisconnect(engine::Ref*) {
    engine::log("已从服务器断开连接");
    hideWaiting();
    // Not logged in: the player is told just when a connection was really up, no move to another
    // server is under way and no other box is showing. A logged-in player is either reconnected at
    // once or asked first, depending on autoReconnect.
    if (!m_bConnected || !m_bLogined) {
        if (m_bConnected && !m_bReconnecting && !msgBoxShowing())
            if (WMsgBox* box = msgBox()) box->showMsg("已断开服务器连接!", true, false);
    } else if (UIConfig::singeton()->autoReconnect) {
        if (WMsgBox* box = msgBox()) box->setVisible(false);
        // Cleared before the relogin, which starts a new connection; returning here keeps the line
        // at the end from touching the state of that new attempt.
        m_bConnected = false;
        backToLogin(true);
        return;
    } else if (WMsgBox* box = msgBox()) {
        box->showMsg("已断开服务器连接，是否重新连接？", true, true, this, &WLogin::onMsgBoxNetDisconnect);
    }
    m_bConnected = false;
}

void WLogin::onMsgBoxNetDisconnect(LControl*) {
    WMsgBox* box = msgBox();
    // A result of 1 means that the player agreed, and the login is repeated. Any other answer
    // leads to the login scene without a new attempt.
    backToLogin(box && box->getModalResult() == 1);
}

void WLogin::onSocketError(engine::Ref*, SOCKETEVENT code) {
    engine::log("连接错误：%d", static_cast<int>(code));
    hideWaiting();
    // Goes through showInputError, so closing the box brings the player back to the login screen
    // even if the error came in the hall or at a table.
    showInputError(code == 1 ? "连接服务器失败，请检查网络WIFI或3G是否开启，以及网络信号是否稳定。"
                             : "连接服务器失败，请检查网络！");
}

void WLogin::onMsgboxInputError(LControl*) {
    // When the game was started from a game center, a failed login leads back there and ends this
    // program instead of showing the panel.
    if (UIConfig::singeton()->launchGameCenter) {
        GameApplication* app = GameApplication::getInstance();
        const char* args = app->getArgs();
        app->launchGameCenter(args ? args : "");
        engine::Director::getInstance()->end();
        return;
    }
    // A failed move or redirect in the hall, a room or at a table leaves no connection behind.
    // The scene's opening resets the panel, so the change comes first.
    if (SceneLogin* scene = SceneLogin::existing())
        if (SceneManager::scene() && SceneManager::scene() != scene) SceneManager::changeScene(scene);
    m_pLbHint->setVisible(false);
    int v = verType();
    // For these two channels the panel stays hidden, as it does in onBtnMyAccountClicked; the
    // player starts again with the start button.
    if (v != 4 && v != 5) m_pLoginPanel->setVisible(true);
}

bool WLogin::testConnectState() {
    // Watches just the time between the connection and the login result. Before onConnect and
    // after a successful login there is nothing to time out.
    if (!m_bConnected || m_bLogined || now() - m_nLoginClock <= kLoginTimeout) return true;
    NetManager::Singleton()->Close();
    // Also keeps the timeout from being reported again at the next draw.
    m_bConnected = false;
    hideWaiting();
    showInputError(kTimeoutText);
    return false;
}

void WLogin::setConnected(bool connected) {
    m_bConnected = connected;
    // Restarted for false as well as true, so the clock always tells the time since the last
    // change made here.
    m_nLoginClock = now();
}

void WLogin::onSmsPayEnd(LControl*) {
    hideWaiting();
    if (WMsgBox* box = msgBox()) box->showMsg(m_sSmsPayMessage, true, false);
}

// ---- later features -------------------------------------------------------------------------------

// ---- channel logins -------------------------------------------------------------------------------

namespace {

std::string encoded(const std::string& value) {
    std::string out;
    URLEncode(value, out);
    return out;
}

} // namespace

// Asks the service for an account and a login token. The reply goes to the login scene, and the
// tag names the channel by which onChannelExchangeReply later picks the fields to keep.
void WLogin::sendChannelExchange(const char* tag, const std::string& pathAndQuery) {
    showWaiting("正在登录，请稍候...");
    m_bLogined = false;
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(UIConfig::singeton()->channelLoginUrl + pathAndQuery);
    request->setRequestType(engine::HttpRequest::Type::GET);
    request->setTag(tag);
    if (SceneLogin* scene = SceneLogin::existing())
        request->setResponseCallback(scene, &SceneLogin::onHttpRequestCompleted);
    // A request that was not sent brings no reply, so the failure is handled at once and the
    // indicator comes down.
    if (!engine::HttpClient::getInstance()->send(request)) onChannelExchangeFailed();
}

std::string WLogin::channelDevice() const {
    const char* imei = GameApplication::getInstance()->getIMEI();
    // Returns more than one value: device 123 and build 45 give 123&regVer=45. Callers therefore
    // put it right behind a parameter name, and must not encode it again.
    return encoded(imei ? imei : "") + "&regVer=" + std::to_string(UIConfig::singeton()->versionBuild);
}

// Every value goes into the query URL-encoded: a host code holding "&" or "%" must not
// change the query (the service decodes the same text).
void WLogin::on360Login(LControl*) {
    engine::log("WLogin::on360Login-----");
    sendChannelExchange("360", "/pay/360/wap/getauth.aspx?appkey=" + encoded(m_sChannelApp) + "&code=" +
                                   encoded(m_sChannelToken) + "&rnd=000000&channel=360apk&regMac=" + channelDevice() +
                                   "&version=1");
}

void WLogin::onBaiduLogin(LControl*) {
    engine::log("WLogin::onBaiduLogin-----");
    sendChannelExchange("baidu", "/pay/baidu/wap/getauth.aspx?appid=" + encoded(m_sChannelApp) + "&code=" +
                                     encoded(m_sChannelToken) + "&rnd=000000&channel=baidu&regMac=" + channelDevice());
}

void WLogin::onQifanLogin(LControl*) {
    engine::log("WLogin::onQifanLogin-----");
    sendChannelExchange("qifan", "/pay/qifan/getacc.aspx?appid=" + encoded(m_sChannelApp) + "&userid=" +
                                     encoded(m_sChannelToken) + "&channel=qifan&regMac=" + channelDevice());
}

void WLogin::onAndGameLogin(LControl*) {
    engine::log("WLogin::onAndGameLogin-----");
    // Here m_sChannelApp goes out as the user id and m_sChannelToken as p; in the other three
    // requests m_sChannelApp is the application's key or id.
    sendChannelExchange("andgame", "/pay/g10086/getacc.aspx?appid=53&userid=" + encoded(m_sChannelApp) + "&p=" +
                                       encoded(m_sChannelToken) + "&channel=andgame&regMac=" + channelDevice());
}

void WLogin::onChannelExchangeFailed() {
    hideWaiting();
    if (WMsgBox* box = msgBox()) box->showMsg("登录失败：网络错误，请稍后再试。", true, false);
}

void WLogin::onChannelExchangeReply(const std::string& tag, const std::string& body) {
    ChannelReply reply;
    // A reply that cannot be read is handled like a network failure; one that was read but refused
    // shows the service's own text.
    if (!readChannelReply(tag, body, reply)) {
        engine::log("WLogin: the %s login reply is too short", tag.c_str());
        onChannelExchangeFailed();
        return;
    }
    if (!reply.success) {
        hideWaiting();
        if (WMsgBox* box = msgBox()) box->showMsg(reply.text, true, false);
        return;
    }
    // onLoginClick takes the account from the edit box and the credential from m_sLoginToken, so
    // both must be in place before it is called below.
    if (m_pEditAccount) m_pEditAccount->setInputText(reply.text);
    m_sLoginToken = reply.token;
    // Two channels also supply a user id, kept in the same member for both; the access token comes
    // with the first one alone.
    if (tag == "360") {
        m_s360UserId = reply.userId;
        m_s360AccessToken = reply.accessToken;
    } else if (tag == "baidu") {
        m_s360UserId = reply.userId;
    }
    onLoginClick(m_pBtnLogin, engine::Vec2());
}

// ---- push bind and share award -------------------------------------------------------------------

namespace {

// The signing secrets of the installation; never logged.
std::string configSecret(const char* key) {
    engine::ValueMap* config = UIConfig::sharedConfig();
    return config ? LPlistReader::getString(*config, key) : std::string();
}
// The address without its query: the query carries the signature.
std::string withoutQuery(const std::string& url) { return url.substr(0, url.find('?')); }

} // namespace

void WLogin::sendPushBind() {
    Player* me = PlayerManager::Myself();
    // Needs a finished login, a character id and a push user id. Without one of them it ends
    // quietly, so it may be called before the push service has supplied its id.
    if (!m_bLogined || !me || me->getChrId() == 0 || m_sPushUserId.empty()) return;
    unsigned chrId = static_cast<unsigned>(me->getChrId());
    engine::log("push bind ChrID %u ", chrId);
    const Packets::CLIENTUSER& user = me->getUserInfo();
    // Read once, because the signature and the address must carry the same second.
    unsigned seconds = TimeManager::singleton()->GetANSITime();
    const std::string& version = UIConfig::singeton()->versionName;
    std::string key = configSecret("pushKey");
    char number[96];
    std::snprintf(number, sizeof number, "%d%d", user.gold, user.diamonds);
    // The signature covers the plain values joined without separators, so gold 100 and 5 diamonds
    // stand there as 1005. The address below carries the texts URL-encoded; signing the encoded
    // form would give another digest.
    std::string signedText = std::to_string(chrId) + m_sPushUserId + number + m_sPushChannelId + "53" + version +
                             std::to_string(seconds) + key;
    std::string signature = StatisticalData::md5Hex(signedText);
    std::string url;
    // The order and types of these arguments must match the placeholders of pushBindUrl; on a
    // mismatch nothing is sent.
    if (!formatChecked("pushBindUrl", m_sPushBindUrl,
                       {static_cast<int>(chrId), encoded(m_sPushUserId), user.gold, user.diamonds,
                        encoded(m_sPushChannelId), 53, encoded(version), static_cast<int>(seconds), signature},
                       url))
        return;
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(url);
    request->setRequestType(engine::HttpRequest::Type::GET);
    // No callback is set, so an answer is ignored and just a failed start is logged.
    if (!engine::HttpClient::getInstance()->send(request))
        engine::log("push bind not sent: %s", withoutQuery(url).c_str());
}

void WLogin::onGetShareAward(LControl*) {
    Player* me = PlayerManager::Myself();
    int chrId = me ? me->getChrId() : 0;
    const char* imei = GameApplication::getInstance()->getIMEI();
    std::string device = imei ? imei : "";
    char token[32];
    // Makes each request differ: the current second, an underscore and a random number from 100000
    // to 999999.
    std::snprintf(token, sizeof token, "%d_%d", static_cast<int>(TimeManager::singleton()->GetANSITime()),
                  static_cast<int>(rnd() % 900000 + 100000));
    char head[96];
    std::snprintf(head, sizeof head, "%d|%d|", 1, chrId);
    char tail[64];
    std::snprintf(tail, sizeof tail, "|%d|%d|%s|", 53, 2, token);
    // Signed is the text 1|id|device|53|2|token| followed by the salt, with the device id not
    // encoded. For id 7 and device abc it starts with 1|7|abc|53|2| and the token.
    std::string signature = StatisticalData::md5Hex(head + device + tail + configSecret("requestSalt"));
    std::string url;
    bool built = formatChecked("shareAwardUrl", m_sShareAwardUrl,
                               {1, chrId, encoded(device), 53, 2, std::string(token), signature}, url);
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(url);
    request->setRequestType(engine::HttpRequest::Type::GET);
    request->setResponseCallback(this, &WLogin::onHttpGetShareAwardCompleted);
    // If the address could not be built, the first test already decides and the request with its
    // empty address is not sent.
    if (!built || !engine::HttpClient::getInstance()->send(request)) engine::log(" 请求GetShareAward 失败 ");
}

void WLogin::onHttpGetShareAwardCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    if (!response) return;
    if (response->getResponseCode() != 200) {
        engine::HttpRequest* request = response->getRequest();
        engine::log("share award err：%d,标记：%s", static_cast<int>(response->getResponseCode()),
                    request ? request->getTag().c_str() : "");
        return;
    }
    const std::vector<char>& data = response->getResponseData();
    std::vector<std::string> fields;
    split(std::string(data.begin(), data.end()), "|", fields);
    // The reply is split at the bars and needs two parts before both are read; a shorter one is
    // ignored.
    if (fields.size() > 1)
        engine::log("onHttpGetShareAwardCompleted---- %s --%s", fields[0].c_str(), fields[1].c_str());
}

// ---- remembered account ---------------------------------------------------------------------------

namespace {

std::string accountRecordPath() { return engine::FileUtils::getInstance()->getWritablePath() + kAccountRecordFile; }

} // namespace

// Fills the boxes from the record file or, if that is missing or unreadable, from the settings
// that saveAccRecord writes alongside. The account, password and type come from the same source,
// never mixed.
void WLogin::readAccRecord() {
    std::string path = accountRecordPath();
    AccountRecord record;
    bool fromFile = false;
    if (engine::FileUtils::getInstance()->isFileExist(path)) {
        std::string bytes = engine::FileUtils::getInstance()->getStringFromFile(path);
        fromFile = readAccountRecord(bytes.data(), bytes.size(), record);
    }
    if (!fromFile) {
        record.account = UIConfig::readStr("Account", "");
        record.password = UIConfig::readStr("Password", "");
        record.idCode = UIConfig::readInt("IDCode", 0);
    }
    std::string password;
    // The record holds the password in the form protectText gave it in saveAccRecord, so it has to
    // be turned back before it goes into the box.
    if (!revealText(record.password, password)) engine::log("WLogin: the remembered password cannot be read");
    if (m_pEditAccount) m_pEditAccount->setInputText(record.account);
    if (m_pEditPassword) m_pEditPassword->setInputText(password);
    if (m_pCmbIdTypes) m_pCmbIdTypes->setItemIndex(record.idCode);
}

void WLogin::saveAccRecord(const std::string& account, const std::string& password, int idType) {
    AccountRecord record;
    record.account = account;
    record.password = protectText(password);
    record.idCode = idType;
    // An empty result for a password that is not empty means it could not be protected. The record
    // then keeps the account without a password; the plain text is not stored in its place.
    if (record.password.empty() && !password.empty()) engine::log("WLogin: no password key, the password is not kept");
    std::string path = accountRecordPath();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The bytes of the present file are handed to the writer along with the new record; without a
    // file that is an empty text.
    std::string old = files->isFileExist(path) ? files->getStringFromFile(path) : std::string();
    std::string bytes = writeAccountRecord(&old, record);
    if (!files->writeFileAtomic(path, bytes.data(), bytes.size()))
        engine::log("WLogin: %s could not be written, the settings keep the account", kAccountRecordFile);
    // Written whether or not the file was, since readAccRecord falls back on these keys; the
    // password goes in its protected form here too. There is no flush at this point:
    // processLoginResult flushes after adding its own settings.
    UIConfig::writeStr("Account", record.account);
    UIConfig::writeStr("Password", record.password);
    UIConfig::writeInt("IDCode", record.idCode);
}
