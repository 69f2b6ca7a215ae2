/*
 * Drives account registration in the login scene, from building the controls to logging in with
 * the new account. init makes the choice page, two hidden panels and the head chooser;
 * readFromPlist then places them, loads the address formats and fills the head grid, so it must
 * run before a request can be built. An OK button checks the typed text, signs it, fills the
 * address format and sends a GET; the request's tag tells the shared reply handler which panel it
 * came from. m_nHeadIndex and m_bGirl carry the chosen head between chooser, panels and saved
 * settings, while m_sCodePhone and m_nCodeTick tie the SMS code to one number and one waiting
 * time.
 */
#include "WRegister.h"

#include <cstdio>
#include <cstdlib>

#include "CheckedFormat.h"
#include "CommonLayout.h"
#include "CreateHeld.h"
#include "GameApplication.h"
#include "GameScene.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LComboBox.h"
#include "LEditBox.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LListItem.h"
#include "LListView.h"
#include "LPlistReader.h"
#include "LRichText.h"
#include "LayoutParts.h"
#include "LoginReplies.h"
#include "QVTextFieldTTF.h"
#include "SceneLogin.h"
#include "SceneManager.h"
#include "StatisticalData.h"
#include "StringUtil.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "WLogin.h"
#include "WMsgBox.h"
#include "engine/ActionInterval.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"

using namespace layoutparts;

namespace {

// A tick in milliseconds, as the divisions by 1000 below show. Being unsigned, the difference of
// two ticks stays right even when the counter wraps between them.
unsigned now() { return static_cast<unsigned>(TimeManager::singleton()->RunTick()); }
// lrand48 gives no negative values, so rnd() % n is a valid index for a positive n, and
// autoPassword can rely on the sign.
long rnd() { return lrand48(); }

constexpr const char* kNetworkError = "注册失败：网络错误，请检查网络访问是否允许！";
constexpr const char* kWaitingText = "正在注册账号，请稍候...";
constexpr const char* kGetAuthText = "获取验证码";
constexpr const char* kAuthFailed = "获取验证码失败，请稍候再试。";
constexpr const char* kPhoneShort = "请输入11位手机号！";
constexpr int kGameId = 53;
// Goes into all three address formats and also into the signature of the mobile registration.
constexpr int kPlatform = 2;
constexpr int kSexTag = 300;

// Drops the text silently when there is no layout or message box. It returns void, so the handlers
// can write "return tell(...)" to report and stop in one statement.
void tell(const std::string& text) {
    if (CommonLayout* layout = CommonLayout::singleton())
        if (layout->m_pMsgBox) layout->m_pMsgBox->showMsg(text, true, false);
}
void showWaiting(const char* text) {
    if (CommonLayout* layout = CommonLayout::singleton()) layout->showWaiting(text, true);
}
void hideWaiting() {
    if (CommonLayout* layout = CommonLayout::singleton()) layout->hideWaiting();
}
bool hintsOn() { return UIConfig::singeton()->functionPrompt; }

std::string encoded(const std::string& value) {
    std::string out;
    URLEncode(value, out);
    return out;
}
// Read from the shared configuration on each call; an absent configuration gives an empty string.
std::string salt() {
    engine::ValueMap* config = UIConfig::sharedConfig();
    return config ? LPlistReader::getString(*config, "requestSalt") : std::string();
}
std::string textOf(LEditBox* box) { return box ? box->getInputText() : std::string(); }
void show(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}
// Building a std::string from a null pointer is undefined, so null becomes the empty string before
// the value is encoded.
std::string host(const char* value) { return value ? value : ""; }
// The address without its query: the query carries numbers, codes and signatures.
std::string withoutQuery(const std::string& url) { return url.substr(0, url.find('?')); }

// At most max bytes of a GBK text, never splitting a two-byte character.
std::string cutGbk(const std::string& s, size_t max) {
    size_t i = 0;
    while (i < s.size()) {
        // A byte from 0x81 up leads a two-byte character. With max 40, one ASCII letter and twenty
        // Chinese characters make 41 bytes: after nineteen of them i is 39, the next would reach
        // 41, and the result is 39 bytes. A lead byte with nothing after it is dropped as well.
        size_t len = static_cast<unsigned char>(s[i]) >= 0x81 ? 2 : 1;
        if (i + len > max || i + len > s.size()) break;
        i += len;
    }
    return s.substr(0, i);
}

// Null while no login scene exists, so each caller tests the result.
WLogin* loginWindow() {
    SceneLogin* scene = SceneLogin::existing();
    return scene ? scene->getLogin() : nullptr;
}

template <class T>
T* lay(T* control, engine::ValueMap* dict, const char* key) {
    if (control) control->readFromPlist(dict, key);
    return control;
}

// A null result is not reported here; hookBoxes finds it later and makes init fail.
LEditBox* makeBox(engine::Node* parent, int maxBytes, const char* placeholder, engine::LKeyboardType type) {
    LEditBox* box = adopt(LEditBox::create(SceneLogin::existing()), parent);
    if (!box) return nullptr;
    box->setMaxLength(maxBytes);
    box->setPlaceHolder(placeholder);
    box->setKeyboardType(type);
    return box;
}

} // namespace

// Static, so the flag outlives the window. The reply handler sets it after a successful
// registration and nothing in this class clears it.
bool WRegister::s_bAutoQuickStart = false;

// init can fail halfway, with some children already attached; the half-built window is then
// deleted and the caller gets null. The creation reference is recorded only for a window that is
// really handed out.
WRegister* WRegister::create() {
    WRegister* w = new WRegister();
    if (!w->init()) {
        delete w;
        return nullptr;
    }
    w->recordCreationReference();
    return w;
}

WRegister::~WRegister() = default;

