#pragma once
// The local game server: one thread runs the game connections (poll loop, frames, tables) and
// alone touches the accounts; the password hash and the web services run on their own threads
// and hand their results back to it. Everything binds to 127.0.0.1.
//
//   GameServer server(options);
//   if (!server.start(&error)) ...;   // config, accounts, both ports bound
//   server.run();                     // until stop() (from any thread or a signal)
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Accounts.h"
#include "Directory.h"
#include "FrameLog.h"
#include "Rewards.h"
#include "ServerConfig.h"
#include "SideGames.h"
#include "wire/Body.h"
#include "wire/Frame.h"

namespace bullserver {

class Table;
class WebServices;

struct ServerOptions {
    std::string config;      // the client's config.plist (ports, paths, keys)
    int port = -1;           // game port; -1: the configured one; 0: any free port
    int httpPort = -1;       // web port; the same rule
    std::string dataDir;     // accounts file folder; empty: accounts live in memory only
    std::string logFile;     // JSON line per frame; empty: none
    bool seedSet = false;
    uint32_t seed = 0;       // the deal
    int paceMs = 500;        // between the steps of a round
    int hashIterations = 0;  // 0: the default; lower only without a data folder (fuzzing)
    int32_t startingGold = AccountStore::kStartingGold;  // of an account made by a first login
};

class GameServer {
public:
    explicit GameServer(ServerOptions options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    bool start(std::string* error);
    void run();
    // Safe from any thread and from a signal handler.
    void stop() { stop_ = true; }

    int gamePort() const { return gamePort_; }
    int httpPort() const;

    // In-memory use (the fuzz target): a connection without a socket, greeted like any other;
    // what it is sent is dropped. feed() hands it bytes as if they had arrived; runTimers()
    // runs every seating and table step due by `now` (a far time runs a whole round).
    int openDetached();
    void feed(int connection, const uint8_t* data, size_t size);
    void runTimers(std::chrono::steady_clock::time_point now);
    // The same in at most `passes` passes (a table's follow-up steps wait for the next pass):
    // fewer rounds of a table whose rounds go on without the player.
    void runTimers(std::chrono::steady_clock::time_point now, int passes);
    // In-memory use only (never started): drops every connection and account and puts the deal,
    // the side games and the counters back as a new server has them, so that one server can run
    // input after input as if each had its own.
    void reset();
    // In-memory use only: from now on reset() puts the server back as it is now (connections,
    // accounts, deal, side games, counters) instead of as a new server has them, so that a run
    // of inputs can start from a logged-in connection without each logging in. False (and
    // nothing kept) with a socket connection, or while a connection has a table, a campaign or
    // a tournament: those are not copied.
    bool keepAsStart();
    // The shared slot machine (tests force its hand types and set its pool).
    SlotMachine& slotMachine() { return *slot_; }
    // The blackjack table of the n-th open connection (made on first use; null past the end).
    BlackJackTable* blackJackTable(size_t n);

private:
    using Clock = std::chrono::steady_clock;
    struct Connection;
    struct Start;
    void resetToStart();

    void acceptClients();
    void addConnection(int fd, const std::string& address);
    void readFrom(Connection& c);
    void processInput(Connection& c);
    void runTimers(Connection& c, Clock::time_point now);
    void sweepClosed();
    void writeTo(Connection& c);
    void handle(Connection& c, const wire::Frame& f);
    void send(Connection& c, uint16_t id, const std::vector<uint8_t>& body, const JsonFields& fields);
    void logReceived(Connection& c, const wire::Frame& f, const JsonFields& fields);
    // Logs the frame; false (and a line on standard error) when its body was not read exactly.
    bool bodyFits(Connection& c, const wire::Frame& f, const wire::BodyReader& r, const JsonFields& fields);
    void close(Connection& c, const char* why);

    void onLogin(Connection& c, const wire::Frame& f);
    // The password check: on the hash thread for a socket, at once for a detached connection.
    void checkLogin(Connection& c, const AccountStore::PendingLogin& pending);
    void finishLogin(Connection& c, const AccountStore::PendingLogin& pending, const std::string& hash);
    void takeHashResults();
    // The accounts the web services registered and the gold they gave.
    // atOnce: hash here (at shutdown, so that no accepted registration is lost).
    void takePosted(bool atOnce = false);
    void wake();
    void hashLoop();
    // Another connection took over the account: tell this one and let it go.
    void supersede(Connection& c);
    bool accepting(Clock::time_point now) const;
    size_t openSockets() const;
    void checkOutput(Connection& c, Clock::time_point now);
    void onMobileData(Connection& c, const wire::Frame& f);
    void onEnterRoom(Connection& c, int roomId);
    void onFastPlay(Connection& c, uint8_t section);
    void onQueue(Connection& c);
    void seatPlayer(Connection& c);
    void leaveTable(Connection& c, bool tell);
    void sendEnterRoom(Connection& c, uint8_t result, int16_t room);
    void roundOver(int32_t accountId, int32_t change, bool won, uint32_t experience);
    // The slot machine's and blackjack's messages; false when the id is none of theirs.
    bool handleSideGame(Connection& c, const wire::Frame& f);
    // The tournament's messages (Tournaments.h); false when the id is none of theirs.
    bool handleTournament(Connection& c, const wire::Frame& f);
    void startTournament(Connection& c, const Account& account);
    static uint32_t utc8Now();
    void sendSideReplies(Connection& c, const std::vector<SideReply>& replies);
    // The task messages (Tasks.h); false when the id is none of theirs.
    bool handleTask(Connection& c, const wire::Frame& f);
    void sendTaskUpdate(Connection& c, uint32_t id);
    // The goods shop's catalogue, the move to another table and the voice emotions; false when
    // the id is none of theirs.
    bool handleTableExtras(Connection& c, const wire::Frame& f);
    // A table for the connection's room (not yet seated): five-seat or hundred-player.
    void makeTable(Connection& c, const Account& a, int16_t index);
    // Tells the client a change of its gold it did not see coming (the flowers it gave).
    // currency: 0 gold, 1 diamonds.
    void sendGoldChanged(Connection& c, int32_t change, uint8_t reason, uint8_t currency = 0);

    ServerOptions options_;
    ServerConfig config_;
    AccountStore accounts_;
    FrameLog log_;
    std::mt19937 rng_;
    std::mt19937 startRng_;  // the deal as made, for reset()
    std::unique_ptr<WebServices> web_;
    std::unique_ptr<SlotMachine> slot_;
    std::unique_ptr<RewardDesk> rewards_;
    int listener_ = -1;
    int gamePort_ = 0;
    int nextConnection_ = 1;
    int16_t nextTable_ = 0;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::atomic<bool> stop_{false};

    // Accepting pauses when the descriptors run out, and below the count that leaves room for
    // the accounts file and the web services.
    size_t maxSockets_ = 0;
    Clock::time_point acceptResumes_{};
    bool acceptStalled_ = false;
    bool atSocketLimit_ = false;
    Clock::time_point lastSaveTry_{};

    // The password hash thread: jobs in, results out, a pipe wakes the loop.
    struct HashJob {
        int connection = 0;
        AccountStore::PendingLogin pending;
        std::string hash;
    };
    std::thread hashThread_;
    std::mutex hashMutex_;
    std::condition_variable hashWake_;
    std::deque<HashJob> hashJobs_;
    std::deque<HashJob> hashDone_;
    bool hashStop_ = false;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    AccountDirectory directory_;
    std::set<std::string> registering_;  // registrations whose hash is under way
    std::unique_ptr<Start> start_;       // what reset() goes back to (keepAsStart())
};

} // namespace bullserver
