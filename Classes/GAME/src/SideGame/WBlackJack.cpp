/*
 * Runs the blackjack window, from placing a bet to showing the result. Chip clicks build the bet,
 * the start button sends it, and the server's answers arrive through the message handlers, which
 * call the dealing and result methods. Each dealt card flies as a temporary image that is replaced
 * by a lasting one on landing, and the last landing frees the buttons and the message hold.
 * gameover() only records the outcome; visit() shows it by the clock and then resets the table.
 * The server supplies the cards and totals, so no points are counted here.
 */
#include "WBlackJack.h"

#include <cstdio>

#include "CommonLayout.h"
#include "LButton.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LPlistReader.h"
#include "NetManager.h"
#include "Packets/SideGamePackets.h"
#include "Player.h"
#include "PlayerManager.h"
#include "SideGameSound.h"
#include "TigerPKCardSprite.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "WEntertainment.h"
#include "WMsgBox.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/Parse.h"

namespace {

int now() { return TimeManager::singleton()->RunTick(); }

// Index i belongs to m_pBtnBet[i]; onBtnBetClick() relies on the same order.
constexpr int kChips[3] = {5000, 50000, 500000};
// Gold that must remain after the bet for a chip to be accepted.
constexpr int kGoldFloor = 100000;
constexpr float kCardGap = 35;
// Flying cards pass over those already lying at depth 0, yet stay under the result and help
// panels.
constexpr int kFlyingZ = 100;
constexpr int kPanelZ = 1000;

int ownGold() {
    Player* me = PlayerManager::Myself();
    return me ? me->getUserInfo().gold : 0;
}

void showBox(const std::string& text) {
    if (WMsgBox* box = CommonLayout::singleton()->m_pMsgBox) box->showMsg(text, true, false);
}

// Takes a card image out of the table for good (its creation reference went to the parent).
void dropChild(LControl* c) {
    // Pending callbacks hold a bare pointer to their image, so its actions end before it goes.
    c->stopAllActions();
    c->giveUpCreationReference();
    c->removeFromParent();
}

}  // namespace

WBlackJack::~WBlackJack() = default;

// Builds the control tree, records which layout key belongs to which control, then reads the
// layout and stays hidden. False means that a control could not be created.
bool WBlackJack::init() {
    if (!LWindow::init()) return false;
    m_pBack = LWindow::create();
    if (!m_pBack) return false;
    addChild(m_pBack);
    bool ok = true;
    // Adds a control to its parent, or notes the failure and passes the null on, so that one test
    // can cover a whole group.
    auto in = [&ok](LControl* parent, LControl* c, int z = 0) {
        if (!c) {
            ok = false;
            return c;
        }
        parent->addChild(c, z);
        return c;
    };
    m_pBtnClose = static_cast<LButton*>(in(m_pBack, LButton::create(this, &WBlackJack::onBtnCloseClick)));
    m_pBtnHelp = static_cast<LButton*>(in(m_pBack, LButton::create(this, &WBlackJack::onBtnHelpClick)));
    m_pBtnStart = static_cast<LButton*>(in(m_pBack, LButton::create(this, &WBlackJack::onBtnStartClick)));
    m_pImgHintBet = static_cast<LImage*>(in(m_pBack, LImage::create()));
    for (auto& chip : m_pBtnBet) chip = static_cast<LButton*>(in(m_pBack, LButton::create(this, &WBlackJack::onBtnBetClick)));
    m_pBtnHit = static_cast<LButton*>(in(m_pBack, LButton::create(this, &WBlackJack::onBtnHitClick)));
    m_pBtnStand = static_cast<LButton*>(in(m_pBack, LButton::create(this, &WBlackJack::onBtnStandClick)));
    m_pBetBack = static_cast<LWindow*>(in(m_pBack, LWindow::create()));
    m_pPointBackMyself = static_cast<LWindow*>(in(m_pBack, LWindow::create()));
    m_pPointBackJQ = static_cast<LWindow*>(in(m_pBack, LWindow::create()));
    m_pWinBack = static_cast<LWindow*>(in(m_pBack, LWindow::create(), kPanelZ));
    m_pLost = static_cast<LWindow*>(in(m_pBack, LWindow::create(), kPanelZ));
    m_pTie = static_cast<LWindow*>(in(m_pBack, LWindow::create(), kPanelZ));
    m_pImgBJMyself = static_cast<LImage*>(in(m_pBack, LImage::create(), kPanelZ));
    m_pImgBJJQ = static_cast<LImage*>(in(m_pBack, LImage::create(), kPanelZ));
    m_pHelp = static_cast<LWindow*>(in(m_pBack, LWindow::create(), kPanelZ));
    // The next controls are placed inside the ones above, so those must exist before going on; the
    // two tests below do the same for their groups.
    if (!ok) return false;
    m_pLbBetGold = static_cast<LLabelTTF*>(in(m_pBetBack, LLabelTTF::create()));
    m_pLbPointMyself = static_cast<LLabelTTF*>(in(m_pPointBackMyself, LLabelTTF::create()));
    m_pLbPointJQ = static_cast<LLabelTTF*>(in(m_pPointBackJQ, LLabelTTF::create()));
    // Depth -1 puts both turning lights behind the win panel.
    m_pYellowLight = static_cast<LImage*>(in(m_pWinBack, LImage::create(), -1));
    m_pWhiteLight = static_cast<LImage*>(in(m_pWinBack, LImage::create(), -1));
    m_pWin = static_cast<LWindow*>(in(m_pWinBack, LWindow::create()));
    m_pImgWinName = static_cast<LImage*>(in(m_pWinBack, LImage::create()));
    if (!ok) return false;
    m_pLbWinGold = static_cast<LLabelTTF*>(in(m_pWin, LLabelTTF::create()));
    if (!ok) return false;
    m_pHelp->setCanTouch(false);
    // Start and stand play sounds of their own in their click handlers.
    m_pBtnStart->setPlayClickSound(false);
    m_pBtnStand->setPlayClickSound(false);
    setOnTouches(this, nullptr, nullptr, &WBlackJack::onBackgroundTap);
    TigerPKCardSprite::loadResource(UIConfig::sharedDict(), "PKCard");
    // Must come before readFromPlist(), which fills the controls by replaying this list.
    keepLayoutReads();
    if (engine::ValueMap* common = getSectionByKey(UIConfig::sharedDict(), "CommonBox"))
        if (getSectionByKey(common, "wBlackJack")) readFromPlist(common, "wBlackJack");
    LWindow::setVisible(false);
    return true;
}

