/*
 * Shows a board with a notice tab and a gift tab, and can open it by itself at a given time.
 * readFromPlist builds the controls once, showNotice and showFreeGift switch the panels, and the
 * button handlers pass actions on to CommonLayout, the hall or the network. setShowTime turns a
 * text into times and starts a repeating timer, whose ticks in updateTimer call showNotice when
 * the time has come. In the login scene several of the actions are replaced by a message or
 * ignored.
 */
#include "WNotice.h"

#include <cstdlib>

#include "CommonLayout.h"
#include "GameApplication.h"
#include "Hall/SceneHall.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LLabelTTF.h"
#include "LRichText.h"
#include "LayoutParts.h"
#include "Login/SceneLogin.h"
#include "NetManager.h"
#include "Packets/AllPackets.h"
#include "Reward/WActivity.h"
#include "Reward/WLoginGift.h"
#include "SceneManager.h"
#include "StringUtil.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "WMsgBox.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"

namespace {

using namespace layoutparts;

constexpr const char* kTimerKey = "WNotice.updateTimer";
constexpr const char* kLoginFirst = "请先登录游戏!";
// How near the only show time counts as "now".
constexpr long long kWindowSeconds = 59;

template <class T>
T* placed(T* control, engine::Node* parent, engine::ValueMap* dict, const char* key) {
    if (!control) return nullptr;
    adopt(control, parent);
    control->readFromPlist(dict, key);
    return control;
}

bool isWebAddress(const std::string& a) { return a.compare(0, 7, "http://") == 0 || a.compare(0, 8, "https://") == 0; }

long long now() { return static_cast<long long>(TimeManager::singleton()->GetANSITime()); }

void showLoginFirst() {
    CommonLayout* layout = CommonLayout::singleton();
    if (layout && layout->m_pMsgBox) layout->m_pMsgBox->showMsg(kLoginFirst, true, false);
}

} // namespace

WNotice::~WNotice() {
    // The scheduled callback holds this, so the timer has to go before the object does.
    stopTimer();
    // readFromPlist creates this control and m_pMsg without putting them under a parent, so this
    // object gives up their references itself.
    if (m_pBtnCancel) m_pBtnCancel->release();
    if (m_pMsg) m_pMsg->release();
}

bool WNotice::init() {
    if (!LWindow::init()) return false;
    LWindow::setVisible(false);
    readFromPlist(UIConfig::sharedDict(), "wNotice");
    return true;
}

