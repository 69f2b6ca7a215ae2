// The five-seat table playing for the player: the automatic rob, multiple, grouping and
// continue, the menu's auto-play, its cancel, and the auto-play settings panel.
#include "CommonLayout.h"
#include "LBaseSprite.h"
#include "LButton.h"
#include "LLabelTTF.h"
#include "PlayerManager.h"
#include "ScenePlay.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "WAutoOutCard.h"
#include "WBalanceNew.h"
#include "engine/Log.h"

// Makes the player's moves by letting short timers press the same button handlers that a finger
// would. The settings m_autoQZ, m_autoJB and m_autoSN drive it, with 0 meaning off. The panel's
// handlers switch the on and off pictures, change a setting, store it in UIConfig and call
// setAutoState. That rebuilds the caption and, when the matching widget is already open, starts
// the step through TuoGuan, which schedules it here. The timer handlers act once ranOut accepts
// the timer, so the setting they read is the one in force at that moment.
void ScenePlay::autoTimer(int ms, void (ScenePlay::*handler)(LBaseSprite*)) {
    LBaseSprite* t = LBaseSprite::create(nullptr, nullptr, nullptr);
    if (!t) return;
    t->setOnDead(this, handler);
    t->setLifeLen(ms);
    // The sprite engine's sweep gives up the creation reference once the timer died.
}

// A change between 1 and 2 during the half-second wait still takes effect, because the choice is
// made when the timer fires: 1 robs, 2 declines.
void ScenePlay::autoQZTimer(LBaseSprite* t) {
    if (!ranOut(t)) return;
    if (m_autoQZ == 1)
        onBtnQiangClick(nullptr, engine::Vec2());
    else
        onBtnBuQiangClick(nullptr, engine::Vec2());
}

// The setting is the called multiple plus one, so that 0 can mean off: 1 ends in CallPoint(0) and
// 4 in CallPoint(3). Switching the setting off during the wait lands in the default branch and
// sends nothing.
void ScenePlay::autoJBTimer(LBaseSprite* t) {
    if (!ranOut(t)) return;
    switch (m_autoJB) {
    case 1: onBtnBuJiaoClick(nullptr, engine::Vec2()); break;
    case 2: onBtn1fenClick(nullptr, engine::Vec2()); break;
    case 3: onBtn2fenClick(nullptr, engine::Vec2()); break;
    case 4: onBtn3fenClick(nullptr, engine::Vec2()); break;
    default: break;
    }
}

void ScenePlay::autoHintTimer(LBaseSprite* t) {
    if (ranOut(t)) onBtnHintCardClick(nullptr, engine::Vec2());
}
void ScenePlay::autoGroupTimer(LBaseSprite* t) {
    if (ranOut(t)) onBtnOutCardClick(nullptr, engine::Vec2());
}
void ScenePlay::autoContinueTimer(LBaseSprite* t) {
    if (ranOut(t)) autoContinue();
}

// Steps follow the round: 0 rob, 1 multiple, 2 grouping, 3 continue. The first three do nothing
// while their setting is off; step 3 looks at no setting, so its caller decides whether to
// continue.
void ScenePlay::TuoGuan(int step) {
    switch (step) {
    case 0:
        if (m_autoQZ != 0) autoTimer(500, &ScenePlay::autoQZTimer);
        break;
    case 1:
        if (m_autoJB >= 1 && m_pWJiaBei && m_pWJiaBei->isVisible()) autoTimer(500, &ScenePlay::autoJBTimer);
        break;
    case 2: {
        auto* me = static_cast<GamePlayer*>(PlayerManager::Myself());
        // A best count above 10 is left for the player to group by hand; a 10 is still played
        // automatically.
        if (m_autoSN == 0 || !me || me->m_maxNN > 10) break;
        // The hint has to fire before the grouping: it runs getMaxNN and lifts the best three
        // cards, and half a second later the group goes out.
        autoTimer(500, &ScenePlay::autoHintTimer);
        autoTimer(1000, &ScenePlay::autoGroupTimer);
        break;
    }
    case 3: autoTimer(3000, &ScenePlay::autoContinueTimer); break;
    default: break;
    }
}

void ScenePlay::autoContinue() {
    if (m_pBalance && m_pBalance->isVisible()) m_pBalance->onBtnContinueClick(nullptr, engine::Vec2());
}

