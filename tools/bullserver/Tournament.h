#pragma once
// One run of the daily tournament for one signed-up player, on the tournament's own timers:
//   sign-up (room 100, the bots already in) -> start after the pace -> rounds at the player's
//   table, the other entrants' rounds drawn -> after each round but the last, the cut (the
//   lowest scores are out; the player gets one free revive) -> the end, the places, the
//   diploma and the gold prize.
// The player's table is the server's five-seat table; the tournament only tells when it may
// start a round and scores what it settles.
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
#include "Protocol.h"
#include "Rooms.h"

namespace bullserver {

class Tournament {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kRounds = 3;
    static constexpr int kCut = 3;  // out after each round but the last
    static constexpr int32_t kStartPoints = 1000;
    static constexpr int kRevives = 1;
    static constexpr int kOfferSeconds = 10;

    enum class State { SigningUp = 1, Playing = 2, Ended = 3 };

    struct Entrant {
        std::string nickname;  // UTF-8
        int32_t score = kStartPoints;
        bool human = false;
        bool atTable = false;  // sits at the player's table
        int outOrder = 0;      // 0: still in; 1 the first knocked out, 2 the next ...
    };
    using Results = std::vector<std::pair<std::string, int32_t>>;

    struct Hooks {
        std::function<void(uint16_t id, const std::vector<uint8_t>& body, const JsonFields& fields)> send;
        // Seats the player at his tournament table (the room, the table, his record with his score as gold).
        std::function<void(const Room& room, int16_t table, const UserRecord& player)> seat;
        // Takes the player off his table, telling him.
        std::function<void()> unseat;
        // The player's ready, held while the cut or an offer stood, now starts his table's round.
        std::function<void()> ready;
        // Gold won by the final place.
        std::function<void(int32_t gold)> award;
    };

    // The table's bots are named by names(0..3); the rest of the entrants are the tournament's.
    Tournament(Hooks hooks, uint32_t seed, int paceMs, const UserRecord& player,
               const std::function<const char*(size_t)>& tableBotName);

    // Answers the sign-up: the tournament room, its state, rules and entrants; the start is timed.
    void signUp();
    // Runs the steps that are due; when the next is due (max when none).
    Clock::time_point runDue(Clock::time_point now);
    // When the next step is due (max when none is).
    Clock::time_point nextDue() const { return timers_.nextDue(); }
    // The player's table settled a round: each seat's nickname and points won or lost.
    void roundPlayed(const Results& results);
    // Whether the player's ready may start his table's next round now; when not, it is held.
    bool takeReady();
    // CSRelive: 0 refuses, 1 takes the free revive.
    void onRelive(uint8_t choice);
    // The player left his table while the tournament played: he is out, with no revive.
    void playerLeft();

    State state() const { return state_; }
    int round() const { return round_; }
    bool offerOpen() const { return offerOpen_; }
    const std::vector<Entrant>& entrants() const { return entrants_; }
    // Final or current places: those still in by score, then the knocked out, the last out first.
    std::vector<size_t> places() const;
    // The deal of the player's table comes from here, so a seed plays the same tournament.
    std::mt19937& rng() { return rng_; }
    const Room& room() const { return room_; }

private:
    void after(int ms, std::function<void()> step);
    int paces(int n) const { return paceMs_ * n; }
    void start();
    void drawOthers(bool all);
    void afterRound();
    void cut();
    void knockedOut();
    void drawnRound();
    void finish();
    void offerRevive();
    void offerTimedOut(unsigned offer);
    void sendInfo();
    void sendRanking();
    void sendTableInfo();
    void sendTableStates(uint16_t state);
    size_t human() const;
    bool humanOut() const { return entrants_[human()].outOrder != 0; }

    Hooks hooks_;
    std::mt19937 rng_;
    int paceMs_;
    UserRecord player_;
    Room room_;
    std::vector<Entrant> entrants_;
    State state_ = State::SigningUp;
    int round_ = 0;  // the round being played or the next to play; 0 before the start
    int knockedOut_ = 0;
    int revivesLeft_ = kRevives;
    bool offerOpen_ = false;
    unsigned offer_ = 0;
    bool readyHeld_ = false;
    bool settling_ = false;  // from a settled round to its cut
    bool drawing_ = false;   // the rounds left are drawn without the player
    bool seated_ = false;
    std::chrono::system_clock::time_point startedAt_;
    StepQueue timers_;
};

} // namespace bullserver