// Fails when a control is missing that later code uses without a test, such as the two sex boxes,
// or that a panel can't work without, such as its edit boxes. Other buttons and images may stay
// null; the handlers test them before use.
bool WRegister::init() {
    if (!LWindow::init()) return false;
    // Choice page.
    m_pWBack = adopt(LWindow::create(), this);
    if (!m_pWBack) return false;
    m_pBtnClose = adopt(LButton::create(this, &WRegister::onBtnCloseClicked), m_pWBack);
    m_pImgTitle = adopt(LImage::create(), m_pWBack);
    m_pBtnNormal = adopt(LButton::create(this, &WRegister::onNormalRegister), m_pWBack);
    m_pBtnMobile = adopt(LButton::create(this, &WRegister::onMobileRegister), m_pWBack);

    // Normal panel.
    if (!makePanel(m_pWNormal, m_pNormalTitle, m_pImgNormalTitle, m_pNormalMiddle, m_pNormalAvatarBack, m_pImgNormalAvatar,
                   m_pBtnNormalChoose, m_pImgNormalEditBack))
        return false;
    // The limit of 12 is the upper end of the 6 to 12 range. onBtnNormalOK checks only the lower
    // end, so the two belong together.
    m_pEdNormalAccount = makeBox(m_pWNormal, 12, "6-12个字符", engine::KEYBOARD_TEXT);
    m_pEdNormalPwd = makeBox(m_pWNormal, 12, "6-12个字母数字", engine::KEYBOARD_PASSWORD);
    m_pEdNormalConfirm = makeBox(m_pWNormal, 12, "6-12个字母数字", engine::KEYBOARD_PASSWORD);
    if (!hookBoxes(m_pEdNormalAccount, m_pEdNormalPwd, m_pEdNormalConfirm)) return false;
    m_pBtnNormalOK = adopt(LButton::create(this, &WRegister::onBtnNormalOK), m_pWNormal);
    m_pBtnNormalReturn = adopt(LButton::create(this, &WRegister::onBtnNormalReturn), m_pWNormal);

    // Mobile panel.
    if (!makePanel(m_pWMobile, m_pMobileTitle, m_pImgMobileTitle, m_pMobileMiddle, m_pMobileAvatarBack, m_pImgMobileAvatar,
                   m_pBtnMobileChoose, m_pImgMobileEditBack))
        return false;
    m_pEdMobileAccount = makeBox(m_pWMobile, 11, "请输入手机号码", engine::KEYBOARD_TEXT);
    m_pEdMobilePwd = makeBox(m_pWMobile, 12, "6-12个字母数字", engine::KEYBOARD_PASSWORD);
    m_pEdMobileAuth = makeBox(m_pWMobile, 12, "请输入验证码", engine::KEYBOARD_PASSWORD);
    if (!hookBoxes(m_pEdMobileAccount, m_pEdMobilePwd, m_pEdMobileAuth)) return false;
    m_pBtnMobileGetAuth = adopt(LButton::create(this, &WRegister::onGetAuthCode), m_pWMobile);
    // Captioned after the layout: a label measures its text only when the text changes.
    m_pLbMobileGetAuth = adopt(LLabelTTF::create("", "sans", 20), m_pBtnMobileGetAuth);
    m_pBtnMobileOK = adopt(LButton::create(this, &WRegister::onBtnMobileOK), m_pWMobile);
    m_pBtnMobileReturn = adopt(LButton::create(this, &WRegister::onBtnMobileReturn), m_pWMobile);

    // Chooser.
    m_pWChooseAvatar = adopt(LWindow::create(), this, 10);
    if (!m_pWChooseAvatar) return false;
    m_pWChooseAvatar->setVisible(false);
    // A touch on the outer chooser window closes it in the same way as the close button does.
    m_pWChooseAvatar->setOnTouches<WRegister>(this, nullptr, nullptr, &WRegister::onBtnCloseChooseAvatar);
    m_pWChooseAvatarBack = adopt(LWindow::create(), m_pWChooseAvatar);
    m_pBtnChooserClose = adopt(LButton::create(this, &WRegister::onBtnCloseChooseAvatar), m_pWChooseAvatarBack);
    m_pLvHeadList = adopt(LListView::create(), m_pWChooseAvatarBack);
    m_pChkBoy = adopt(LCheckBox::create(this, &WRegister::onChkSexClicked), m_pWChooseAvatarBack);
    m_pChkGirl = adopt(LCheckBox::create(this, &WRegister::onChkSexClicked), m_pWChooseAvatarBack);
    if (!m_pChkBoy || !m_pChkGirl || !m_pLvHeadList) return false;
    // From here on one of the two sex boxes is checked. readValues passes the checked one to
    // onChkSexClicked; with neither checked it would pass the girl box, which would only be ticked
    // and the head list not built.
    m_pChkBoy->setChecked(true);

    m_pRtHint = adopt(LRichText::create(), this, 20);
    if (!m_pRtHint) return false;
    // A caption: taps go through to what lies under it.
    m_pRtHint->setCanTouch(false);
    // Comes after all controls are made, because a control that is still null gets no layout read.
    keepLayoutReads();
    return true;
}

// Writes through the references into the caller's members, so the same steps serve both panels.
// Only a missing panel gives false; each of the other pointers may come back null.
bool WRegister::makePanel(LWindow*& panel, LWindow*& title, LImage*& titleImage, LWindow*& middle,
                          LWindow*& avatarBack, LImage*& avatar, LButton*& choose, LImage*& editBack) {
    panel = adopt(LWindow::create(), this);
    if (!panel) return false;
    panel->setVisible(false);
    title = adopt(LWindow::create(), panel);
    titleImage = adopt(LImage::create(), title);
    middle = adopt(LWindow::create(), panel);
    avatarBack = adopt(LWindow::create(), panel);
    avatar = adopt(LImage::create(), panel);
    // The picture opens the chooser too, not just the button beside it.
    if (avatar) avatar->setOnTouches<WRegister>(this, nullptr, nullptr, &WRegister::onBtnChooseAvatar);
    choose = adopt(LButton::create(this, &WRegister::onBtnChooseAvatar), panel);
    editBack = adopt(LImage::create(), panel);
    return true;
}

