/*
 * Runs the player's own window: a profile page, a bank page, an avatar chooser and a password
 * panel. init builds the controls, the first setVisible(true) places them through readFromPlist,
 * and the bank page waits for its tab to be opened before it is laid out and queried. Changes to
 * nickname, sex, password and bank balance travel as signed GET requests; the tag given to sendGet
 * comes back with the response and tells httpResponse or onHttpGetCompleted what to apply. Local
 * player data and cached balances change only after the server has accepted, while the avatar pick
 * is stored locally without a request.
 */
#include "WMyInfoBar.h"

#include "LayoutParts.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CheckedFormat.h"
#include "CommonLayout.h"
#include "CreateHeld.h"
#include "GameApplication.h"
#include "GameScene.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LEditBox.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LListItem.h"
#include "LListView.h"
#include "LPlistReader.h"
#include "LRichText.h"
#include "MoveLight.h"
#include "NetManager.h"
#include "Player.h"
#include "PlayerManager.h"
#include "PriceText.h"
#include "SceneManager.h"
#include "StatisticalData.h"
#include "StringUtil.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "WMsgBox.h"
#include "Hall/SceneHall.h"
#include "Login/SceneLogin.h"
#include "Login/WLogin.h"
#include "Reward/WLeaderboard.h"
#include "Shop/QuickPayment.h"
#include "Shop/WBag.h"
#include "engine/ActionInterval.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"

namespace {

using namespace layoutparts;

// Shared by the nickname box and the three password boxes, so a change here affects both.
constexpr int kEditChars = 15;
// The VIP button carries this pay point and showVipOffer selects its goods with it, so both lead
// to the same offer.
constexpr int kVipPayPoint = 8;
constexpr int kRechargePayPoint = 7;
constexpr int kCheckMarkTag = 999;
// Added when the keyboard opens for the third password box and subtracted when it closes, so the
// panel returns to its place only if the two events come in pairs.
constexpr float kPsdRaise = 50;
// Index of a value key in the order the window keeps them.
enum { kNative, kGold, kSilver, kLevel, kExp, kWinRate, kCharm, kGuild, kRank, kLovePoint, kVipLv, kTitle, kTicket };
// Entry i is the plist key of enum value i, so both lists must change together: kVipLv is 10 and
// entry 10 is "vipLv".
const char* const kLabelKeys[WMyInfoBar::kValueLabels] = {"native", "gold",  "silver", "level",    "exp",
                                                          "winRate", "charm", "guild", "rank",     "lovePoint",
                                                          "vipLv",  "titleName", "ticket"};

// Skips a control that could not be created, which lets the layout code below run straight through
// without a test at each step.
template <class T>
void lay(T* control, engine::ValueMap* dict, const char* key) {
    if (control) control->readFromPlist(dict, key);
}
void show(engine::Node* node, bool on) {
    if (node) node->setVisible(on);
}

WMsgBox* msgBox() {
    CommonLayout* layout = CommonLayout::singleton();
    return layout ? layout->m_pMsgBox : nullptr;
}
void tell(const std::string& message) {
    if (WMsgBox* box = msgBox()) box->showMsg(message, true, false);
}
void showWaiting(const char* message) {
    if (CommonLayout* layout = CommonLayout::singleton()) layout->showWaiting(message, true);
}
void hideWaiting() {
    if (CommonLayout* layout = CommonLayout::singleton()) layout->hideWaiting();
}
long rnd() { return lrand48(); }
unsigned runTick() { return static_cast<unsigned>(TimeManager::singleton()->RunTick()); }
// Used on values as they enter a URL. Signatures are computed over the raw text, so an encoded
// value must not be passed to signText.
std::string encoded(const std::string& raw) {
    std::string out;
    URLEncode(raw, out);
    return out;
}
// The salt of every signed web request; never logged.
std::string salt() {
    engine::ValueMap* config = UIConfig::sharedConfig();
    return config ? LPlistReader::getString(*config, "requestSalt") : std::string();
}
// The salt goes after the text, so each caller must build its text in the exact order the receiver
// signs it.
std::string signText(const std::string& signedText) { return StatisticalData::md5Hex(signedText + salt()); }

bool isChecked(LCheckBox* box) { return box && box->isChecked(); }
void check(LCheckBox* box, bool on) {
    if (box) box->setChecked(on);
}
// Bit 0 of flags holds the sex: clear is 0 and uses the boy pictures, set is 1 and uses the girl
// pictures. With no player the answer is 0.
int mySex(Player* me) { return me && (me->getUserInfo().flags & 1) ? 1 : 0; }

std::string headPath(int sex, int index) {
    CommonLayout* layout = CommonLayout::singleton();
    char name[32];
    // Sex 0 and index 3 give "boy3.png" behind the face folder; the same index exists for both
    // sexes, so an index alone never tells which picture is meant.
    std::snprintf(name, sizeof name, sex == 0 ? "boy%d.png" : "girl%d.png", index);
    return (layout ? layout->facePath : std::string()) + name;
}

// A decimal amount with an optional sign, held at +-2^40 so that no text can wrap it.
int64_t readAmount(const std::string& field) {
    const int64_t limit = int64_t(1) << 40;
    size_t i = 0;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
    int64_t value = 0;
    // Holding the value after each digit keeps the next step at or below 2^40 * 10 + 9, about
    // 1.1e13, far inside 64 bits. Reading stops at the first other character, so "12a" gives 12
    // and text without digits gives 0.
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i)
        if ((value = value * 10 + (field[i] - '0')) > limit) value = limit;
    return negative ? -value : value;
}

} // namespace

// ---- reply readers ------------------------------------------------------------------------------

std::vector<std::string> WMyInfoBar::splitReply(const char* data, size_t size) {
    std::vector<std::string> fields;
    // An empty response may hand over a null pointer, and building a string from null is
    // undefined, so null becomes empty text. The explicit size also means the data needs no
    // closing zero.
    split(std::string(data ? data : "", data ? size : 0), "|", fields);
    return fields;
}

// Accepts only plain digits with a value above zero, so "", "0", "-1" and "1.5" all fail. The
// limit of 18 digits keeps the largest value, just under 10^18, inside a long long, so the sum
// below cannot overflow.
bool WMyInfoBar::bankFieldOk(const std::string& field) {
    if (field.empty() || field.size() > 18) return false;
    long long value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value > 0;
}