void WBlackJack::keepLayoutReads() {
    LayoutReads& r = m_vLayoutReads;
    r.add(m_pBack, nullptr, "wBack");
    r.add(m_pBtnClose, nullptr, "btnClose");
    r.add(m_pBtnHelp, nullptr, "btnHelp");
    r.add(m_pHelp, nullptr, "wHelp");
    r.add(m_pBtnStart, nullptr, "btnStart");
    r.add(m_pImgHintBet, nullptr, "imgHintBet");
    static const char* const kBets[3] = {"btnBet0", "btnBet1", "btnBet2"};
    for (int i = 0; i < 3; ++i) r.add(m_pBtnBet[i], nullptr, kBets[i]);
    r.add(m_pBtnHit, nullptr, "btnHit");
    r.add(m_pBtnStand, nullptr, "btnStand");
    r.add(m_pBetBack, nullptr, "wBetBack");
    r.add(m_pLbBetGold, nullptr, "lbBetGold");
    r.add(m_pPointBackMyself, nullptr, "wPointBackMyself");
    r.add(m_pLbPointMyself, nullptr, "lbPointMyself");
    r.add(m_pPointBackJQ, nullptr, "wPointBackJQ");
    r.add(m_pLbPointJQ, nullptr, "lbPointJQ");
    r.add(m_pWinBack, nullptr, "wWinBack");
    r.add(m_pWin, nullptr, "wWin");
    r.add(m_pLbWinGold, nullptr, "lbWinGold");
    r.add(m_pImgWinName, nullptr, "imgWinName");
    r.add(m_pYellowLight, nullptr, "yellowLight");
    r.add(m_pWhiteLight, nullptr, "whiteLight");
    r.add(m_pLost, nullptr, "wLost");
    r.add(m_pTie, nullptr, "wTie");
    r.add(m_pImgBJMyself, nullptr, "imgBlackJackMyself");
    r.add(m_pImgBJJQ, nullptr, "imgBlackJackJQ");
}

// Refreshes only the recorded controls that match the filter; the window's own values are left to
// readOwn().
void WBlackJack::rereadLayout(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed) {
    if (engine::ValueMap* section = getSectionByKey(dict, key)) m_vLayoutReads.reread(section, changed);
}