void WNotice::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* s = section(dict, key);
    // A second layout would create the controls again and lose the pointers to the first set,
    // including the two that the destructor releases.
    if (!s || m_bLaidOut) return;
    m_bLaidOut = true;
    // 1
    LWindow::readFromPlist(dict, key);
    m_pBtnCancel = LButton::create();
    m_pMsg = LRichText::create();
    m_pBack = placed(LWindow::create(), this, s, "wback");
    m_pRtNotice = LRichText::create();
    CommonLayout* layout = CommonLayout::singleton();
    if (m_pRtNotice && layout) m_pRtNotice->setOnCommand(layout, &CommonLayout::onRichTextItemClicked);
    // 2
    if (LWindow* titleBack = placed(LWindow::create(), m_pBack, s, "wTitleBack")) placed(LWindow::create(), titleBack, s, "title");
    m_pMsgBack = placed(LWindow::create(), m_pBack, s, "msgback");
    m_pNoticeBack = placed(LWindow::create(), m_pBack, s, "noticeback");
    placed(m_pRtNotice, m_pNoticeBack, s, "rtNoticeList");
    m_pBtnOpNotice = placed(LButton::create(this, &WNotice::onBtnCloseClick), m_pNoticeBack, s, "btnOpNotice");
    m_pBtnClose = placed(LButton::create(this, &WNotice::onBtnCloseClick), m_pBack, s, "btnclose");
    m_pGiftPanel = adopt(LWindow::create(), m_pBack);
    if (m_pGiftPanel) {
        // It spans the back so that its rows take touches.
        if (m_pBack) m_pGiftPanel->setContentSize(m_pBack->getContentSize());
        m_pGiftPanel->setCanTouch(true);
        m_pGiftPanel->setVisible(false);
    }
    // 3
    engine::ValueMap* gifts = section(s, "wActivity");
    // The wActivity section serves twice: it holds the layouts of the gift rows and their parts,
    // and further down its key also lays out the activity row itself.
    for (int i = 0; i < 3; ++i) {
        char rowKey[16], buttonKey[16];
        std::snprintf(rowKey, sizeof rowKey, "wGift%d", i);
        std::snprintf(buttonKey, sizeof buttonKey, "btnPick%d", i);
        LWindow* row = placed(LWindow::create(), m_pGiftPanel, gifts, rowKey);
        m_pBtnPick[i] = placed(LButton::create(this, &WNotice::onBtnClicked), row, gifts, buttonKey);
        if (i == 0 && m_pBtnPick[0]) m_pBtnPick[0]->setQVTag(8);
        if (i == 1 && row) {
            m_pLbLoginGift = placed(LRichText::create(), row, gifts, "lbLoginGift");
            if (m_pLbLoginGift) {
                m_pLbLoginGift->setCaption("今日1000金币");
                m_pLbLoginGift->setVisible(false);
            }
        }
    }
    // 4
    m_pActivityRow = placed(LWindow::create(), m_pGiftPanel, s, "wActivity");
    m_pBtnActivity = placed(LButton::create(this, &WNotice::onBtnClicked), m_pActivityRow, gifts, "btnActivity");
    m_pActTitle = placed(LWindow::create(), m_pActivityRow, gifts, "actTitle");
    m_pLbActName = placed(LLabelTTF::create(), m_pActTitle, gifts, "lbActName");
    if (m_pLbActName) m_pLbActName->setCaption("最新活动");
    m_pLbActDetail = placed(LRichText::create(), m_pActivityRow, gifts, "lbActDetaile");
    if (m_pLbActDetail) m_pLbActDetail->setCaption(" ");
    // 5
    m_pCbGift = placed(LCheckBox::create(this, &WNotice::onCbTabClick), m_pBack, s, "cbGift");
    m_pCbNotice = placed(LCheckBox::create(this, &WNotice::onCbTabClick), m_pBack, s, "cbNotice");
    if (m_pCbGift) m_pCbGift->setChecked(false);
    if (m_pCbNotice) m_pCbNotice->setChecked(false);
    if (m_pBtnCancel) m_pBtnCancel->readFromPlist(s, "btnCancel");
    if (m_pMsg) m_pMsg->readFromPlist(s, "Msg");
}

// An existing login scene is not enough, since it may not be the one on show; it has to be the
// current scene as well.
bool WNotice::inLogin() {
    SceneLogin* login = SceneLogin::existing();
    return login && static_cast<GameScene*>(login) == SceneManager::scene();
}

// ---- tabs --------------------------------------------------------------------------------------

void WNotice::showNotice() {
    setVisible(true);
    if (m_pCbGift) m_pCbGift->setChecked(false);
    if (m_pCbNotice) m_pCbNotice->setChecked(false);
    // The text is put together once; while the flag is set, later calls show the same caption
    // again. The notices are read from the login scene if it still exists, even when another scene
    // is current.
    if (!m_nNoticeBuilt) {
        std::string markup;
        if (SceneLogin* login = SceneLogin::existing()) {
            for (const auto& entry : login->notices) {
                const NOTICEITEM& n = entry.second;
                // With view 1 the title and text are printed in place; otherwise the title becomes
                // a link and the text is left out.
                if (n.view == 1) markup += "<C=$00FFFF>" + n.title + "</>\n" + n.text + "\n";
                else markup += "<URL=" + n.url + ">" + n.title + "</>\n\n";
                // Each entry overwrites these three, so m_pBtnOpNotice acts for the last one:
                // entries with op 1 and then 3 leave m_nOperate at 3.
                m_nShowType = n.view;
                m_nOperate = n.op;
                m_sUrl = n.url;
            }
        }
        m_sNoticeMarkup = markup.empty() ? std::string("    暂无公告") : markup;
        if (m_pRtNotice) m_pRtNotice->setCaption(m_sNoticeMarkup);
        m_nNoticeBuilt = 1;
    }
    if (m_pRtNotice) m_pRtNotice->setVisible(true);
    if (m_pNoticeBack) m_pNoticeBack->setVisible(true);
    if (m_pGiftPanel) m_pGiftPanel->setVisible(false);
    if (m_pCbNotice) m_pCbNotice->setChecked(true);
}

void WNotice::showFreeGift() {
    setVisible(true);
    if (m_pCbGift) m_pCbGift->setChecked(false);
    if (m_pCbNotice) m_pCbNotice->setChecked(false);
    if (m_pRtNotice) m_pRtNotice->setVisible(false);
    if (m_pNoticeBack) m_pNoticeBack->setVisible(false);
    if (m_pGiftPanel) m_pGiftPanel->setVisible(true);
    refreshLoginGift();
    refreshActivity();
    if (m_pCbGift) m_pCbGift->setChecked(true);
}