// Adds in 64 bits and then clamps, so a balance stops at the 32-bit limits instead of wrapping:
// 2147483000 plus 1000 becomes 2147483647.
int32_t WMyInfoBar::addSaturated(int32_t balance, int64_t delta) {
    int64_t sum = static_cast<int64_t>(balance) + delta;
    if (sum > INT32_MAX) return INT32_MAX;
    if (sum < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(sum);
}

// The tag is the two digits built by onBtnBankOkClick: first the direction, 0 for a deposit and 1
// for a withdrawal, then the currency, 0 for gold and 1 for silver. A positive number in the first
// field means success. Tag "11" with amount "500" lowers silver by 500. A success without an
// amount field returns true and leaves both balances as they were.
bool WMyInfoBar::applyBankReply(const std::string& tag, const std::vector<std::string>& fields, int32_t& gold,
                                int32_t& silver) {
    if (fields.size() < 2 || tag.size() != 2 || !bankFieldOk(fields[0])) return false;
    if (fields.size() > 2) {
        int64_t amount = readAmount(fields[2]);
        bool deposit = tag[0] == '0';
        if (tag[1] == '0') {
            // The gold balance is kept in whole millions, and the division drops the rest: tag
            // "00" with amount 2999999 adds 2.
            int64_t millions = amount / 1000000;
            gold = addSaturated(gold, deposit ? millions : -millions);
        } else {
            silver = addSaturated(silver, deposit ? amount : -amount);
        }
    }
    return true;
}

std::string WMyInfoBar::cutNickname(const std::string& nickname) {
    // The cut falls on a character boundary, so no multi-byte character is split. httpResponse
    // copies the result by its length into the fixed nickname array, so kNicknameBytes must leave
    // room there for the closing zero.
    return nickname.substr(0, utf8Boundary(nickname.data(), nickname.size(), kNicknameBytes));
}

// VIP pictures take the indexes from 0 to vipFaceCount - 1 and ordinary ones follow. A stored
// index is kept if it is in range and allowed for this player; otherwise r picks a new one of the
// matching kind. With 20 faces, 5 of them VIP, a player without VIP who has index 3 stored and r =
// 17 gets 5 + 17 % 15 = 7. If there are no faces of the needed kind the result is 0.
int WMyInfoBar::avatarIndex(int stored, bool vip, int faceCount, int vipFaceCount, long r) {
    if (r < 0) r = -r;
    bool invalid = stored < 0 || stored > faceCount - 1 || (!vip && stored < vipFaceCount);
    if (!invalid) return stored;
    if (vip) return vipFaceCount > 0 ? static_cast<int>(r % vipFaceCount) : 0;
    int ordinary = faceCount - vipFaceCount;
    return ordinary > 0 ? vipFaceCount + static_cast<int>(r % ordinary) : 0;
}

// ---- creation -----------------------------------------------------------------------------------

WMyInfoBar* WMyInfoBar::create() { return createHeld<WMyInfoBar>(); }

// Goes straight to the base class, because this class's own setVisible deals with usage records
// and the UI dictionary, which have no place during construction.
WMyInfoBar::WMyInfoBar() { LWindow::setVisible(false); }

WMyInfoBar::~WMyInfoBar() = default;

bool WMyInfoBar::init() {
    if (!LWindow::init()) return false;
    engine::Node* hall = SceneHall::singleton();
    m_pWContent = adopt(LWindow::create(), this);
    m_pImgRight = adopt(LImage::create(), this);
    m_pImgLeft = adopt(LImage::create(), this);
    m_pImgDown = adopt(LImage::create(), this);
    m_pWBack = adopt(LWindow::create(), this);
    // This window and the bank, chooser and password windows are used without a test right after
    // creation, so init fails if one is missing. Most other controls may stay null, and the
    // helpers and later code test for that.
    if (!m_pWBack) return false;
    m_pWBack->setFitScreen(true);
    m_pWBtnBar = adopt(LWindow::create(), this);
    m_pCbBaseInfo = adopt(LCheckBox::create(this, &WMyInfoBar::onCbBaseInfoClick), m_pWBtnBar);
    m_pCbBank = adopt(LCheckBox::create(this, &WMyInfoBar::onCbBankClick), m_pWBtnBar);
    check(m_pCbBaseInfo, true);
    m_pWBaseInfo = adopt(LWindow::create(), m_pWBack);
    m_pBtnClose = adopt(LButton::create(this, &WMyInfoBar::onBtnCloseClick), m_pWBaseInfo);
    m_pImgTitleBar = adopt(LImage::create(), m_pWBaseInfo);
    if (m_pImgTitleBar) m_pImgTitleBar->setCanTouch(false);
    m_pWBaseInfoMid = adopt(LWindow::create(), m_pWBaseInfo);
    // The avatar, the pay and edit buttons, the nickname controls and the value labels get no
    // parent yet. Their parents, m_pImgFrame and m_pWInfo, are created in readFromPlist, which
    // adopts them there.
    m_pImgAvatar = LImage::create();
    if (m_pImgAvatar) m_pImgAvatar->setCanTouch(false);
    m_pBtnPay = LButton::create(CommonLayout::singleton(), &CommonLayout::QuickPay);
    if (m_pBtnPay) m_pBtnPay->setQVTag(kRechargePayPoint);
    m_pBtnEdit = LButton::create(this, &WMyInfoBar::onBtnPicClick);
    m_pLbNickname = LLabelTTF::create();
    m_pEdNickname = LEditBox::create(hall);
    if (m_pEdNickname) {
        m_pEdNickname->setVisible(false);
        // Closing the keyboard is what submits the nickname; there is no separate confirm button.
        m_pEdNickname->setOnImeHide(this, &WMyInfoBar::onNicknameEdboxhide);
        m_pEdNickname->setMaxLength(kEditChars);
    }
    for (int i = 0; i < kValueLabels; ++i) {
        m_pLbValues[i] = LLabelTTF::create();
        // Hidden labels are still laid out, and region, experience and win rate are still filled.
        // Showing charm, guild, rank or lovePoint would also need code that gives them a caption.
        bool hidden = i == kNative || i == kExp || i == kWinRate || i == kCharm || i == kGuild || i == kRank ||
                      i == kLovePoint;
        if (m_pLbValues[i] && hidden) m_pLbValues[i]->setVisible(false);
    }
    // Bank page.
    m_pWBank = adopt(LWindow::create(), this);
    if (!m_pWBank) return false;
    m_pWBank->setVisible(false);
    m_pWBank->setOnVisible(this, &WMyInfoBar::onBankVisible);
    // The whole window reports to the same handler as the bank page, so closing the window while
    // the bank is open also clears its input. The handler tells the two apart by the sender.
    setOnVisible(this, &WMyInfoBar::onBankVisible);
    m_pWBankDesk = adopt(LWindow::create(), m_pWBank);
    m_pWAtmDesk = adopt(LWindow::create(), m_pWBank);
    m_pWAtm = adopt(LWindow::create(), m_pWAtmDesk);
    m_pWAtmCap = adopt(LWindow::create(), m_pWAtmDesk);
    m_pLbBankGold = adopt(LLabelTTF::create(), m_pWBank);
    m_pLbBankSilver = adopt(LLabelTTF::create(), m_pWBank);
    m_pCbBankSave = adopt(LCheckBox::create(this, &WMyInfoBar::onCbBankSaveClick), m_pWAtm);
    m_pCbBankLoad = adopt(LCheckBox::create(this, &WMyInfoBar::onCbBankLoadClick), m_pWAtm);
    // Withdrawal is the starting direction, so the two save pictures are hidden below to match
    // what onCbBankLoadClick would leave.
    check(m_pCbBankLoad, true);
    m_pImgTakeGold = adopt(LImage::create(), m_pWBank);
    m_pImgSaveGold = adopt(LImage::create(), m_pWBank);
    m_pImgTakeSilver = adopt(LImage::create(), m_pWBank);
    m_pImgSaveSilver = adopt(LImage::create(), m_pWBank);
    show(m_pImgSaveGold, false);
    show(m_pImgSaveSilver, false);
    m_pEdBankGold = adopt(LEditBox::create(hall), m_pWBank, 40);
    m_pEdBankSilver = adopt(LEditBox::create(hall), m_pWBank, 50);
    m_pEdPswd2 = adopt(LEditBox::create(hall), m_pWBank, 60);
    const engine::LKeyboardType types[3] = {engine::LKeyboardType(1), engine::LKeyboardType(1),
                                            engine::LKeyboardType(2)};
    const char* holders[3] = {"请输入金额", "请输入金额", "请输入二级密码"};
    LEditBox* boxes[3] = {m_pEdBankGold, m_pEdBankSilver, m_pEdPswd2};
    for (int i = 0; i < 3; ++i) {
        if (!boxes[i]) continue;
        boxes[i]->setKeyboardType(types[i]);
        boxes[i]->setPlaceHolder(holders[i]);
        // The boxes stay hidden until onBankVisible shows them along with the bank page.
        boxes[i]->setVisible(false);
        boxes[i]->setOnImeShow(this, &WMyInfoBar::onImeShow);
        boxes[i]->setOnImeHide(this, &WMyInfoBar::onImeHide);
    }
    if (m_pEdPswd2) m_pEdPswd2->setPassword(true);
    m_pBtnBankOk = adopt(LButton::create(this, &WMyInfoBar::onBtnBankOkClick), m_pWAtmDesk);
    m_pRtNote = adopt(LRichText::create(), m_pWBank);
    // Avatar chooser.
    m_pWPicModi = adopt(LWindow::create(), this);
    if (!m_pWPicModi) return false;
    m_pWPicModi->setVisible(false);
    // A touch on the chooser page arrives with the page itself as sender, which is how
    // onBtnCloseClick knows to close just the chooser and apply the pick.
    m_pWPicModi->setOnTouches<WMyInfoBar>(this, nullptr, nullptr, &WMyInfoBar::onBtnCloseClick);
    m_pWPicBack = adopt(LWindow::create(), m_pWPicModi);
    // Password window.
    m_pWPsdModi = adopt(LWindow::create(), this);
    if (!m_pWPsdModi) return false;
    m_pWPsdModi->setVisible(false);
    m_pWPsdBack = adopt(LWindow::create(), m_pWPsdModi);
    m_pWBindPhone = adopt(LWindow::create(), m_pWBaseInfo);
    // Opening the hall's binding panel is the hall's.
    m_pBtnBindPhone = adopt(LButton::create(), m_pWBindPhone);
    return true;
}

// ---- showing --------------------------------------------------------------------------------------

void WMyInfoBar::sendUsageRecord() {
    // The one caller, setVisible, has already tested for a player, so the pointer is used without
    // a check. Any new caller must do the same.
    Player* me = PlayerManager::Myself();
    GameScene* scene = SceneManager::scene();
    int chrId = me->getChrId();
    // The unsigned subtraction stays right when the tick counter wraps: opened at 4294967000 and
    // closed at 704 gives 1000, which is 1 second.
    unsigned seconds = (runTick() - m_nOpenTick) / 1000u;
    char record[160];
    // The scene's start tick and the character id are printed with no bar between them and form
    // one field: tick 500 and id 42 become "50042". Without a scene the tick and the page id are
    // 0.
    std::snprintf(record, sizeof record, "10008|%d|%d|%d|%d|%d%d|%d-1|%d|%d", 53,
                  static_cast<int>(TimeManager::singleton()->GetANSITime()), chrId, 0,
                  scene ? scene->getStatisticalStartTick() : 0, chrId, scene ? scene->getStatisticalPageId() : 0,
                  static_cast<int>(seconds), 1);
    StatisticalData::singeton()->sendData(record);
}

void WMyInfoBar::setVisible(bool visible) {
    // A call that changes nothing ends here, so an open window is not reset to its first page and
    // one opening yields at most one usage record.
    if (visible == isVisible()) return;
    if (!visible && PlayerManager::Myself() && m_nOpenTick > 0) sendUsageRecord();
    engine::ValueMap* box = section(UIConfig::sharedDict(), "CommonBox");
    // readFromPlist creates and adopts controls whenever it runs, so it is limited to the first
    // showing; a second run would add another set.
    if (visible && !m_bLayoutLoaded) {
        if (box) readFromPlist(box, "myInfoBar");
        m_bLayoutLoaded = true;
    }
    if (visible) {
        m_nOpenTick = runTick();
        engine::ValueMap* bar = section(box, "myInfoBar");
        lay(m_pTitle, bar, "titlename");
        show(m_pCbBaseInfo, true);
        show(m_pCbBank, true);
        // The box must be checked before the handler is called, because the handler takes an
        // unchecked box for a repeated tap and returns without filling the page.
        check(m_pCbBaseInfo, true);
        onCbBaseInfoClick(m_pCbBaseInfo, engine::Vec2());
        CommonLayout* layout = CommonLayout::singleton();
        Player* me = PlayerManager::Myself();
        if (layout && layout->hasLeaderboard && m_pImgCrown) {
            engine::ValueMap* base = section(bar, "wBaseInfo");
            lay(m_pImgCrown, base, "imgCrown");
            // The result serves both as the test and as the number put into the file name. Zero,
            // no leaderboard or no player means no crown.
            int crown = layout->m_pLeaderboard && me ? layout->m_pLeaderboard->hasInLeaderboard(me->getUserInfo().nickname) : 0;
            std::string file;
            if (crown > 0) formatChecked("crownFilename", text(base, "crownFilename"), {crown}, file);
            if (!file.empty()) m_pImgCrown->loadImage(file.c_str());
            m_pImgCrown->setVisible(crown > 0);
        }
        if (m_pVipLight) {
            // Decided again at each opening, so a VIP level that changed while the window was
            // closed is picked up.
            if (me && me->getVipLevel() > 0) m_pVipLight->play();
            else m_pVipLight->stop();
        }
    }
    // The base call comes last, so the page is filled before the window appears and isVisible
    // above still gives the old state.
    LWindow::setVisible(visible);
}

// Places the controls made in init and creates those that hang on the laid-out frame and info
// panel. Parents are created before their children, so the order of the blocks matters. If the
// section is missing, the window stays as init built it.
void WMyInfoBar::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* bar = section(dict, key);
    if (!bar) return;
    LWindow::readFromPlist(dict, key);
    lay(m_pImgTitleBar, bar, "titlebar");
    if (UIConfig::singeton()->isHallTop()) {
        for (LWindow* w : {m_pWBtnBar, m_pWPsdModi, m_pWPicModi}) {
            if (!w) continue;
            // Removing a window from its parent drops the parent's reference, which may be the
            // last one. The extra retain keeps it alive until addChild has taken it again.
            w->retain();
            w->removeFromParent();
            addChild(w);
            w->release();
        }
    }
    lay(m_pBtnClose, bar, "btnClose");
    m_pTitle = adopt(LWindow::create(), m_pImgTitleBar);
    lay(m_pTitle, bar, "titlename");
    lay(m_pCbBaseInfo, bar, "cbBaseInfo");
    lay(m_pCbBank, bar, "cbBank");
    // These sections are optional; a skin that lacks one leaves that control as it was created.
    if (hasDict(bar, "wBack")) lay(m_pWBack, bar, "wBack");
    if (hasDict(bar, "left")) lay(m_pImgLeft, bar, "left");
    if (hasDict(bar, "right")) lay(m_pImgRight, bar, "right");
    if (hasDict(bar, "down")) lay(m_pImgDown, bar, "down");
    if (hasDict(bar, "content")) lay(m_pWContent, bar, "content");
    if (hasDict(bar, "wBtnBar")) lay(m_pWBtnBar, bar, "wBtnBar");

    lay(m_pWBaseInfo, bar, "wBaseInfo");
    // The page itself is read from the window's section, but its children have their keys one
    // level deeper, in the page's own section.
    engine::ValueMap* base = section(bar, "wBaseInfo");
    lay(m_pWBaseInfoMid, base, "wBaseInfoMid");
    m_pImgFrame = adopt(LImage::create(), m_pWBaseInfo);
    if (m_pImgFrame) {
        m_pImgFrame->readFromPlist(base, "imgFrame");
        // The frame is neither the edit nor the password button, so onBtnPicClick opens the avatar
        // chooser for it.
        m_pImgFrame->setOnTouches<WMyInfoBar>(this, nullptr, nullptr, &WMyInfoBar::onBtnPicClick);
    }
    lay(adopt(LImage::create(), m_pImgFrame), base, "avaterHint");
    m_bHasFrame = integer(base, "boHasFrame") == 1;
    if (m_bHasFrame) lay(adopt(LImage::create(), m_pImgFrame), base, "imgHeadPicFrame");
    adopt(m_pImgAvatar, m_pImgFrame);
    lay(m_pImgAvatar, base, "imgAvater");
    m_pVipLight = MoveLight::create();
    if (m_pVipLight) {
        if (m_pImgAvatar) m_pImgAvatar->addChild(m_pVipLight);
        // create hands over a reference of its own and addChild takes another, so this one is
        // given back and the avatar image is left as the owner.
        m_pVipLight->release();
        m_pVipLight->readFromPlist(base, "VIP");
        m_pVipLight->setVisible(false);
    }
    m_pBtnOpenBox = adopt(LButton::create(this, &WMyInfoBar::onBtnPicClick), m_pImgFrame);
    lay(m_pBtnOpenBox, base, "btnopenbox");
    lay(m_pWBindPhone, base, "wbindPhone");
    lay(m_pBtnBindPhone, base, "btnBindPhone");
    m_pImgCrown = adopt(LImage::create(), m_pImgFrame);

    m_pWInfo = adopt(LWindow::create(), m_pWBaseInfo);
    lay(m_pWInfo, base, "wInfo");
    m_pBtnVip = adopt(LButton::create(CommonLayout::singleton(), &CommonLayout::QuickPay), m_pWBaseInfo);
    if (m_pBtnVip) m_pBtnVip->setQVTag(kVipPayPoint);
    if (hasDict(base, "wInfobg")) lay(adopt(LWindow::create(), m_pWInfo), base, "wInfobg");
    if (hasDict(bar, "wpattern")) {
        lay(adopt(LWindow::create(), m_pWInfo), base, "wpattern");
        LWindow* second = adopt(LWindow::create(), m_pWInfo);
        lay(second, base, "wpattern");
        if (second) {
            second->setRotation(180);
            second->setPosition(engine::Vec2(593, -25));
        }
    }
    // Two copies of the same light turn in opposite directions, one full turn every 2 seconds.
    for (int i = 0; i < 2; ++i) {
        LImage* light = adopt(LImage::create(), m_pWInfo);
        if (!light) continue;
        light->readFromPlist(base, "imgLight");
        light->setCenter(true);
        light->setScale(0.7f);
        light->runAction(engine::RepeatForever::create(engine::RotateBy::create(2.0f, i == 0 ? 360.0f : -360.0f)));
    }
    adopt(m_pBtnPay, m_pWInfo);
    lay(m_pBtnPay, base, "btnPay");
    adopt(m_pBtnEdit, m_pWInfo);
    lay(m_pBtnEdit, base, "btnEdit");
    m_pBtnPsdModi = adopt(LButton::create(this, &WMyInfoBar::onBtnPicClick), m_pWBaseInfo);
    lay(m_pBtnPsdModi, base, "btnPsdModi");
    // Without this section m_sPayPointUrl stays empty and the pay point controls are not created.
    if (engine::ValueMap* pay = section(base, "PayPoint")) {
        LWindow* boxBack = adopt(LWindow::create(), m_pWInfo);
        lay(boxBack, base, "boxBack0");
        LImage* image = adopt(LImage::create(), m_pWInfo);
        lay(image, pay, "imgPayPoint");
        if (boxBack && image) {
            // The box begins 8 units before the image's right edge so that the two overlap: an
            // image at (100, 20) with width 40 puts it at (132, 22).
            boxBack->setPosition(engine::Vec2(image->getPositionX() + image->getContentSize().width - 8,
                                              image->getPositionY() + 2));
            boxBack->setContentSize(engine::Size(120, 30));
        }
        m_sPayPointUrl = text(pay, "PayPointUrl");
        m_pBtnPayPoint = adopt(LButton::create(this, &WMyInfoBar::onBtnPayPointClick), m_pWInfo);
        lay(m_pBtnPayPoint, pay, "btnPayPoint");
        m_pLbPayPoint = adopt(LLabelTTF::create(), m_pWInfo);
        if (m_pLbPayPoint) {
            m_pLbPayPoint->readFromPlist(pay, "lbPayPoint");
            m_pLbPayPoint->setCaption("--");
        }
    }
    // Both sex boxes share one handler, which tells them apart by comparing the sender with the
    // box of the current sex.
    m_pChkSex0 = adopt(LCheckBox::create(this, &WMyInfoBar::onCbSexClick), m_pWBaseInfo);
    lay(m_pChkSex0, base, "chkSex0");
    m_pChkSex1 = adopt(LCheckBox::create(this, &WMyInfoBar::onCbSexClick), m_pWBaseInfo);
    lay(m_pChkSex1, base, "chkSex1");
    lay(m_pBtnVip, base, "btnVip");
    adopt(m_pLbNickname, m_pWInfo);
    lay(m_pLbNickname, base, "nickname");
    adopt(m_pEdNickname, m_pWInfo);
    lay(m_pEdNickname, base, "ednickname");
    for (int i = 0; i < kValueLabels; ++i) {
        adopt(m_pLbValues[i], m_pWInfo);
        lay(m_pLbValues[i], base, kLabelKeys[i]);
    }
    layoutChooser(bar);

    lay(m_pWPsdModi, bar, "wPsdModi");
    engine::ValueMap* psd = section(bar, "wPsdModi");
    lay(m_pWPsdBack, psd, "wback");
    lay(adopt(LWindow::create(), m_pWPsdBack), psd, "wtop");
    lay(adopt(LWindow::create(), m_pWPsdBack), psd, "wmiddle");
    if (hasDict(psd, "wbottom")) lay(adopt(LWindow::create(), m_pWPsdBack), psd, "wbottom");
    lay(adopt(LWindow::create(), m_pWPsdBack), psd, "winName");
    m_pBtnPsdClose = adopt(LButton::create(this, &WMyInfoBar::onBtnPsdCloseClick), m_pWPsdBack);
    lay(m_pBtnPsdClose, psd, "btnclose");
    m_pBtnPsdOk = adopt(LButton::create(this, &WMyInfoBar::psdHttpRequest), m_pWPsdBack);
    lay(m_pBtnPsdOk, psd, "btnok");
    const char* rows[3] = {"titleOldPsd", "titleNewPsd", "titleNewPsd2"};
    const char* holders[3] = {"请输入原密码", "请输入新密码", "请再次输入新密码"};
    const char* hints[3] = {nullptr, "6-12位英文字母、数字、下划线", "请再次输入"};
    for (int i = 0; i < 3; ++i) {
        LWindow* row = adopt(LWindow::create(), m_pWPsdBack);
        lay(row, psd, rows[i]);
        // Each row has a section of its own, so the same keys "boxBack", "edBox" and "lbhint"
        // serve all three rows.
        engine::ValueMap* rowDict = section(psd, rows[i]);
        lay(adopt(LWindow::create(), row), rowDict, "boxBack");
        m_pEdPsd[i] = adopt(LEditBox::create(SceneHall::singleton()), row);
        if (LEditBox* box = m_pEdPsd[i]) {
            box->readFromPlist(rowDict, "edBox");
            box->setPlaceHolder(holders[i]);
            box->setVisible(false);
            box->setMaxLength(kEditChars);
            box->setPassword(true);
        }
        if (hints[i]) {
            LLabelTTF* hint = adopt(LLabelTTF::create(), row);
            if (hint) {
                hint->readFromPlist(rowDict, "lbhint");
                hint->setCaption(hints[i]);
            }
        }
    }
    if (m_pEdPsd[2]) {
        // The handler names run the other way round: onEdboxHide is called when the keyboard opens
        // and raises the panel, and onEdboxShow is called when it closes and lowers it again.
        m_pEdPsd[2]->setOnImeShow(this, &WMyInfoBar::onEdboxHide);
        m_pEdPsd[2]->setOnImeHide(this, &WMyInfoBar::onEdboxShow);
    }
    m_pLbPsdHint = adopt(LLabelTTF::create(), m_pWPsdBack);
    lay(m_pLbPsdHint, psd, "lbpsdhint");
    // These are templates, not finished addresses; formatChecked fills them at request time. Their
    // placeholders must agree in number and order with the value lists in psdHttpRequest and
    // infoHttpRequest.
    m_sPsdUrl = text(psd, "url");
    m_sSexUrl = text(psd, "urlsex");
    m_sNicknameUrl = text(psd, "urlnikename");
    if (UIConfig::singeton()->storeReview) {
        show(m_pChkSex0, false);
        show(m_pChkSex1, false);
    }
}