// The order matters: the controls are placed first, because readOwnValues() then shifts two of
// them from the positions just read.
void WBlackJack::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return;
    LWindow::readFromPlist(dict, key);
    m_vLayoutReads.reread(section);
    readOwnValues(*section);
}

void WBlackJack::readOwn(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return;
    LWindow::readFromPlist(dict, key);
    // The totals readOwnValues() moves: read afresh, or they would move again.
    m_vLayoutReads.rereadOf(section, {m_pLbPointMyself, m_pLbPointJQ});
    readOwnValues(*section);
}

// Takes the values that belong to no single control. It is not repeatable on its own: each run
// lowers or raises both totals by a further 3, so their layout positions have to be read again
// beforehand.
void WBlackJack::readOwnValues(const engine::ValueMap& s) {
    m_pYellowLight->setScale(2.5f);
    m_pWhiteLight->setScale(2.5f);
    m_ccpDeal = engine::pointFromString(LPlistReader::getString(s, "ccpDeal"));
    m_ccpMyself = engine::pointFromString(LPlistReader::getString(s, "ccpCardStartMyself"));
    m_ccpJQ = engine::pointFromString(LPlistReader::getString(s, "ccpCardStartJQ"));
    // Upper limit of a bet, used for the chips and quoted by the handler's refusal text.
    m_nMaxBet = LPlistReader::getInt(s, "maxBetGold");
    m_sCardBack = LPlistReader::getString(s, "cardBack");
    for (LLabelTTF* total : {m_pLbPointMyself, m_pLbPointJQ})
        total->setPosition(total->getPosition() + engine::Vec2(0, 3));
}

void WBlackJack::setVisible(bool visible) { LWindow::setVisible(visible); }

// Removes the cards lying on the table. Images of finished flights are in m_spentFlights and go in
// visit().
void WBlackJack::clearCards() {
    for (auto* list : {&m_playerCards, &m_dealerCards}) {
        for (LImage* image : *list) dropChild(image);
        list->clear();
    }
}

// Opens the window on an empty table: no round, no bet, chips free, and start locked until a chip
// is clicked.
void WBlackJack::show() {
    setVisible(true);
    m_bBusy = false;
    m_bOver = false;
    m_pBtnStart->setEnabled(false);
    LControl* hidden[] = {m_pBtnHit, m_pBtnStand, m_pPointBackMyself, m_pPointBackJQ, m_pHelp,
                          m_pWinBack, m_pLost, m_pTie, m_pImgBJMyself, m_pImgBJJQ};
    for (LControl* c : hidden) c->setVisible(false);
    m_pImgHintBet->stopAllActions();
    m_pImgHintBet->setVisible(true);
    // Ten blinks in ten seconds, cut short by the first chip.
    m_pImgHintBet->runAction(engine::Blink::create(10, 10));
    for (LButton* chip : m_pBtnBet) chip->setEnabled(true);
    m_nBet = 0;
    m_pLbBetGold->setIntCaption(0);
    clearCards();
}

void WBlackJack::betAgain() {
    m_nBet = 0;
    m_pLbBetGold->setIntCaption(0);
}

void WBlackJack::onBtnBetClick(LControl* sender, const engine::Vec2&) {
    // The sender's position among the chip buttons gives the chip value; any other sender leaves i
    // at 3 and is ignored.
    int i = 0;
    while (i < 3 && sender != m_pBtnBet[i]) ++i;
    if (i == 3) return;
    // Wide arithmetic, so that adding a chip cannot overflow an int.
    const long long next = static_cast<long long>(m_nBet) + kChips[i];
    const long long gold = ownGold();
    if (next > m_nMaxBet) {
        if (m_nBet < m_nMaxBet) {
            m_nBet = m_nMaxBet;
        } else {
            char text[160];
            std::snprintf(text, sizeof text, "最大押注为%d，你的押注已经超过最大押注。", m_nMaxBet);
            showBox(text);
        }
    } else if (next > gold) {
        showBox("您当前金币不足。");
        betAgain();
    } else if (gold - next < kGoldFloor) {
        showBox("本次游戏后你账户剩余金币少于100000，不能开始游戏");
        betAgain();
    } else {
        m_nBet = static_cast<int>(next);
    }
    m_pBtnStart->setEnabled(true);
    m_pLbBetGold->setIntCaption(m_nBet);
    // The blinking has to stop before hiding, or it would go on switching the hint's visibility.
    m_pImgHintBet->stopAllActions();
    m_pImgHintBet->setVisible(false);
}

