#pragma once
// One combatant of a campaign fight, the player's hero or a monster: its data, its five cards,
// the type of its hand and the card sprites the fight scene shows for it.
//
// Each entry of m_cardSprites holds one reference of its own (addCardSprite), so a sprite the
// list names stays valid until the list lets it go.
#include <cstdint>
#include <utility>
#include <vector>

#include "SinggleRecords.h"
#include "engine/Ref.h"
#include "engine/Types.h"

class PKCardSprite;

// A card's rank for tie-breaks: A 1, 2 2, 3 to K 3 to 13.
int getRealCardPoint(uint8_t card);
// Orders (ord, card) pairs strongest first: the higher rank, or the same rank and higher suit.
bool cmpCard(const std::pair<int, uint8_t>& a, const std::pair<int, uint8_t>& b);

class SinggleFigure : public engine::Ref {
public:
    // A combatant holding a copy of the data (zeros for none); one reference for the caller.
    static SinggleFigure* create(const PlayerData* data);

    explicit SinggleFigure(const PlayerData* data);
    ~SinggleFigure() override;

    virtual bool init();
    // Copies every field, the name's 40 bytes included.
    virtual void setUserData(const PlayerData* data);
    // Clears the hand before a deal; the sprites go too, except for the skill whose answer keeps
    // them (monsters on skills 1 and 5, monsters other than the boss on skill 2).
    virtual void Destroy(int skill);
    // m_nnType = type; five cards of that type from the dealer (none when it cannot make them).
    virtual void creadCardType(int type);
    // Sprite i shows card i.
    virtual void showCard();

    // life -= damage; false when that leaves nothing (life is then 0).
    bool deleteLife(int damage);
    // m_checkCount and m_checkCards from the checked sprites, in sprite order.
    void getCheckCards();
    // The sprite under a point, trying the last first; null when none.
    PKCardSprite* getCardAt(const engine::Vec2& point);
    // rank * 4 + suit of the highest card of the hand; 0 for no cards.
    int getMaxCardPoint();
    // Re-judges the five cards after a skill changed them; stores and returns the type.
    int SkillChangedCardType();
    // Appends a sprite to m_cardSprites, taking a reference.
    void addCardSprite(PKCardSprite* sprite);

    PlayerData m_playerData;
    uint8_t m_cards[5] = {};
    int32_t m_cardCount = 5;
    // As made (the server's type), then as submitted or as a skill changed it.
    int32_t m_nnType = 0;
    bool m_dead = false;
    int32_t m_checkCount = 0;
    uint8_t m_checkCards[5] = {};
    int32_t m_commitNN = -1;
    int32_t m_maxNN = 0;
    int32_t m_countNN = -1;
    std::vector<PKCardSprite*> m_cardSprites;
    int32_t m_dealtCount = 0;
    uint8_t m_mainCards[5] = {};

private:
    void releaseSprites(bool kill);
};
