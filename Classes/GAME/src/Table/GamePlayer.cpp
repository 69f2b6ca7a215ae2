#include "GamePlayer.h"

#include <cstring>

#include "LWindow.h"
#include "PKCardSprite.h"
#include "Packets/TablePackets.h"
#include "PlayerManager.h"
#include "SceneGame.h"
#include "ScenePlay.h"
#include "TableNet.h"
#include "TimerSprite.h"
#include "WPlayerFace.h"
#include "engine/Log.h"

GamePlayer* GamePlayer::create(const Packets::CLIENTUSER& user) {
    auto* player = new GamePlayer(user);
    if (!player->init()) {
        delete player;
        return nullptr;
    }
    player->autorelease();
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

void GamePlayer::hideTimer() {
    ScenePlay* play = ScenePlay::singleton();
    if (TimerSprite* timer = play ? play->getTimer() : nullptr) timer->hide();
}

void GamePlayer::getCheckCards() {
    m_nCheckedCount = 0;
    for (CardSprite* s : m_vHandSprites) {
        if (!s || !s->isChecked() || m_nCheckedCount >= kMaxCheckedOrPlayed) continue;
        m_Checked[m_nCheckedCount++] = s->getCard();
    }
}

void GamePlayer::makeCardSprites() {
    for (CardSprite* s : m_vHandSprites)
        if (s && !s->isDead()) s->dead();
    m_vHandSprites.clear();
    SceneGame* table = SceneGame::tableScene();
    LWindow* back = table ? table->getBack() : nullptr;
    if (!back) {
        engine::log("GamePlayer::makeCardSprites: no table");
        return;
    }
    CARDPOSDEF pos = PKCardSprite::getHandPos(static_cast<uint8_t>(m_nRelativeSeat < 0 ? 255 : m_nRelativeSeat));
    int count = m_nHandCount < 0 ? 0 : (m_nHandCount > kMaxHand ? kMaxHand : m_nHandCount);
    for (int i = 0; i < count; ++i) {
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
        int x0 = static_cast<int>(x - (w / 2) - cardW / 2);
        for (size_t i = 0; i < n; ++i)
            m_vHandSprites[i]->setPosition(engine::Vec2(x0 + static_cast<float>(i) * interval, y));
        break;
    }
    case 1:
    case 2: {
        int w = static_cast<int>((static_cast<float>(n) - 1) * interval + cardW);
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