// Puts the first activity with best == 1 into the row. If the centre is loaded but marks none, the
// row keeps what it showed; if it is not loaded, a placeholder goes in and the button is disabled
// until a later call finds an entry.
void WNotice::refreshActivity() {
    CommonLayout* layout = CommonLayout::singleton();
    WActivity* centre = layout ? layout->m_pActivity : nullptr;
    if (!centre) return;
    if (centre->loaded()) {
        const std::vector<ACTINFO>& acts = centre->activities();
        for (size_t i = 0; i < acts.size(); ++i) {
            if (acts[i].best != 1) continue;
            if (m_pLbActName) m_pLbActName->setCaption(acts[i].title.c_str());
            if (m_pLbActDetail) m_pLbActDetail->setCaption(acts[i].description);
            if (m_pBtnActivity) {
                // The tag is the position in activities(): if entry 2 is the first with best == 1,
                // the tag is 2.
                m_pBtnActivity->setTag(static_cast<int>(i));
                m_pBtnActivity->setEnabled(true);
            }
            return;
        }
        return;
    }
    if (m_pLbActDetail) m_pLbActDetail->setCaption("暂无活动，敬请期待!");
    if (m_pBtnActivity) m_pBtnActivity->setEnabled(false);
}

void WNotice::onCbTabClick(LControl* sender, const engine::Vec2&) {
    if (!sender) return;
    if (sender == m_pCbGift) showFreeGift();
    else if (sender == m_pCbNotice) showNotice();
}

// ---- buttons -----------------------------------------------------------------------------------

void WNotice::onBtnClicked(LControl* sender, const engine::Vec2& point) {
    if (!sender) return;
    CommonLayout* layout = CommonLayout::singleton();
    // Payment and fast play answer with a message in the login scene. The login gift opens without
    // that test, and the activity button does nothing there.
    if (sender == m_pBtnPick[0]) {
        if (inLogin()) showLoginFirst();
        else if (layout) layout->QuickPay(sender, point);
    } else if (sender == m_pBtnPick[1]) {
        if (layout && layout->m_pLoginGift) layout->m_pLoginGift->setVisible(true);
    } else if (sender == m_pBtnPick[2]) {
        if (inLogin()) {
            showLoginFirst();
        } else {
            Packets::CSDoFastPlay m;
            m.gameKind = 0;
            NetManager::SendPacket(&m);
        }
    } else if (sender == m_pBtnActivity) {
        if (!inLogin() && layout && layout->m_pActivity) layout->m_pActivity->onBtnActivityClick(sender, point);
    }
}

void WNotice::onBtnCloseClick(LControl* sender, const engine::Vec2&) {
    if (!sender) return;
    CommonLayout* layout = CommonLayout::singleton();
    if (sender == m_pBtnClose) {
        setVisible(false);
        SceneHall* hall = SceneHall::made();
        if (!hall || static_cast<GameScene*>(hall) != SceneManager::scene()) return;
        LButton* firstCharge = hall->getButton("btnShouChong");
        if (!firstCharge || !firstCharge->isVisible()) return;
        const int today = TimeManager::singleton()->GetDayTime();
        // The panel comes up again once the day value differs from the stored one; the default 0
        // stands for nothing stored yet.
        if (UIConfig::readInt("lastShouChong", 0) == today) return;
        if (LWindow* panel = hall->getShouChong()) panel->setVisible(true);
        // Written at once: the once-a-day offer survives a restart.
        UIConfig::writeInt("lastShouChong", today);
        UIConfig::flush();
        return;
    }
    if (sender != m_pBtnOpNotice) return;
    // In the login scene, or without an operation, the button just closes the board. Operations 1
    // to 3 do not hide it here.
    if (inLogin() || m_nOperate == 0) {
        setVisible(false);
        return;
    }
    switch (m_nOperate) {
    case 1:
        if (layout) layout->onBtnMallCLick(nullptr, engine::Vec2());
        break;
    case 2:
        if (layout) layout->onBtnBagClick(nullptr, engine::Vec2());
        break;
    case 3:
        if (m_sUrl.empty()) break;
        // A server text: only web addresses are handed to the platform.
        if (!isWebAddress(m_sUrl)) {
            engine::log("WNotice: the notice address is no web address; not opened");
            break;
        }
        GameApplication::getInstance()->openUrl(m_sUrl.c_str());
        break;
    default:
        break;
    }
}

