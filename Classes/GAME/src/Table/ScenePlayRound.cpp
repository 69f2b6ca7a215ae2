// The five-seat table's per-frame work and the round's displays: the deal, the seats' rob,
// multiple and niu marks, the banker reveal and the offer of multiples.
#include <cstdio>

#include "CardParser.h"
#include "ImgFlag.h"
#include "LBaseSprite.h"
#include "LButton.h"
#include "LImage.h"
#include "LLabelBMFont.h"
#include "LSpriteEngine.h"
#include "LWindow.h"
#include "MoveLight.h"
#include "NetError.h"
#include "PKCardSprite.h"
#include "PlayerManager.h"
#include "RandWheel.h"
#include "ScenePlay.h"
#include "TableNet.h"
#include "TimeManager.h"
#include "TimerSprite.h"
#include "WPlayerFace.h"
#include "LLabelTTF.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Armature.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace {
// Unsigned, so a difference between two readings stays right when the counter wraps: with a 32-bit
// unsigned, a start of 4294967290 and a reading of 10 give 16.
unsigned now() { return static_cast<unsigned>(TimeManager::singleton()->RunTick()); }

// Whether the player still holds its seat in the registry (it may have left since it was queued).
bool stillSeated(GamePlayer* p) {
    if (!p) return false;
    int seat = p->getRelativeSeat();
    // The range test comes first, so getSeat only gets a valid index. Comparing the pointer also
    // rejects a player whose seat has since gone to someone else.
    return seat >= 0 && seat < SceneGame::kSeatCount && PlayerManager::Singleton()->getSeat(seat) == p;
}
} // namespace

bool ScenePlay::ranOut(LBaseSprite* timer) {
    if (!timer) return false;
    return now() - timer->getBirthTick() >= static_cast<unsigned>(timer->getLifeLen());
}

void ScenePlay::visit() {
    // 1
    if (now() - m_clockTick >= 20000) {
        if (m_pLbTime)
            updateTime();
        else
            engine::log("ScenePlay::visit error,check code:%d", 0);
    }
    // 2
    LSpriteEngine* sprites = LSpriteEngine::singleton();
    // The engine sprites are visited after the scene, so they come out on top of it, and dead()
    // runs once this frame's visit is done with them.
    sprites->update();
    GameScene::visit();
    sprites->visit();
    sprites->dead();
    // 3
    if (now() - m_autoSetTick >= 10001) {
        if (m_pAutoSet) m_pAutoSet->setVisible(false);
        if (m_pAutoSetBack) m_pAutoSetBack->setVisible(false);
        // Restarted even when nothing was showing, so the test passes once per 10001 ticks. The
        // panel stays up for the whole span only if this tick is renewed when it is shown.
        m_autoSetTick = now();
    }
    // 4
    if (m_tableState == TABLE_GROUP && m_pBtnOutCard && (!m_pBtnOutCard->isVisible() || !m_pBtnOutCard->isEnabled()))
        if (m_pMlOutCard) m_pMlOutCard->stop();
    // 5
    if (m_msgPhase != 0 && now() - m_msgTick >= 301) serveEvent();
    // 6
    NetError::Singleton()->MyNetTick(0);
}

// Takes one entry per call. While m_msgPhase is not 0, visit calls it at least 301 ticks after the
// last time, so the marks of several seats appear one after another.
void ScenePlay::serveEvent() {
    if (!m_msgQueue.empty()) {
        MSG* msg = m_msgQueue.front();
        m_msgQueue.pop_front();
        GamePlayer* p = msg->player;
        // The mark of a player who has left is skipped, but the entry is still released and
        // deleted below.
        if (stillSeated(p)) {
            switch (msg->kind) {
            case MSG::kRob: showQZ(p); break;
            case MSG::kMultiple: showJB(p); break;
            case MSG::kGroup: showNN(p, 0); break;
            default: break;
            }
        }
        // Gives back the reference queueEvent took. It has to follow the show call, since this may
        // be the last reference to a player who left.
        if (p) p->release();
        delete msg;
    }
    // Restamped even when the queue was empty, so an event queued later waits out the rest of the
    // running interval.
    m_msgTick = now();
}

// Retains the player so the pointer stays valid if it leaves before its turn. Either serveEvent or
// clearEvents gives that reference back.
void ScenePlay::queueEvent(GamePlayer* player, uint8_t kind) {
    if (!player) return;
    player->retain();
    auto* msg = new MSG();
    msg->player = player;
    msg->kind = kind;
    m_msgQueue.push_back(msg);
}

