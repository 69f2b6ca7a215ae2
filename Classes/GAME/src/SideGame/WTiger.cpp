/*
 * Runs the slot machine window: chips build a bet, a lever pull or tap sends it, and the server's
 * result drives the reels and the payout. show resets the round and asks for limits and pool,
 * which initTiger and updateLotteryPoolGold take in. onBtnStartClicked sets m_bSpinning; startLu
 * takes the bet off and sets m_bResultReceived and m_bReelsRunning; gameover adds the win and
 * clears all three. visit times the result panels by ticks and then frees the buttons. The panels
 * are not children of the window, so visit draws them itself, over the reels.
 */
#include "WTiger.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "Balance.h"
#include "CommonLayout.h"
#include "LButton.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LListItem.h"
#include "LListView.h"
#include "LPlistReader.h"
#include "NetManager.h"
#include "Packets/SideGamePackets.h"
#include "Player.h"
#include "PlayerManager.h"
#include "SideGameSound.h"
#include "StringUtil.h"
#include "TigerPKCardSprite.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "WEntertainment.h"
#include "WMsgBox.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/Parse.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace {

int now() { return TimeManager::singleton()->RunTick(); }

// Gold added by each bet button, by the button's index in m_pBtnBet.
constexpr int kChips[3] = {5000, 50000, 500000};
// Gold that must remain on the account after the bet. The refusal texts in onBtnBetClicked and
// onBtnStartClicked spell the number out, so they have to change with it.
constexpr int kGoldFloor = 100000;

// Indexed by hand type, from 0 for a high card to 9 for a royal flush. Each format takes one
// %.0lf, so the value passed with it must be a floating one.
const char* const kPayoutFormats[WTiger::kHandTypes] = {
    "高牌(再接再厉)X%.0lf", "一对X%.0lf", "两对X%.0lf", "三条X%.0lf", "顺子X%.0lf",
    "同花X%.0lf", "葫芦X%.0lf", "四条X%.0lf", "同花顺X%.0lf", "皇家同花顺X%.0lf"};

// Without an own player the gold counts as 0, so the bet checks refuse rather than fail.
int ownGold() {
    Player* me = PlayerManager::Myself();
    return me ? me->getUserInfo().gold : 0;
}

// Changes the gold held by the client and refreshes its display. The delta is a long long so that
// callers can sum two int wins and a bet without overflow.
void addOwnGold(long long delta) {
    Player* me = PlayerManager::Myself();
    if (!me) return;
    me->getUserInfo().gold = addChange(me->getUserInfo().gold, delta);
    CommonLayout::singleton()->updateGoldShow();
}

