#pragma once
// One hundred-player table as the local server plays it for one connected player: a banker
// (a bot, or the player or the next applicant in the queue) against four bet areas, bots that
// bet a little every round, and the round on the table's own timers:
//   idle -> betting -> betting closed -> deal -> settlement -> idle ...
// The phase lengths are the seconds the client is told, scaled by the pace (500 ms: real time),
// each with a floor so a test client has time to answer.
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "StepQueue.h"
#include "FrameLog.h"
#include "Protocol.h"
#include "Rooms.h"
#include "wire/Frame.h"

namespace bullserver {

namespace hundred {
enum : uint16_t {
    SCDeal = 20, SCStartGame100 = 170, SCGameOver100 = 171, CSBet = 172, SCBet = 173, CSRobBanker = 174,
    SCRobBanker = 175, SCState = 176, SCGameInfo = 177, SCBankerList = 178, SCIdle = 179, SCRobBankerGold = 180,
};
// Table states as the client knows them.
enum : uint8_t { Idle = 0, Betting = 1, Dealing = 2, Settling = 7 };
// Banker message codes.
enum : uint8_t { Accepted = 2, Withdrawn = 3, NewBanker = 4, NoBanker = 5, IsBanker = 6, ShortOfGold = 8,
                 AlreadyQueued = 9, NotQueued = 10 };

// Hand type of five cards (0 no niu, 1..9 niu n, 10 niu-niu, 11 silver, 12 gold, 13 five small,
// 14 bomb) and whether hand a beats hand b (a full tie does not).
int handType(const uint8_t* cards);
bool beats(const uint8_t* a, const uint8_t* b);
// What one unit of stake pays for a winning hand of the type.
int payout(int type);
}  // namespace hundred

class HundredTable {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int32_t kMaxBet = 1000000;
    static constexpr int32_t kBankerGold = 1000000;
    static constexpr std::array<int32_t, 6> kChips{{100, 1000, 10000, 100000, 1000000, 5000000}};
    static constexpr int kRoundsAsBanker = 3;

    struct Hooks {
        std::function<void(uint16_t id, const std::vector<uint8_t>& body, const JsonFields& fields)> send;
        // The player's result of a settled round he took part in (gold change, experience).
        std::function<void(int32_t goldChange, bool won, uint32_t experience)> roundOver;
    };

    HundredTable(Hooks hooks, std::mt19937& rng, int paceMs, const Room& room, int16_t index, const UserRecord& player);

    // The player's seat record, the table as it is now, the queue and the banker; the round
    // starts from idle.
    void seat();
    // The table's messages; false for a message that is not one of them.
    bool handle(const wire::Frame& f, const std::function<void(const JsonFields&)>& logReceived);
    void onBet(uint8_t area, uint8_t chip);
    void onRobBanker(uint8_t apply);

    Clock::time_point runDue(Clock::time_point now);
    // When the next step is due (max when none).
    Clock::time_point nextDue() const { return timers_.nextDue(); }

    uint8_t state() const { return state_; }
    int16_t index() const { return index_; }
    bool playerIsBanker() const { return banker_.id == player_.id; }
    int32_t playerGold() const { return player_.gold; }

private:
    struct Banker {
        int32_t id = 0;
        std::string name;
        int32_t gold = 0;
        int32_t rounds = 0;
        int32_t last = 0;
        int32_t total = 0;
        uint8_t sex = 0;
    };
    struct Applicant {
        int32_t id = 0;
        std::string name;
        int32_t gold = 0;
    };

    void after(int ms, std::function<void()> step);
    int phaseMs(int seconds) const;
    void idle();
    void startBetting();
    void botBet();
    void closeBetting();
    void deal();
    void settle();
    void takeSeat(const Banker& banker);
    void sendBanker();
    void sendBankerList();
    void sendGameInfo();
    void sendBet(uint8_t area, uint8_t chip, bool own);
    bool betAllowed(int32_t value) const;
    int32_t bankerAllowance() const;

    Hooks hooks_;
    std::mt19937& rng_;
    int paceMs_;
    Room room_;
    int16_t index_;
    UserRecord player_;
    Banker banker_;
    bool bankerLeaving_ = false;
    std::deque<Applicant> queue_;
    uint8_t state_ = hundred::Idle;
    Clock::time_point stateEnds_ = Clock::now();
    std::array<int32_t, 4> myBets_{};
    std::array<int32_t, 4> allBets_{};
    std::array<uint8_t, 25> cards_{};
    uint8_t orderCard_ = 0;
    std::vector<uint32_t> history_;
    StepQueue timers_;
};

} // namespace bullserver