void ScenePlay::clearEvents() {
    for (MSG* msg : m_msgQueue) {
        if (msg->player) msg->player->release();
        delete msg;
    }
    m_msgQueue.clear();
}

// A player stands in the queue once for each card still to come, with one reference per entry, so
// the release is per entry and not per player.
void ScenePlay::clearDeal() {
    for (GamePlayer* p : m_dealQueue) p->release();
    m_dealQueue.clear();
}

void ScenePlay::onWBackVisit(LWindow* sender) {
    if (!sender) return;
    sender->doVisit();
    PlayerManager* players = PlayerManager::Singleton();
    for (int seat = 0; seat < kSeatCount; ++seat) {
        Player* p = players->getSeat(seat);
        WPlayerFace* face = m_playerFace[seat];
        if (!p || !face) continue;
        LLabelTTF* gold = face->getGoldLabel();
        // Between rounds a seat that is not ready goes grey and gets neither the ready flag nor
        // the colour reset below.
        if (m_tableState == 0 && !p->m_btReady) {
            face->setColor(engine::Color3B{128, 128, 128});
            continue;
        }
        if (m_tableState == 0 && m_pReadyFlag && face->isVisible()) {
            // One flag node serves all seats: it is moved to each ready face and visited there, so
            // it is drawn several times in a frame.
            m_pReadyFlag->setPosition(face->getPosition() + face->getReadyFlagPos());
            m_pReadyFlag->setLocalZOrder(100);
            m_pReadyFlag->visit();
        }
        face->setColor(engine::Color3B{255, 255, 255});
        if (gold) gold->setColor(engine::Color3B{255, 255, 0});
    }
}

// Queues the deal round by round and starts it. With seats 0, 2 and 3 taken the queue reads 0, 2,
// 3, 0, 2, 3 and so on, 15 entries in all. A deal still under way is dropped first.
void ScenePlay::showDeal() {
    clearDeal();
    PlayerManager* players = PlayerManager::Singleton();
    for (int round = 0; round < 5; ++round)
        for (int seat = 0; seat < kSeatCount; ++seat) {
            auto* p = static_cast<GamePlayer*>(players->getSeat(seat));
            if (!p) continue;
            // Reset on each of the five passes, which does no harm because no card is dealt until
            // the queue is full.
            p->m_dealCount = 0;
            p->retain();
            m_dealQueue.push_back(p);
        }
    dealCards();
    TableNet::hold(3000);
}

// Deals one card per call. The end of its flight calls this again through onDealFlown, so cards
// fly singly until the queue is empty, and then the rob window and the timer come up.
void ScenePlay::dealCards() {
    if (m_pTimer) m_pTimer->hide();
    // A player who left since the deal began gets no more cards.
    while (!m_dealQueue.empty() && !stillSeated(m_dealQueue.front())) {
        m_dealQueue.front()->release();
        m_dealQueue.pop_front();
    }
    if (m_dealQueue.empty()) {
        if (m_pWQiang) m_pWQiang->setVisible(true);
        const int n = static_cast<int>(PlayerManager::Singleton()->getPlayers().size());
        // The time shrinks as the table fills, with the fraction cut off: 2 players give 8.1,
        // shown as 8, and 5 players give 6.75, shown as 6.
        if (m_pTimer) m_pTimer->show(static_cast<int>(9.0 - 0.45 * n));
        return;
    }
    GamePlayer* p = m_dealQueue.front();
    const int i = p->m_dealCount;
    // m_dealCount is the index of the card now being dealt, and an index outside 0 to 4 falls back
    // to 0. SCStartGameHandle sets m_btCardsShown but fills the hand with kBackCard, so cards that
    // have not arrived still show their backs.
    const uint8_t card = p->m_btCardsShown ? p->m_Hand[i < 0 || i >= 5 ? 0 : i] : GamePlayer::kBackCard;
    const int seat = p->getRelativeSeat();
    CARDPOSDEF pos = PKCardSprite::getHandPos(static_cast<uint8_t>(seat));
    PKCardSprite* s = PKCardSprite::create(card);
    if (s) {
        s->setOwner(p);
        s->setScale(pos.scale);
        engine::Size design = engine::Director::getInstance()->getWinSize();
        engine::Size cardSize = PKCardSprite::getOrignSize();
        s->setPosition(engine::Vec2((design.width - cardSize.width) / 2, (design.height - cardSize.height) / 2));
        p->m_vHandSprites.push_back(s);
        if (m_wBack) m_wBack->addChild(s);
        const float w = PKCardSprite::getOrignSize().width * pos.scale;
        // The targets depend on the full hand count and not on the cards dealt so far, so
        // m_nHandCount must be set before the deal starts.
        const int n = p->m_nHandCount;
        const float interval = static_cast<float>(pos.interval);
        float x0 = pos.point.x;
        engine::Vec2 target;
        if (seat == 0) {
            // h is the width of the whole row. With n = 5, interval 40 and w = 100, h is 260 and
            // x0 is the seat's x + 20, so the first card lands at x - 180 and the last at x - 20.
            int h = static_cast<int>((n - 1) * interval + w);
            x0 = pos.point.x - static_cast<float>(h / 2) - w / 2 + static_cast<float>(n) * interval;
        } else if (seat == 1 || seat == 2) {
            // These seats end their row at a fixed point: the last card lands at pos.point.x - w
            // and the earlier ones lie one interval apart to its left.
            x0 = pos.point.x - (w - interval);
        }
        if (seat == 3 || seat == 4)
            target = engine::Vec2(x0 + static_cast<float>(i) * interval, pos.point.y);
        else
            target = engine::Vec2(x0 - static_cast<float>(n - i) * interval, pos.point.y);
        // The callback after the move is what keeps the deal going.
        s->runAction(engine::Sequence::create(engine::MoveTo::create(0.09f, target),
                                              engine::Callback::create(this, &ScenePlay::onDealFlown)));
    }
    playEffect("deal");
    p->m_dealCount += 1;
    m_dealQueue.pop_front();
    p->release();
    // Without a sprite there is no flight to call back, so the next card is dealt directly.
    // Otherwise the deal would stop here with the queue still filled.
    if (!s) dealCards();
}