// Takes over in the middle of a round: it sets the cautious choices (no rob, lowest multiple,
// automatic grouping) and then answers whichever question is open now. Nothing is written to
// UIConfig, so the choices saved from the panel stay as they were.
void ScenePlay::onBtnAOCardClick(LControl*, const engine::Vec2&) {
    m_autoJB = 1;
    m_autoQZ = 2;
    m_autoSN = 1;
    onbtnOpenCtrlPngClick(nullptr, engine::Vec2());
    if (m_pBtnAutoPlay) m_pBtnAutoPlay->setEnabled(false);
    // m_autoSN must already be 1 here, since onBtnOutCardClick reads it to send the best cards
    // instead of demanding three picked ones.
    if (m_pWCountNN && m_pWCountNN->isVisible()) {
        onBtnHintCardClick(nullptr, engine::Vec2());
        onBtnOutCardClick(nullptr, engine::Vec2());
    } else if (m_pWQiang && m_pWQiang->isVisible()) {
        onBtnBuQiangClick(nullptr, engine::Vec2());
    } else if (m_pWJiaBei && m_pWJiaBei->isVisible()) {
        onBtnBuJiaoClick(nullptr, engine::Vec2());
    }
    CommonLayout* common = CommonLayout::singleton();
    if (common && common->m_pAutoOutCard) {
        common->m_pAutoOutCard->setVisible(true);
        common->m_pAutoOutCard->show();
    }
}

// Clears the three settings in memory without saving, so the stored panel choices survive a
// cancel.
void ScenePlay::onCancleAOCardClick(LControl*, const engine::Vec2&) {
    m_autoJB = m_autoQZ = m_autoSN = 0;
    if (m_pBtnAutoPlay) m_pBtnAutoPlay->setEnabled(true);
    CommonLayout* common = CommonLayout::singleton();
    if (common && common->m_pAutoOutCard) common->m_pAutoOutCard->hide();
}

void ScenePlay::autoOutCardState(uint8_t) {
    m_boAuto = 0;
    engine::log("关闭托管");
}

// Index 1 of a pair is the picture for "on"; a button that was not created counts as off.
bool ScenePlay::autoOn(AutoPair pair) const { return m_pBtnAuto[pair][1] && m_pBtnAuto[pair][1]->isVisible(); }

// Shows one picture of the pair and hides the other, which is how the panel remembers its state:
// the click handlers read visibility to know which way to switch.
void ScenePlay::setAutoPair(AutoPair pair, bool on) {
    if (m_pBtnAuto[pair][0]) m_pBtnAuto[pair][0]->setVisible(!on);
    if (m_pBtnAuto[pair][1]) m_pBtnAuto[pair][1]->setVisible(on);
}

// Saves first and then applies, as setAutoState may start the current step at once with the new
// value.
void ScenePlay::writeAutoKey(const char* key, int value) {
    UIConfig::writeInt(key, value);
    UIConfig::flush();
    setAutoState();
}

// Rob and decline share one setting and one key, so lighting this button puts out the other and
// m_autoQZ goes straight from 2 to 1. Pressing the lit button again stores 0.
void ScenePlay::onBtnautoQZclick(LControl*, const engine::Vec2&) {
    if (m_pBtnAuto[kAutoQZ][0]->isVisible()) {
        setAutoPair(kAutoQZ, true);
        if (autoOn(kAutoBQZ)) setAutoPair(kAutoBQZ, false);
        m_autoQZ = 1;
    } else if (autoOn(kAutoQZ)) {
        setAutoPair(kAutoQZ, false);
        m_autoQZ = 0;
    }
    writeAutoKey("autoQZ", m_autoQZ);
}

void ScenePlay::onBtnautoBQZclick(LControl*, const engine::Vec2&) {
    if (m_pBtnAuto[kAutoBQZ][0]->isVisible()) {
        setAutoPair(kAutoBQZ, true);
        if (autoOn(kAutoQZ)) setAutoPair(kAutoQZ, false);
        m_autoQZ = 2;
    } else if (autoOn(kAutoBQZ)) {
        setAutoPair(kAutoBQZ, false);
        m_autoQZ = 0;
    }
    writeAutoKey("autoQZ", m_autoQZ);
}

// The master switch for multiples takes its value from whichever multiple button is lit: with
// kAuto5B lit, m_autoJB becomes 3. If none is lit, the old value stays.
void ScenePlay::onBtnautoJBclick(LControl*, const engine::Vec2&) {
    if (m_pBtnAuto[kAutoJB][0]->isVisible()) {
        setAutoPair(kAutoJB, true);
        if (autoOn(kAuto1B)) m_autoJB = 1;
        if (autoOn(kAuto2B)) m_autoJB = 2;
        if (autoOn(kAuto5B)) m_autoJB = 3;
        if (autoOn(kAuto10B)) m_autoJB = 4;
    } else if (autoOn(kAutoJB)) {
        // The multiple's own button stays lit, so switching the master on again brings the same
        // choice back.
        setAutoPair(kAutoJB, false);
        m_autoJB = 0;
    }
    writeAutoKey("autoJB", m_autoJB);
}