bool WRegister::hookBoxes(LEditBox* account, LEditBox* second, LEditBox* third) {
    if (!account || !second || !third) return false;
    // The account box gets no keyboard handlers, so typing in it leaves the window in place; only
    // the second and third boxes can make it slide.
    account->setOnChanged(this, &WRegister::onAccountChanged);
    for (LEditBox* box : {second, third}) {
        box->setOnImeShow(this, &WRegister::onImeShow);
        box->setOnImeHide(this, &WRegister::onImeHide);
    }
    return true;
}

// ---- layout ---------------------------------------------------------------------------------------

void WRegister::keepLayoutReads() {
    // A null sub means the entry lies directly in the window's own section, otherwise sub names
    // the panel's section inside it. Controls that could not be made are left out, so a reread
    // never meets a null pointer.
    auto keep = [this](auto* control, const char* sub, const char* key) {
        if (control) m_vLayoutReads.add(control, sub, key);
    };
    keep(m_pWBack, nullptr, "wBack");
    keep(m_pBtnClose, nullptr, "btnClose");
    keep(m_pImgTitle, nullptr, "imgRegisterTitle");
    keep(m_pBtnNormal, nullptr, "btnNormalRegister");
    keep(m_pBtnMobile, nullptr, "btnMobileRegister");
    keep(m_pWNormal, nullptr, "wNormalRegister");
    keep(m_pNormalTitle, "wNormalRegister", "winTitle");
    keep(m_pImgNormalTitle, "wNormalRegister", "imgNormalRegisterTitle");
    keep(m_pNormalMiddle, "wNormalRegister", "wMiddle");
    keep(m_pNormalAvatarBack, "wNormalRegister", "imgAvatarBack");
    keep(m_pImgNormalAvatar, "wNormalRegister", "imgAvatar");
    keep(m_pBtnNormalChoose, "wNormalRegister", "btnChooseAvatar");
    keep(m_pImgNormalEditBack, "wNormalRegister", "imgEditBack");
    keep(m_pEdNormalAccount, "wNormalRegister", "edtNormalAccount");
    keep(m_pEdNormalPwd, "wNormalRegister", "edtNormalPwd");
    keep(m_pEdNormalConfirm, "wNormalRegister", "edtNormalConfirmPwd");
    keep(m_pBtnNormalOK, "wNormalRegister", "btnOK");
    keep(m_pBtnNormalReturn, "wNormalRegister", "btnReturn");
    keep(m_pWMobile, nullptr, "wMobileRegister");
    keep(m_pMobileTitle, "wMobileRegister", "winTitle");
    keep(m_pImgMobileTitle, "wMobileRegister", "imgMobileRegisterTitle");
    keep(m_pMobileMiddle, "wMobileRegister", "wMiddle");
    keep(m_pMobileAvatarBack, "wMobileRegister", "imgAvatarBack");
    keep(m_pImgMobileAvatar, "wMobileRegister", "imgAvatar");
    keep(m_pBtnMobileChoose, "wMobileRegister", "btnChooseAvatar");
    keep(m_pImgMobileEditBack, "wMobileRegister", "imgEditBack");
    keep(m_pEdMobileAccount, "wMobileRegister", "edtMobileAccount");
    keep(m_pEdMobilePwd, "wMobileRegister", "edtMobilePwd");
    keep(m_pEdMobileAuth, "wMobileRegister", "edtMobileAuth");
    keep(m_pBtnMobileGetAuth, "wMobileRegister", "btnMobileGetAuth");
    // Read after its button. readValues later sets the caption and centres it on the button's
    // width, which must be known by then.
    keep(m_pLbMobileGetAuth, "wMobileRegister", "lbMobileGetAuth");
    keep(m_pBtnMobileOK, "wMobileRegister", "btnOK");
    keep(m_pBtnMobileReturn, "wMobileRegister", "btnReturn");
    keep(m_pWChooseAvatar, nullptr, "wChooseAvatar");
    keep(m_pWChooseAvatarBack, "wChooseAvatar", "wChooseAvatarBack");
    keep(m_pBtnChooserClose, "wChooseAvatar", "btnClose");
    keep(m_pChkBoy, "wChooseAvatar", "chkBoy");
    keep(m_pChkGirl, "wChooseAvatar", "chkGirl");
    keep(m_pLvHeadList, "wChooseAvatar", "lvHeadList");
    keep(m_pRtHint, nullptr, "rtHint");
}

// The controls are read before the values, because readValues fills the head grid and centres the
// code caption from sizes the controls have just received. Without the section nothing is changed.
void WRegister::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* reg = section(dict, key);
    if (!reg) return;
    LWindow::readFromPlist(dict, key);
    m_vLayoutReads.reread(reg);
    readValues(reg, nullptr);
}

// Keeps the order of the full read, controls first and values second, but passes the filter to
// both steps.
void WRegister::rereadLayout(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed, bool own) {
    engine::ValueMap* reg = section(dict, key);
    if (!reg) return;
    if (own) LWindow::readFromPlist(dict, key);
    m_vLayoutReads.reread(reg, changed);
    readValues(reg, &changed);
}

