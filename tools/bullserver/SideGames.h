#pragma once
// The server's side of the side games: the card slot machine (a jackpot pool shared by every
// player, the hand type and amounts of each spin decided here) and blackjack rounds against a
// dealer that stands on 17. Bodies are built field by field in the protocol's order; gold moves
// through the caller's account value.
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace bullserver {

namespace sidemsg {
enum : uint16_t {
    SCTigerCall = 318, CSTigerCall = 319, SCTigerInitCall = 320, CSTigerInitCall = 321,
    CSBlackJackFirstCard = 323, SCBlackJackFirstCard = 324, CSBlackJackNaPai = 325, SCBlackJackNaPai = 326,
    CSBlackJackJQNaPai = 327, SCBlackJackJQNaPai = 328, SCBlackJackGameOver = 329,
};
}

// A bet may not leave less gold than this.
constexpr int32_t kSideGoldFloor = 100000;

struct SlotRules {
    int32_t maxBet = 1000000;
    int32_t minBet = 5000;
    int32_t blinkPool = 5000000;
    // Payout multiple per hand type 0 (high card) to 9 (royal flush).
    std::array<double, 10> payouts{{0, 1, 2, 3, 5, 8, 12, 30, 80, 200}};
    // Bet levels in units of 10000 gold and the pool share each level wins.
    std::array<double, 10> betLevels{{1, 5, 10, 20, 30, 50, 60, 80, 90, 101}};
    std::array<double, 10> poolShares{{0.01, 0.02, 0.05, 0.08, 0.1, 0.15, 0.2, 0.25, 0.3, 0.35}};
    // Relative chance of each hand type.
    std::array<int, 10> weights{{500, 250, 100, 60, 40, 25, 15, 6, 3, 1}};
};

// One answer: a message id and its body.
struct SideReply {
    uint16_t id = 0;
    std::vector<uint8_t> body;
};

// The slot machine's pool and rules, one for the server.
class SlotMachine {
public:
    explicit SlotMachine(std::mt19937& rng, SlotRules rules = SlotRules());
    // SCTigerInitCall: the rules and ten ranking lines.
    std::vector<uint8_t> initBody() const;
    // CSTigerCall: kind 1 answers the pool; kind 0 spins with the bet against the gold (which it
    // changes by win + pool win - bet); a refused spin answers a non-zero code and the pool.
    std::vector<uint8_t> call(int32_t kind, int32_t bet, int32_t& gold, int32_t* typeOut = nullptr);
    int32_t pool() const { return pool_; }
    void setPool(int32_t pool) { pool_ = pool; }
    // The next spins' hand types, first first (tests and scripted tries); empty: drawn.
    void forceTypes(std::vector<int32_t> types) { forced_ = std::move(types); }
    const SlotRules& rules() const { return rules_; }
    // The pool and forced types of another machine (a server put back between fuzz inputs).
    void copyState(const SlotMachine& o) {
        pool_ = o.pool_;
        forced_ = o.forced_;
    }

private:
    std::mt19937& rng_;
    SlotRules rules_;
    int32_t pool_ = 3000000;
    std::vector<int32_t> forced_;
};

// One player's blackjack table: at most one round at a time.
class BlackJackTable {
public:
    explicit BlackJackTable(std::mt19937& rng) : rng_(rng) {}
    // Card bytes of the protocol (point 1..13 = 3..K, A, 2; suit 15 face down).
    static int cardValue(uint8_t card);
    static int total(const std::vector<uint8_t>& cards);

    std::vector<SideReply> onStart(int32_t bet, int32_t& gold);
    std::vector<SideReply> onHit(int32_t& gold);
    std::vector<SideReply> onStand(int32_t& gold);
    bool inRound() const { return inRound_; }
    // The next cards dealt, first first (tests); empty: shuffled.
    void stackDeck(std::vector<uint8_t> cards) { stacked_ = std::move(cards); }
    int32_t maxBet = 1000000;

private:
    uint8_t draw();
    SideReply finish(int32_t& gold, bool playerBust);

    std::mt19937& rng_;
    std::vector<uint8_t> deck_;
    std::vector<uint8_t> stacked_;
    std::vector<uint8_t> player_;
    std::vector<uint8_t> dealer_;
    int32_t bet_ = 0;
    bool inRound_ = false;
};

} // namespace bullserver