void ScenePlay::onDealFlown() { dealCards(); }

// Shows the stored decision: 1 gives a mark and a sound, 0 a mark alone, and another value, such
// as the undecided -1, nothing.
void ScenePlay::showQZ(GamePlayer* player) {
    if (!player) return;
    int seat = player->getRelativeSeat();
    if (seat < 0 || seat >= kSeatCount || !m_pFlags[seat]) return;
    ImgFlag* flag = m_pFlags[seat];
    if (player->m_qzDecision == 1) {
        flag->imagAction(flag->m_pImgQZ);
        player->playSound("type/qz", nullptr);
    } else if (player->m_qzDecision == 0) {
        flag->imagAction(flag->m_pImgBQZ);
    }
}

void ScenePlay::showJB(GamePlayer* player) {
    if (!player) return;
    // -1 is what SCStartGameHandle stores for no multiple yet, so SCFollowHandle has to set the
    // value before this runs.
    if (player->m_jbMultiple == -1) {
        engine::log("不是加倍阶段");
        return;
    }
    int seat = player->getRelativeSeat();
    if (seat < 0 || seat >= kSeatCount || !m_pFlags[seat]) return;
    ImgFlag* flag = m_pFlags[seat];
    player->playSound("type/jb", nullptr);
    flag->m_nMultiple = player->m_jbMultiple;
    char text[16];
    std::snprintf(text, sizeof text, "x%d", player->m_jbMultiple);
    flag->m_pLbBubble->setCaption(text);
    engine::Size b = flag->m_pBubble->getContentSize();
    engine::Size l = flag->m_pLbBubble->getContentSize();
    // Worked out after setCaption, because the label's size depends on its text.
    flag->m_pLbBubble->setPosition(engine::Vec2((b.width - l.width) / 2, (b.height - l.height) / 2));
    flag->m_nBubbleKind = 1;
    flag->m_pBubble->setVisible(true);
    flag->bubbleFalse();
}