void WRegister::readValues(engine::ValueMap* reg, const LayoutReads::Changed* changed) {
    // Without a filter everything counts as changed, which makes the full read and the partial one
    // share this code.
    auto in = [changed](const char* sub, const char* key) { return !changed || (*changed)(sub, key); };
    engine::ValueMap* normal = section(reg, "wNormalRegister");
    if (in("wNormalRegister", "normalRegUrl")) m_sNormalRegUrl = text(normal, "normalRegUrl");
    if (in("wNormalRegister", "normalRegKey")) m_sNormalRegKey = text(normal, "normalRegKey");
    engine::ValueMap* mobile = section(reg, "wMobileRegister");
    // Puts back the idle caption even during a countdown; the next visit() writes the remaining
    // seconds over it.
    if (in("wMobileRegister", "lbMobileGetAuth")) showAuthCodeHint(kGetAuthText);
    if (in("wMobileRegister", "mobileRegUrl")) m_sMobileRegUrl = text(mobile, "mobileRegUrl");
    if (in("wMobileRegister", "mobileGetAuthUrl")) m_sMobileGetAuthUrl = text(mobile, "mobileGetAuthUrl");
    if (!in("wChooseAvatar", "lvHeadList")) return;
    // The pointer is kept after this call and used by each later buildHeadList, so the section
    // must stay alive as long as the grid can be rebuilt. A reread that doesn't name lvHeadList
    // leaves the former pointer in place.
    m_pChooserSection = section(reg, "wChooseAvatar");
    CommonLayout* layout = CommonLayout::singleton();
    // The VIP heads come first in the numbering and are not offered. With faceCount 20 and
    // vipFaceCount 8 there are 12 plain heads, indexes 0 to 11, standing for files 8 to 19.
    m_nHeadCount = layout ? layout->faceCount - layout->vipFaceCount : 0;
    // Without a plain head to choose, head 0 stands and the grid stays empty.
    m_nHeadIndex = m_nHeadCount > 0 ? static_cast<int>(rnd() % m_nHeadCount) : 0;
    // Used as a refresh: passing the checked box sets m_bGirl and rebuilds the grid with the new
    // head marked.
    onChkSexClicked(m_pChkBoy->isChecked() ? m_pChkBoy : m_pChkGirl, engine::Vec2());
}

// ---- showing --------------------------------------------------------------------------------------

void WRegister::sendUsageRecord() {
    GameScene* scene = SceneManager::scene();
    // Whole seconds since the window was last shown, rounded down: 61500 ms gives 61.
    unsigned seconds = (now() - m_nShownTick) / 1000u;
    char record[160];
    // Two numbers stand side by side without a separator in the sixth field, so a start tick of
    // 1200 is written as 12000. Without a scene, the start tick and the page id are 0.
    std::snprintf(record, sizeof record, "10008|%d|%d|%d|%d|%d%d|%d-3|%u|%d", kGameId,
                  static_cast<int>(TimeManager::singleton()->GetANSITime()), 0, 0,
                  scene ? scene->getStatisticalStartTick() : 0, 0, scene ? scene->getStatisticalPageId() : 0, seconds,
                  1);
    StatisticalData::singeton()->sendData(record);
}

// 0 means the normal panel, any other value the mobile one. The boxes are switched apart from
// their panel, since the chooser needs them gone while the panel below stays visible.
void WRegister::showBoxes(int panel, bool visible) {
    if (panel == 0) {
        show(m_pEdNormalAccount, visible);
        show(m_pEdNormalPwd, visible);
        show(m_pEdNormalConfirm, visible);
    } else {
        show(m_pEdMobileAccount, visible);
        show(m_pEdMobilePwd, visible);
        show(m_pEdMobileAuth, visible);
    }
}

// Showing and hiding both close the panels and the chooser. The choice page m_pWBack is not
// touched, so whoever closes the window from inside a panel must first go through that panel's
// return handler, as onRegOk does.
void WRegister::setVisible(bool visible) {
    // A window made visible by nothing but its creation was never shown: no record for it.
    if (isVisible() && !visible && m_bShown) sendUsageRecord();
    if (visible) m_nShownTick = now();
    // Overwritten only after the test above has read it. LWindow::setVisible stands last for the
    // same reason: that test needs the old visibility.
    m_bShown = visible;
    show(m_pWNormal, false);
    showBoxes(0, false);
    show(m_pWMobile, false);
    showBoxes(1, false);
    show(m_pWChooseAvatar, false);
    if (WLogin* login = loginWindow()) {
        show(login->getAccountBox(), false);
        show(login->getPasswordBox(), false);
    }
    if (m_pRtHint) {
        // The hint speaks of the generated account, so it is emptied until autoRegister writes it
        // again.
        m_pRtHint->clean();
        m_pRtHint->setCaption(" ");
    }
    LWindow::setVisible(visible);
}

// The countdown has no timer of its own; it is worked out afresh from the clock on each visit, so
// skipped frames cause no drift.
void WRegister::visit() {
    LWindow::visit();
    if (!m_bCountdown || !m_pBtnMobileGetAuth) return;
    // Elapsed time is rounded down: 59999 ms gives 180 - 59 = 121. Zero comes at 180000 ms,
    // exactly when onGetAuthCode, which turns away the same number up to 179999 ms, accepts it
    // again.
    int remaining = 180 - static_cast<int>(now() - m_nCodeTick) / 1000;
    // From 180000 to 180999 ms the value is 0 and the button is already enabled; from 181000 ms it
    // would be -1, so it is raised to 0 and the countdown ends. A long gap between two visits ends
    // it in the same way.
    if (remaining < 0) {
        remaining = 0;
        m_bCountdown = false;
    }
    showAuthCodeHint(std::to_string(remaining));
    if (remaining == 0) {
        showAuthCodeHint(kGetAuthText);
        m_pBtnMobileGetAuth->setEnabled(true);
    }
}

void WRegister::showAuthCodeHint(const std::string& caption) {
    if (!m_pLbMobileGetAuth || !m_pBtnMobileGetAuth) return;
    // The caption is set before the width is taken, since it changes the width. The label is a
    // child of the button, so x counts from the button's edge: a 100 wide text on a 160 wide
    // button starts at 30.
    m_pLbMobileGetAuth->setCaption(caption.c_str());
    float x = (m_pBtnMobileGetAuth->getContentSize().width - m_pLbMobileGetAuth->getContentSize().width) / 2;
    m_pLbMobileGetAuth->setPositionX(x);
}

