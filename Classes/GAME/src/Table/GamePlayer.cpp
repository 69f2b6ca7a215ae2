/*
 * Runs one seat of the five-seat table: it turns the hand bytes into card sprites, lays them out
 * by relative seat and resets them at the start and end of a round. Card bytes and the count must
 * be in place before makeCardSprites, which rebuilds the sprite list and then calls
 * sortCardSprites to position it. The countdown belongs to the play scene and is shared by the
 * seats. After a lost connection, reconnect restores the hands, windows and counters of the play
 * scene from one server message, for the other seats as well as its own.
 */
#include "GamePlayer.h"

#include <cstdio>
#include <cstring>

#include "LWindow.h"
#include "PKCardSprite.h"
#include "Packets/TablePackets.h"
#include "PlayerManager.h"
#include "SceneGame.h"
#include "ScenePlay.h"
#include "TableNet.h"
#include "TimerSprite.h"
#include "ImgFlag.h"
#include "LButton.h"
#include "LLabelBMFont.h"
#include "WPlayerFace.h"
#include "engine/Log.h"

GamePlayer* GamePlayer::create(const Packets::CLIENTUSER& user) {
    auto* player = new GamePlayer(user);
    if (!player->init()) {
        delete player;
        return nullptr;
    }
    player->autorelease();
    // The pending autorelease gives back the creation reference, so this second one is what keeps
    // the player alive afterwards.
    player->retain();
    return player;
}

GamePlayer::GamePlayer(const Packets::CLIENTUSER& user) : Player(user) { m_btCardsShown = 1; }

bool GamePlayer::isMyself() const { return PlayerManager::Myself() == this; }

void GamePlayer::showTimer(int seconds) {
    ScenePlay* play = ScenePlay::singleton();
    if (!play || play->getTableState() == 0 || m_nRelativeSeat < 0) return;
    if (TimerSprite* timer = play->getTimer()) timer->show(seconds);
}

// There is one timer for the table, so hiding it from any player hides it for all of them.
void GamePlayer::hideTimer() {
    ScenePlay* play = ScenePlay::singleton();
    if (TimerSprite* timer = play ? play->getTimer() : nullptr) timer->hide();
}

void GamePlayer::getCheckCards() {
    m_nCheckedCount = 0;
    for (CardSprite* s : m_vHandSprites) {
        // Selected cards beyond the array's limit are skipped, which keeps the index inside
        // m_Checked.
        if (!s || !s->isChecked() || m_nCheckedCount >= kMaxCheckedOrPlayed) continue;
        m_Checked[m_nCheckedCount++] = s->getCard();
    }
}

// Throws away the old sprites and builds new ones from m_Hand. Without a table the list stays
// empty, which the layout and the hit test both accept.
void GamePlayer::makeCardSprites() {
    // Sprites already marked dead are not killed a second time.
    for (CardSprite* s : m_vHandSprites)
        if (s && !s->isDead()) s->dead();
    m_vHandSprites.clear();
    SceneGame* table = SceneGame::tableScene();
    LWindow* back = table ? table->getBack() : nullptr;
    if (!back) {
        engine::log("GamePlayer::makeCardSprites: no table");
        return;
    }
    // A player without a seat passes 255, which is outside the seat range and yields a default
    // placement.
    CARDPOSDEF pos = PKCardSprite::getHandPos(static_cast<uint8_t>(m_nRelativeSeat < 0 ? 255 : m_nRelativeSeat));
    int count = m_nHandCount < 0 ? 0 : (m_nHandCount > kMaxHand ? kMaxHand : m_nHandCount);
    for (int i = 0; i < count; ++i) {
        // The byte itself is replaced by the back, so a hidden card's sprite does not carry its
        // real value.
        uint8_t card = m_btCardsShown == 1 ? m_Hand[i] : kBackCard;
        PKCardSprite* s = PKCardSprite::create(card);
        if (!s) continue;
        s->setOwner(this);
        s->setScale(pos.scale);
        m_vHandSprites.push_back(s);
        // The sprite list keeps the creation reference until the card dies.
        back->addChild(s);
    }
    sortCardSprites();
}