// ---- show times --------------------------------------------------------------------------------

long long WNotice::localSeconds(int year, int month, int day, int hour, int minute) {
    // A server text: only calendar values are taken (no overflow in the conversion).
    if (year < 1970 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59)
        return -1;
    // std::tm counts years from 1900 and months from 0, so May 2030 becomes 130 and 4.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = 0;
    // -1 lets mktime find out whether daylight saving applies; 0 would shift summer times by an
    // hour where it does.
    t.tm_isdst = -1;
    std::time_t s = std::mktime(&t);
    return s == static_cast<std::time_t>(-1) ? -1 : static_cast<long long>(s);
}

// Items are joined by "-" and their parts by ".": "2030.5.1.10.0-2030.5.1.12.0" gives 10:00 and
// 12:00 local time on that day. The result tells whether the last item converted, not whether some
// did: "2030.5.1.10.0-x" stores one time and returns false.
bool WNotice::readShowTimes(const std::string& text, std::vector<long long>& times) {
    times.clear();
    std::vector<std::string> items;
    split(text, "-", items);
    bool lastConverted = false;
    std::vector<std::string> parts;  // one list for all items: cleared, not made again
    for (const std::string& item : items) {
        parts.clear();
        split(item, ".", parts);
        lastConverted = false;
        // Parts after the fifth are ignored; an item with fewer is skipped without a log line.
        if (parts.size() < 5) continue;
        long long t = localSeconds(strToInt(parts[0]), strToInt(parts[1]), strToInt(parts[2]), strToInt(parts[3]),
                                   strToInt(parts[4]));
        if (t < 0) {
            engine::log("WNotice: the show time \"%s\" is no date; skipped", item.c_str());
            continue;
        }
        times.push_back(t);
        lastConverted = true;
    }
    return lastConverted;
}

void WNotice::setShowTime(const std::string& text) {
    const bool lastConverted = readShowTimes(text, m_vShowTimes);
    // One timer at a time; it only runs where it can ever open the board.
    stopTimer();
    const size_t n = m_vShowTimes.size();
    // The size is tested before back(), which is undefined on an empty vector. With two times the
    // second decides: a period already begun still gets a timer, one that has ended does not.
    if (!lastConverted || (n != 1 && n != 2) || m_vShowTimes.back() <= now()) return;
    engine::Director::getInstance()->getScheduler()->schedule([this](float dt) { updateTimer(dt); }, this, 10.f, false,
                                                              kTimerKey);
    m_bTimer = true;
}

void WNotice::updateTimer(float) {
    // Once a tick has opened the board, the next one ends the timer, so a board the player closed
    // is not opened again.
    if (m_nShownByTimer) {
        stopTimer();
        return;
    }
    const long long t = now();
    if (m_vShowTimes.size() == 1) {
        const long long at = m_vShowTimes[0];
        // With a show time of 1000, ticks from 941 to 1059 open the board, earlier ones wait, and
        // from 1060 on the time counts as missed and the timer stops.
        if (std::llabs(t - at) <= kWindowSeconds) {
            showNotice();
            m_nShownByTimer = 1;
        } else if (t > at + kWindowSeconds) {
            stopTimer();
        }
    } else if (m_vShowTimes.size() == 2) {
        // Two times form a period with both ends included; ticks before the first one just wait.
        if (t >= m_vShowTimes[0] && t <= m_vShowTimes[1]) {
            showNotice();
            m_nShownByTimer = 1;
        } else if (t > m_vShowTimes[1]) {
            stopTimer();
        }
    } else {
        stopTimer();
    }
    engine::log("timer");
}

bool WNotice::isTimerScheduled() const {
    engine::Director* d = engine::Director::getInstance();
    // The window's own flag and the scheduler both have to agree. The cast is needed because this
    // method is const while the entry was made with a plain this.
    return m_bTimer && d && d->getScheduler() && d->getScheduler()->isScheduled(kTimerKey, const_cast<WNotice*>(this));
}

void WNotice::stopTimer() {
    if (!m_bTimer) return;
    // The key and this together name the entry made by setShowTime, so both are passed below. With
    // the flag cleared, a repeated call returns without touching the scheduler.
    m_bTimer = false;
    if (engine::Director* d = engine::Director::getInstance())
        if (engine::Scheduler* s = d->getScheduler()) s->unschedule(kTimerKey, this);
}
