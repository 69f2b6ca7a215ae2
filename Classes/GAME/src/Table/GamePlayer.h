#pragma once
// A user seated at the five-seat table: draws and lays out the seat's cards, the countdown,
// the ready state, the round's start and end, the chosen bet multiple; carries the seat's
// per-round results the table and the handlers read and write.
#include <cstdint>

#include "Player.h"
#include "engine/Types.h"

class CardSprite;

class GamePlayer : public Player {
public:
    // Card byte drawn for a card not shown (its back).
    static constexpr uint8_t kBackCard = 15;

    // Constructs, runs init and hands the player to reference counting with one reference
    // for the registry; null when init fails.
    static GamePlayer* create(const Packets::CLIENTUSER& user);

    using Player::showTimer;
    // The table's countdown, only while a round runs and the player has a seat.
    void showTimer(int seconds) override;
    void hideTimer() override;
    // The selected hand cards, in hand order, become the checked cards.
    void getCheckCards() override;
    void turnOutCard(uint8_t) override {}
    void makeCardSprites() override;
    void sortCardSprites() override;
    void tableChanged() override;
    void doReady() override;
    void gameStart() override;
    void gameOver() override;
    // The own player rebuilds the five-seat table from the reconnect state.
    void reconnect(Packets::SCReconnect* message) override;
    // Sends the index (0 to 3) of the chosen multiple with the watchdog armed.
    virtual void CallPoint(uint8_t index);

    // The topmost hand card under the point, or null.
    CardSprite* getCardAt(const engine::Vec2& point) const;

    int m_nnChosen = -1;
    int m_boNiu = 0;
    int m_qzDecision = -1;
    int m_jbMultiple = -1;
    int m_nnType = -1;
    int m_maxNN = 0;
    uint8_t m_maxNNCards[5] = {};
    uint8_t m_boShown = 0;
    int m_dealCount = 0;
    int m_flyGold = 0;

protected:
    explicit GamePlayer(const Packets::CLIENTUSER& user);
    bool isMyself() const;
};

// One deferred event of another seat for the table's event queue.
struct MSG {
    // 1 rob decision, 2 multiple, 3 grouped cards.
    enum Kind : uint8_t { kRob = 1, kMultiple = 2, kGroup = 3 };
    GamePlayer* player = nullptr;
    uint8_t kind = 0;
};
