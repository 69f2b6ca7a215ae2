/*
 * Fills, times and closes a window with the result of one round. The layout is read first; then
 * setGameOver() stores the figures and showBalance() turns them into captions, pictures and a
 * start time. From there visit() works from the time elapsed: it holds back the drawing, starts
 * the animations once and counts down. The buttons hide the window and release the held game-over
 * message, and showBalance() releases it itself when there is nothing to show.
 */
#include "WBalance.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "CreateHeld.h"
#include "LButton.h"
#include "LImage.h"
#include "LLabelBMFont.h"
#include "LLabelTTF.h"
#include "LayoutParts.h"
#include "Player.h"
#include "PlayerManager.h"
#include "ScenePlay2.h"
#include "StringUtil.h"
#include "Table/TableNet.h"
#include "TimeManager.h"
#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Log.h"
#include "engine/Parse.h"

using namespace layoutparts;

namespace {
// The id under which the game-over message is held; release171() must pass the same one or the
// hold stays.
constexpr unsigned short kGameOverId = 171;
// The tick is used as milliseconds: visit() compares it with 800 and divides it by 1000 for
// seconds.
int now() { return TimeManager::singleton()->RunTick(); }
}  // namespace

WBalance* WBalance::create() { return createHeld<WBalance>(); }

WBalance::WBalance() = default;
WBalance::~WBalance() = default;

// Creates every child before any layout is read, because readChildren() uses them without a null
// test. The count-down label belongs to the continue button and so moves with it. The window
// starts hidden, and visit() does nothing until showBalance() shows it.
bool WBalance::init() {
    m_wBack = LWindow::create();
    addChild(m_wBack, 10);
    m_btnReturn = adopt(LButton::create(this, &WBalance::onBtnReturnClick), m_wBack);
    m_btnReturn->setVisible(false);
    m_btnContinue = adopt(LButton::create(this, &WBalance::onBtnContinueClick), m_wBack);
    m_lbTimer = adopt(LLabelBMFont::create(), m_btnContinue);
    for (int i = 0; i < 2; ++i) m_wTitle[i] = adopt(LWindow::create(), m_wBack);
    for (int i = 0; i < 2; ++i) m_wHeadFrame[i] = adopt(LWindow::create(), m_wBack);
    for (int i = 0; i < 2; ++i) m_imgHead[i] = adopt(LImage::create(), m_wBack);
    m_lbGold = adopt(LLabelBMFont::create(), m_wBack);
    m_imgExpBack = adopt(LImage::create(), m_wBack);
    m_imgExpBar = adopt(LImage::create(), m_wBack);
    m_lbExp = adopt(LLabelTTF::create("", "sans", 18), m_wBack);
    m_lbLevel = adopt(LLabelTTF::create("", "sans", 18), m_wBack);
    m_lbBanker = adopt(LLabelTTF::create("", "sans", 18), m_wBack);
    setVisible(false);
    return LWindow::init();
}

// The window's own entry is read before its children, because the animations are placed relative
// to getPosition(). A null child name asks for all of them.
void WBalance::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* s = section(dict, key);
    if (!s) return;
    LWindow::readFromPlist(dict, key);
    readChildren(s, nullptr);
}

// The animations are read again together with the window because their stored offsets depend on
// its position.
void WBalance::readOwn(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* s = section(dict, key);
    if (!s) return;
    LWindow::readFromPlist(dict, key);
    readChildren(s, "animation");
}

bool WBalance::readChild(engine::ValueMap* dict, const char* key, const char* child) {
    engine::ValueMap* s = section(dict, key);
    // A null name would make readChildren() read everything, so it is refused here.
    if (!s || !child) return false;
    return readChildren(s, child);
}