// Shows a player's finished hand: the card sprites, the type's animation and its voice. m_boNiu
// and m_nnType must be up to date, since the badge position and the label come from them.
void ScenePlay::showNN(GamePlayer* player, int fromResult) {
    if (!player || player->m_nHandCount <= 0) return;
    int seat = player->getRelativeSeat();
    player->makeCardSprites();
    // A negative seat goes in as 255. The seat test further down returns before a badge is placed
    // for it.
    CARDPOSDEF pos = PKCardSprite::getHandPos(static_cast<uint8_t>(seat < 0 ? 255 : seat));
    if (player == PlayerManager::Myself()) {
        if (m_pImgNotMax) m_pImgNotMax->setVisible(false);
        for (CardSprite* s : player->m_vHandSprites)
            if (s) s->setPosition(engine::Vec2(s->getPosition().x, pos.point.y + 20));
    }
    // With fromResult set, the best type found by the parser replaces the stored one, so m_maxNN
    // must have been filled, as getMaxNN does for the own player.
    if (fromResult != 0) player->m_nnType = player->m_maxNN;
    const int v = player->m_nnType;
    // A type the hand rules do not know (a server byte) gets no label, badge, animation or voice.
    if (v < 0 || v > 15 || seat < 0 || seat >= kSeatCount) return;
    static const char* const kLetters[5] = {"A", "B", "C", "D", "E"};
    char label[8];
    char voice[32];
    // Types 0 to 9 are labelled with the digit, 10 to 14 with A to E and 15 with F. Type 12, for
    // example, gives "C" and the voice type/niu12.
    if (v <= 9) {
        std::snprintf(label, sizeof label, "%d", v);
        std::snprintf(voice, sizeof voice, "type/niu%d", v);
    } else if (v <= 14) {
        std::snprintf(label, sizeof label, "%s", kLetters[v - 10]);
        std::snprintf(voice, sizeof voice, "type/niu%d", v);
    } else {
        std::snprintf(label, sizeof label, "F");
        // Type 15 has two voices: niu0 when the user's flags are not 0, else niu15.
        std::snprintf(voice, sizeof voice, "type/niu%s", player->getUserInfo().flags != 0 ? "0" : "15");
    }
    // Types 0 and 15 share file 0, 1 to 8 take file 1 and 9 to 14 file 2. The test for 15 must
    // come first, or 15 would pass as 9 and above.
    const std::string& badge = (v == 0 || v == 15) ? m_nnFile[0] : (v >= 9 ? m_nnFile[2] : m_nnFile[1]);
    ImgFlag* flag = m_pFlags[seat];
    if (flag) {
        const float w = PKCardSprite::getOrignSize().width * pos.scale;
        // The image is set before its width is read, as the width s used below belongs to the new
        // file.
        flag->m_pNNBack->setFileName(badge.c_str());
        const float s = flag->m_pNNBack->getContentSize().width;
        const float interval = static_cast<float>(pos.interval);
        float x = pos.point.x;
        float y = pos.point.y;
        if (seat == 3 || seat == 4) {
            // W is the width of the laid-out hand, 0.8 of an interval wider when m_boNiu is 1.
            // With interval 40 and w = 100 it is 292 or 260. For W = 260 and s = 120, x is the
            // seat's x + 70.
            int W = static_cast<int>(player->m_boNiu == 1 ? interval * 4.8f + w : interval * 4 + w);
            x = pos.point.x + (static_cast<float>(W) - s) / 2;
            y = pos.point.y - 35;
        } else if (seat == 1 || seat == 2) {
            int W = static_cast<int>(player->m_boNiu == 1 ? interval * 4.8f + w - 0.125f : interval * 4 + w - 1);
            // Counts leftward from the seat's point, because these hands end there. With W = 259
            // and s = 120, x is the seat's x - 189.5.
            x = pos.point.x - s - (static_cast<float>(W) - s) / 2;
            y = pos.point.y - 35;
        } else {
            x = pos.point.x - s + 30;
            y = pos.point.y + 15;
        }
        flag->m_pNNBack->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        flag->m_pNNBack->setLocalZOrder(3090);
        flag->m_pNNBack->setPosition(engine::Vec2(x, y));
        flag->m_pLbNN->setCaption(label);
        flag->m_pLbNN->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        flag->m_pLbNN->setLocalZOrder(3100);
        flag->m_pLbNN->setPosition(engine::Vec2(x + 70, y + 60));
        if (flag->m_pNNAni) {
            flag->m_pNNAni->setPosition(engine::Vec2(x, y));
            flag->m_pNNAni->setVisible(true);
            flag->m_pNNAni->play(v);
        }
        // The badge and its label are filled and placed above but are still hidden when this
        // method returns.
        flag->m_pNNBack->setVisible(false);
        flag->m_pLbNN->setVisible(false);
    }
    // Outside the flag block, so a seat without a flag still has its voice.
    player->playSound(voice, nullptr);
}

// Stores the own hand's best type and card order for later use. All five cards must be in m_Hand
// first, which is why SCCompareCardHandle calls it after copying them.
void ScenePlay::getMaxNN() {
    auto* me = static_cast<GamePlayer*>(PlayerManager::Myself());
    if (!me) return;
    CardParser parser;
    parser.setCards(me->m_Hand, 5);
    me->m_maxNN = parser.CheckNNCount();
    for (int i = 0; i < 5; ++i) me->m_maxNNCards[i] = parser.bestCards[i];
}

