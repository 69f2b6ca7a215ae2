#pragma once
// One five-seat table: the connected player and four bots, and the round as the server plays
// it, step by step on the table's own timers:
//   start -> first deal (four cards shown) -> rob decisions -> banker and multiple options ->
//   multiples -> last card -> groupings -> shown hands -> round result; then the next round
//   once the player is ready again. Bots decide after the pace; the player has a time limit,
//   after which the server decides for him (no rob, the lowest multiple, the best grouping).
//   The limit follows the pace (500 ms: the real 15 s, 100 ms: 3 s, never below a second);
//   without a pace (0) the player keeps the real limit.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "StepQueue.h"
#include "FrameLog.h"
#include "HandRules.h"
#include "Protocol.h"
#include "Rooms.h"

namespace bullserver {

class Table {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kDecisionMs = 15000;
    static constexpr std::array<uint8_t, 4> kMultiples{{1, 2, 3, 5}};

    struct Hooks {
        // Sends one message to the player's connection.
        std::function<void(uint16_t id, const std::vector<uint8_t>& body, const JsonFields& fields)> send;
        // The player's result of a finished round.
        std::function<void(int32_t goldChange, bool won, uint32_t experience)> roundOver;
        // Optional: every seat's nickname and gold change of a finished round.
        std::function<void(const std::vector<std::pair<std::string, int32_t>>& changes)> seatResults;
    };
    // The nickname of the table's bot number 0 to 3.
    static const char* botName(size_t bot);

    Table(Hooks hooks, std::mt19937& rng, int paceMs, const Room& room, int16_t index, const UserRecord& player);

    // Seats everybody (the player first) and marks the bots ready.
    void seat();

    void onPlayerStart();
    void onReturnTable();
    void onCallPoint(uint8_t decision);
    void onFollow(uint8_t option);
    void onGroupCard(const Hand& laid);
    void onAutoOutCard(uint8_t on);

    // Runs the timers that are due; the time the next one is due (max when none).
    Clock::time_point runDue(Clock::time_point now);
    // When the next step is due (max when none).
    Clock::time_point nextDue() const { return timers_.nextDue(); }

    enum class Phase { Seated, Dealing, Robbing, Multiples, Grouping, Over };
    Phase phase() const { return phase_; }
    int16_t index() const { return index_; }
    uint8_t playerSeat() const { return seats_[human_].user.seat; }

private:
    struct Seat {
        UserRecord user;
        bool human = false;
        bool ready = false;
        Hand cards{};
        Hand laid{};
        int rob = -1;
        int multiple = -1;
        int type = -1;
    };

    void after(int ms, std::function<void()> step);
    void startRound();
    void firstDeal();
    void decideRob(size_t seat, uint8_t decision);
    void chooseBanker();
    void decideFollow(size_t seat, uint8_t option);
    void lastCard();
    void decideGroup(size_t seat, const Hand& laid, bool asLaid);
    void finish();
    void sendReadyMask();
    int decisionMs() const;
    size_t humanSeat() const { return human_; }
    bool allDecided(int Seat::*field, bool skipBanker) const;

    Hooks hooks_;
    std::mt19937& rng_;
    int paceMs_;
    Room room_;
    int16_t index_;
    std::array<Seat, 5> seats_;
    size_t human_ = 0;
    size_t banker_ = 0;
    Phase phase_ = Phase::Seated;
    unsigned round_ = 0;
    StepQueue timers_;
};

} // namespace bullserver