void WBlackJack::onBtnStartClick(LControl*, const engine::Vec2&) {
    Packets::CSBlackJackFirstCard start;
    // Bet and chips are now fixed; refuseStart() or endRound() makes the chips usable again.
    start.bet = m_nBet;
    NetManager::SendPacket(&start);
    m_pBtnStart->setEnabled(false);
    for (LButton* chip : m_pBtnBet) chip->setEnabled(false);
    playSideSound("BlackJack/start");
}

// The handler calls this for each refusal code. The bet returns to 0, so the player has to choose
// chips anew.
void WBlackJack::refuseStart(const std::string& text) {
    showBox(text);
    betAgain();
    // The chips come back at once; start waits for a chip.
    for (LButton* chip : m_pBtnBet) chip->setEnabled(true);
}

// Starts the opening deal. The message holds the dealer's two cards at 0 and 1 and the player's at
// 2 and 3; they leave one second apart, player first, and the last lands after 3.65 seconds.
void WBlackJack::initFirstCard(Packets::SCBlackJackFirstCard* message) {
    // Blocks the close button until endRound().
    m_bBusy = true;
    m_bOver = false;
    for (LControl* c : {static_cast<LControl*>(m_pBtnHit), static_cast<LControl*>(m_pBtnStand),
                        static_cast<LControl*>(m_pPointBackMyself), static_cast<LControl*>(m_pPointBackJQ)})
        c->setVisible(true);
    for (int i = 0; i < 4; ++i) m_firstCards[i] = message->cards[i];
    m_nPlayerTotal = message->playerPoints;
    m_nDealerTotal = message->dealerPoints;
    m_pLbPointMyself->setIntCaption(0);
    m_pLbPointJQ->setIntCaption(0);
    // The first card of each side carries total 0, so its label shows the real total only when the
    // second card lands. Cards enter their lists on landing, which makes the dealer's first card
    // the front one that JQNaPai() later turns over.
    dealCard(0, 0, m_firstCards[2], 0, m_ccpMyself, false);
    dealCard(2, 1, m_firstCards[0], 0, m_ccpJQ, false);
    dealCard(1, 0, m_firstCards[3], m_nPlayerTotal, m_ccpMyself + engine::Vec2(kCardGap, 0), false);
    dealCard(3, 1, m_firstCards[1], m_nDealerTotal, m_ccpJQ + engine::Vec2(kCardGap, 0), true);
}

void WBlackJack::myselfNaPai(uint8_t card, uint8_t total, uint8_t) {
    // The number of cards already lying gives the place: with two on the table the third goes 70
    // to the right of the first.
    dealCard(0, 0, card, total, m_ccpMyself + engine::Vec2(kCardGap * m_playerCards.size(), 0), true);
}

void WBlackJack::JQNaPai(uint8_t card, uint8_t total, uint8_t flag) {
    // Flag 255 turns over the dealer's first card where it lies, with no flight, and shows the new
    // total at once. Any other flag deals a further card.
    if (flag == 255) {
        if (!m_dealerCards.empty()) {
            LImage* first = m_dealerCards.front();
            engine::Sprite* face = TigerPKCardSprite::getFaceSpr(card);
            first->setSprite(face);
            first->setVisible(face != nullptr);
            first->setScale(0.7f);
            first->setPosition(m_ccpJQ + engine::Vec2(0, 2));
        }
        m_pLbPointJQ->setIntCaption(total);
        return;
    }
    dealCard(0, 1, card, total, m_ccpJQ + engine::Vec2(kCardGap * m_dealerCards.size(), 0), true);
}

// Sends one card from the deal point to its target. Both buttons are locked until a card marked
// last has landed, so the player cannot act while cards are still on their way.
void WBlackJack::dealCard(float delay, uint8_t who, uint8_t card, uint8_t total, const engine::Vec2& target,
                          bool last) {
    m_pBtnHit->setEnabled(false);
    m_pBtnStand->setEnabled(false);
    LImage* flying = LImage::create();
    if (!flying) return;
    m_pBack->addChild(flying, kFlyingZ);
    flying->setVisible(false);
    if (!m_sCardBack.empty()) flying->loadImage(m_sCardBack.c_str());
    flying->setAnchorPoint(engine::Vec2(0, 1));
    flying->setScale(0.71f);
    flying->setPosition(m_ccpDeal);
    flying->setRotation(-64);
    // Copied into the callback, because the landing happens long after this call has returned.
    dealCardInfo info;
    info.who = who;
    info.card = card;
    info.total = total;
    info.target = target;
    info.last = last;
    // The image waits for its delay, appears, flies for 0.15 seconds and rests for 0.5, so the
    // landing step comes 0.65 seconds after the delay.
    flying->runAction(engine::Sequence::create(
        engine::Delay::create(delay), engine::Callback::create([this, flying] { tmpCardVisible(flying); }),
        engine::MoveTo::create(0.15f, target), engine::Delay::create(0.5f),
        engine::Callback::create([this, flying, info] { dealCardCallBack(flying, info); })));
    // Runs beside the flight with the same delay and length, so the card arrives upright.
    flying->runAction(engine::Sequence::create(engine::Delay::create(delay), engine::RotateTo::create(0.15f, 0)));
}