// Formats into a 256-byte buffer, and longer text is cut. The attribute lets GCC and Clang check
// the arguments wherever the format is a literal.
void caption(LLabelTTF* label, const char* format, ...) __attribute__((format(printf, 2, 3)));
void caption(LLabelTTF* label, const char* format, ...) {
    char buf[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    label->setCaption(buf);
}

// Draws a node that is no child of the window in the window's own space.
void drawIn(engine::Node* self, engine::Node* node) {
    // A hidden node is skipped here, so setVisible works on the panels just as it does on real
    // children.
    if (!node || !node->isVisible()) return;
    engine::Renderer* r = engine::Renderer::current();
    if (!r) return;
    // Every push needs its pop, so nothing may return between here and popTransform.
    r->pushTransform(self->getNodeToParentTransform());
    node->visit();
    r->popTransform();
}

// A glow name format from the layout may hold at most two "%d" (and "%%"); anything else
// would make the formatting read what is not there.
bool glowFormatOk(const std::string& format) {
    // Accepts "glow%d_%d.png" and "100%%", and refuses "%s", "%02d", a third "%d" and a lone "%"
    // at the end.
    int ints = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (i + 1 < format.size() && format[i + 1] == '%') {
            // Steps over the second sign of "%%", which would otherwise be taken for the start of
            // a new conversion.
            ++i;
        } else if (i + 1 < format.size() && format[i + 1] == 'd' && ints < 2) {
            ++ints;
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

// Far past any layout's (1800 a second); the reels' stopping count stays a small int.
constexpr float kMaxReelSpeed = 1e6f;

void addOffset(LControl* control, const engine::Vec2& offset) {
    control->setPosition(control->getPosition() + offset);
}

}  // namespace

WTiger::~WTiger() {
    // The panels and reel images are no children: the window holds their creation references.
    LControl* own[] = {m_pHelp, m_pPaiHang, m_pWinBack, m_pImgLost, m_pImgWaiting, m_pImgShade};
    for (LControl* c : own)
        if (c) c->giveUpCreationReference();
    for (auto& column : m_reel)
        for (LImage* image : column)
            if (image) image->giveUpCreationReference();
    // Balances the retain made in loadWinTypes for each picture.
    for (engine::Sprite*& s : m_winTypes) engine::safeRelease(s);
}

bool WTiger::init() {
    if (!LWindow::init()) return false;
    m_pBack = LWindow::create();
    if (!m_pBack) return false;
    addChild(m_pBack);
    // Controls inside wBack: adding hands wBack the creation reference.
    auto inBack = [this](LControl* c) {
        // A failed create passes through as null; the checks further down catch it before any
        // control is used.
        if (c) m_pBack->addChild(c);
        return c;
    };
    m_pImgPoolLight = static_cast<LImage*>(inBack(LImage::create()));
    m_pBtnClose = static_cast<LButton*>(inBack(LButton::create(this, &WTiger::onBtnCloseClicked)));
    m_pImgStick = static_cast<LButton*>(inBack(LButton::create()));
    m_pBtnStart = static_cast<LButton*>(inBack(LButton::create()));
    m_pImgStartHint = static_cast<LWindow*>(inBack(LWindow::create()));
    m_pBtnHelp = static_cast<LButton*>(inBack(LButton::create(this, &WTiger::onBtnHelpClicked)));
    m_pBtnPaiHang = static_cast<LButton*>(inBack(LButton::create(this, &WTiger::onBtnPaiHangClicked)));
    for (auto& label : m_pLbZJStep) label = static_cast<LLabelTTF*>(inBack(LLabelTTF::create()));
    m_pBtnReset = static_cast<LButton*>(inBack(LButton::create(this, &WTiger::onBtnResetClicked)));
    for (auto& chip : m_pBtnBet) chip = static_cast<LButton*>(inBack(LButton::create(this, &WTiger::onBtnBetClicked)));
    for (auto& glow : m_pHighLight) glow = static_cast<LImage*>(inBack(LImage::create()));
    m_pImgHintBet = static_cast<LImage*>(inBack(LImage::create()));
    m_pLbBetGold = static_cast<LLabelTTF*>(inBack(LLabelTTF::create()));
    m_pLbPoolGold = static_cast<LLabelTTF*>(inBack(LLabelTTF::create()));
    m_pLbHintGetJCBL = static_cast<LLabelTTF*>(inBack(LLabelTTF::create()));
    m_pLbCurGetJCBL = static_cast<LLabelTTF*>(inBack(LLabelTTF::create()));

    // Panels drawn by visit, held by the window itself.
    m_pHelp = LWindow::create();
    m_pHelpBack = LWindow::create();
    m_pLbHelpHint0 = LLabelTTF::create();
    m_pLbHelpHint1 = LLabelTTF::create();
    m_pPaiHang = LWindow::create();
    m_pPaiHangBack = LWindow::create();
    m_pLvPaiHang = LListView::create();
    m_pWinBack = LWindow::create();
    m_pImgWin = LImage::create();
    m_pImgWinName = LImage::create();
    m_pYellowLight = LImage::create();
    m_pWhiteLight = LImage::create();
    m_pLbWinNum = LLabelTTF::create();
    m_pImgWinType = LImage::create();
    m_pImgLost = LImage::create();
    m_pImgWaiting = LImage::create();
    m_pImgShade = LImage::create();
    // All the controls are checked before the first adopt, because from there on they are used
    // without a test.
    LControl* all[] = {m_pImgPoolLight, m_pBtnClose, m_pImgStick, m_pBtnStart, m_pImgStartHint, m_pBtnHelp,
                       m_pBtnPaiHang, m_pBtnReset, m_pImgHintBet, m_pLbBetGold, m_pLbPoolGold, m_pLbHintGetJCBL,
                       m_pLbCurGetJCBL, m_pHelp, m_pHelpBack, m_pLbHelpHint0, m_pLbHelpHint1, m_pPaiHang,
                       m_pPaiHangBack, m_pLvPaiHang, m_pWinBack, m_pImgWin, m_pImgWinName, m_pYellowLight,
                       m_pWhiteLight, m_pLbWinNum, m_pImgWinType, m_pImgLost, m_pImgWaiting, m_pImgShade};
    for (LControl* c : all)
        if (!c) return false;
    for (LControl* c : m_pLbZJStep)
        if (!c) return false;
    for (LControl* c : m_pBtnBet)
        if (!c) return false;
    for (LControl* c : m_pHighLight)
        if (!c) return false;
    auto adopt = [](LControl* parent, LControl* child) { parent->addChild(child); };
    adopt(m_pHelp, m_pHelpBack);
    adopt(m_pHelpBack, m_pLbHelpHint0);
    adopt(m_pHelpBack, m_pLbHelpHint1);
    adopt(m_pPaiHang, m_pPaiHangBack);
    adopt(m_pPaiHangBack, m_pLvPaiHang);
    adopt(m_pWinBack, m_pImgWin);
    adopt(m_pWinBack, m_pYellowLight);
    adopt(m_pWinBack, m_pWhiteLight);
    adopt(m_pImgWin, m_pImgWinName);
    adopt(m_pImgWin, m_pLbWinNum);
    adopt(m_pImgWin, m_pImgWinType);
    // The lights turn behind the win picture.
    m_pYellowLight->setLocalZOrder(-1);
    m_pWhiteLight->setLocalZOrder(-1);

    m_pImgStick->setCanTouch(false);
    m_pImgStartHint->setCanTouch(false);
    // The lever listens to the whole touch: the start is noted, the move pulls it down, and the
    // release decides whether a spin begins.
    m_pBtnStart->setOnTouches(this, &WTiger::onStartTouchBegan, &WTiger::onStartTouchMoved,
                              &WTiger::onBtnStartClicked);
    // Reset and the chips play their own sounds in their click handlers, so the standard click is
    // switched off.
    m_pBtnReset->setPlayClickSound(false);
    for (LButton* chip : m_pBtnBet) chip->setPlayClickSound(false);
    for (LImage* glow : m_pHighLight) {
        glow->setVisible(false);
        glow->setCanTouch(false);
        glow->setBlendFunc(engine::BlendFunc::Additive);
    }
    setOnTouches(this, nullptr, nullptr, &WTiger::onBackgroundTap);
    TigerPKCardSprite::loadResource(UIConfig::sharedDict(), "PKCard");
    // Needs the controls to exist and must come before readFromPlist, which places only what is
    // recorded here.
    keepLayoutReads();
    if (engine::ValueMap* common = getSectionByKey(UIConfig::sharedDict(), "CommonBox"))
        if (getSectionByKey(common, "wTiger")) readFromPlist(common, "wTiger");
    // The window starts hidden; show opens it and sends the first requests.
    LWindow::setVisible(false);
    return true;
}

// Pairs each control with its key in the layout section. The glows are left out because
// readOwnValues places them from the chips, so a new control needs a line here unless it is placed
// that way.
void WTiger::keepLayoutReads() {
    LayoutReads& r = m_vLayoutReads;
    r.add(m_pBack, nullptr, "wBack");
    r.add(m_pImgPoolLight, nullptr, "imgLotteryPoolLight");
    r.add(m_pBtnClose, nullptr, "btnClose");
    r.add(m_pImgStick, nullptr, "imgStick");
    r.add(m_pBtnStart, nullptr, "btnStart");
    r.add(m_pImgStartHint, nullptr, "imgStartHint");
    r.add(m_pBtnHelp, nullptr, "btnHelp");
    r.add(m_pBtnPaiHang, nullptr, "btnPaiHang");
    r.add(m_pHelp, nullptr, "wHelp");
    r.add(m_pHelpBack, nullptr, "wHelpBack");
    r.add(m_pLbHelpHint0, nullptr, "lbHelpHint0");
    r.add(m_pLbHelpHint1, nullptr, "lbHelpHint1");
    r.add(m_pPaiHang, nullptr, "wPaiHang");
    r.add(m_pPaiHangBack, nullptr, "wPaiHangBack");
    r.add(m_pLvPaiHang, nullptr, "lvPaiHang");
    r.add(m_pWinBack, nullptr, "wWinBack");
    r.add(m_pImgWin, nullptr, "imgWin");
    r.add(m_pImgWinName, nullptr, "imgWinName");
    r.add(m_pYellowLight, nullptr, "yellowLight");
    r.add(m_pWhiteLight, nullptr, "whiteLight");
    r.add(m_pLbWinNum, nullptr, "lbWinNum");
    r.add(m_pImgWinType, nullptr, "imgWinType");
    r.add(m_pImgLost, nullptr, "imgLost");
    r.add(m_pImgWaiting, nullptr, "imgWaiting");
    static const char* const kSteps[kHandTypes] = {"ZJStep0", "ZJStep1", "ZJStep2", "ZJStep3", "ZJStep4",
                                                   "ZJStep5", "ZJStep6", "ZJStep7", "ZJStep8", "ZJStep9"};
    for (int i = 0; i < kHandTypes; ++i) r.add(m_pLbZJStep[i], "ZJStep", kSteps[i]);
    r.add(m_pBtnReset, nullptr, "btnReset");
    static const char* const kBets[3] = {"btnBet0", "btnBet1", "btnBet2"};
    for (int i = 0; i < 3; ++i) r.add(m_pBtnBet[i], nullptr, kBets[i]);
    r.add(m_pImgHintBet, nullptr, "imgHintBet");
    r.add(m_pImgShade, nullptr, "imgShade");
    r.add(m_pLbBetGold, nullptr, "lbBetGold");
    r.add(m_pLbPoolGold, nullptr, "lbLotteryPoolGold");
    r.add(m_pLbHintGetJCBL, nullptr, "lbHintGetJCBL");
    r.add(m_pLbCurGetJCBL, nullptr, "lbCurGetJCBL");
}

void WTiger::rereadLayout(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed) {
    // Puts changed controls at their raw layout places. The offset by the back's position is added
    // only in readOwnValues.
    if (engine::ValueMap* section = getSectionByKey(dict, key)) m_vLayoutReads.reread(section, changed);
}

void WTiger::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return;
    LWindow::readFromPlist(dict, key);
    // The controls first: what follows places some of them from where they were read.
    m_vLayoutReads.reread(section);
    // Null for changed means that everything is read, including the glow pictures and the
    // hand-type sheet.
    readOwnValues(*section, nullptr);
}

void WTiger::readOwn(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return;
    LWindow::readFromPlist(dict, key);
    // The controls readOwnValues() moves by the back's place: read afresh, or they would move
    // again.
    m_vLayoutReads.rereadOf(section, {m_pImgShade, m_pPaiHangBack, m_pHelpBack, m_pImgWin, m_pYellowLight,
                                      m_pWhiteLight, m_pImgLost});
    readOwnValues(*section, changed);
}

// Reads the values that belong to no single control and shifts seven controls by the back's
// position. Those seven must have been read afresh just before, since the shift adds to wherever
// they stand.
void WTiger::readOwnValues(const engine::ValueMap& s, const LayoutReads::Changed& changed) {
    m_fPullLen = static_cast<float>(LPlistReader::getInt(s, "fBtnStartMoveLen"));
    m_pYellowLight->setScale(2.5f);
    m_pWhiteLight->setScale(2.5f);
    std::string glowFormat = LPlistReader::getString(s, "highLight");
    if (!glowFormat.empty() && !glowFormatOk(glowFormat)) {
        engine::log("WTiger: glow picture format \"%s\" takes only %%d; glows left out", glowFormat.c_str());
        glowFormat.clear();
    }
    // Pictures are loaded again only when the entry itself changed, or on a full read.
    if (!glowFormat.empty() && (!changed || changed(nullptr, "highLight"))) {
        for (int i = 0; i < 3; ++i) {
            char file[256];
            // The index is passed twice for formats with two "%d". A format with one uses the
            // first and ignores the other, so "glow%d.png" gives "glow1.png" for the second chip.
            std::snprintf(file, sizeof file, glowFormat.c_str(), i, i);
            for (int k = 0; k < 2; ++k) {
                // Two glows per chip, side by side in the array: chip 1 owns entries 2 and 3.
                LImage* glow = m_pHighLight[i * 2 + k];
                glow->loadImage(file);
                // Over the chip, centre on centre.
                engine::Size chip = m_pBtnBet[i]->getContentSize();
                engine::Size size = glow->getContentSize();
                // A glow wider than its chip gets a negative offset: 100 over 80 gives (80 - 100)
                // / 2 = -10, so it sticks out 10 on both sides.
                glow->setPosition(m_pBtnBet[i]->getPosition() +
                                  engine::Vec2((chip.width - size.width) / 2, (chip.height - size.height) / 2));
            }
        }
    }
    m_ccpCardStart = engine::pointFromString(LPlistReader::getString(s, "ccpCardStart"));
    m_fHorz = LPlistReader::getFloat(s, "horzCardInterval");
    m_fVert = LPlistReader::getFloat(s, "vertCardInterval");
    m_fSpeed = LPlistReader::getFloat(s, "speed");
    // The reels' stopping count is an int of the speed; one beyond this (or no number) would not
    // fit it. Reels that stand (0) are what a speed of 0 or less gives anyway.
    if (!(std::fabs(m_fSpeed) <= kMaxReelSpeed)) {
        engine::log("WTiger: reel speed %g is beyond %g; the reels stand", static_cast<double>(m_fSpeed),
                    static_cast<double>(kMaxReelSpeed));
        // A NaN ends up here too, because it fails the <= comparison above.
        m_fSpeed = 0;
    }
    m_ccpRoll = engine::pointFromString(LPlistReader::getString(s, "ccpRoll"));
    m_sizeRoll = engine::sizeFromString(LPlistReader::getString(s, "sizeRoll"));
    // Taken only after the controls were read, so it is the back's new place. These layout places
    // are relative to the back, while the reels and panels are drawn in the window's space.
    const engine::Vec2 back = m_pBack->getPosition();
    m_ccpCardStart = m_ccpCardStart + back;
    m_ccpRoll = m_ccpRoll + back;
    LControl* relative[] = {m_pImgShade, m_pPaiHangBack, m_pHelpBack, m_pImgWin, m_pYellowLight, m_pWhiteLight,
                            m_pImgLost};
    // With the back at (100, 50), a shade read at (10, 20) moves to (110, 70).
    for (LControl* c : relative) addOffset(c, back);
    // The lever must be at rest when this runs, since its present place becomes the home that
    // pulls are measured from.
    m_leverHome = m_pBtnStart->getPosition();
    if (!changed || changed(nullptr, "winType")) loadWinTypes(LPlistReader::getString(s, "winType"));
}

// Cuts the sheet into three rows of three cells and keeps one sprite per cell. With no name or no
// texture the earlier pictures stay in use.
void WTiger::loadWinTypes(const std::string& file) {
    if (file.empty()) return;
    engine::Texture* texture = engine::TextureCache::getInstance()->addImage(file);
    if (!texture) {
        engine::log("WTiger: hand-type sheet \"%s\" not loaded", file.c_str());
        return;
    }
    const int w = texture->getPixelsWide() / 3;
    const int h = texture->getPixelsHigh() / 3;
    for (int i = 0; i < 9; ++i) {
        // Cell 5 of a 300 by 150 sheet is column 2, row 1, so its corner is at (200, 50) and its
        // size 100 by 50.
        engine::Sprite* s = engine::Sprite::createWithTexture(
            texture, engine::Rect(float(i % 3 * w), float(i / 3 * h), float(w), float(h)));
        if (!s) continue;
        // The array holds its own reference, released on replacement or in the destructor.
        s->retain();
        s->setAnchorPoint(engine::Vec2(0, 0));
        // The old picture goes only once its successor exists; a failed create above leaves it in
        // place.
        engine::safeRelease(m_winTypes[i]);
        m_winTypes[i] = s;
    }
}

engine::Sprite* WTiger::handTypePicture(int type) const {
    // Cells read left to right, top to bottom: types 9 down to 1.
    return type >= 1 && type <= 9 ? m_winTypes[9 - type] : nullptr;
}

void WTiger::setVisible(bool visible) { LWindow::setVisible(visible); }

// Opens the window as a fresh round: flags and panels cleared, buttons freed, bet at 0, and new
// limits and pool requested.
void WTiger::show() {
    setVisible(true);
    // A spin still waiting from before keeps its bet for its result.
    if (m_bSpinning && !m_bResultReceived) {
        m_bOrphanSpin = true;
        // Has to be saved before the flags are cleared below. startLu uses this bet to settle the
        // late result without touching the new round.
        m_nOrphanBet = m_nSpinBet;
    }
    m_bReelsRunning = false;
    m_bSpinning = false;
    m_bResultReceived = false;
    m_pPaiHang->setVisible(false);
    m_pHelp->setVisible(false);
    m_pWinBack->setVisible(false);
    m_pImgLost->setVisible(false);
    m_pImgHintBet->setVisible(false);
    m_pBack->setCanTouch(true);
    m_pBtnStart->setCanTouch(true);
    m_pImgStartHint->setVisible(false);
    m_pImgStartHint->stopAllActions();
    for (LButton* chip : m_pBtnBet) chip->setEnabled(true);
    m_pBtnReset->setEnabled(true);
    m_pLbHintGetJCBL->setCaption("可获得当前奖池        的金额");
    m_nBet = 0;
    m_pLbHelpHint0->setCaption("彩池说明:根据押注金额确定分享彩池比例,彩池闪烁时更容易出现特奖。");
    layoutReels();
    m_pLbBetGold->setIntCaption(m_nBet);
    m_fSharePercent = 0;
    caption(m_pLbCurGetJCBL, "%.0f%%", m_fSharePercent);
    Packets::CSTigerInitCall init;
    init.value = 0;
    NetManager::SendPacket(&init);
    Packets::CSTigerCall pool;
    // Kind 1 with no bet starts no spin; onBtnStartClicked sends kind 0 with the bet.
    pool.kind = 1;
    pool.zero = 0;
    pool.bet = 0;
    NetManager::SendPacket(&pool);
    // Shows the last pool known until updateLotteryPoolGold brings a newer one.
    m_pLbPoolGold->setCaption(formatMoney(m_nPool, false).c_str());
    m_nLightTick = now();
}

// Takes in the limits, payouts and rankings from the server and rebuilds the texts made from them.
// Returns 0 for a null message and 1 otherwise.
int WTiger::initTiger(Packets::SCTigerInitCall* message) {
    if (!message) return 0;
    m_nMaxBet = message->maxBet;
    m_nMinBet = message->minBet;
    m_nBlinkPool = message->blinkPool;
    if (m_nMinBet > 0 && m_nMaxBet > 0)
        caption(m_pLbHelpHint1, "押注说明:每注最少押%dK金币,最大押%dW金币。", m_nMinBet / 1000, m_nMaxBet / 10000);
    // Emptied first, because each message adds a full set of rows.
    m_pLvPaiHang->clean();
    for (int i = 0; i < kHandTypes; ++i) {
        m_payouts[i] = message->payouts[i];
        m_betLevels[i] = message->betLevels[i];
        m_poolShares[i] = message->poolShares[i];
        m_rankings[i] = message->rankings[i];
        caption(m_pLbZJStep[i], kPayoutFormats[i], m_payouts[i]);
        std::vector<std::string> pieces;
        if (!m_rankings[i].empty()) split(m_rankings[i], " ", pieces);
        LListItem* row = LListItem::create();
        if (!row) continue;
        m_pLvPaiHang->addChild(row);
        int column = 0;
        for (const std::string& piece : pieces) {
            // Empty pieces take no column, so extra spaces in a ranking leave no gaps in its row.
            if (piece.empty()) continue;
            LLabelTTF* label = LLabelTTF::create(piece.c_str(), "", 18);
            if (!label) continue;
            row->addSubitem(label, column++);
        }
    }
    return 1;
}

void WTiger::updateLotteryPoolGold(int pool) {
    m_nPool = pool;
    m_pLbPoolGold->setCaption(formatMoney(pool, false).c_str());
}

void WTiger::showBox(const std::string& text) {
    // Without a message box the text is simply dropped.
    if (WMsgBox* box = CommonLayout::singleton()->m_pMsgBox) box->showMsg(text, true, false);
}

// Finds the share of the pool that the present bet earns, using the first level above it. With
// levels 1, 5 and 10 a bet of 20000 passes 10000, stops at 50000 and takes the second share; a
// share of 0.1 shows as 10%. If no level lies above the bet, the percent stays as it was.
void WTiger::refreshShare() {
    for (int i = 0; i < kHandTypes; ++i) {
        if (m_betLevels[i] * 10000 > m_nBet) {
            m_fSharePercent = static_cast<float>(m_poolShares[i] * 100);
            break;
        }
    }
    caption(m_pLbCurGetJCBL, "%.0f%%", m_fSharePercent);
}

// Adds one chip to the bet, or explains why not. The start handler checks limits and gold again,
// so a bet built here is not yet accepted.
void WTiger::onBtnBetClicked(LControl* sender, const engine::Vec2&) {
    int i = 0;
    while (i < 3 && sender != m_pBtnBet[i]) ++i;
    if (i == 3) return;
    // Summed as long long so that the comparison with the maximum cannot overflow.
    const long long next = static_cast<long long>(m_nBet) + kChips[i];
    const long long gold = ownGold();
    char text[160];
    if (next > m_nMaxBet) {
        if (m_nBet < m_nMaxBet) {
            // A chip that would overshoot fills the bet up to the maximum; only a further press
            // brings the message.
            m_nBet = m_nMaxBet;
        } else {
            std::snprintf(text, sizeof text, "最大押注为%d，你的押注已经超过最大押注。", m_nMaxBet);
            showBox(text);
        }
    } else if (next > gold) {
        showBox("您当前金币不足。");
    } else if (gold - next < kGoldFloor) {
        showBox("本次游戏后你账户剩余金币少于100000，不能开始游戏");
    } else {
        playSideSound("Tiger/bet");
        m_nBet = static_cast<int>(next);
        for (int k = 0; k < 2; ++k) {
            LImage* glow = m_pHighLight[i * 2 + k];
            // A quick second press may find the last fade still running, so the glow is stopped
            // and set back to full before it starts again.
            glow->stopAllActions();
            glow->setVisible(true);
            glow->setScale(1);
            glow->setOpacity(255);
            auto* fade = engine::Spawn::create(engine::FadeOut::create(0.3f), engine::ScaleTo::create(0.3f, 1.5f));
            if (k == 0)
                glow->runAction(fade);
            else
                glow->runAction(engine::Sequence::create(engine::Delay::create(0.1f), fade));
        }
        m_pImgStartHint->stopAllActions();
        m_pImgStartHint->setVisible(true);
        m_pImgStartHint->runAction(engine::Blink::create(10, 10));
    }
    m_pLbBetGold->setIntCaption(m_nBet);
    refreshShare();
}

void WTiger::onBtnResetClicked(LControl*, const engine::Vec2&) {
    m_nBet = 0;
    m_pLbBetGold->setIntCaption(0);
    m_pImgStartHint->stopAllActions();
    m_pImgStartHint->setVisible(false);
    playSideSound("BlackJack/stand");
}

void WTiger::onStartTouchBegan(LControl*, const engine::Vec2& point) { m_fTouchY = point.y; }

// Moves the lever with the finger, held between its home and m_fPullLen below it, and squeezes the
// stick to match. Reaching the bottom starts the spin without waiting for the release.
void WTiger::onStartTouchMoved(LControl*, const engine::Vec2& point) {
    if (m_bSpinning) return;
    engine::Vec2 p = m_pBtnStart->getPosition();
    float y = p.y + point.y - m_fTouchY;
    const float bottom = m_leverHome.y - m_fPullLen;
    if (y < bottom) {
        // Placed exactly on the bound, because onBtnStartClicked reads the height to tell a full
        // pull from a partial one.
        m_pBtnStart->setPosition(engine::Vec2(p.x, bottom));
        m_pImgStick->setScaleY(0);
        onBtnStartClicked(m_pBtnStart, point);
    } else if (y > m_leverHome.y) {
        m_pBtnStart->setPosition(engine::Vec2(p.x, m_leverHome.y));
        m_pImgStick->setScaleY(1);
    } else {
        m_pBtnStart->setPosition(engine::Vec2(p.x, y));
        // Halfway down, 50 of a pull length of 100, the stick has scale 1 - 50 / 100 = 0.5. A pull
        // length of 0 would divide by zero, so the stick then keeps its full height.
        m_pImgStick->setScaleY(m_fPullLen > 0 ? 1 - (m_leverHome.y - y) / m_fPullLen : 1);
    }
}

// Sends the lever home and stretches the stick back over the same time, so that both arrive
// together.
void WTiger::returnLever() {
    m_pBtnStart->dark(false);
    m_pBtnStart->stopAllActions();
    m_pImgStick->stopAllActions();
    const float height = m_pBtnStart->getPosition().y;
    // The speed is constant: a full pull takes 0.2 seconds and half of one 0.1.
    float seconds = m_fPullLen > 0 ? (m_leverHome.y - height) * 0.2f / m_fPullLen : 0;
    // A lever above its home would give a negative time.
    if (seconds < 0) seconds = 0;
    m_pBtnStart->runAction(engine::Sequence::create(engine::MoveTo::create(seconds, m_leverHome),
                                                    engine::Callback::create(this, &WTiger::onLeverHome)));
    m_pImgStick->runAction(engine::ScaleTo::create(seconds, m_pImgStick->getScaleX(), 1));
}

void WTiger::onLeverHome() {
    // During a spin the lever stays locked; visit frees it when the result panel goes.
    if (!m_bSpinning) m_pBtnStart->setCanTouch(true);
}

// Called both from a pull that hits the bottom and from the release. It returns the lever, checks
// the bet and sends the spin.
void WTiger::onBtnStartClicked(LControl*, const engine::Vec2&) {
    // Read before the lever is sent back, since the height decides below whether this counts as a
    // start.
    const float height = m_pBtnStart->getPosition().y;
    returnLever();
    // A plain tap (lever at home) and a full pull both go on; a release anywhere between only lets
    // the lever return.
    if (height != m_leverHome.y && height > m_leverHome.y - m_fPullLen) return;
    // A pull that reached the bound already started; its release only returns the lever.
    if (m_bSpinning) return;
    m_pImgStartHint->stopAllActions();
    m_pImgStartHint->setVisible(false);
    m_pImgHintBet->setVisible(false);
    const long long gold = ownGold();
    char text[160];
    if (m_nBet < m_nMinBet) {
        // An empty bet gets the hint picture, which visit hides after 5 seconds; a bet that is
        // merely too small gets a message.
        if (m_nBet == 0) {
            m_pImgHintBet->setVisible(true);
            m_nHintBetTick = now();
        } else {
            std::snprintf(text, sizeof text, "最低押注为%d，你的押注小于最低押注", m_nMinBet);
            showBox(text);
        }
        return;
    }
    if (m_nBet > m_nMaxBet) {
        std::snprintf(text, sizeof text, "最大押注为%d，你的押注已经超过最大押注。", m_nMaxBet);
        showBox(text);
        return;
    }
    if (m_nBet > gold) {
        showBox("您当前金币不足。");
        return;
    }
    if (gold - m_nBet < kGoldFloor) {
        showBox("本次游戏后你账户剩余金币少于100000，不能开始游戏");
        return;
    }
    // From here the lever, chips and reset stay locked until visit clears the result panel or show
    // opens a new round. No gold is taken yet: startLu does that when the result arrives.
    m_bSpinning = true;
    m_pBtnStart->setCanTouch(false);
    for (LButton* chip : m_pBtnBet) chip->setEnabled(false);
    m_pBtnReset->setEnabled(false);
    m_pImgLost->setVisible(false);
    m_pWinBack->setVisible(false);
    Packets::CSTigerCall spin;
    spin.kind = 0;
    spin.zero = 0;
    spin.bet = m_nBet;
    NetManager::SendPacket(&spin);
    // Kept apart from m_nBet, which show sets to 0 while the answer may still be on its way.
    m_nSpinBet = m_nBet;
    m_nRequestTick = now();
}

// Takes the server's result. Normally it takes the bet off, keeps the win for gameover and starts
// the reels; the cases before that settle or drop results that have no reels to show.
void WTiger::startLu(int type, int win, int poolWin) {
    // A spin settles once. One sent before this opening, or one whose window has closed, takes
    // its bet off and adds its win at once, without reels.
    if (m_bOrphanSpin) {
        m_bOrphanSpin = false;
        engine::log("WTiger::startLu: result of a spin of an earlier opening settled (type %d)", type);
        // A bet of 5000 with a win of 15000 and no pool win changes the gold by 10000 in one step.
        addOwnGold(static_cast<long long>(win) + poolWin - m_nOrphanBet);
        return;
    }
    if (!m_bSpinning || m_bResultReceived) {
        engine::log("WTiger::startLu: a result with no spin waiting; dropped (type %d)", type);
        return;
    }
    if (!isVisible()) {
        m_bSpinning = false;
        engine::log("WTiger::startLu: result of a spin whose window closed settled (type %d)", type);
        addOwnGold(static_cast<long long>(win) + poolWin - m_nSpinBet);
        return;
    }
    m_bReelsRunning = true;
    m_nReelTick = now();
    playSideSound("Tiger/roll");
    for (int c = 0; c < kColumns; ++c) {
        m_reelCounter[c] = 0;
        m_reelArrived[c] = false;
    }
    // Marks the result as taken, so a second one for the same spin is dropped above and the
    // waiting picture stops.
    m_bResultReceived = true;
    addOwnGold(-static_cast<long long>(m_nSpinBet));
    m_nType = type;
    m_nWin = win;
    m_nPoolWin = poolWin;
    // An unknown type is passed on as 0, while m_nType keeps the value received for gameover to
    // judge.
    createFinalCard(type >= 0 && type < kHandTypes ? type : 0);
    refillDeck();
}

// Ends the round once the reels are done: pays the win, shows the win or lost panel and starts its
// clock.
void WTiger::gameover() {
    // Pays only for a result that startLu accepted. The flag is cleared just below, so a second
    // call adds nothing.
    if (m_bResultReceived) addOwnGold(static_cast<long long>(m_nWin) + m_nPoolWin);
    m_bSpinning = false;
    m_bResultReceived = false;
    m_bReelsRunning = false;
    m_nOverTick = now();
    m_pBack->setCanTouch(false);
    m_pHelp->setVisible(false);
    m_pPaiHang->setVisible(false);
    if (m_nType < 1) {
        playSideSound("Tiger/lost");
        m_pImgLost->setVisible(true);
        m_pWinBack->setVisible(false);
    } else {
        playSideSound("Tiger/win");
        m_pImgLost->setVisible(false);
        m_pWinBack->setVisible(true);
        m_pLbWinNum->setIntCaption(m_nWin);
        engine::Sprite* picture = handTypePicture(m_nType);
        m_pImgWinType->setSprite(picture);
        // A type without a picture hides the image instead of leaving the last round's.
        m_pImgWinType->setVisible(picture != nullptr);
    }
}

// Advances everything that runs by the clock, then draws in order: children, reels, shade and
// panels, and the waiting picture last.
void WTiger::visit() {
    if (!isVisible()) return;
    const int t0 = now();
    // The pool light flips every 400 ms, and every 100 ms once the pool reaches m_nBlinkPool.
    if (t0 - m_nLightTick > (m_nPool < m_nBlinkPool ? 400 : 100)) {
        m_pImgPoolLight->setVisible(!m_pImgPoolLight->isVisible());
        m_nLightTick = t0;
    }
    if (m_pImgHintBet->isVisible() && t0 - m_nHintBetTick > 5000) m_pImgHintBet->setVisible(false);
    // The win panel stays for 5 seconds and the lost one for 2. Their end is also what unlocks the
    // buttons after a spin.
    if ((m_pWinBack->isVisible() && t0 - m_nOverTick > 5000) || (m_pImgLost->isVisible() && t0 - m_nOverTick > 2000)) {
        m_pWinBack->setVisible(false);
        m_pImgLost->setVisible(false);
        m_pBack->setCanTouch(true);
        m_pBtnStart->setCanTouch(true);
        for (LButton* chip : m_pBtnBet) chip->setEnabled(true);
        m_pBtnReset->setEnabled(true);
    }
    if (m_pWinBack->isVisible()) {
        const long long t = t0 - m_nOverTick;
        // Counts the win up over 1.5 seconds: 3000 shows as 1000 after 500 ms. The product is a
        // long long because a large win times the ticks would not fit an int.
        const long long shown = t < 1500 ? static_cast<long long>(m_nWin) * t / 1500 : m_nWin;
        m_pLbWinNum->setIntCaption(static_cast<int>(shown));
        m_pYellowLight->setRotation(static_cast<float>(t) * 0.1f);
        m_pWhiteLight->setRotation(static_cast<float>(t) * -0.1f);
    }
    LWindow::visit();
    drawReels();
    LControl* panels[] = {m_pImgShade, m_pPaiHang, m_pHelp, m_pWinBack, m_pImgLost};
    for (LControl* c : panels) drawIn(this, c);
    if (m_bSpinning && !m_bResultReceived) {
        const int elapsed = t0 - m_nRequestTick;
        // An answer within 2 seconds shows no waiting picture. The upper bound also keeps elapsed
        // * 360 within an int.
        if (elapsed > 2000 && elapsed <= 299999) {
            m_pImgWaiting->setRotation(static_cast<float>(elapsed * 360 / 1000));
            drawIn(this, m_pImgWaiting);
        }
    }
}

void WTiger::onBtnHelpClicked(LControl*, const engine::Vec2&) {
    m_pHelp->setVisible(true);
    // With the back deaf to touches, its buttons cannot be pressed behind the panel until
    // onBackgroundTap closes it.
    m_pBack->setCanTouch(false);
}

void WTiger::onBtnPaiHangClicked(LControl*, const engine::Vec2&) {
    m_pPaiHang->setVisible(true);
    m_pBack->setCanTouch(false);
}

void WTiger::onBackgroundTap(LControl*, const engine::Vec2&) {
    m_pBack->setCanTouch(true);
    m_pHelp->setVisible(false);
    m_pPaiHang->setVisible(false);
}

void WTiger::onBtnCloseClicked(LControl*, const engine::Vec2&) {
    // The bet is already off and the win not yet added while the reels run, so the window has to
    // stay open for gameover. Closing before the result arrives is allowed; startLu then settles
    // at once.
    if (m_bReelsRunning) return;
    setVisible(false);
    // The menu hid its content when the game opened, so it is shown again here.
    if (WEntertainment* menu = CommonLayout::singleton()->m_pEntertainment) menu->getBack()->setVisible(true);
}