// Positions the row from the seat's anchor point: seat 0 spreads to both sides of it, seats 1 and
// 2 end at it and seats 3 and 4 start at it. Any other seat leaves the sprites where they are.
void GamePlayer::sortCardSprites() {
    if (m_vHandSprites.empty()) return;
    CARDPOSDEF pos = PKCardSprite::getHandPos(static_cast<uint8_t>(m_nRelativeSeat < 0 ? 255 : m_nRelativeSeat));
    const float interval = static_cast<float>(pos.interval);
    const float cardW = PKCardSprite::getOrignSize().width * pos.scale;
    const float x = pos.point.x;
    const float y = pos.point.y;
    const size_t n = m_vHandSprites.size();
    // Three plus two: the fourth and fifth card move this far right.
    const float gap = m_boNiu == 1 ? 0.4f * interval : 0.0f;
    switch (m_nRelativeSeat) {
    case 0: {
        int w = static_cast<int>((m_nHandCount - 1) * interval + cardW);
        // With five cards, interval 40 and card width 100, the row is 4 * 40 + 100 = 260 wide and
        // starts at x - 130 - 50 = x - 180.
        int x0 = static_cast<int>(x - (w / 2) - cardW / 2);
        for (size_t i = 0; i < n; ++i)
            m_vHandSprites[i]->setPosition(engine::Vec2(x0 + static_cast<float>(i) * interval, y));
        break;
    }
    case 1:
    case 2: {
        int w = static_cast<int>((static_cast<float>(n) - 1) * interval + cardW);
        // The start moves left to make up most of the split: with interval 30 the row shifts by 9
        // while the last two cards move right by 12.
        if (m_boNiu == 1) w = static_cast<int>(w + 0.3f * interval);
        for (size_t i = 0; i < n; ++i)
            m_vHandSprites[i]->setPosition(
                engine::Vec2(x - w + static_cast<float>(i) * interval + (i >= 3 ? gap : 0.0f), y));
        break;
    }
    case 3:
    case 4:
        for (size_t i = 0; i < n; ++i)
            m_vHandSprites[i]->setPosition(engine::Vec2(x + static_cast<float>(i) * interval + (i >= 3 ? gap : 0.0f), y));
        break;
    default:
        break;
    }
}

CardSprite* GamePlayer::getCardAt(const engine::Vec2& point) const {
    // Cards overlap and later ones lie on top, so the search runs from the last card back.
    // Positions are lower-left corners, and the right and top edges do not count as hits.
    for (auto it = m_vHandSprites.rbegin(); it != m_vHandSprites.rend(); ++it) {
        CardSprite* s = *it;
        if (!s) continue;
        engine::Vec2 p = s->getPosition();
        engine::Size c = s->getContentSize();
        float right = p.x + c.width * s->getScaleX();
        float top = p.y + c.height * s->getScaleY();
        if (point.x >= p.x && point.x < right && point.y >= p.y && point.y < top) return s;
    }
    return nullptr;
}

void GamePlayer::tableChanged() {
    SceneGame* table = SceneGame::tableScene();
    if (!table) return;
    // All faces are hidden before the seat is checked, so a player without a valid seat leaves
    // none showing.
    for (int seat = 0; seat < SceneGame::kSeatCount; ++seat) table->showPlayerFace(seat, false);
    if (m_nRelativeSeat < 0 || m_nRelativeSeat >= SceneGame::kSeatCount) return;
    table->showPlayerFace(m_nRelativeSeat, true);
    if (WPlayerFace* face = table->getPlayerFace(m_nRelativeSeat))
        face->showHeadAndName(m_sHeadPath.c_str(), m_User.nickname);
}

void GamePlayer::doReady() {
    Player::doReady();
    if (!isMyself()) return;
    if (SceneGame* table = SceneGame::tableScene()) table->showReadyBtn(false);
}

void GamePlayer::gameStart() {
    if (isMyself())
        if (SceneGame* table = SceneGame::tableScene()) table->showReadyBtn(false);
    m_nHandCount = 0;
    std::memset(m_Hand, 0, sizeof m_Hand);
    // Until this becomes 1 again, makeCardSprites draws backs whatever m_Hand holds.
    m_btCardsShown = 0;
    m_btInRound = 1;
    m_nPlayedCount = 0;
    m_vHandSprites.clear();
    m_vPlayedSprites.clear();
    m_boShown = 0;
    hideTimer();
}

void GamePlayer::gameOver() {
    m_vHandSprites.clear();
    m_vPlayedSprites.clear();
    // -1 stands for no decision yet, since 0 could be a real answer.
    m_qzDecision = -1;
    m_jbMultiple = -1;
    Player::gameOver();
}

void GamePlayer::CallPoint(uint8_t index) {
    Packets::CSFollow follow;
    follow.index = index;
    TableNet::send(&follow, true);
    engine::log("CS加:%d 倍", index);
}