// Reads all entries when child is null, otherwise only the one whose key equals it. take() both
// tests the key and notes that it was known, so the result tells whether the name matched, not
// whether the entry was present: "wTitle1" reads one title, and an unknown name returns false.
bool WBalance::readChildren(engine::ValueMap* s, const char* child) {
    const std::string_view only = child ? child : "";
    auto wants = [child, only](std::string_view name) { return !child || name == only; };
    bool read = false;
    auto take = [&](const char* name) { return wants(name) && (read = true); };
    if (take("wBack")) m_wBack->readFromPlist(s, "wBack");
    if (take("btnReturn")) m_btnReturn->readFromPlist(s, "btnReturn");
    if (take("btnContinue")) m_btnContinue->readFromPlist(s, "btnContinue");
    if (take("lbTimer")) m_lbTimer->readFromPlist(s, "lbTimer");
    if (take("lbbanker")) m_lbBanker->readFromPlist(s, "lbbanker");
    if (engine::ValueMap* animation = take("animation") ? section(s, "animation") : nullptr) {
        auto* data = engine::ArmatureDataManager::getInstance();
        for (int i = 0; i < 4; ++i) {
            engine::ValueMap* entry = section(animation, std::to_string(i).c_str());
            // The entries must be numbered from 0 without a gap: with 0, 1 and 3 present, only the
            // first two are loaded.
            if (!entry) break;
            data->clearCache();
            data->addArmatureFiles(text(entry, "sPng"), text(entry, "sPlist"), text(entry, "sJson"));
            // On a second read the old animation is detached first, or it would remain a child
            // beside its replacement.
            if (m_ani[i]) m_ani[i]->removeFromParent();
            m_ani[i] = engine::Armature::create(text(entry, "sName"));
            // A failed creation leaves null in the slot, which is why stopAnimations() and
            // showBanlanceAction() test each one.
            if (!m_ani[i]) continue;
            engine::Vec2 pos;
            engine::parsePoint(text(entry, "pos"), pos);
            // The layout gives the point in the window's outer coordinates, while a child is
            // placed relative to the window. With the window at (100, 50), a point of (480, 320)
            // becomes (380, 270).
            m_ani[i]->setPosition(pos - getPosition());
            m_ani[i]->setVisible(false);
            // The back window has order 10, so animations 0 and 2 lie behind it and 1 and 3 in
            // front.
            addChild(m_ani[i], i % 2 == 0 ? 1 : 800);
        }
    }
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i);
        if (take(("wTitle" + n).c_str())) m_wTitle[i]->readFromPlist(s, ("wTitle" + n).c_str());
        if (take(("sBackFile" + n).c_str())) m_sBackFile[i] = text(s, ("sBackFile" + n).c_str());
        if (take(("headFrame" + n).c_str())) m_wHeadFrame[i]->readFromPlist(s, ("headFrame" + n).c_str());
        if (take(("imgHead" + n).c_str())) m_imgHead[i]->readFromPlist(s, ("imgHead" + n).c_str());
    }
    if (take("wExpBack0")) m_imgExpBack->readFromPlist(s, "wExpBack0");
    if (take("wExpBack1")) {
        m_imgExpBar->readFromPlist(s, "wExpBack1");
        // showBalance() sets the bar's width from the experience gained, so the bar must stretch
        // to a given size instead of following its picture.
        m_imgExpBar->setAutoSize(false);
        m_imgExpBar->setCenter(false);
        m_imgExpBar->setStretch(true);
    }
    if (take("lbExp")) m_lbExp->readFromPlist(s, "lbExp");
    if (take("lbLevel")) m_lbLevel->readFromPlist(s, "lbLevel");
    if (take("myGoldFnt")) m_lbGold->readFromPlist(s, "myGoldFnt");
    if (take("winFnt")) m_sWinFont = text(s, "winFnt");
    if (take("lostFnt")) m_sLostFont = text(s, "lostFnt");
    return read;
}

void WBalance::setGameOver(const Packets::SCGameOver100& m) {
    m_gameOver.seconds = m.seconds;
    m_gameOver.isBanker = m.isBanker;
    m_gameOver.bankerResult = m.bankerResult;
    m_gameOver.result = m.result;
    m_gameOver.value = m.value;
    m_gameOver.goldChange = m.goldChange;
    m_gameOver.experience = m.experience;
}

void WBalance::stopAnimations() {
    for (engine::Armature* a : m_ani) {
        if (!a) continue;
        a->stopMovement();
        a->setVisible(false);
    }
}

void WBalance::release171() { TableNet::release(kGameOverId); }

