/*
 * Keeps one combatant's record, its five card bytes and the sprites that show them. A round clears
 * the hand with Destroy, fills the bytes with creadCardType and copies them to the sprites with
 * showCard, index by index. getCheckCards and getCardAt work from the sprites, getMaxCardPoint and
 * SkillChangedCardType from the bytes, so a change on one side has to be carried to the other.
 */
#include "SinggleFigure.h"

#include <cstring>

#include "CardAlgorithm.h"
#include "SinggleDataControl.h"
#include "Table/CardDef.h"
#include "Table/CardParser.h"
#include "Table/PKCardSprite.h"

// getCardPoint ranks from the 3 upwards: 1 gives 3, 11 gives 13 (K), while 12 is the ace and 13
// the 2.
int getRealCardPoint(uint8_t card) {
    int point = getCardPoint(card);
    if (point == 12) return 1;
    if (point == 13) return 2;
    return point + 2;
}

bool cmpCard(const std::pair<int, uint8_t>& a, const std::pair<int, uint8_t>& b) {
    int ra = getRealCardPoint(a.second), rb = getRealCardPoint(b.second);
    if (ra != rb) return ra > rb;
    return getCardColor(a.second) > getCardColor(b.second);
}

SinggleFigure* SinggleFigure::create(const PlayerData* data) {
    SinggleFigure* figure = new SinggleFigure(data);
    if (!figure->init()) {
        delete figure;
        return nullptr;
    }
    figure->autorelease();
    // autorelease gives up the reference from new later on; this one belongs to the caller, who
    // must release it.
    figure->retain();
    return figure;
}

SinggleFigure::SinggleFigure(const PlayerData* data) {
    std::memset(&m_playerData, 0, sizeof m_playerData);
    if (data) m_playerData = *data;
    m_cardSprites.reserve(5);
}

// Only drops the list's references; the sprites stay on their parents.
SinggleFigure::~SinggleFigure() { releaseSprites(false); }

bool SinggleFigure::init() { return true; }

void SinggleFigure::setUserData(const PlayerData* data) {
    if (data) std::memcpy(&m_playerData, data, sizeof m_playerData);
}

void SinggleFigure::releaseSprites(bool kill) {
    for (PKCardSprite* sprite : m_cardSprites) {
        // A sprite that was already ended must not be ended twice, but the list's own reference is
        // due either way.
        if (kill && !sprite->isDead()) {
            sprite->removeFromParent();
            sprite->dead();
        }
        sprite->release();
    }
    m_cardSprites.clear();
}

void SinggleFigure::Destroy(int skill) {
    const bool monster = m_playerData.isHero != 1;
    bool keepSprites = false;
    if (monster && (skill == SKILL_TOUTIAN || skill == SKILL_SHARKING)) keepSprites = true;
    if (monster && skill == SKILL_CHANGECARD && m_playerData.ord != SinggleDataControl::singeton()->m_bossOrd)
        keepSprites = true;
    // Kept sprites go on showing their old cards until showCard runs, although the bytes below are
    // zeroed in both cases.
    if (!keepSprites) releaseSprites(true);
    std::memset(m_cards, 0, sizeof m_cards);
}

void SinggleFigure::creadCardType(int type) {
    m_nnType = type;
    std::memset(m_cards, 0, sizeof m_cards);
    std::vector<uint8_t> cards = CardAlgorithm::singeton()->mackCardType(type);
    // A short answer leaves zeros at the end, which getMaxCardPoint skips.
    for (size_t i = 0; i < cards.size() && i < sizeof m_cards; ++i) m_cards[i] = cards[i];
}

void SinggleFigure::showCard() {
    for (size_t i = 0; i < m_cardSprites.size() && i < sizeof m_cards; ++i) m_cardSprites[i]->setCard(m_cards[i]);
}

bool SinggleFigure::deleteLife(int damage) {
    m_playerData.life -= damage;
    // Life 3 with damage 5 gives -2, which is stored as 0 and answered with false.
    if (m_playerData.life <= 0) {
        m_playerData.life = 0;
        return false;
    }
    return true;
}

void SinggleFigure::getCheckCards() {
    m_checkCount = 0;
    std::memset(m_checkCards, 0, sizeof m_checkCards);
    for (PKCardSprite* sprite : m_cardSprites)
        if (sprite->isChecked() && m_checkCount < 5) m_checkCards[m_checkCount++] = sprite->getCard();
}

PKCardSprite* SinggleFigure::getCardAt(const engine::Vec2& point) {
    // Where cards overlap, the later one in the list wins. A sprite's position is its lower left
    // corner.
    for (size_t i = m_cardSprites.size(); i-- > 0;) {
        PKCardSprite* sprite = m_cardSprites[i];
        const engine::Vec2 at = sprite->getPosition();
        const engine::Size size = sprite->getContentSize();
        const float w = size.width * sprite->getScaleX(), h = size.height * sprite->getScaleY();
        if (point.x >= at.x && point.y >= at.y && point.x < at.x + w && point.y < at.y + h) return sprite;
    }
    return nullptr;
}

int SinggleFigure::getMaxCardPoint() {
    bool any = false;
    uint8_t best = 0;
    for (uint8_t card : m_cards) {
        if (!card) continue;
        if (!any || cmpCard({0, card}, {0, best})) best = card;
        any = true;
    }
    // A king of suit 3 gives 13 * 4 + 3 = 55. Rank outweighs suit, because suits stay below 4.
    return any ? getRealCardPoint(best) * 4 + getCardColor(best) : 0;
}

int SinggleFigure::SkillChangedCardType() {
    CardParser parser;
    parser.setCards(m_cards, 5);
    m_nnType = parser.CheckNNCount();
    return m_nnType;
}

void SinggleFigure::addCardSprite(PKCardSprite* sprite) {
    if (!sprite) return;
    sprite->retain();
    m_cardSprites.push_back(sprite);
}