// ---- base page ------------------------------------------------------------------------------------

void WMyInfoBar::onCbBaseInfoClick(LControl*, const engine::Vec2&) {
    Player* me = PlayerManager::Myself();
    show(m_pWBindPhone, !me || me->m_sBoundPhone.empty());
    // The box has already toggled when its handler runs, so an unchecked box means the open tab
    // was tapped again. It is checked once more and the page is left alone; the other paired boxes
    // in this window work the same way.
    if (!isChecked(m_pCbBaseInfo)) {
        check(m_pCbBaseInfo, true);
        return;
    }
    check(m_pCbBank, false);
    show(m_pWBaseInfo, true);
    show(m_pWBank, false);
    // Without a player the tabs still switch, but the values keep their earlier text.
    if (!me) return;
    Packets::CLIENTUSER& user = me->getUserInfo();
    if (m_pImgAvatar) m_pImgAvatar->loadImage(me->getInfoHeadPath().c_str());
    CommonLayout* layout = CommonLayout::singleton();
    int faces = layout ? layout->faceCount : 0, vipFaces = layout ? layout->vipFaceCount : 0;
    // The shown index is the last picture tapped and the chosen one is the picture accepted. They
    // start equal, and a stored VIP picture is replaced here if the player has no VIP level.
    m_nChosenIdx = m_nShownIdx =
        avatarIndex(UIConfig::readInt("headIdx4", 0), me->getVipLevel() > 0, faces, vipFaces, rnd());
    if (m_pEdNickname) {
        m_pEdNickname->setVisible(false);
        m_pEdNickname->setPlaceHolder("请输入新昵称");
        // Starting from the current name lets infoHttpRequest see that nothing was changed and
        // send no request.
        m_pEdNickname->setInputText(user.nickname);
    }
    show(m_pLbNickname, true);
    if (m_pLbNickname) m_pLbNickname->setCaption(user.nickname);
    auto set = [this](int i, const std::string& caption) {
        if (m_pLbValues[i]) m_pLbValues[i]->setCaption(caption.c_str());
    };
    set(kNative, user.region);
    set(kGold, formatMoney(user.gold, false));
    set(kSilver, std::to_string(user.diamonds));
    set(kLevel, std::to_string(static_cast<int>(user.level)));
    set(kExp, std::to_string(static_cast<int>(user.experience)));
    // The first count is widened before the additions, so the sum cannot overflow 32 bits. A total
    // of zero takes the other branch and avoids a division by zero; 30 wins in 80 games show as
    // 37.50%.
    long long total = static_cast<long long>(user.wins) + user.losses + user.thirdGameCount + user.fourthGameCount;
    if (total > 0) {
        char rate[32];
        float value = static_cast<float>(user.wins) * 100.0f / static_cast<float>(total);
        std::snprintf(rate, sizeof rate, "%.2f%%", static_cast<double>(value));
        set(kWinRate, rate);
    } else {
        set(kWinRate, "不统计");
    }
    int sex = mySex(me);
    check(m_pChkSex0, sex == 0);
    check(m_pChkSex1, sex == 1);
    if (me->getVipLevel() > 0) {
        set(kVipLv, std::to_string(me->getVipLevel()));
        show(m_pBtnVip, false);
    } else {
        set(kVipLv, "未开通");
        show(m_pBtnVip, true);
    }
    set(kTitle, me->m_sHonourTitle.empty() ? std::string("无") : me->m_sHonourTitle);
    // The nickname can be edited only while it still equals the account name, which makes it a
    // one-time change; httpResponse hides the button after a success.
    show(m_pBtnEdit, std::strcmp(user.nickname, user.account) == 0);
    WBag* bag = layout ? layout->m_pBag : nullptr;
    // The item is looked up by its name to get the id. No bag or no such item shows as 0.
    const CLIENTITEM* coupons = bag ? bag->findItem(bag->getItemId("礼券")) : nullptr;
    if (m_pLbValues[kTicket]) m_pLbValues[kTicket]->setIntCaption(coupons ? coupons->count : 0);
}