void WBlackJack::tmpCardVisible(LImage* image) {
    image->setVisible(true);
    playSideSound("BlackJack/FaPai");
}

// Replaces the flying image with a lasting card, then updates that side's list and total.
void WBlackJack::dealCardCallBack(LImage* image, const dealCardInfo& info) {
    image->setVisible(false);
    if (info.last) {
        m_pBtnHit->setEnabled(true);
        m_pBtnStand->setEnabled(true);
        // The test keeps a later card from releasing a hold that belongs to another message.
        if (NetManager::getBlockPacketId() == 324) NetManager::UnblockProcess(324);
    }
    LImage* card = LImage::create();
    if (card) {
        m_pBack->addChild(card);
        // A low nibble of 15 marks a face-down card. It shows the back picture and is always laid
        // at the dealer's first place.
        if ((info.card & 0x0F) == 15) {
            if (!m_sCardBack.empty()) card->loadImage(m_sCardBack.c_str());
            card->setPosition(m_ccpJQ);
            card->setScale(0.71f);
        } else {
            engine::Sprite* face = TigerPKCardSprite::getFaceSpr(info.card);
            card->setSprite(face);
            // A byte without a picture leaves the card invisible, yet it still joins the list and
            // keeps its place in the row.
            card->setVisible(face != nullptr);
            card->setPosition(info.target + engine::Vec2(0, 2));
            card->setScale(0.7f);
        }
        if (info.who == 0) {
            m_playerCards.push_back(card);
        } else {
            m_dealerCards.push_back(card);
        }
    }
    if (info.who == 0) {
        m_pLbPointMyself->setIntCaption(info.total);
        // Ends the hold set for the card the player drew.
        if (NetManager::getBlockPacketId() == 326) NetManager::UnblockProcess(326);
    } else {
        m_pLbPointJQ->setIntCaption(info.total);
    }
    // The flight is over; its image goes at the next frame (its action is still running here).
    m_spentFlights.push_back(image);
}

void WBlackJack::onBtnHitClick(LControl*, const engine::Vec2&) {
    Packets::CSBlackJackNaPai hit;
    NetManager::SendPacket(&hit);
}

void WBlackJack::onBtnStandClick(LControl*, const engine::Vec2&) {
    playSideSound("BlackJack/stand");
    // Standing ends the player's turn, so both buttons vanish until the next opening deal.
    m_pBtnHit->setVisible(false);
    m_pBtnStand->setVisible(false);
    Packets::CSBlackJackJQNaPai stand;
    NetManager::SendPacket(&stand);
}

// Records the result and the moment it came; the panels are left to visit(), so the last card and
// the blackjack marks can be seen first.
void WBlackJack::gameover(Packets::SCBlackJackGameOver* message) {
    m_bOver = true;
    // Lets visit() open the result panel and play its sound a single time.
    m_bNotShown = true;
    m_nOverTick = now();
    m_nResult = message->result;
    if (m_nResult == 1) {
        m_nWin = message->gold;
        char text[16];
        std::snprintf(text, sizeof text, "%d", m_nWin);
        m_pLbWinGold->setCaption(text);
    }
    for (LControl* c : {static_cast<LControl*>(m_pBtnHit), static_cast<LControl*>(m_pBtnStand),
                        static_cast<LControl*>(m_pWinBack), static_cast<LControl*>(m_pLost),
                        static_cast<LControl*>(m_pTie), static_cast<LControl*>(m_pHelp)})
        c->setVisible(false);
    if (message->blackjack == 0) {
        m_nExtra = 0;
        return;
    }
    playSideSound("BlackJack/BlackJack");
    // Delays the result panel further while the marks below wait half a second and blink for two.
    m_nExtra = 2500;
    auto mark = [](LImage* image) {
        image->stopAllActions();
        image->setVisible(true);
        image->runAction(engine::Sequence::create(engine::Delay::create(0.5f), engine::Blink::create(2, 3)));
    };
    // Value 1 marks both sides, 2 the player alone and 3 the dealer alone.
    if (message->blackjack == 1 || message->blackjack == 2) mark(m_pImgBJMyself);
    if (message->blackjack == 1 || message->blackjack == 3) mark(m_pImgBJJQ);
}