// Puts out the four multiple buttons, lights the master and stores the value. The caller must then
// light its own button, flush UIConfig and call setAutoState. The loop needs kAuto1B to kAuto10B
// to be consecutive in the enum.
void ScenePlay::autoJBMutex(int n) {
    for (int p = kAuto1B; p <= kAuto10B; ++p) setAutoPair(static_cast<AutoPair>(p), false);
    if (!autoOn(kAutoJB)) setAutoPair(kAutoJB, true);
    m_autoJB = n;
    UIConfig::writeInt("autoJB", m_autoJB);
}

namespace {
// Indexed by the value of m_autoJB; entry 0 only fills the place of "off".
constexpr int kPairOf[5] = {0, ScenePlay::kAuto1B, ScenePlay::kAuto2B, ScenePlay::kAuto5B, ScenePlay::kAuto10B};
}

void ScenePlay::onBtnauto1Bclick(LControl*, const engine::Vec2&) {
    // A lit button has its "off" picture hidden, so pressing it again changes nothing; a multiple
    // is replaced by another one or switched off through the master.
    if (!m_pBtnAuto[kAuto1B][0]->isVisible()) return;
    autoJBMutex(1);
    setAutoPair(static_cast<AutoPair>(kPairOf[1]), true);
    UIConfig::flush();
    setAutoState();
}
void ScenePlay::onBtnauto2Bclick(LControl*, const engine::Vec2&) {
    if (!m_pBtnAuto[kAuto2B][0]->isVisible()) return;
    autoJBMutex(2);
    setAutoPair(static_cast<AutoPair>(kPairOf[2]), true);
    UIConfig::flush();
    setAutoState();
}
void ScenePlay::onBtnauto5Bclick(LControl*, const engine::Vec2&) {
    if (!m_pBtnAuto[kAuto5B][0]->isVisible()) return;
    autoJBMutex(3);
    setAutoPair(static_cast<AutoPair>(kPairOf[3]), true);
    UIConfig::flush();
    setAutoState();
}
void ScenePlay::onBtnauto10Bclick(LControl*, const engine::Vec2&) {
    if (!m_pBtnAuto[kAuto10B][0]->isVisible()) return;
    autoJBMutex(4);
    setAutoPair(static_cast<AutoPair>(kPairOf[4]), true);
    UIConfig::flush();
    setAutoState();
}

void ScenePlay::onBtnautoSNclick(LControl*, const engine::Vec2&) {
    if (m_pBtnAuto[kAutoSN][0]->isVisible()) {
        setAutoPair(kAutoSN, true);
        m_autoSN = 1;
    } else if (autoOn(kAutoSN)) {
        setAutoPair(kAutoSN, false);
        m_autoSN = 0;
    }
    writeAutoKey("autoSN", m_autoSN);
}

// Settings 2, 3 and 1 give the caption "自动:  不抢庄 / 加 3 档 /  算牛"; a slash appears only between
// parts that are switched on.
void ScenePlay::setAutoState() {
    // 1
    m_autoText = "自动: ";
    if (m_autoQZ == 1 || m_autoQZ == 2) {
        m_autoText += m_autoQZ == 1 ? " 抢庄 " : " 不抢庄 ";
        // The question may already be open when the setting changes, so the step is started here
        // rather than left for the next round.
        if (m_pWQiang && m_pWQiang->isVisible()) TuoGuan(0);
    }
    // 2
    if (m_autoQZ != 0 && (m_autoJB > 0 || m_autoSN == 1)) m_autoText += "/";
    // 3
    static const char* const kJB[4] = {" 加 1 档 ", " 加 2 档 ", " 加 3 档 ", " 加 4 档 "};
    // The value runs from 1 and the table from 0; the range check keeps a stray stored value from
    // reading past the four names.
    if (m_autoJB >= 1 && m_autoJB <= 4) m_autoText += kJB[m_autoJB - 1];
    if (m_autoJB > 0 && m_pWJiaBei && m_pWJiaBei->isVisible()) TuoGuan(1);
    // 4
    if (m_autoSN == 1) {
        if (m_autoJB > 0) m_autoText += "/";
        m_autoText += "  算牛";
        if (m_pBtnHintCard && m_pBtnHintCard->isVisible()) TuoGuan(2);
    }
    // 5
    if (m_autoQZ != 0 || m_autoJB != 0 || m_autoSN != 0) {
        if (m_pLbAutoState) {
            m_pLbAutoState->setCaption(m_autoText.c_str());
            m_pLbAutoState->setVisible(true);
        }
        m_boAuto = 1;
    } else {
        if (m_pLbAutoState) m_pLbAutoState->setVisible(false);
        m_boAuto = 0;
    }
    // 6
    m_autoSetTick = static_cast<unsigned>(TimeManager::singleton()->RunTick());
}