// Places a seat's bubble and marks relative to its face, so it has to run again whenever the face
// moves or changes size.
void ScenePlay::setImgPos(int seat) {
    ImgFlag* flag = seat >= 0 && seat < kSeatCount ? m_pFlags[seat] : nullptr;
    WPlayerFace* face = seat >= 0 && seat < kSeatCount ? m_playerFace[seat] : nullptr;
    if (!flag || !face) return;
    const engine::Vec2 f = face->getPosition();
    const float fw = face->getContentSize().width;
    const float fh = face->getContentSize().height;
    if (seat == 0)
        flag->m_pBubble->setPosition(f + engine::Vec2(0.8f * fw + 10, 100));
    else if (seat == 1 || seat == 2)
        flag->m_pBubble->setPosition(f + engine::Vec2(94 - 0.8f * fw, 100));
    else
        flag->m_pBubble->setPosition(f + engine::Vec2(0.8f * fw, 100));
    engine::Vec2 p(f.x + 10, f.y);
    switch (seat) {
    case 0: p = engine::Vec2(f.x + 10 + 55, f.y + fh); break;
    case 1:
    case 4: p = engine::Vec2(f.x + 10, f.y + fh); break;
    case 2: p = engine::Vec2(f.x + 10 - flag->m_pImgQZ->getContentSize().width, f.y); break;
    // For a face at (100, 200) of 80 by 120 and a mark 40 high this gives (190, 280): just past
    // the right edge, level with the top.
    case 3: p = engine::Vec2(f.x + 10 + fw, f.y + fh - flag->m_pImgQZ->getContentSize().height); break;
    default: break;
    }
    // All three share one point, and for seats 2 and 3 it is worked out from the size of m_pImgQZ
    // alone.
    flag->m_pLbText->setPosition(p);
    flag->m_pImgQZ->setPosition(p);
    flag->m_pImgBQZ->setPosition(p);
}

// Reveals the banker: the mark grows from a tenth to full size in half a second at the banker's
// face. Without a face the target stays at the origin.
void ScenePlay::BankerAction() {
    WPlayerFace* face = m_bankerSeat >= 0 && m_bankerSeat < kSeatCount ? m_playerFace[m_bankerSeat] : nullptr;
    engine::Vec2 target;
    if (face)
        target = face->getPosition() +
                 engine::Vec2(-5, face->getContentSize().height - m_pImgLordFan->getContentSize().height / 2);
    m_pImgLordFan->setPosition(target);
    m_pImgLordFan->setScale(0.1f);
    m_pImgLordFan->setLocalZOrder(4500);
    m_pImgLordFan->setVisible(true);
    m_pRandWheel->Hide();
    // Ends a scaling left from an earlier reveal, so two actions do not work on the scale at once.
    m_pImgLordFan->stopAllActions();
    // The callback stands first in the sequence, so the timer and the offer of multiples start
    // along with the growth and not after it.
    m_pImgLordFan->runAction(engine::Sequence::create(engine::Callback::create(this, &ScenePlay::showTimerContinue),
                                                      engine::ScaleTo::create(0.5f, 1.0f)));
}

void ScenePlay::showTimerContinue() {
    if (Player* me = PlayerManager::Myself()) me->showTimer(4);
    // The cast is unchecked, so the faces at this table must be WPKPlayerFace objects.
    if (m_bankerSeat >= 0 && m_bankerSeat < kSeatCount && m_playerFace[m_bankerSeat])
        static_cast<WPKPlayerFace*>(m_playerFace[m_bankerSeat])->setLight(true, -1);
    onCallResult(nullptr);
    // Last, so the next blocking message finds the timer, the light and the offer already in
    // place.
    TableNet::release(152);
}

void ScenePlay::placeMultipleLabels() {
    // Button 3 gives the size for all four labels, so they sit right only while the buttons are
    // equally large. A 40 by 20 label on a 100 by 50 button lands at (30, 20).
    engine::Size ref = m_pBtnJB[3]->getContentSize();
    for (int i = 0; i < 4; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "%db", m_multiple[i]);
        m_pLbJB[i]->setCaption(text);
        engine::Size l = m_pLbJB[i]->getContentSize();
        m_pLbJB[i]->setPosition(engine::Vec2((ref.width - l.width) / 2, (ref.height - l.height) / 2 + 5));
    }
}

// Offers the multiples to the own player unless it is the banker. The state test drops a late call
// that comes after the round has moved on. m_multiple must hold the server's options by now.
void ScenePlay::onCallResult(LControl*) {
    if (PlayerManager::Myself() && m_banker == PlayerManager::Myself()) return;
    if (m_tableState != TABLE_MULTIPLE) return;
    m_pWJiaBei->setVisible(true);
    placeMultipleLabels();
    // The argument follows the stage of the round: 0 at the rob, 1 here, 2 at the grouping and 3
    // after the end.
    TuoGuan(1);
}