// ---- navigation -----------------------------------------------------------------------------------

void WRegister::onBtnCloseClicked(LControl*, const engine::Vec2&) { setVisible(false); }

// The panel has to be visible before the last call, which finds its target panel by visibility.
// Each entry generates a new account, replacing what was typed in these boxes before.
void WRegister::onNormalRegister(LControl*, const engine::Vec2&) {
    show(m_pWBack, false);
    show(m_pWNormal, true);
    showBoxes(0, true);
    autoRegister();
    // Called for its effect on the panel: it loads the picture of the head autoRegister has just
    // picked.
    onBtnCloseChooseAvatar(nullptr, engine::Vec2());
}

// Generates nothing, unlike the normal way: the head and sex chosen so far are kept, and the last
// call shows their picture.
void WRegister::onMobileRegister(LControl*, const engine::Vec2&) {
    show(m_pWBack, false);
    show(m_pWMobile, true);
    showBoxes(1, true);
    onBtnCloseChooseAvatar(nullptr, engine::Vec2());
}

void WRegister::onBtnNormalReturn(LControl*, const engine::Vec2&) {
    show(m_pWBack, true);
    show(m_pWNormal, false);
    showBoxes(0, false);
}

// The countdown and m_sCodePhone are left alone, so leaving the panel and coming back doesn't
// shorten the wait for a new code.
void WRegister::onBtnMobileReturn(LControl*, const engine::Vec2&) {
    show(m_pWBack, true);
    show(m_pWMobile, false);
    showBoxes(1, false);
}

// Leaves registration altogether, while the two panel return handlers only go back to the choice
// page. Hiding the window also sends its usage record.
void WRegister::onBtnReturnClicked(LControl*, const engine::Vec2&) {
    setVisible(false);
    if (WLogin* login = loginWindow()) show(login->getPanelBack(), true);
    if (hintsOn())
        if (CommonLayout* layout = CommonLayout::singleton()) layout->hidePrompt(0, true);
}

// ---- head and sex ---------------------------------------------------------------------------------

void WRegister::onBtnChooseAvatar(LControl*, const engine::Vec2&) {
    // The panel underneath stays visible; that is how onBtnCloseChooseAvatar knows whose boxes and
    // picture to bring up to date.
    show(m_pWChooseAvatar, true);
    // Native input boxes would draw over the chooser.
    if (m_pWNormal && m_pWNormal->isVisible()) showBoxes(0, false);
    else if (m_pWMobile && m_pWMobile->isVisible()) showBoxes(1, false);
}

void WRegister::onChkSexClicked(LControl* sender, const engine::Vec2&) {
    // A null or foreign sender yields null here and is ignored.
    LCheckBox* box = dynamic_cast<LCheckBox*>(sender);
    if (!box || (box != m_pChkBoy && box != m_pChkGirl)) return;
    // The two boxes act as a radio pair. An unchecked sender is the chosen box tapped a second
    // time: it is ticked again and the grid stays as it is. Callers that want a rebuild must
    // therefore pass a checked box.
    if (!box->isChecked()) {
        box->setChecked(true);
        return;
    }
    bool boy = box == m_pChkBoy;
    (boy ? m_pChkGirl : m_pChkBoy)->setChecked(false);
    m_bGirl = !boy;
    buildHeadList(boy);
}

// Builds the whole grid anew from m_nHeadIndex and the given sex; moving the mark is done by
// calling it again, not by changing single cells.
void WRegister::buildHeadList(bool boy) {
    if (!m_pLvHeadList) return;
    m_pLvHeadList->clean();
    CommonLayout* layout = CommonLayout::singleton();
    std::string path = layout ? layout->facePath : std::string();
    int vip = layout ? layout->vipFaceCount : 0;
    const int columns = layoutparts::gridColumns(m_pLvHeadList);
    // Declared outside the loop so that it lasts from one gridCell call to the next; no row exists
    // at first.
    LListItem* row = nullptr;
    for (int i = 0; i < m_nHeadCount; ++i) {
        LWindow* cell = layoutparts::gridCell(m_pLvHeadList, row, i, columns, m_pChooserSection, "itemBg");
        if (!cell) continue;
        LImage* picture = adopt(LImage::create(), cell);
        if (!picture) continue;
        char name[32];
        std::snprintf(name, sizeof name, boy ? "boy%d.png" : "girl%d.png", vip + i);
        picture->loadImage((path + name).c_str());
        picture->readFromPlist(m_pChooserSection, "avatar");
        picture->setCanTouch(true);
        // The tag is the index among the plain heads, not the file number. With 8 VIP heads, tag 3
        // shows boy11.png; headFile and the saved headIdx4 add the same 8.
        picture->setTag(i);
        picture->setOnTouches<WRegister>(this, nullptr, nullptr, &WRegister::onSelHeadItemClicked);
        LImage* mark = adopt(LImage::create(), picture);
        if (mark) {
            mark->readFromPlist(m_pChooserSection, "checkedFlag");
            // Lets a tap on the mark reach the picture below, which holds the handler.
            mark->setCanTouch(false);
            mark->setVisible(false);
            mark->setTag(999);
        }
        // All heads start dimmed; only the chosen one gets full colour and a visible mark just
        // below.
        picture->setColor(engine::Color3B(200, 200, 200));
        if (i == m_nHeadIndex) {
            if (mark) mark->setVisible(true);
            picture->setColor(engine::Color3B(255, 255, 255));
        }
    }
    m_pLvHeadList->resize();
}