void WMyInfoBar::onBtnCloseClick(LControl* sender, const engine::Vec2&) {
    if (sender && sender == m_pWPicModi) {
        m_pWPicModi->setVisible(false);
        // This is the step that stores the pick. Until the chooser closes this way, taps only move
        // the two indexes.
        applyChosenHead();
        return;
    }
    if (sender && sender == m_pBtnPsdClose) return;
    setVisible(false);
}

void WMyInfoBar::onBtnPsdCloseClick(LControl*, const engine::Vec2&) {
    show(m_pWPsdModi, false);
    // The edit boxes are switched one by one in addition to their panel, here and in
    // onBtnPicClick, so any new way to open or close the panel must do both.
    for (LEditBox* box : m_pEdPsd) show(box, false);
}

void WMyInfoBar::onBtnPicClick(LControl* sender, const engine::Vec2&) {
    // One handler serves three purposes by sender: the edit button starts nickname input, the
    // password button opens the password panel, and anything else falls through to the avatar
    // chooser.
    if (sender && sender == m_pBtnEdit) {
        Player* me = PlayerManager::Myself();
        show(m_pLbNickname, false);
        if (m_pEdNickname) {
            m_pEdNickname->setVisible(true);
            m_pEdNickname->setInputText(me ? me->getUserInfo().nickname : "");
            m_pEdNickname->openIME();
        }
        return;
    }
    if (sender && sender == m_pBtnPsdModi) {
        show(m_pWPsdModi, true);
        for (LEditBox* box : m_pEdPsd)
            if (box) {
                box->setVisible(true);
                box->setInputText("");
            }
        showPsdHint(" ");
        return;
    }
    // The avatar chooser.
    Player* me = PlayerManager::Myself();
    if (!me || !m_pWPicModi) return;
    m_pWPicModi->setVisible(true);
    CommonLayout* layout = CommonLayout::singleton();
    int faces = layout ? layout->faceCount : 0, vipFaces = layout ? layout->vipFaceCount : 0;
    if (m_nChosenIdx < 0 || m_nChosenIdx > faces - 1) {
        // Only the range counts here: a fresh pick of the allowed kind.
        m_nChosenIdx = avatarIndex(-1, me->getVipLevel() > 0, faces, vipFaces, rnd());
    }
    m_nShownIdx = m_nChosenIdx;
    // Both boxes are cleared first so that exactly one is checked afterwards. The box must be
    // checked before onChkSexClicked is called, since that handler returns early for an unchecked
    // one.
    check(m_pChkBoy, false);
    check(m_pChkGirl, false);
    LCheckBox* own = mySex(me) == 0 ? m_pChkBoy : m_pChkGirl;
    check(own, true);
    onChkSexClicked(own, engine::Vec2());
}