// Needs the current message from setGameOver() and, for a result to appear, a table with a banker.
// Without either of those last two the result stays 0 and no window opens.
void WBalance::showBalance() {
    stopAnimations();
    ScenePlay2* table = ScenePlay2::singleton();
    int32_t result = 0;
    if (table && table->m_banker.userId != 0) {
        if (m_gameOver.isBanker) {
            result = m_gameOver.bankerResult;
            // The gold label further down reads m_gameOver.result, so the banker's figure is
            // copied there to match the sign that chose the font and pictures.
            m_gameOver.result = m_gameOver.bankerResult;
        } else {
            result = m_gameOver.result;
        }
    }
    for (LWindow* t : m_wTitle) t->setVisible(false);
    if (result == 0) {
        // No window opens, so no button could give the hold back; it is released here instead.
        release171();
        return;
    }
    const bool loss = result < 0;
    if (loss) m_wTitle[1]->setVisible(true);
    m_nResultShown = result;
    // Only marks the animations as due. visit() starts them when the window first appears, so they
    // do not run unseen during the delay.
    m_btActionPending = 1;
    m_wBack->setFileName(m_sBackFile[loss ? 1 : 0].c_str());
    m_wHeadFrame[0]->setGrayScale(loss);
    Player* me = PlayerManager::Myself();
    const uint32_t next = me ? me->getUserInfo().nextLevelExperience : 0;
    const uint32_t gained = m_gameOver.experience;
    // A next level of 0 shows a full bar; a gain above it stops at the back's end.
    double ratio = next == 0 ? 1.0 : std::min(1.0, static_cast<double>(gained) / next);
    const engine::Size back = m_imgExpBack->getContentSize();
    // The bar is a share of its back's width: 50 gained with 200 for the next level on a back 300
    // wide gives 75.
    m_imgExpBar->setContentSize(engine::Size(static_cast<float>(back.width * ratio), m_imgExpBar->getContentSize().height));
    m_lbExp->setCaption(gained ? getNumW(gained, true, false).c_str() : "+0");
    char level[32];
    std::snprintf(level, sizeof level, "Lv  %u", me ? me->getUserInfo().level : 0u);
    m_lbLevel->setCaption(level);
    if (me) m_imgHead[0]->loadImage(me->getHeadPath().c_str());
    m_lbGold->setFontName((result > 0 ? m_sWinFont : m_sLostFont).c_str());
    m_lbGold->setCaption(getNumW(m_gameOver.result, false, false).c_str());
    // Measured after the font and caption are set, since both change the label's width. A back 600
    // wide and a label 210 wide give 195 for the centre, and 150 after the shift of 45.
    const float x = (m_wBack->getContentSize().width - m_lbGold->getContentSize().width) / 2 - 45;
    m_lbGold->setPosition(engine::Vec2(x, m_lbGold->getPosition().y));
    if (table) m_imgHead[1]->loadImage(table->m_sBankerPicCopy.c_str());
    m_lbBanker->setCaption(getNumW(m_gameOver.bankerResult, true, false).c_str());
    setVisible(true);
    m_nShownAt = now();
}

// Animations 0 and 1 belong to a win, 2 and 3 to a loss: a result of -500 plays 2 and 3. With 0
// none plays.
void WBalance::showBanlanceAction() {
    stopAnimations();
    int first = m_nResultShown < 0 ? 2 : m_nResultShown > 0 ? 0 : -1;
    if (first < 0) return;
    for (int i = first; i < first + 2; ++i) {
        if (!m_ani[i]) continue;
        m_ani[i]->setVisible(true);
        m_ani[i]->play(0);
    }
}

// For the first 800 ms nothing is drawn, not even the dimming. The dark rectangle is drawn before
// LWindow::visit(), so it lies beneath the window.
void WBalance::visit() {
    if (!isVisible()) return;
    const int e = now() - m_nShownAt;
    if (e < 800) return;
    const engine::Size design = engine::Director::getInstance()->getWinSize();
    engine::drawSolidRect(engine::Vec2(0, 0), engine::Vec2(design.width, design.height),
                          engine::Color4F(0, 0, 0, 0.3f));
    if (m_btActionPending) {
        showBanlanceAction();
        m_btActionPending = 0;
    }
    // Whole seconds are taken off 2: 800 ms shows 02, 1500 ms shows 01, and from 2000 ms on 00 is
    // drawn once and the window hides.
    const int left = std::max(0, 2 - e / 1000);
    char count[8];
    std::snprintf(count, sizeof count, "%.2d", left);
    m_lbTimer->setCaption(count);
    LWindow::visit();
    if (left == 0) setVisible(false);
}

void WBalance::onBtnContinueClick(LControl*, const engine::Vec2&) {
    setVisible(false);
    release171();
}

// Closes the window and releases the hold before asking the table to leave, so the release does
// not depend on a table still being there.
void WBalance::onBtnReturnClick(LControl*, const engine::Vec2&) {
    setVisible(false);
    release171();
    if (ScenePlay2* table = ScenePlay2::singleton()) table->onBtnReturnRoomClick(nullptr, engine::Vec2());
}