void WRegister::onSelHeadItemClicked(LControl* sender, const engine::Vec2&) {
    if (!sender) return;
    m_nHeadIndex = sender->getTag();
    if (m_pLvHeadList) m_pLvHeadList->setItemIndex(m_nHeadIndex);
    // Rebuilding the grid moves the mark. The rebuild cleans the list that holds sender, so the
    // tag is read beforehand and sender must not be used after this call.
    onChkSexClicked(m_pChkBoy->isChecked() ? m_pChkBoy : m_pChkGirl, engine::Vec2());
}

// Has to name the same file as the grid does: for a girl, index 3 and 8 VIP heads, it is
// girl11.png. Without a layout the path is empty and nothing is added to the index.
std::string WRegister::headFile() const {
    CommonLayout* layout = CommonLayout::singleton();
    char name[32];
    std::snprintf(name, sizeof name, m_bGirl ? "girl%d.png" : "boy%d.png",
                  m_nHeadIndex + (layout ? layout->vipFaceCount : 0));
    return (layout ? layout->facePath : std::string()) + name;
}

// There is no cancelling: a tap in the grid has already changed m_nHeadIndex, and closing only
// shows the result on the visible panel. With neither panel visible just the chooser is hidden.
void WRegister::onBtnCloseChooseAvatar(LControl*, const engine::Vec2&) {
    show(m_pWChooseAvatar, false);
    std::string file = headFile();
    if (m_pWNormal && m_pWNormal->isVisible()) {
        showBoxes(0, true);
        if (m_pImgNormalAvatar) m_pImgNormalAvatar->loadImage(file.c_str());
    } else if (m_pWMobile && m_pWMobile->isVisible()) {
        showBoxes(1, true);
        if (m_pImgMobileAvatar) m_pImgMobileAvatar->loadImage(file.c_str());
    }
}

// ---- keyboard -------------------------------------------------------------------------------------

void WRegister::onImeShow(QVTextFieldTTF* field) {
    // The event brings the inner text field, so its box is found by comparison. A field of either
    // account box matches none of the four and the window stays put.
    LEditBox* box = nullptr;
    for (LEditBox* b : {m_pEdNormalPwd, m_pEdNormalConfirm, m_pEdMobilePwd, m_pEdMobileAuth})
        if (b && b->getTextField() == field) box = b;
    if (!box) return;
    float y = box->getPositionY();
    // A box at 360 or higher needs no shift. With the window at 0 and a box at 200, the target is
    // 160, which lifts that box to 360.
    if (y >= 360) return;
    float target = 360 - y - getPositionY();
    if (target > 500) return;
    runAction(engine::MoveTo::create(0.3f, engine::Vec2(getPositionX(), target)));
}

void WRegister::onImeHide(QVTextFieldTTF*) {
    // A slide still running would go on moving the window after the reset, so it is stopped first.
    // onImeShow's sum starts from this rest position of 0.
    stopAllActions();
    setPosition(engine::Vec2(0, 0));
}

// ---- generated account ----------------------------------------------------------------------------

std::string WRegister::autoAccount(long seconds) {
    char text[24];
    // Always eight digits, zeros in front, the first then replaced by the letter: 1712345678
    // leaves 12345678 and gives L2345678. The names repeat after ten million seconds, about 115
    // days.
    std::snprintf(text, sizeof text, "%.8ld", seconds % 100000000L);
    text[0] = 'L';
    return text;
}

std::string WRegister::autoPassword(long random) {
    static const char kLetters[] = "abcdefghkm";
    char text[24];
    // Seven digits with zeros in front, the first three turned into letters: 1234567 gives bcd4567
    // and 42 gives aaa0042. kLetters holds one letter for each digit, so random must not be
    // negative: a minus sign would index outside the table.
    std::snprintf(text, sizeof text, "%.7d", static_cast<int>(random % 10000000L));
    for (int i = 0; i < 3; ++i) text[i] = kLetters[text[i] - '0'];
    return text;
}

void WRegister::autoRegister() {
    std::string account = autoAccount(static_cast<long>(TimeManager::singleton()->GetANSITime()));
    std::string password = autoPassword(rnd());
    if (m_pEdNormalAccount) m_pEdNormalAccount->setInputText(account);
    if (m_pEdNormalPwd) m_pEdNormalPwd->setInputText(password);
    if (m_pEdNormalConfirm) m_pEdNormalConfirm->setInputText(password);
    // Picked before onChkSexClicked is called, so the grid it rebuilds marks the new head.
    m_nHeadIndex = m_nHeadCount > 0 ? static_cast<int>(rnd() % m_nHeadCount) : 0;
    bool boy = rnd() % 2 == 0;
    LCheckBox* checked = boy ? m_pChkBoy : m_pChkGirl;
    LCheckBox* other = boy ? m_pChkGirl : m_pChkBoy;
    // Ticked by hand first, because onChkSexClicked builds the grid only for a box that is already
    // checked.
    checked->setChecked(true);
    checked->setQVTag(0);
    other->setChecked(false);
    other->setQVTag(kSexTag);
    onChkSexClicked(checked, engine::Vec2());
    showChooseAvatar();
    if (m_pRtHint) {
        m_pRtHint->setCaption("<C=$ffffff>系统已自动为您生成账号和密码，您可以手动修改。也可以通过屏幕截图来保存密码。</>");
        // Measured after the caption is set, then centred on a width of 960: a 700 wide hint
        // starts at 130.
        m_pRtHint->setPositionX((960 - m_pRtHint->getContentSize().width) / 2);
    }
}

// ---- requests -------------------------------------------------------------------------------------

std::string WRegister::promoterText() const { return encoded(cutGbk(u2g(UIConfig::readStr("extMan", "")), 40)); }