// The label comes back with the old name; it changes only when httpResponse receives the accepted
// one.
void WMyInfoBar::onNicknameEdboxhide(QVTextFieldTTF*) {
    show(m_pEdNickname, false);
    show(m_pLbNickname, true);
    infoHttpRequest(0, true);
}

void WMyInfoBar::onCbSexClick(LControl* sender, const engine::Vec2&) {
    Player* me = PlayerManager::Myself();
    if (!me) return;
    int sex = mySex(me);
    LCheckBox* current = sex == 0 ? m_pChkSex0 : m_pChkSex1;
    if (sender == current) {
        check(current, true);
        return;
    }
    if (WMsgBox* box = msgBox())
        box->showMsg(sex == 0 ? "确定要将性别修改为 女 吗？" : "确定要将性别修改为 男 吗？", true, true, this,
                     &WMyInfoBar::onMsgResult);
    // The tapped box is cleared while the question is open, so the display keeps the current sex
    // if the player cancels or the server refuses. The cast relies on this handler being bound to
    // check boxes only.
    check(static_cast<LCheckBox*>(sender), false);
    engine::log("onCbSexClick  sex = %d", sex);
}

void WMyInfoBar::onMsgResult(LControl*) {
    WMsgBox* box = msgBox();
    // A modal result of 1 is the confirming button, here as in Relogin and doChoosePay.
    if (box && box->getModalResult() == 1) infoHttpRequest(1, true);
}

void WMyInfoBar::onEdboxHide(QVTextFieldTTF*) {
    if (m_pWPsdBack) m_pWPsdBack->setPositionY(m_pWPsdBack->getPositionY() + kPsdRaise);
}

void WMyInfoBar::onEdboxShow(QVTextFieldTTF*) {
    if (m_pWPsdBack) m_pWPsdBack->setPositionY(m_pWPsdBack->getPositionY() - kPsdRaise);
}

void WMyInfoBar::showPsdHint(const std::string& hint) {
    if (m_pLbPsdHint) m_pLbPsdHint->setCaption(hint.c_str());
}

// Returns true when the request was handed to the client, which says nothing yet about its
// outcome; that arrives in the callback. An empty URL is not sent. The bank flag selects the
// callback, so tags need to be distinct only within each of the two groups.
bool WMyInfoBar::sendGet(const std::string& url, const char* tag, bool bank) {
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(url);
    request->setRequestType(engine::HttpRequest::Type::GET);
    request->setTag(tag);
    if (bank) request->setResponseCallback(this, &WMyInfoBar::onHttpGetCompleted);
    else request->setResponseCallback(this, &WMyInfoBar::httpResponse);
    return !url.empty() && engine::HttpClient::getInstance()->send(request);
}

namespace {
// The time plus a random number from 0 to 999999 makes repeated requests differ. A caller must
// keep the value, because the signature and the URL need the same one.
std::string token() {
    char out[48];
    std::snprintf(out, sizeof out, "%ld_%d", static_cast<long>(TimeManager::singleton()->GetANSITime()),
                  static_cast<int>(rnd() % 1000000));
    return out;
}
} // namespace

void WMyInfoBar::psdHttpRequest(LControl*, const engine::Vec2&) {
    std::string oldPsd = m_pEdPsd[0] ? m_pEdPsd[0]->getInputText() : "";
    std::string newPsd = m_pEdPsd[1] ? m_pEdPsd[1]->getInputText() : "";
    std::string again = m_pEdPsd[2] ? m_pEdPsd[2]->getInputText() : "";
    if (oldPsd.empty()) return showPsdHint("请输入原密码");
    // The size is in bytes, so six is the smallest length accepted. The checks run in the order of
    // the rows, and the first failure is the one shown.
    if (newPsd.size() <= 5) return showPsdHint("请正确输入新密码！");
    if (again.size() <= 5) return showPsdHint("请再次输入新密码！");
    if (newPsd != again) return showPsdHint("两次输入的密码不一致");
    Player* me = PlayerManager::Myself();
    int chrId = me ? me->getChrId() : 0;
    std::string once = token();
    char head[64];
    std::snprintf(head, sizeof head, "%d|%d|%d|", 1100, chrId, 2);
    // For character 77 the signed text is "1100|77|2|old|new|token" before the salt. The same
    // values then fill the URL in the same order, with the passwords encoded there.
    std::string signature = signText(head + oldPsd + "|" + newPsd + "|" + once);
    std::string url;
    if (!formatChecked("url", m_sPsdUrl, {1100, chrId, 2, encoded(oldPsd), encoded(newPsd), once, signature}, url))
        return;
    // The waiting panel appears only for a request that was sent, because httpResponse is what
    // takes it away.
    if (sendGet(url, "psd", false)) showWaiting("请稍后。。。");
}