// Rebuilds the table from the server's snapshot. States 2 and 3 restore the rob decisions, 4 and 5
// the multiples and 6 the grouping of cards. Without a message or a play scene only the base class
// handles the call.
void GamePlayer::reconnect(Packets::SCReconnect* message) {
    ScenePlay* play = ScenePlay::singleton();
    if (!message || !play) {
        Player::reconnect(message);
        return;
    }
    PlayerManager* players = PlayerManager::Singleton();
    const int state = message->state;
    // The count comes from the message, so it is capped at the number of seats before it bounds
    // the loop over the player records.
    const int n = message->count > Packets::kTableSeats ? static_cast<int>(Packets::kTableSeats) : message->count;
    // 1
    play->showReadyBtn(false);
    // Starts at the number of players and drops by one for each other seat that has already acted.
    // With five players and three others done, 2 remain.
    play->m_msgLeft = n;
    play->m_roundPlayers = n;
    auto* banker = static_cast<GamePlayer*>(players->getPlayer(message->bankerId));
    // The new banker is retained before the old one is released, because both may be the same
    // object and releasing first could destroy it.
    if (banker) banker->retain();
    if (play->m_banker) play->m_banker->release();
    play->m_banker = banker;
    // 2
    for (int r = 0; r < n; ++r) {
        const Packets::RECONNECTPLAYER& rec = message->players[r];
        auto* p = static_cast<GamePlayer*>(players->getPlayer(rec.userId));
        if (!p) continue;
        const bool own = p == this;
        const int seat = p->getRelativeSeat();
        ImgFlag* flag = play->getFlag(seat);
        char text[16];
        switch (state) {
        case 2:
        case 3:
            // Count and bytes are set before makeCardSprites reads them. Whether faces or backs
            // appear depends on m_btCardsShown, which only state 6 sets here.
            p->m_nHandCount = 5;
            std::memcpy(p->m_Hand, rec.cards, 5);
            play->m_msgPhase = 1;
            p->makeCardSprites();
            // The rob window follows the own record only: another seat's decision leaves it.
            if (rec.decision == 255) {
                if (own) play->m_pWQiang->setVisible(true);
            } else if (own) {
                play->m_pWQiang->setVisible(false);
            } else {
                play->m_msgLeft -= 1;
            }
            break;
        case 4:
        case 5:
            p->m_nHandCount = 5;
            std::memcpy(p->m_Hand, rec.cards, 5);
            play->m_msgPhase = 2;
            p->makeCardSprites();
            if (rec.decision == 255) {
                // The banker chooses no multiple, so the window opens only for an own player who
                // is not the banker and whose decision is still 255, meaning open.
                if (own && play->m_banker != this) {
                    play->m_pWJiaBei->setVisible(true);
                    std::memcpy(play->m_multiple, message->options, 4);
                    // The fourth button's size serves for all four labels, so the centring relies
                    // on equally large buttons. A 50 wide label on a 120 wide button lands at x =
                    // 35.
                    engine::Size ref = play->m_pBtnJB[3]->getContentSize();
                    for (int i = 0; i < 4; ++i) {
                        std::snprintf(text, sizeof text, "%db", play->m_multiple[i]);
                        play->m_pLbJB[i]->setCaption(text);
                        engine::Size l = play->m_pLbJB[i]->getContentSize();
                        play->m_pLbJB[i]->setPosition(engine::Vec2((ref.width - l.width) / 2, (ref.height - l.height) / 2 + 5));
                    }
                }
            } else {
                p->m_jbMultiple = rec.decision;
                if (!own) play->m_msgLeft -= 1;
                if (p != play->m_banker && flag) {
                    std::snprintf(text, sizeof text, "x%d", rec.decision);
                    flag->m_pLbText->setCaption(text);
                }
            }
            break;
        case 6:
            play->m_msgPhase = 3;
            p->m_nHandCount = 5;
            std::memcpy(p->m_Hand, rec.cards, 5);
            // The low seven bits carry the multiple and the top bit says the cards are already
            // grouped: 0x85 means multiple 5, grouped.
            p->m_jbMultiple = rec.decision & 0x7F;
            if (p != play->m_banker && flag) {
                std::snprintf(text, sizeof text, "x%db", p->m_jbMultiple);
                flag->m_pLbText->setCaption(text);
            }
            if (rec.decision & 0x80) {
                p->m_nnType = rec.cardType;
                if (!own) play->m_msgLeft -= 1;
            } else {
                if (own) {
                    play->m_pBtnOutCard->setVisible(true);
                    play->m_pBtnHintCard->setVisible(true);
                    play->m_pWCountNN->setVisible(true);
                    // Earlier picks and their sums are wiped so that the own player starts
                    // counting afresh.
                    play->clearPicks();
                    for (LLabelBMFont* l : play->m_pLbNNNum) l->setCaption("");
                    play->m_pLbNNType->setCaption("");
                }
                p->m_nnType = -1;
            }
            // Only types 1 to 10 consist of a triple and a pair, so only they get the gap in
            // sortCardSprites.
            p->m_boNiu = p->m_nnType >= 1 && p->m_nnType <= 10 ? 1 : 0;
            p->m_btCardsShown = 1;
            // An ungrouped hand is drawn as a plain row, while a grouped one goes through showNN,
            // which needs the type and m_boNiu set above.
            if (p->m_nnType < 0)
                p->makeCardSprites();
            else
                play->showNN(p, 0);
            if (own) play->getMaxNN();
            break;
        default:
            break;
        }
        Player::reconnect(message);
    }
    // 3
    if (state == 4 || state == 5 || state == 6) {
        // From state 4 on the banker is settled, so the seat is recorded and BankerAction runs,
        // after the loop has restored every known player.
        auto* b = static_cast<GamePlayer*>(players->getPlayer(message->bankerId));
        if (!b) return;
        b->retain();
        if (play->m_banker) play->m_banker->release();
        play->m_banker = b;
        play->m_bankerSeat = b->getRelativeSeat();
        play->BankerAction();
    }
    // 4
    if (state != 7) showTimer(message->seconds);
}