bool WRegister::sendGet(const std::string& url, const char* tag, bool authCode) {
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(onWebAddress(url));
    request->setRequestType(engine::HttpRequest::Type::GET);
    // The tag comes back with the response, and onHttpRequestCompleted tells the two ways of
    // registering apart by it alone.
    request->setTag(tag);
    if (authCode) request->setResponseCallback(this, &WRegister::onHttpRequestGetAuthCompleted);
    else request->setResponseCallback(this, &WRegister::onHttpRequestCompleted);
    // An empty address is never sent and counts as refused, so the caller reports it like any
    // other failed send.
    return !url.empty() && engine::HttpClient::getInstance()->send(request);
}

std::string WRegister::onWebAddress(const std::string& url) {
    // A relative address brings its own slash, so those at the end of the homepage are removed
    // before joining and just one remains between the two.
    if (url.empty() || url[0] != '/') return url;
    std::string base = UIConfig::singeton()->homepage;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + url;
}

void WRegister::showRefused() {
    // After a refused send the reply handler can't be relied on to take the waiting text down, so
    // it is done here before the message.
    hideWaiting();
    std::string page = UIConfig::singeton()->homepage;
    while (!page.empty() && page.back() == '/') page.pop_back();
    tell("注册失败:创建网络连接失败。请尝试以其他方式注册账号，或重新启动应用后再试。您可以<URL=" + page +
         "/reg.aspx>点击这里到游戏官方网站</>注册。\n失败原因：请求未能发出");
}

void WRegister::onBtnNormalOK(LControl*, const engine::Vec2&) {
    std::string account = textOf(m_pEdNormalAccount);
    std::string password = textOf(m_pEdNormalPwd);
    std::string gbkAccount = u2g(account);
    // Counted in GBK bytes, where a Chinese character takes two: three characters make 6 and pass,
    // two make 4 and are turned away, although they would be 6 bytes in UTF-8.
    if (gbkAccount.size() <= 5) return tell("请输入账号。\n账号由6~12个字母数字或3~6个汉字构成。");
    if (password.size() <= 5) return tell("请输入密码。\n密码由6~12个字母数字构成。请尽量使用字母数字混合密码。");
    if (textOf(m_pEdNormalConfirm) != password) return tell("确认密码与密码不一致，请重新确认密码！");
    std::string accountText = encoded(gbkAccount);
    // Cut to 40 GBK bytes before encoding; cutting afterwards could split a percent escape.
    m_sPromoter = promoterText();
    int sex = m_pChkGirl->isChecked() ? 1 : 0;
    // Made from the password as typed, not from the encoded form that goes into the address,
    // followed by the key read from the layout.
    std::string signature = StatisticalData::md5Hex(password + m_sNormalRegKey);
    GameApplication* app = GameApplication::getInstance();
    // Filled from the values in the order they are listed, so that order has to fit the configured
    // format. If filling fails, the click ends before the waiting text is shown or anything is
    // sent.
    std::string url;
    // Typed and host values are encoded: a "&" or "#" must not rewrite the query.
    if (!formatChecked("normalRegUrl", m_sNormalRegUrl,
                       {accountText, accountText, encoded(password), std::string(), sex, kPlatform, m_sPromoter,
                        signature, encoded(host(app->getChannelName())), encoded(host(app->getIMEI())),
                        UIConfig::singeton()->versionBuild, kGameId},
                       url))
        return;
    showWaiting(kWaitingText);
    if (!sendGet(url, "normalRegister", false)) showRefused();
}

void WRegister::onGetAuthCode(LControl*, const engine::Vec2&) {
    std::string phone = textOf(m_pEdMobileAccount);
    unsigned elapsed = now() - m_nCodeTick;
    // Only the same number is held back, for 180 seconds; another number may ask at once. The test
    // for an empty m_sCodePhone covers the first request, when m_nCodeTick is still 0 and elapsed
    // means nothing.
    if (elapsed <= 179999 && !m_sCodePhone.empty() && m_sCodePhone == phone)
        return tell("请休息一下，稍后再获取验证码！");
    if (phone.size() <= 10) return tell(kPhoneShort);
    // Remembered so that onBtnMobileOK can refuse a number other than the one the code was asked
    // for.
    m_sCodePhone = phone;
    std::string phoneText = encoded(u2g(phone));
    char token[48];
    // Clock and random number together, such as 1712345678_42, so that two requests for one number
    // in the same second will rarely have the same address.
    std::snprintf(token, sizeof token, "%ld_%d", static_cast<long>(TimeManager::singleton()->GetANSITime()),
                  static_cast<int>(rnd() % 1000000));
    // Signed over the encoded number. The leading 5 is also the first value of the address format
    // below.
    std::string signature = StatisticalData::md5Hex("5" + phoneText + salt());
    std::string url;
    if (formatChecked("mobileGetAuthUrl", m_sMobileGetAuthUrl,
                      {5, kGameId, phoneText, kPlatform, std::string(token), signature}, url)) {
        // The query holds the player's number.
        engine::log("%s", withoutQuery(url).c_str());
        if (!sendGet(url, "手机注册获取短信验证码", true)) {
            tell(kAuthFailed);
            hideWaiting();
        }
    }
    // Starts the wait that visit() displays; visit() is also what enables the button again at its
    // end.
    m_nCodeTick = now();
    m_bCountdown = true;
    if (m_pBtnMobileGetAuth) m_pBtnMobileGetAuth->setEnabled(false);
}

void WRegister::onHttpRequestGetAuthCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    hideWaiting();
    if (!response) return;
    if (response->getResponseCode() != 200) {
        tell(kAuthFailed);
        engine::HttpRequest* request = response->getRequest();
        engine::log("获取验证码失败，错误码：%d,标记：%s", static_cast<int>(response->getResponseCode()),
                    request ? request->getTag().c_str() : "");
        return;
    }
    const std::vector<char>& data = response->getResponseData();
    // The data is a plain run of bytes without a closing zero, so it is copied by range before
    // being used as text.
    std::string body(data.begin(), data.end());
    engine::log("返回内容：%s", body.c_str());
    AuthCodeReply reply;
    // A reply that can't be read ends here without a message to the player.
    if (!readAuthCodeReply(body, reply)) return;
    // A code that was sent is only logged, while a refusal shows the player the text of the reply.
    if (reply.sent) engine::log("mobile GetAuth --- %s", reply.text.c_str());
    else tell(reply.text);
}