// Kind 0 asks for the typed nickname; any other kind asks for the opposite of the current sex.
// Nothing local changes here.
void WMyInfoBar::infoHttpRequest(int kind, bool waiting) {
    Player* me = PlayerManager::Myself();
    if (!me) return;
    Packets::CLIENTUSER& user = me->getUserInfo();
    std::string url;
    const char* tag = nullptr;
    if (kind == 0) {
        std::string wanted = m_pEdNickname ? m_pEdNickname->getInputText() : "";
        if (wanted == user.nickname) return;
        // This counts UTF-8 bytes: two Chinese characters of three bytes each make 6 and are
        // accepted.
        if (wanted.size() <= 5) return tell("昵称不能小于6个字符");
        // The nickname signature joins its parts without bars and has no token, unlike the
        // password and sex requests.
        std::string signature = signText(std::string("1") + user.account + wanted);
        if (!formatChecked("urlnikename", m_sNicknameUrl, {1, encoded(user.account), encoded(wanted), signature},
                           url))
            return;
        tag = "nikename";
    } else {
        int chrId = me->getChrId();
        int newSex = mySex(me) == 1 ? 0 : 1;
        std::string once = token();
        char head[64];
        std::snprintf(head, sizeof head, "%d|%d|%d|%d|", 1002, chrId, 2, newSex);
        std::string signature = signText(head + once);
        if (!formatChecked("urlsex", m_sSexUrl, {1002, chrId, 2, newSex, once, signature}, url)) return;
        tag = "sex";
    }
    if (sendGet(url, tag, false) && waiting) showWaiting("请稍后。。。");
}

void WMyInfoBar::httpResponse(engine::HttpClient*, engine::HttpResponse* response) {
    // Comes before all the checks, so no early return can leave the waiting panel on the screen.
    hideWaiting();
    if (!response) {
        engine::log("0000");
        return;
    }
    if (!response->isSucceeded()) {
        engine::log("1111");
        return;
    }
    if (response->getResponseCode() != 200) {
        engine::log(" ERROR %d = %s", static_cast<int>(response->getResponseCode()),
                    response->getErrorBuffer().c_str());
        return;
    }
    const std::vector<char>& data = response->getResponseData();
    std::vector<std::string> fields = splitReply(data.data(), data.size());
    // A usable reply has a status, where "1" is success, and a message. Anything shorter is
    // dropped without a notice.
    if (fields.size() < 2) return;
    bool ok = fields[0] == "1";
    const std::string& message = fields[1];
    engine::HttpRequest* request = response->getRequest();
    std::string tag = request ? request->getTag() : std::string();
    Player* me = PlayerManager::Myself();
    if (tag == "psd") {
        // A refusal is shown inside the password panel, which stays open so the player can try
        // again.
        if (!ok) return showPsdHint(message);
        std::string question = message + "! 确定用新密码立即重新登录吗？";
        if (WMsgBox* box = msgBox()) box->showMsg(question, true, true, this, &WMyInfoBar::Relogin);
        onBtnPsdCloseClick(nullptr, engine::Vec2());
        // Empties the password box of the login window, if there is one, so the next login has to
        // be made with newly typed text.
        if (SceneLogin* scene = SceneLogin::existing())
            if (WLogin* login = scene->getLogin())
                if (LEditBox* box = login->getPasswordBox()) box->setInputText("");
        showPsdHint(question);
    } else if (tag == "sex") {
        if (!ok) return tell(message);
        if (!me) return;
        Packets::CLIENTUSER& user = me->getUserInfo();
        // The reply does not carry the new value, so it is derived again as the opposite of the
        // current one, just as infoHttpRequest did when asking. The local flag must therefore not
        // change in between.
        int sex = mySex(me) == 0 ? 1 : 0;
        // Only bit 0 is replaced and the other flags survive: flags 6 with sex 1 become 7.
        user.flags = static_cast<uint8_t>((user.flags & ~1u) | static_cast<unsigned>(sex));
        check(m_pChkSex0, sex == 0);
        check(m_pChkSex1, sex == 1);
        UIConfig::writeInt("sex", sex);
        // This sender is not the chooser page, so the call closes the whole window.
        onBtnCloseClick(m_pBtnPicOk, engine::Vec2());
        if (WMsgBox* box = msgBox())
            box->showMsg("性别修改成功！重新登录后生效! 点击确定按钮立即重新登录!", true, true, this,
                         &WMyInfoBar::Relogin);
    } else if (tag == "nikename") {
        if (!ok) return tell(message);
        if (!me) return;
        // The new name is taken from the server's message, not from the edit box, so the client
        // shows what was accepted.
        std::string nickname = cutNickname(message);
        Packets::CLIENTUSER& user = me->getUserInfo();
        // Filling the array with zeros first supplies the closing zero, since the copy below
        // brings only the characters of the name.
        std::memset(user.nickname, 0, sizeof user.nickname);
        std::memcpy(user.nickname, nickname.data(), nickname.size());
        if (m_pLbNickname) m_pLbNickname->setCaption(nickname.c_str());
        if (LLabelTTF* hallLabel = SceneHall::singleton()->getNicknameLabel()) hallLabel->setCaption(nickname.c_str(), true);
        show(m_pBtnEdit, false);
        if (WMsgBox* box = msgBox())
            box->showMsg("修改成功！您的昵称已修改为：" + nickname + "，重新登录后生效! 点击确定按钮立即重新登录!", true,
                         true, this, &WMyInfoBar::Relogin);
    }
}

void WMyInfoBar::Relogin(LControl*) {
    WMsgBox* box = msgBox();
    // Only the connection is closed here. If the player declines, the session goes on with the
    // nickname or sex already changed locally.
    if (box && box->getModalResult() == 1) NetManager::Singleton()->Close();
}

void WMyInfoBar::onBtnPayPointClick(LControl*, const engine::Vec2&) {
    if (!m_sPayPointUrl.empty()) GameApplication::getInstance()->openUrl(m_sPayPointUrl.c_str());
}

// ---- bank -----------------------------------------------------------------------------------------

LEditBox* WMyInfoBar::getBankBox(int i) const {
    return i == 0 ? m_pEdBankGold : i == 1 ? m_pEdBankSilver : i == 2 ? m_pEdPswd2 : nullptr;
}

// Called once, when the bank tab is first opened, because it creates extra pictures and windows
// under the bank page.
void WMyInfoBar::layoutBank() {
    engine::ValueMap* bar = section(section(UIConfig::sharedDict(), "CommonBox"), "myInfoBar");
    if (!bar) return;
    lay(m_pWBank, bar, "wBank");
    engine::ValueMap* bank = section(bar, "wBank");
    lay(m_pWBankDesk, bank, "wBankDesk");
    if (hasDict(bank, "wBankDesk1")) lay(adopt(LWindow::create(), m_pWBankDesk), bank, "wBankDesk1");
    lay(m_pWAtmDesk, bank, "wATMDesk");
    lay(adopt(LImage::create(), m_pWBankDesk), bank, "bankGirl");
    lay(m_pWAtm, bank, "ATM");
    lay(m_pWAtmCap, bank, "ATMCap");
    lay(m_pLbBankGold, bank, "rtBankGold");
    // A placeholder until the reply to the "get" request fills in the real balance.
    if (m_pLbBankGold) m_pLbBankGold->setCaption("0");
    lay(m_pLbBankSilver, bank, "rtBankSilver");
    if (m_pLbBankSilver) m_pLbBankSilver->setCaption("0");
    lay(adopt(LImage::create(), m_pWBank), bank, "imgGold");
    LImage* silver = adopt(LImage::create(), m_pWBank);
    lay(silver, bank, "imgSilver");
    if (silver) silver->setStretch(true);
    lay(m_pImgSaveGold, bank, "saveGold");
    lay(m_pImgTakeGold, bank, "takeGold");
    lay(m_pImgTakeSilver, bank, "takeSilver");
    lay(m_pImgSaveSilver, bank, "saveSilver");
    lay(m_pCbBankSave, bank, "cbBankSave");
    lay(m_pCbBankLoad, bank, "cbBankLoad");
    lay(m_pEdBankGold, bank, "edBankGold");
    lay(m_pEdBankSilver, bank, "edBankSilver");
    lay(m_pEdPswd2, bank, "edPswd2");
    lay(m_pBtnBankOk, bank, "btnBankOk");
    if (m_pRtNote) {
        m_pRtNote->setFontSize(22);
        m_pRtNote->readFromPlist(bank, "rtPswd2Desc");
        m_pRtNote->setCaption("提示：如果您没有设置二级密码，系统将默认为登录密码。");
    }
    // One template serves both the query and the operations. Its seven values are command,
    // account, password, currency, direction, amount and signature.
    m_sBankUrl = text(bank, "url");
    if (m_pEdPswd2) m_pEdPswd2->setPassword(true);
    if (hasDict(bank, "edBoxBg1")) {
        for (const char* key : {"edBoxBg1", "edBoxBg2", "edBoxBg3"}) lay(adopt(LWindow::create(), m_pWBank), bank, key);
        lay(adopt(LImage::create(), m_pWBank), bank, "imgPswd2");
    }
}