// Clears the table for the next bet and lets the window be closed again. Start stays locked, as it
// has been since it was clicked, until a chip is chosen.
void WBlackJack::endRound() {
    m_bBusy = false;
    m_bOver = false;
    for (LButton* chip : m_pBtnBet) chip->setEnabled(true);
    for (LControl* c : {static_cast<LControl*>(m_pWinBack), static_cast<LControl*>(m_pLost),
                        static_cast<LControl*>(m_pTie), static_cast<LControl*>(m_pBtnHit),
                        static_cast<LControl*>(m_pBtnStand), static_cast<LControl*>(m_pPointBackMyself),
                        static_cast<LControl*>(m_pPointBackJQ)})
        c->setVisible(false);
    clearCards();
    betAgain();
}

// Does the per-frame work as well as the drawing. While the window is hidden nothing advances
// here: spent images stay and a finished round is not reset.
void WBlackJack::visit() {
    if (!isVisible()) return;
    // Safe point for the removal: outside the images' own callbacks and before the children are
    // drawn.
    for (LImage* spent : m_spentFlights) dropChild(spent);
    m_spentFlights.clear();
    LWindow::visit();
    if (!m_bOver) return;
    const int t = now() - m_nOverTick;
    // The panel opens after the extra time plus 1500 and closes at extra plus 6000 for a win or
    // 3500 otherwise. A win with a blackjack mark, extra 2500, is thus shown from just after 4000
    // until 8500.
    if (t <= m_nExtra + 1500) return;
    const bool win = m_nResult == 1;
    if (t < m_nExtra + (win ? 6000 : 3500)) {
        // Opens the panel on the first frame within the period and puts the blackjack marks away,
        // stopping their blinking first so they stay hidden.
        if (m_bNotShown) {
            m_bNotShown = false;
            m_pImgBJMyself->stopAllActions();
            m_pImgBJJQ->stopAllActions();
            m_pImgBJMyself->setVisible(false);
            m_pImgBJJQ->setVisible(false);
            if (win) {
                m_pWinBack->setVisible(true);
                playSideSound("Tiger/win");
                m_nWinShownTick = now();
            } else if (m_nResult == 3) {
                m_pTie->setVisible(true);
                playSideSound("BlackJack/tie");
            } else {
                m_pLost->setVisible(true);
                playSideSound("Tiger/lost");
            }
        }
        if (m_pWinBack->isVisible()) {
            const long long u = now() - m_nWinShownTick;
            // Counts the winnings up over 1500 ticks: a win of 60000 shows 20000 at 500 and the
            // full sum from 1500 on. The product is formed in long long because it can exceed an
            // int.
            const long long shown = u < 1500 ? static_cast<long long>(m_nWin) * u / 1500 : m_nWin;
            m_pLbWinGold->setIntCaption(static_cast<int>(shown));
            // The lights turn in opposite directions, 100 degrees for every 1000 ticks.
            m_pYellowLight->setRotation(t * 0.1f);
            m_pWhiteLight->setRotation(t * -0.1f);
        }
        return;
    }
    endRound();
}

void WBlackJack::onBtnHelpClick(LControl*, const engine::Vec2&) {
    m_pHelp->setVisible(true);
    // Touches on the table are off while help is open; onBackgroundTap() turns them on again.
    m_pBack->setCanTouch(false);
}

void WBlackJack::onBackgroundTap(LControl*, const engine::Vec2&) {
    m_pBack->setCanTouch(true);
    m_pHelp->setVisible(false);
}

void WBlackJack::onBtnCloseClick(LControl*, const engine::Vec2&) {
    // A dealt round has to finish first; the flag is cleared by endRound().
    if (m_bBusy) return;
    setVisible(false);
    if (WEntertainment* menu = CommonLayout::singleton()->m_pEntertainment) menu->getBack()->setVisible(true);
}