void WRegister::onBtnMobileOK(LControl*, const engine::Vec2&) {
    std::string phone = textOf(m_pEdMobileAccount);
    std::string password = textOf(m_pEdMobilePwd);
    std::string code = textOf(m_pEdMobileAuth);
    std::string gbkPhone = u2g(phone);
    if (gbkPhone.size() <= 10) return tell(kPhoneShort);
    // Skipped when this window has asked for no code yet. Comparing the GBK form with the number
    // as typed works because digits have the same bytes in both encodings.
    if (!m_sCodePhone.empty() && m_sCodePhone != gbkPhone) return tell("手机号码已更改，请重新获取验证码！");
    if (password.size() <= 5) return tell("请输入密码。\n密码由6~12个字母数字构成。请尽量使用字母数字混合密码！");
    // Exactly six characters are needed, though the box lets twelve in.
    if (code.size() != 6) return tell("请输入6位验证码！");
    std::string phoneText = encoded(gbkPhone);
    m_sPromoter = promoterText();
    int sex = m_pChkGirl->isChecked() ? 1 : 0;
    // The fields are joined in a fixed order: the number in encoded form, code and password as
    // typed, then sex and platform as decimal text, so a girl gives "|1|2|" before the salt.
    std::string signature = StatisticalData::md5Hex(phoneText + "|" + code + "|" + password + "|" +
                                                    std::to_string(sex) + "|" + std::to_string(kPlatform) + "|" +
                                                    salt());
    GameApplication* app = GameApplication::getInstance();
    std::string url;
    if (!formatChecked("mobileRegUrl", m_sMobileRegUrl,
                       {phoneText, encoded(code), encoded(password), sex, kPlatform, m_sPromoter,
                        encoded(host(app->getChannelName())), encoded(host(app->getIMEI())),
                        UIConfig::singeton()->versionBuild, kGameId, signature},
                       url))
        return;
    showWaiting(kWaitingText);
    if (!sendGet(url, "mobileRegister", false)) showRefused();
}

// ---- the reply of both ways -----------------------------------------------------------------------

void WRegister::onHttpRequestCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    // Done before any return, so no outcome leaves the waiting text standing.
    hideWaiting();
    if (!response) return;
    engine::HttpRequest* request = response->getRequest();
    std::string tag = request ? request->getTag() : std::string();
    const std::vector<char>& data = response->getResponseData();
    RegisterReply reply;
    readRegisterReply(response->getResponseCode(), std::string(data.begin(), data.end()), reply);
    if (reply.networkError) {
        tell(kNetworkError);
        engine::log("注册失败，错误码：%d,标记：%s", static_cast<int>(response->getResponseCode()), tag.c_str());
        return;
    }
    if (!reply.success) return tell(reply.message);
    engine::log("账号注册成功！");
    bool mobile = tag == "mobileRegister";
    // Read back from the boxes of the panel that the tag names, as they stand when the reply
    // arrives.
    std::string account = textOf(mobile ? m_pEdMobileAccount : m_pEdNormalAccount);
    std::string password = textOf(mobile ? m_pEdMobilePwd : m_pEdNormalPwd);
    WLogin* login = loginWindow();
    // The login boxes must be filled before onRegOk, which presses the login button.
    if (login) {
        if (LEditBox* box = login->getAccountBox()) box->setInputText(account);
        if (LEditBox* box = login->getPasswordBox()) box->setInputText(password);
    }
    onRegOk(nullptr);
    s_bAutoQuickStart = true;
    if (CommonLayout* layout = CommonLayout::singleton()) layout->justRegistered = true;
    UIConfig::singeton()->canPickGuidelines = true;
    int type = UIConfig::singeton()->verType;
    if (login && type != 4 && type != 5) login->saveAccRecord(account, password, 1);
    CommonLayout* layout = CommonLayout::singleton();
    // Saves the number used in the picture's file name, not the grid index: 8 VIP heads and index
    // 3 give 11.
    UIConfig::writeInt("headIdx4", (layout ? layout->vipFaceCount : 0) + m_nHeadIndex);
    UIConfig::flush();
}

// The panel's return handler comes first because it brings the choice page back for the next
// opening, and because hiding the window would also hide the panel and make this visibility test
// fail.
void WRegister::onRegOk(engine::Node*) {
    if (m_pWNormal && m_pWNormal->isVisible()) onBtnNormalReturn(nullptr, engine::Vec2());
    else if (m_pWMobile && m_pWMobile->isVisible()) onBtnMobileReturn(nullptr, engine::Vec2());
    onBtnReturnClicked(nullptr, engine::Vec2());
    if (hintsOn())
        if (CommonLayout* layout = CommonLayout::singleton()) layout->hidePrompt(0, true);
    if (SceneLogin* scene = SceneLogin::existing()) scene->showInfo();
    if (WLogin* login = loginWindow()) {
        // The first entry is selected before the click below, so the login runs with that type
        // whatever was chosen earlier.
        if (login->getIdTypes()) login->getIdTypes()->setItemIndex(0);
        login->onLoginClick(login->getLoginButton(), engine::Vec2());
    }
}

// Copies whatever m_sRegAuthCode holds at this moment, so the code has to be stored there before
// the call.
void WRegister::setRegAuthCode(LControl*) {
    if (m_pEdMobileAuth) m_pEdMobileAuth->setInputText(m_sRegAuthCode);
}