void WMyInfoBar::onCbBankClick(LControl*, const engine::Vec2&) {
    if (!isChecked(m_pCbBank)) {
        check(m_pCbBank, true);
        return;
    }
    check(m_pCbBaseInfo, false);
    show(m_pWBaseInfo, false);
    show(m_pWBank, true);
    Player* me = PlayerManager::Myself();
    std::string account = me ? me->getAccount() : "";
    // Balances already asked for are kept while the account is the same; after a change of account
    // they are queried again.
    if (m_bBankLaidOut) {
        if (m_sQueriedAccount == account) return;
    } else {
        // Must be set before refreshBankInfo, which returns at once while the flag is down.
        m_bBankLaidOut = true;
        if (!section(UIConfig::sharedDict(), "CommonBox")) return;
        layoutBank();
    }
    refreshBankInfo(true);
}

void WMyInfoBar::refreshBankInfo(bool) {
    if (!m_bBankLaidOut) return;
    showWaiting("正在查询银行数据，请稍候...");
    // The cover replaces the input area until a valid "get" reply arrives, so after a failed query
    // it stays in place.
    show(m_pWAtm, false);
    show(m_pWAtmCap, true);
    Player* me = PlayerManager::Myself();
    // Recorded when the query is made, not when it is answered, so switching tabs while waiting
    // does not start a second one.
    m_sQueriedAccount = me ? me->getAccount() : "";
    std::string url;
    // A query needs only the command and the account; the other places are filled with empty text
    // or "0", and the word "get" alone is signed.
    bool built = formatChecked("url", m_sBankUrl,
                               {"get", encoded(m_sQueriedAccount), "", "0", "", "0", signText("get")}, url);
    if (!built || !sendGet(url, "get", true)) {
        tell("查询银行数据失败：无法创建网络连接，请稍候再试。");
        hideWaiting();
    }
}

void WMyInfoBar::onCbBankSaveClick(LControl*, const engine::Vec2&) {
    if (!isChecked(m_pCbBankSave)) {
        check(m_pCbBankSave, true);
        return;
    }
    // The two boxes act as a pair. onBtnBankOkClick reads only the withdrawal box to find the
    // direction, so both must never end up in the same state.
    check(m_pCbBankLoad, false);
    show(m_pImgSaveGold, true);
    show(m_pImgSaveSilver, true);
    show(m_pImgTakeGold, false);
    show(m_pImgTakeSilver, false);
}

void WMyInfoBar::onCbBankLoadClick(LControl*, const engine::Vec2&) {
    if (!isChecked(m_pCbBankLoad)) {
        check(m_pCbBankLoad, true);
        return;
    }
    check(m_pCbBankSave, false);
    show(m_pImgSaveGold, false);
    show(m_pImgSaveSilver, false);
    show(m_pImgTakeGold, true);
    show(m_pImgTakeSilver, true);
}

void WMyInfoBar::onBtnBankOkClick(LControl*, const engine::Vec2&) {
    // No operation is possible before a balance has been received, because applyBankReply adjusts
    // the cached numbers rather than reading new totals.
    if (!m_bBankInfoKnown) return tell("未获取您当前银行存款金额，无法执行相关操作。");
    std::string goldText = m_pEdBankGold ? m_pEdBankGold->getInputText() : "";
    std::string silverText = m_pEdBankSilver ? m_pEdBankSilver->getInputText() : "";
    std::string password = m_pEdPswd2 ? m_pEdPswd2->getInputText() : "";
    int gold = goldText.empty() ? 0 : strToInt(goldText);
    int silver = silverText.empty() ? 0 : strToInt(silverText);
    // Exactly one of the two amounts must be positive. An empty box counts as 0, so gold 5 with an
    // empty silver box passes, while 5 in both is refused by the next check.
    if (gold <= 0 && silver <= 0) return tell("请输入需要操作的金币或钻石数额，两个项目至少需要输入一项。");
    if (gold >= 1 && silver >= 1) return tell("金币或钻石输入一次只能输入1个项目。");
    if (password.empty()) return tell("请输入二级密码。");
    std::string direction = isChecked(m_pCbBankLoad) ? "1" : "0";
    std::string currency = gold >= 1 ? "0" : "1";
    // The typed text is sent and signed as it stands; the parsed number serves only for the
    // checks.
    const std::string& amount = gold >= 1 ? goldText : silverText;
    // The tag has the direction before the currency, as applyBankReply reads it, while the URL and
    // the signature have the currency first. Withdrawing gold gives the tag "10".
    std::string tag = direction + currency;
    Player* me = PlayerManager::Myself();
    std::string account = me ? me->getAccount() : "";
    std::string url;
    bool built = formatChecked("url", m_sBankUrl,
                               {"", encoded(account), encoded(password), currency, direction, encoded(amount),
                                signText(password + currency + direction + amount)},
                               url);
    if (!built) return;
    showWaiting("正在执行银行操作，请稍候...");
    if (!sendGet(url, tag.c_str(), true)) {
        tell("执行银行操作失败：无法创建网络连接，请稍候再试。");
        hideWaiting();
    }
}

void WMyInfoBar::onHttpGetCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    hideWaiting();
    if (!response) return;
    engine::HttpRequest* request = response->getRequest();
    std::string tag = request ? request->getTag() : std::string();
    if (response->getResponseCode() != 200) {
        engine::log(tag == "get" ? "获取银行信息失败，错误码：%d" : "提交银行存取操作失败，错误码：%d",
                    static_cast<int>(response->getResponseCode()));
        return;
    }
    const std::vector<char>& data = response->getResponseData();
    std::vector<std::string> fields = splitReply(data.data(), data.size());
    char caption[48];
    // Gold is already in whole millions, so a balance of 3 reads as three million; silver is shown
    // as a plain number.
    auto refreshLabels = [&] {
        std::snprintf(caption, sizeof caption, "%d百万", m_nBankGold);
        if (m_pLbBankGold) m_pLbBankGold->setCaption(caption);
        std::snprintf(caption, sizeof caption, "%d", m_nBankSilver);
        if (m_pLbBankSilver) m_pLbBankSilver->setCaption(caption);
    };
    if (tag == "get") {
        // Both balances are read from the second and third fields, so a shorter reply is logged
        // and the earlier numbers stay.
        if (fields.size() < 3) {
            engine::log("获取银行数据错误，内容：%s", std::string(data.begin(), data.end()).c_str());
            return;
        }
        m_nBankGold = strToInt(fields[1]);
        m_nBankSilver = strToInt(fields[2]);
        m_bBankInfoKnown = true;
        refreshLabels();
        show(m_pWAtm, true);
        show(m_pWAtmCap, false);
        return;
    }
    if (fields.size() < 2) return;
    // The server's message is shown for refusals too; the next step decides whether the balances
    // move.
    tell(fields[1]);
    if (!applyBankReply(tag, fields, m_nBankGold, m_nBankSilver)) return;
    if (CommonLayout* layout = CommonLayout::singleton()) layout->updateGoldShow();
    refreshLabels();
}

void WMyInfoBar::onBankVisible(LControl* sender, bool visible) {
    LEditBox* boxes[3] = {m_pEdPswd2, m_pEdBankGold, m_pEdBankSilver};
    if (visible) {
        // Only the bank page brings its boxes up. The whole window also reports here when it
        // opens, and then the profile page is in front.
        if (sender == m_pWBank)
            for (LEditBox* box : boxes) show(box, true);
        return;
    }
    // Hiding either the page or the window wipes the amounts and the password, so none of them is
    // still there at the next opening.
    for (LEditBox* box : boxes)
        if (box) {
            box->setVisible(false);
            box->setInputText("");
        }
    // Leaving the bank while a request is under way must not leave the waiting panel behind.
    hideWaiting();
}

void WMyInfoBar::onImeShow(QVTextFieldTTF*) {}

// Treats 0 as the window's resting height and keeps its horizontal position.
void WMyInfoBar::onImeHide(QVTextFieldTTF*) { setPosition(engine::Vec2(getPositionX(), 0)); }

// ---- avatar chooser -------------------------------------------------------------------------------

void WMyInfoBar::layoutChooser(engine::ValueMap* bar) {
    lay(m_pWPicModi, bar, "wPicModi");
    engine::ValueMap* pic = section(bar, "wPicModi");
    // Kept because buildHeadList reads the cell, picture and mark layout from it at each rebuild,
    // so the dictionary has to outlive this call.
    m_pPicSection = pic;
    lay(m_pWPicBack, pic, "wback");
    LWindow* shadow = adopt(LWindow::create(), m_pWPicBack);
    lay(shadow, pic, "wshadow");
    m_pBtnPicOk = adopt(LButton::create(this, &WMyInfoBar::onBtnCloseClick), m_pWPicBack);
    lay(m_pBtnPicOk, pic, "btnok");
    m_pChkBoy = adopt(LCheckBox::create(this, &WMyInfoBar::onChkSexClicked), shadow);
    check(m_pChkBoy, true);
    m_pChkGirl = adopt(LCheckBox::create(this, &WMyInfoBar::onChkSexClicked), shadow);
    m_pLvHeadList = adopt(LListView::create(), shadow);
    lay(m_pChkBoy, pic, "chkBoy");
    lay(m_pChkGirl, pic, "chkGirl");
    lay(m_pLvHeadList, pic, "lvHeadList");
    m_pBtnPicClose = adopt(LButton::create(this, &WMyInfoBar::onBtnCloseClick), m_pWPicBack);
    lay(m_pBtnPicClose, pic, "btnClose");
}

void WMyInfoBar::onChkSexClicked(LControl* sender, const engine::Vec2&) {
    LCheckBox* box = static_cast<LCheckBox*>(sender);
    // The sender is compared with the two known boxes before anything is called on it, so another
    // control coming in here is ignored.
    if (!box || (box != m_pChkBoy && box != m_pChkGirl)) return;
    if (!box->isChecked()) {
        box->setChecked(true);
        return;
    }
    int listSex = box == m_pChkBoy ? 0 : 1;
    check(listSex == 0 ? m_pChkGirl : m_pChkBoy, false);
    buildHeadList(listSex);
}

void WMyInfoBar::buildHeadList(int listSex) {
    Player* me = PlayerManager::Myself();
    CommonLayout* layout = CommonLayout::singleton();
    if (!me || !m_pLvHeadList || !layout) return;
    int sex = mySex(me);
    bool vip = me->getVipLevel() > 0;
    // The list of the other sex can be looked at, but the button works only in the list that fits
    // the player.
    if (m_pBtnPicOk) m_pBtnPicOk->setEnabled(listSex == sex);
    m_pLvHeadList->clean();
    int faces = layout->faceCount, vipFaces = layout->vipFaceCount;
    // A shown index in the VIP range means a player without VIP has just tapped a VIP picture. The
    // offer appears and the list is still rebuilt.
    if (!vip && m_nShownIdx < vipFaces) showVipOffer();
    const int columns = layoutparts::gridColumns(m_pLvHeadList);
    LListItem* row = nullptr;
    for (int i = 0; i < faces; ++i) {
        LWindow* cell = layoutparts::gridCell(m_pLvHeadList, row, i, columns, m_pPicSection, "itemBg");
        if (!cell) continue;
        LImage* picture = adopt(LImage::create(), cell);
        if (!picture) continue;
        picture->loadImage(headPath(listSex, i).c_str());
        picture->readFromPlist(m_pPicSection, "avatar");
        picture->setCanTouch(true);
        // The tag carries the picture's index to onSelHeadItemClicked.
        picture->setTag(i);
        picture->setOnTouches<WMyInfoBar>(this, nullptr, nullptr, &WMyInfoBar::onSelHeadItemClicked);
        if (i < vipFaces) {
            MoveLight* light = MoveLight::create();
            if (light) {
                cell->addChild(light);
                light->release();
                light->readFromPlist(m_pPicSection, "vip");
                light->play();
            }
        }
        LImage* mark = adopt(LImage::create(), picture);
        if (mark) {
            mark->readFromPlist(m_pPicSection, "checkedFlag");
            mark->setCanTouch(false);
            mark->setVisible(false);
            mark->setTag(kCheckMarkTag);
        }
        // Decides which picture is the accepted one. A VIP player's tap is accepted as it is. Take
        // 20 faces, 5 of them VIP, and index 7 chosen by a player without VIP: tapping 2 is in the
        // VIP range, so the mark stays on 7; tapping 9 makes 9 the chosen index while the earlier
        // cells are built, and cell 9 then gets the mark.
        bool marked = false;
        if (vip) {
            if (i == m_nShownIdx) {
                m_nChosenIdx = m_nShownIdx;
                marked = true;
            }
        } else if (m_nShownIdx < vipFaces) {
            marked = i == m_nChosenIdx;
        } else if (i != m_nShownIdx) {
            m_nChosenIdx = m_nShownIdx;
        } else {
            marked = true;
        }
        if (marked) {
            // Returns the shown index to the accepted one. After a refused VIP tap this keeps the
            // next rebuild from raising the offer again.
            m_nShownIdx = m_nChosenIdx;
            // The index is valid for both lists, but the mark is drawn only in the list of the
            // player's own sex.
            if (mark) mark->setVisible(listSex == sex);
            picture->setColor(engine::Color3B(255, 255, 255));
        }
    }
    m_pLvHeadList->resize();
}

void WMyInfoBar::showVipOffer() {
    WMsgBox* box = msgBox();
    if (!box) return;
    PAYSHOPITEM goods{};
    bool confirm = false;
    std::string message = "迅速充值，免费领取VIP礼包!";
    // The call fills goods for the message and also makes the selection that doQuickPay later buys
    // without being told what it is, so the paying callback is attached only when it succeeds.
    if (QuickPayment::singleton()->selQuickPayGoods(kVipPayPoint, &confirm, 0, &goods, false)) {
        message += "\n现在充<C=$0000FF>" + yuanText(goods.price) + "元</>马上获得<C=$0000FF>" +
                   goods.name + "</>，点击确定立即购买！";
        box->showMsg(message, true, true, this, &WMyInfoBar::doChoosePay);
    } else {
        // Nothing chosen for this offer: its OK must not buy goods picked elsewhere.
        box->showMsg(message, true, true);
    }
}

void WMyInfoBar::doChoosePay(LControl*) {
    WMsgBox* box = msgBox();
    if (box && box->getModalResult() == 1) QuickPayment::singleton()->doQuickPay();
}

void WMyInfoBar::onSelHeadItemClicked(LControl* sender, const engine::Vec2&) {
    Player* me = PlayerManager::Myself();
    if (!me || !sender) return;
    int sex = mySex(me);
    bool boy = isChecked(m_pChkBoy);
    // Taps count only in the list of the player's own sex; the boy box being unchecked is taken to
    // mean the girl list.
    if (!((boy && sex == 0) || (!boy && sex == 1))) return;
    m_nShownIdx = sender->getTag();
    // The rebuild does the rest: it accepts or refuses the tapped index and moves the mark.
    buildHeadList(boy ? 0 : 1);
}

void WMyInfoBar::applyChosenHead() {
    Player* me = PlayerManager::Myself();
    CommonLayout* layout = CommonLayout::singleton();
    // Without a usable index nothing is stored, and the player keeps the current picture.
    if (!me || !layout || m_nChosenIdx < 0 || m_nChosenIdx > layout->faceCount - 1) return;
    std::string path = headPath(mySex(me), m_nChosenIdx);
    me->setHeadPaths(path);
    if (m_pImgAvatar) m_pImgAvatar->loadImage(path.c_str());
    // The hall's head picture follows when the hall shows one.
    UIConfig::writeInt("headIdx4", m_nChosenIdx);
    // Writes the settings out at once. The index is read again by onCbBaseInfoClick at the next
    // opening, where avatarIndex checks it anew.
    UIConfig::flush();
}
