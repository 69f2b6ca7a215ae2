/*
 * Runs the game service on one poll loop that accepts clients, cuts their bytes into frames,
 * dispatches each frame by its id and queues the replies in the connection's output buffer.
 * Password hashing runs on a worker thread; its results and the web services' posts come back
 * through locked queues and a pipe that wakes the poll. Closing only marks a connection dead, and
 * sweepClosed() removes it later, when no handler is using it. openDetached(), feed() and
 * runTimers() drive the same handlers without sockets, and reset() returns to the beginning or to
 * a kept state.
 */
#include "GameServer.h"

#include "Donations.h"
#include "Niuqi.h"
#include "Tasks.h"

#include "Campaign.h"
#include "StarClubs.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <fstream>
#include <utility>

#include "Hundred.h"
#include "Log.h"
#include "Protocol.h"
#include "Rooms.h"
#include "ShopFeeds.h"
#include "Table.h"
#include "Tournament.h"
#include "Tournaments.h"
#include "WebServices.h"
#include "wire/Body.h"
#include "wire/Gbk.h"

namespace bullserver {
namespace {

// Client bodies are small; a longer announcement means the stream is not a client's.
constexpr size_t kLongestBody = 2048;
// Frames behind a login stay uncut while its password is checked, so this bounds that backlog as
// well as a single unfinished frame.
constexpr size_t kLongestInput = 64 * 1024;
// Measured from the last complete frame, not from the last byte: lastHeard moves only when a frame
// has been cut.
constexpr int kIdleMs = 120000;
// Counted in GBK bytes as the client sends them, so ten two-byte characters fill it.
constexpr size_t kLongestAccount = 20;
// Caps one poll's sleep, so that checks which do not shorten the wait themselves, such as silence,
// closeAt and the save retry, still come round in time.
constexpr int kLongestPollMs = 50;
// What a client may leave unread: over the soft bound it is not read from, and closed when it
// stays over for the grace time or passes the hard bound.
constexpr size_t kOutputSoftBound = 256 * 1024;
constexpr size_t kOutputHardBound = 4 * 1024 * 1024;
constexpr int kOverBoundMs = 3000;
// Reads per connection per wake-up, so one flooding client cannot hold the loop.
constexpr int kReadsPerWake = 16;
// Descriptors kept free of game connections: the accounts file, the web services, the log.
constexpr size_t kSpareDescriptors = 32;
constexpr int kAcceptBackOffMs = 250;
// A connection told that its account logged in elsewhere is closed this long after.
constexpr int kSupersededCloseMs = 2000;
constexpr int kSaveRetryMs = 1000;

int listenBacklog() {
    // The system's own maximum; the kernel caps a larger value to it anyway.
    std::ifstream in("/proc/sys/net/core/somaxconn");
    // A file that cannot be read, or a number of zero or less in it, leads to the compile-time
    // SOMAXCONN.
    int n = 0;
    if (in >> n && n > 0) return n;
    return SOMAXCONN;
}
// Enough for a whole five-seat round when a far time is given.
constexpr int kLongestTimerPasses = 256;

// Accepts exactly 32 lower-case hex digits, the form of an MD5 text. Upper-case letters are
// refused, not converted.
bool isDigestText(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Gives a non-blocking listening socket, or -1 with the reason in error. Port 0 lets the kernel
// choose, which is why boundPort is read back with getsockname() and not copied from port.
int bindLoopback(int port, int& boundPort, std::string* error) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        if (error) *error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    int one = 1;
    // Lets a restarted server bind the port while connections of the previous run are still in
    // TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, listenBacklog()) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        // The text is formed before the socket is closed, because close() may overwrite errno.
        if (error) *error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    // acceptClients() calls accept() until the queue is empty; on a blocking socket the last call
    // would stop the whole loop.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    boundPort = ntohs(addr.sin_port);
    return fd;
}

} // namespace

// One client's whole state: socket, byte buffers, login, queue place and games. connections_ holds
// it by unique_ptr, so its address stays the same while the vector grows or shrinks; the tables'
// hooks rely on that, as they keep raw pointers to it. fd is -1 for a detached connection.
struct GameServer::Connection {
    int fd = -1;
    // Counted from 1, which leaves 0 free to mark a hash job that belongs to no connection.
    int id = 0;
    std::string address;  // the address the client reached us at
    std::vector<uint8_t> in;
    std::vector<uint8_t> out;
    // Bytes at the front of out that the socket has already taken. What still waits is out.size()
    // - outSent.
    size_t outSent = 0;
    uint8_t sendSequence = 0;
    // False until the first frame, whose sequence byte is taken as it comes.
    bool haveSequence = false;
    uint8_t lastSequence = 0;
    int32_t account = 0;  // 0 until logged in
    // Used as an index into rooms(); -1 outside a room.
    int room = -1;
    bool queued = false;
    // The time at which a queued player gets a table. max() means none is planned and loses every
    // comparison for the next due time.
    Clock::time_point seatAt = Clock::time_point::max();
    Clock::time_point lastHeard = Clock::now();
    std::unique_ptr<Table> table;
    std::unique_ptr<HundredTable> hundred;  // at a hundred-player table instead
    std::unique_ptr<BlackJackTable> blackjack;
    std::unique_ptr<Campaign> campaign;  // made by the first campaign message
    std::unique_ptr<Tournament> tournament;  // from a sign-up until the player leaves its room
    bool loggingIn = false;                    // the password check is under way
    Clock::time_point overSince = Clock::time_point::max();  // output over the soft bound since
    Clock::time_point closeAt = Clock::time_point::max();
    TaskBook tasks;
    NiuqiBar niuqi;
    // Set by close(). The object and its socket last until the sweep, so a caller further up the
    // stack can still test this flag.
    bool dead = false;

    // Everything but the tables, which a kept start has none of (keepAsStart()). The buffers'
    // room stays: a reset per fuzz input allocates nothing here.
    void copyWithoutTables(const Connection& o) {
        fd = o.fd;
        id = o.id;
        address = o.address;
        in = o.in;
        out = o.out;
        outSent = o.outSent;
        sendSequence = o.sendSequence;
        haveSequence = o.haveSequence;
        lastSequence = o.lastSequence;
        account = o.account;
        room = o.room;
        queued = o.queued;
        seatAt = o.seatAt;
        lastHeard = o.lastHeard;
        table.reset();
        hundred.reset();
        blackjack.reset();
        campaign.reset();
        tournament.reset();
        loggingIn = o.loggingIn;
        overSince = o.overSince;
        closeAt = o.closeAt;
        tasks = o.tasks;
        niuqi = o.niuqi;
        dead = o.dead;
    }
    bool hasTables() const { return table || hundred || blackjack || campaign || tournament; }
};

// What reset() goes back to after keepAsStart().
struct GameServer::Start {
    // Both desks are only constructed here; keepAsStart() then copies the server's state over
    // them.
    Start(const AccountStore& a, std::mt19937& rng) : accounts(a), slot(rng), rewards(rng) {}
    std::vector<std::unique_ptr<Connection>> connections;
    AccountStore accounts;
    std::mt19937 rng;
    SlotMachine slot;
    RewardDesk rewards;
    AccountDirectory directory;
    std::set<std::string> registering;
    StarClubs::Members starMembers;
    int nextConnection = 1;
    int16_t nextTable = 0;
};

// startRng_ keeps the generator as it was seeded, so that reset() can play the same random
// sequence from its beginning.
GameServer::GameServer(ServerOptions options)
    : options_(std::move(options)),
      accounts_(options_.dataDir),
      rng_(options_.seedSet ? options_.seed : std::random_device{}()),
      startRng_(rng_) {
    slot_.reset(new SlotMachine(rng_));
    rewards_.reset(new RewardDesk(rng_));
    // A count of zero or less leaves the store's own number of iterations in force.
    if (options_.hashIterations > 0) accounts_.setHashIterations(options_.hashIterations);
    accounts_.setStartingGold(options_.startingGold);
}

void GameServer::reset() {
    if (start_) return resetToStart();
    connections_.clear();
    accounts_ = AccountStore(options_.dataDir);
    if (options_.hashIterations > 0) accounts_.setHashIterations(options_.hashIterations);
    accounts_.setStartingGold(options_.startingGold);
    // Put back before the two desks are built from it, as in the constructor, so that draws made
    // while building them come out the same.
    rng_ = startRng_;
    slot_.reset(new SlotMachine(rng_));
    rewards_.reset(new RewardDesk(rng_));
    directory_.clear();
    registering_.clear();
    // The star clubs are reached through a shared object and not owned by this server, so
    // rebuilding the server's own members does not touch them.
    starClubs().setMembers(StarClubs::Members());
    nextConnection_ = 1;
    nextTable_ = 0;
}

// Refuses while a connection has a table or a real socket: tables hold hooks that point at their
// own connection, and a copied descriptor would have two owners. start_ is replaced last, so a
// refusal leaves an earlier kept start in force.
bool GameServer::keepAsStart() {
    for (const auto& c : connections_)
        if (c->hasTables() || c->fd >= 0) return false;
    std::unique_ptr<Start> s(new Start(accounts_, rng_));
    for (const auto& c : connections_) {
        s->connections.emplace_back(new Connection());
        s->connections.back()->copyWithoutTables(*c);
    }
    s->rng = rng_;
    s->slot.copyState(*slot_);
    s->rewards.copyHoldings(*rewards_);
    s->directory.copyFrom(directory_);
    s->registering = registering_;
    s->starMembers = starClubs().members();
    s->nextConnection = nextConnection_;
    s->nextTable = nextTable_;
    start_ = std::move(s);
    return true;
}

void GameServer::resetToStart() {
    const Start& s = *start_;
    // What the input made or closed goes; the kept ones are copied over what is left of them,
    // in place: both lists run in the order the connections were opened.
    connections_.erase(std::remove_if(connections_.begin(), connections_.end(),
                                      [&s](const std::unique_ptr<Connection>& c) {
                                          return std::none_of(s.connections.begin(), s.connections.end(),
                                                              [&c](const std::unique_ptr<Connection>& k) {
                                                                  return k->id == c->id;
                                                              });
                                      }),
                       connections_.end());
    // With ids 1, 2 and 3 kept and 2 gone, the list is 1, 3. At i = 1 the id 3 is not 2, so a new
    // connection is put in between and filled as 2; at i = 2 the old 3 matches again. This keeps
    // the remaining objects and their buffers in use.
    for (size_t i = 0; i < s.connections.size(); ++i) {
        if (i >= connections_.size() || connections_[i]->id != s.connections[i]->id)
            connections_.emplace(connections_.begin() + static_cast<std::ptrdiff_t>(i), new Connection());
        connections_[i]->copyWithoutTables(*s.connections[i]);
    }
    accounts_.copyFrom(s.accounts);
    rng_ = s.rng;
    slot_->copyState(s.slot);
    rewards_->copyHoldings(s.rewards);
    directory_.copyFrom(s.directory);
    registering_ = s.registering;
    starClubs().setMembers(s.starMembers);
    nextConnection_ = s.nextConnection;
    nextTable_ = s.nextTable;
}

GameServer::~GameServer() {
    // The web threads first: they wake the loop through the pipe closed below.
    if (web_) web_->stop();
    if (hashThread_.joinable()) {
        {
            // The flag is set under the mutex, so the worker cannot test it, miss the change and
            // then sleep through the notify.
            std::lock_guard<std::mutex> lock(hashMutex_);
            hashStop_ = true;
        }
        hashWake_.notify_all();
        hashThread_.join();
    }
    // Posts made before the web threads stopped are still applied. A registration whose hash job
    // was left undone is still listed in the directory, so it is completed here too, with the hash
    // computed on this thread.
    takePosted(true);
    if (wakeRead_ >= 0) ::close(wakeRead_);
    if (wakeWrite_ >= 0) ::close(wakeWrite_);
    for (auto& c : connections_)
        if (c->fd >= 0) ::close(c->fd);
    if (listener_ >= 0) ::close(listener_);
}

int GameServer::httpPort() const { return web_ ? web_->port() : 0; }

// The steps depend on each other: the configuration gives the ports, the accounts fill the
// directory, and the pipe must exist before the worker and the web threads can wake the loop.
// After a failure, what was opened so far stays open until the destructor releases it.
bool GameServer::start(std::string* error) {
    if (!options_.config.empty() && !loadServerConfig(options_.config, config_, error)) return false;
    if (!accounts_.load(error)) return false;
    if (!options_.logFile.empty() && !log_.open(options_.logFile)) {
        if (error) *error = "cannot open the log file " + options_.logFile;
        return false;
    }
    // A negative option means that none was given and the configuration decides. 0 is a real
    // choice and asks for a free port.
    int port = options_.port >= 0 ? options_.port : config_.gamePort;
    listener_ = bindLoopback(port, gamePort_, error);
    if (listener_ < 0) return false;
    rlimit limit{};
    // An unreadable limit counts as 1024; an unlimited or very large one is cut to 1000000.
    rlim_t descriptors = getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : 1024;
    if (descriptors == RLIM_INFINITY || descriptors > 1000000) descriptors = 1000000;
    // A limit of 1024 leaves 1024 - 32 = 992 sockets for clients. At 64 or below the limit is
    // halved, so 40 gives 20 and the reserve cannot use up everything.
    maxSockets_ = descriptors > 2 * kSpareDescriptors ? descriptors - kSpareDescriptors : descriptors / 2;
    int ends[2];
    if (::pipe(ends) != 0) {
        if (error) *error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    wakeRead_ = ends[0];
    wakeWrite_ = ends[1];
    fcntl(wakeRead_, F_SETFL, fcntl(wakeRead_, F_GETFL) | O_NONBLOCK);
    // The write end must not block either: the worker calls wake() while it holds hashMutex_, and
    // a full pipe would otherwise stop it and everyone who waits for that mutex.
    fcntl(wakeWrite_, F_SETFL, fcntl(wakeWrite_, F_GETFL) | O_NONBLOCK);
    hashThread_ = std::thread([this] { hashLoop(); });
    // Names and wake-up are in place before the web threads start, so their first lookup sees the
    // loaded accounts and their first post reaches the loop.
    accounts_.forEach([this](const Account& a) { directory_.put(a.id, a.account, a.nickname); });
    directory_.setWake([this] { wake(); });
    web_.reset(new WebServices(config_, log_, &directory_));
    int httpPort = options_.httpPort >= 0 ? options_.httpPort : config_.httpPort;
    if (!web_->start(httpPort, error)) return false;
    logLine("game server on 127.0.0.1:%d, web services on 127.0.0.1:%d, %zu accounts%s%s", gamePort_, web_->port(),
            accounts_.size(), accounts_.path().empty() ? "" : " in ", accounts_.path().c_str());
    return true;
}

// One turn runs the due steps, polls, reads and writes, then checks timers and limits and sweeps
// last. It returns when stop_ is set or when poll() fails with something other than EINTR.
void GameServer::run() {
    std::vector<pollfd> fds;
    while (!stop_) {
        // Steps that are due run first, so what they send is waited on below.
        Clock::time_point now = Clock::now();
        Clock::time_point next = now + std::chrono::milliseconds(kLongestPollMs);
        for (auto& c : connections_) {
            next = std::min(next, c->seatAt);
            if (c->table) next = std::min(next, c->table->runDue(now));
            if (c->hundred) next = std::min(next, c->hundred->runDue(now));
            if (c->tournament) next = std::min(next, c->tournament->runDue(now));
        }
        fds.clear();
        // poll() skips a negative descriptor, so the listener keeps slot 0 and the pipe slot 1
        // even while accepting is paused. Clients follow from slot 2 in the order of connections_.
        fds.push_back({accepting(now) ? listener_ : -1, POLLIN, 0});
        fds.push_back({wakeRead_, POLLIN, 0});
        for (auto& c : connections_) {
            size_t pending = c->out.size() - c->outSent;
            // A client that leaves too much unread is not read from until it catches up.
            short events = static_cast<short>((pending < kOutputSoftBound ? POLLIN : 0) | (pending ? POLLOUT : 0));
            fds.push_back({c->fd, events, 0});
        }
        // A time already past gives a negative difference, and poll() takes a negative timeout as
        // waiting without limit; max() turns it into 0.
        int wait = static_cast<int>(std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count()));
        int ready = ::poll(fds.data(), fds.size(), wait);
        if (ready < 0 && errno != EINTR) {
            logLine("poll failed: %s", std::strerror(errno));
            break;
        }
        if (ready > 0) {
            // This may close connections, but closing only marks them, so the positions used below
            // still match the poll.
            if (fds[1].revents & POLLIN) takeHashResults();
            // Accepted connections go to the back: the indexes below stay those of the poll.
            const size_t polled = fds.size() - 2;
            for (size_t i = 2; i < fds.size() && i - 2 < polled; ++i) {
                Connection& c = *connections_[i - 2];
                if (c.dead) continue;
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) readFrom(c);
                if (!c.dead && (fds[i].revents & POLLOUT)) writeTo(c);
            }
            if (fds[0].revents & POLLIN) acceptClients();
        }

        now = Clock::now();
        for (size_t i = 0; i < connections_.size(); ++i) {
            Connection& c = *connections_[i];
            if (c.dead) continue;
            runTimers(c, now);
            if (now - c.lastHeard > std::chrono::milliseconds(kIdleMs)) close(c, "silent for too long");
            if (!c.dead && c.closeAt <= now) close(c, "its account logged in elsewhere");
            // Sends what this turn's handlers and timers queued without waiting for another poll.
            if (!c.dead && c.out.size() > c.outSent) writeTo(c);
            // Measured after the write, so only what the socket would not take counts against the
            // client.
            if (!c.dead) checkOutput(c, now);
        }
        sweepClosed();
        // While the store reports a save as pending, it is tried again about once a second, not on
        // every turn.
        if (accounts_.savePending() && now - lastSaveTry_ > std::chrono::milliseconds(kSaveRetryMs)) {
            lastSaveTry_ = now;
            accounts_.save();
        }
    }
}

// The socket is closed only as its entry leaves the list, so the kernel cannot give the same
// number to a new client while the old connection is still listed. It runs only where no reference
// to a connection is used afterwards.
void GameServer::sweepClosed() {
    connections_.erase(std::remove_if(connections_.begin(), connections_.end(),
                                      [](const std::unique_ptr<Connection>& c) {
                                          if (!c->dead) return false;
                                          if (c->fd >= 0) ::close(c->fd);
                                          return true;
                                      }),
                       connections_.end());
}

// Dead connections that still wait for the sweep are counted, because their descriptors are still
// open. Detached ones have none and are not.
size_t GameServer::openSockets() const {
    return static_cast<size_t>(std::count_if(connections_.begin(), connections_.end(),
                                             [](const std::unique_ptr<Connection>& c) { return c->fd >= 0; }));
}

// While this is false, new clients wait in the kernel's queue, and the listener does not wake the
// poll over and over.
bool GameServer::accepting(Clock::time_point now) const {
    return now >= acceptResumes_ && openSockets() < maxSockets_;
}

void GameServer::acceptClients() {
    // Until the queue is empty: a burst of clients all get their greeting now.
    for (;;) {
        if (openSockets() >= maxSockets_) {
            if (!atSocketLimit_) logLine("%zu connections open: new ones wait until some close", openSockets());
            // Remembered so that the line above is logged once for each stretch at the limit.
            atSocketLimit_ = true;
            return;
        }
        atSocketLimit_ = false;
        int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0) {
            // A client that gave up while it was queued says nothing about the next one, so
            // accepting goes on.
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // The listener stays readable: stop polling it a while instead of spinning.
                if (!acceptStalled_) logLine("cannot accept connections: %s; trying again shortly", std::strerror(errno));
                acceptStalled_ = true;
                acceptResumes_ = Clock::now() + std::chrono::milliseconds(kAcceptBackOffMs);
            }
            // The usual way out: with the queue empty, accept() fails with EAGAIN, which needs no
            // message.
            return;
        }
        if (acceptStalled_) logLine("accepting connections again");
        acceptStalled_ = false;
        // On Linux an accepted socket does not inherit this flag from the listener. readFrom() and
        // writeTo() rely on it to stop when the socket has nothing more to give or take.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        int one = 1;
        // Small frames go out at once and are not held back until earlier data is acknowledged.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in local{};
        socklen_t len = sizeof local;
        char text[INET_ADDRSTRLEN] = "127.0.0.1";
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) == 0)
            inet_ntop(AF_INET, &local.sin_addr, text, sizeof text);
        addConnection(fd, text);
    }
}

// Serves accepted sockets and detached connections alike. The greeting is only queued here, and a
// later writeTo() sends or discards it.
void GameServer::addConnection(int fd, const std::string& address) {
    std::unique_ptr<Connection> c(new Connection());
    c->fd = fd;
    c->id = nextConnection_++;
    c->address = address;
    logLine("connection %d opened", c->id);
    // The greeting names this server, so the client stays and logs in.
    wire::BodyWriter w;
    w.str(c->address).u16(static_cast<uint16_t>(gamePort_)).u32(0);
    send(*c, msg::SCConnect, w.bytes(), JsonFields().add("host", c->address).add("port", gamePort_));
    connections_.push_back(std::move(c));
}

// The returned id is the one feed() expects. Without a socket the frames come from feed(), and
// writeTo() throws the output away.
int GameServer::openDetached() {
    addConnection(-1, "127.0.0.1");
    return connections_.back()->id;
}

// Does for a detached connection what readFrom() does for a socket; an unknown or closed id is
// ignored. The size is checked before any frame is cut, so one call with more than 64 KiB closes
// the connection even if it holds complete frames.
void GameServer::feed(int connection, const uint8_t* data, size_t size) {
    for (auto& c : connections_) {
        if (c->id != connection || c->dead) continue;
        c->in.insert(c->in.end(), data, data + size);
        if (c->in.size() > kLongestInput) {
            close(*c, "sent more than it lets us read");
            return;
        }
        processInput(*c);
        writeTo(*c);
        return;
    }
}

void GameServer::runTimers(Clock::time_point now) { runTimers(now, kLongestTimerPasses); }

// One step can plan the next at a time that has passed as well, so the passes repeat until nothing
// more is due. A time far ahead thus plays many steps in one call, up to the given number of
// passes.
void GameServer::runTimers(Clock::time_point now, int passes) {
    // A table runs only the steps already due on each pass; the passes are bounded, so tables
    // whose rounds never wait for the player (the hundred-player ones) cannot run for ever.
    for (int pass = 0; pass < passes; ++pass) {
        bool more = false;
        for (size_t i = 0; i < connections_.size(); ++i) {
            Connection& c = *connections_[i];
            if (c.dead) continue;
            runTimers(c, now);
            writeTo(c);
            if (c.dead) continue;
            Clock::time_point next = c.seatAt;
            if (c.table) next = std::min(next, c.table->nextDue());
            if (c.hundred) next = std::min(next, c.hundred->nextDue());
            if (c.tournament) next = std::min(next, c.tournament->nextDue());
            more = more || next <= now;
        }
        sweepClosed();
        if (!more) break;
    }
}

void GameServer::runTimers(Connection& c, Clock::time_point now) {
    if (c.seatAt <= now) {
        // Cleared before the seating, so one due time seats the player once.
        c.seatAt = Clock::time_point::max();
        seatPlayer(c);
    }
    // The seating above may just have made this table; its steps that are already due run in the
    // same pass.
    if (c.table) c.table->runDue(now);
    if (c.hundred) c.hundred->runDue(now);
    if (c.tournament) c.tournament->runDue(now);
}

void GameServer::readFrom(Connection& c) {
    uint8_t buffer[8192];
    // Stopping at the limit loses nothing: poll() reports the socket again on the next turn for as
    // long as bytes are left in it.
    for (int reads = 0; reads < kReadsPerWake; ++reads) {
        ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            c.in.insert(c.in.end(), buffer, buffer + n);
            processInput(c);
            if (c.dead) return;
            // What is left is an unfinished frame; it can never be this long.
            if (c.in.size() > kLongestInput) {
                close(c, "sent more than it lets us read");
                return;
            }
            continue;
        }
        if (n == 0) {
            close(c, "closed by the client");
            break;
        }
        if (errno == EINTR) continue;
        // An empty socket is the normal end of the loop; other errors end the connection.
        if (errno != EAGAIN && errno != EWOULDBLOCK) close(c, std::strerror(errno));
        break;
    }
}

// Handles every complete frame in the buffer and then removes them in one erase, so the rest is
// moved once and not per frame. It stops as soon as a login waits for its hash; takeHashResults()
// calls it again for the frames left behind.
void GameServer::processInput(Connection& c) {
    size_t taken = 0;
    wire::Frame frame;
    // What follows a login waits for its answer, in order.
    while (!c.dead && !c.loggingIn) {
        size_t used = 0;
        wire::CutResult r = wire::cutFrame(c.in.data() + taken, c.in.size() - taken, kLongestBody, frame, used);
        // The unfinished tail stays in c.in and is tried again when more bytes have come.
        if (r == wire::CutResult::NeedMore) break;
        if (r == wire::CutResult::TooLong) {
            close(c, "announced a body longer than any client message");
            break;
        }
        taken += used;
        c.lastHeard = Clock::now();
        // The cast brings the sum back to one byte, so 0 after 255 is in order; as an int the sum
        // would be 256 and match nothing. A gap is logged, and the frame is handled all the same.
        if (c.haveSequence && frame.sequence != static_cast<uint8_t>(c.lastSequence + 1))
            logLine("connection %d: sequence byte %u after %u", c.id, frame.sequence, c.lastSequence);
        c.haveSequence = true;
        c.lastSequence = frame.sequence;
        handle(c, frame);
    }
    c.in.erase(c.in.begin(), c.in.begin() + static_cast<std::ptrdiff_t>(std::min(taken, c.in.size())));
}

void GameServer::writeTo(Connection& c) {
    if (c.fd < 0) {  // a detached connection: nobody to read it
        c.out.clear();
        c.outSent = 0;
        return;
    }
    while (c.outSent < c.out.size()) {
        // MSG_NOSIGNAL makes a write to a closed peer fail with an error; without it the SIGPIPE
        // would end the process.
        ssize_t n = ::send(c.fd, c.out.data() + c.outSent, c.out.size() - c.outSent, MSG_NOSIGNAL);
        if (n > 0) {
            c.outSent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Drop what went out, so the buffer holds only what waits.
            if (c.outSent >= 64 * 1024) {
                // Erasing shifts all the waiting bytes, so it is done only when at least 64 KiB
                // have gone out, not after each short write.
                c.out.erase(c.out.begin(), c.out.begin() + static_cast<std::ptrdiff_t>(c.outSent));
                c.outSent = 0;
            }
            return;
        }
        close(c, "cannot be written to");
        return;
    }
    c.out.clear();
    c.outSent = 0;
}

void GameServer::checkOutput(Connection& c, Clock::time_point now) {
    size_t pending = c.out.size() - c.outSent;
    // Falling below the bound once clears the clock, so only an unbroken stretch above it counts.
    if (pending < kOutputSoftBound) {
        c.overSince = Clock::time_point::max();
        return;
    }
    // The first check over the bound starts the clock: with 300 KiB waiting the client has three
    // seconds, with 4 MiB or more it is closed in the same call.
    if (c.overSince == Clock::time_point::max()) c.overSince = now;
    if (pending >= kOutputHardBound || now - c.overSince >= std::chrono::milliseconds(kOverBoundMs))
        close(c, "does not read what it is sent");
}

// Only appends to the output buffer; writeTo() does the sending. The sequence byte rises by one
// per frame and wraps from 255 to 0, so the number and its place in the buffer must be taken
// together. It never closes the connection, which lets a table send from inside its own step.
void GameServer::send(Connection& c, uint16_t id, const std::vector<uint8_t>& body, const JsonFields& fields) {
    if (c.dead) return;
    uint8_t sequence = c.sendSequence++;
    wire::appendFrame(c.out, id, body.data(), body.size(), sequence);
    log_.frame(c.id, false, id, sequence, body.size(), fields);
}

void GameServer::logReceived(Connection& c, const wire::Frame& f, const JsonFields& fields) {
    log_.frame(c.id, true, f.id, f.sequence, f.body.size(), fields);
}

// The first reason given is the one logged, since a second call returns at once. The tables go
// immediately so that no timer plays on for a dead connection, while the object stays for callers
// that still hold a reference.
void GameServer::close(Connection& c, const char* why) {
    if (c.dead) return;
    logLine("connection %d closed: %s", c.id, why);
    c.dead = true;
    c.table.reset();
    c.hundred.reset();
    c.tournament.reset();
}

// Call it after all fields have been read: done() then tells whether the reads matched the body.
// The frame is logged in both cases, and the caller must not act on the values when this gives
// false.
bool GameServer::bodyFits(Connection& c, const wire::Frame& f, const wire::BodyReader& r, const JsonFields& fields) {
    logReceived(c, f, fields);
    if (r.done()) return true;
    logLine("connection %d: %s (%u) with a %zu-byte body that does not fit it; dropped", c.id, messageName(f.id), f.id,
            f.body.size());
    return false;
}

// After the login and device messages, a frame is offered in turn to the reward desk, donations,
// side games, a hundred-player table, the star clubs, the tournament, tasks, table extras and bull
// luck, and last to the five-seat table and the campaign. The first to claim it ends the search,
// so the order decides ids that two of them know: a CSBuyFlower list query passes the donations
// and reaches the star clubs, and CSPlayerStart reaches a tournament before its table.
void GameServer::handle(Connection& c, const wire::Frame& f) {
    wire::BodyReader r(f.body);
    auto exact = [&](const JsonFields& fields) { return bodyFits(c, f, r, fields); };
    switch (f.id) {
    case msg::HeartBeat:
        if (exact(JsonFields())) send(c, msg::HeartBeat, {}, JsonFields());
        return;
    case msg::CSLogin:
    case msg::CSRedirect:
        onLogin(c, f);
        return;
    case msg::CSMobileData:
        onMobileData(c, f);
        return;
    // The byte is logged and nothing more is done; the connection goes when the client closes its
    // end or falls silent.
    case msg::CSSoftClose: {
        uint8_t v = r.u8();
        exact(JsonFields().add("value", v));
        return;
    }
    default:
        break;
    }

    // 0 also marks a connection whose account was taken over by another login, since supersede()
    // sets it back. Its play stops here as well.
    if (c.account == 0) {
        logReceived(c, f, JsonFields());
        logLine("connection %d: %s (%u) before a login; ignored", c.id, messageName(f.id), f.id);
        return;
    }
    {
        int32_t gold = 0;
        // Made once for both desks, each small enough to be held without an allocation.
        const RewardDesk::Send out = [this, &c](uint16_t id, const std::vector<uint8_t>& body, const JsonFields& fields) {
            send(c, id, body, fields);
        };
        // Bundles two pointers so that the lambda below needs only this and one reference.
        const std::pair<Connection*, const wire::Frame*> heard{&c, &f};
        const RewardDesk::Log seen = [this, &heard](const JsonFields& fields) {
            logReceived(*heard.first, *heard.second, fields);
        };
        if (rewards_->handle(c.account, f, out, seen, &gold)) {
            Account* a = gold != 0 ? accounts_.find(c.account) : nullptr;
            if (a) {
                // Added in 64 bits and then capped: 2147483000 + 1000 gives 2147483647, where
                // 32-bit arithmetic would overflow.
                a->gold = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(a->gold) + gold, INT32_MAX));
                accounts_.save();
            }
            return;
        }
        bool paid = false;
        Account* giver = accounts_.find(c.account);
        const int32_t before = giver ? giver->gold : 0;
        if (Donations::handle(giver, f, out, seen, &paid)) {
            if (paid) accounts_.save();
            // The change is the difference from the earlier balance, so a flower of 500 is
            // reported as -500. It follows the SCBuyFlower answer, which handle() has already
            // queued.
            if (giver && giver->gold != before) sendGoldChanged(c, giver->gold - before, goldreason::Donation);
            return;
        }
    }
    if (handleSideGame(c, f)) return;
    // The table sees each frame before the handlers below, apart from the leave, which has to
    // reach leaveTable() because that destroys the table.
    if (c.hundred && f.id != msg::CSLeaveTable &&
        c.hundred->handle(f, [&](const JsonFields& fields) { logReceived(c, f, fields); }))
        return;
    {
        std::vector<SideReply> stars;
        bool bad = false;
        if (starClubs().handle(c.account, f.id, f.body, stars, &bad)) {
            // Logged only now, because the return value is what shows that the frame belonged to
            // the star clubs.
            logReceived(c, f, JsonFields().add("bytes", static_cast<int>(f.body.size())));
            if (bad) logLine("connection %d: %s (%u) with a body that does not fit it; dropped", c.id, messageName(f.id), f.id);
            sendSideReplies(c, stars);
            return;
        }
    }
    if (handleTournament(c, f)) return;
    if (handleTask(c, f)) return;
    if (handleTableExtras(c, f)) return;
    if (f.id == niuqimsg::CSNiuqi) {
        uint8_t kind = r.u8();
        if (!exact(JsonFields().add("kind", kind))) return;
        // Kind 0 takes and answers with a value, kind 2 opens a prize. Any other kind is logged
        // and gets no answer.
        if (kind == 0) {
            int v = c.niuqi.take();
            send(c, niuqimsg::SCNiuqi, {static_cast<uint8_t>(v)}, JsonFields().add("value", v));
        } else if (kind == 2) {
            int prize = c.niuqi.open(rng_);
            if (prize < 0) return;
            const NiuqiPrize& p = NiuqiBar::prizes()[prize];
            // Only the prize with exactly this name is added to the account's gold. The other
            // prizes are just announced by their index.
            if (Account* a = accounts_.find(c.account); a && std::string(p.name) == "金币") {
                a->gold = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(a->gold) + p.count, INT32_MAX));
                accounts_.save();
            }
            send(c, niuqimsg::SCNiuqiPrizeID, {static_cast<uint8_t>(prize)}, JsonFields().add("prize", prize));
        }
        return;
    }
    switch (f.id) {
    case msg::CSEnterRoom: {
        uint16_t room = r.u16();
        // 0xFFFF is the unsigned form of -1 and means no room. Untranslated, it would be looked up
        // as room 65535 and refused.
        if (exact(JsonFields().add("room", room))) onEnterRoom(c, room == 0xFFFF ? -1 : room);
        return;
    }
    case msg::CSDoFastPlay: {
        uint8_t section = r.u8();
        if (exact(JsonFields().add("section", section))) onFastPlay(c, section);
        return;
    }
    case msg::CSQueue:
        if (exact(JsonFields())) onQueue(c);
        return;
    case msg::CSLeaveTable:
        if (exact(JsonFields())) leaveTable(c, true);
        return;
    case msg::CSPlayerStart:
        // exact() stands first in these tests because it also logs the frame; a well-formed
        // message without a table then has no effect.
        if (exact(JsonFields()) && c.table) c.table->onPlayerStart();
        return;
    case msg::CSReturnTable:
        if (exact(JsonFields()) && c.table) c.table->onReturnTable();
        return;
    case msg::CSCallPoint: {
        uint8_t d = r.u8();
        if (exact(JsonFields().add("rob", d)) && c.table) c.table->onCallPoint(d);
        return;
    }
    case msg::CSFollow: {
        uint8_t option = r.u8();
        if (exact(JsonFields().add("option", option)) && c.table) c.table->onFollow(option);
        return;
    }
    case msg::CSGroupCard: {
        std::vector<uint8_t> cards = r.raw(5);
        if (!exact(JsonFields().addBytes("cards", cards.data(), cards.size())) || !c.table) return;
        Hand laid{};
        // Reached only when the body was exactly the five cards, so the copy does not have to
        // check the length again.
        std::copy(cards.begin(), cards.end(), laid.begin());
        c.table->onGroupCard(laid);
        return;
    }
    case msg::CSAutoOutCard: {
        uint8_t on = r.u8();
        if (exact(JsonFields().add("on", on)) && c.table) c.table->onAutoOutCard(on);
        return;
    }
    default:
        if (f.id >= campaign::CSGetScreen && f.id <= campaign::SCGoPrize) {
            // Built on first use with the diamonds of that moment: a balance of 30 gives 30 plus
            // kStartDiamonds. An account that is not found counts as 0.
            if (!c.campaign) {
                Account* account = accounts_.find(c.account);
                Campaign::Send out = [this, &c](uint16_t id, const std::vector<uint8_t>& body, const JsonFields& fields) {
                    send(c, id, body, fields);
                };
                c.campaign = std::make_unique<Campaign>(out, rng_, (account ? account->diamonds : 0) + Campaign::kStartDiamonds);
                c.campaign->setPlan(Campaign::readPlan(options_.dataDir));
            }
            if (c.campaign->handle(f, [&](const JsonFields& fields) { logReceived(c, f, fields); })) return;
        }
        logReceived(c, f, JsonFields());
        logLine("connection %d: message %u is not played by this server; ignored", c.id, f.id);
        return;
    }
}

// Reads and checks a login without touching the store until the fields are known to be good, then
// leaves the password to checkLogin(). Each refusal is an SCLogin with a code, while a body of the
// wrong size or a second login gets no answer.
void GameServer::onLogin(Connection& c, const wire::Frame& f) {
    wire::BodyReader r(f.body);
    uint8_t type = r.u8();
    // The raw bytes are kept beside the converted name: the length limit applies to what the
    // client sent, the rest of the server works with the converted text.
    std::string accountBytes = r.str();
    std::string account = wire::fromGbk(accountBytes);
    std::string digest = r.str();
    uint32_t version = r.u32();
    std::string device = r.str();
    JsonFields fields;
    // The digest is a password equivalent: it never goes into the log.
    fields.add("type", type).add("account", account).add("password", digest.empty() ? "" : "(hidden)")
        .add("version", version).add("device", device);
    // A redirect is a login with three more fields. They must be read before the size check, or
    // each redirect would look too long.
    if (f.id == msg::CSRedirect) {
        uint16_t a = r.u16();
        int16_t b = r.i16();
        uint8_t d = r.u8();
        fields.add("redirectA", a).add("redirectB", b).add("redirectC", d);
    }
    logReceived(c, f, fields);
    if (!r.done()) {
        logLine("connection %d: a login body that does not fit; dropped", c.id);
        return;
    }
    auto refuse = [&](int32_t code) {
        wire::BodyWriter w;
        w.i32(code);
        send(c, msg::SCLogin, w.bytes(), JsonFields().add("result", code));
    };
    if (c.account != 0 || c.loggingIn) {
        logLine("connection %d: a second login on one connection; ignored", c.id);
        return;
    }
    // The top byte of the version names the game: 0x05000102 >> 24 is 5.
    if ((version >> 24) != kGameId) return refuse(login::WrongGame);
    if (account.empty()) return refuse(login::NoAccount);
    // The user record carries the account and, as the first nickname, the account again: the
    // client's field holds 20 bytes, and a longer one would make the answer too long for it.
    if (accountBytes.size() > kLongestAccount) return refuse(login::BadAccountData);
    if (!isDigestText(digest)) return refuse(login::BadAccountData);

    // A password the recovery service gave out replaces the stored one.
    std::string reset;
    // This has to come before beginLogin(), so that the login is checked against the new password.
    if (web_ && web_->registration().takeReset(account, reset)) accounts_.setPassword(account, reset);
    checkLogin(c, accounts_.beginLogin(account, digest));
}

// The slow hash goes to the worker, and loggingIn holds the connection's later frames back until
// the result returns. Without a socket or a worker the hash is computed right here, so the login
// of a detached connection is settled before feed() returns.
void GameServer::checkLogin(Connection& c, const AccountStore::PendingLogin& pending) {
    if (c.fd < 0 || !hashThread_.joinable()) return finishLogin(c, pending, AccountStore::hashFor(pending));
    c.loggingIn = true;
    {
        std::lock_guard<std::mutex> lock(hashMutex_);
        // The job carries the connection's id and not a pointer, because the connection may be
        // gone by the time the hash is done.
        hashJobs_.push_back(HashJob{c.id, pending, std::string()});
    }
    hashWake_.notify_one();
}

// The mutex is given up while a hash is computed, so the loop can queue more jobs meanwhile. A
// stop goes before waiting jobs, which are then left undone.
void GameServer::hashLoop() {
    std::unique_lock<std::mutex> lock(hashMutex_);
    for (;;) {
        hashWake_.wait(lock, [this] { return hashStop_ || !hashJobs_.empty(); });
        if (hashStop_) return;
        HashJob job = std::move(hashJobs_.front());
        hashJobs_.pop_front();
        lock.unlock();
        job.hash = AccountStore::hashFor(job.pending);
        lock.lock();
        hashDone_.push_back(std::move(job));
        wake();
    }
}

// One byte in the pipe makes poll() return; its value does not matter. Several wake-ups may pile
// up, since the reader drains them all at once.
void GameServer::wake() {
    char one = 1;
    if (::write(wakeWrite_, &one, 1) < 0) {
        // Full pipe: the loop is already woken.
    }
}

// Turns posted registrations into accounts and posted grants into gold. Normally the password hash
// goes to the worker as a job with connection 0; atOnce computes it on this thread, for the
// shutdown, when the worker has ended.
void GameServer::takePosted(bool atOnce) {
    std::vector<AccountDirectory::Registered> registered;
    std::vector<AccountDirectory::Grant> grants;
    directory_.take(registered, grants);
    for (const auto& r : registered) {
        // The account exists already, for example because a login created it; put() then takes the
        // name off the waiting list.
        if (Account* a = accounts_.findByName(r.account)) {
            directory_.put(a->id, a->account, a->nickname);
            continue;
        }
        if (atOnce) {
            AccountStore::PendingLogin pending = accounts_.beginLogin(r.account, r.digest);
            accounts_.finishLogin(pending, AccountStore::hashFor(pending), nullptr);
            continue;
        }
        // take() lists a waiting registration on every call until put() confirms it. The set keeps
        // it from being queued a second time while its hash is under way.
        if (!registering_.insert(r.account).second) continue;
        std::lock_guard<std::mutex> lock(hashMutex_);
        hashJobs_.push_back(HashJob{0, accounts_.beginLogin(r.account, r.digest), std::string()});
        hashWake_.notify_one();
    }
    for (const auto& g : grants) {
        Account* a = accounts_.find(g.id);
        if (!a) continue;
        // Limited at both ends: a grant of -500 on a balance of 300 leaves 0, and a sum above
        // INT32_MAX stays at that value.
        a->gold = static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(static_cast<int64_t>(a->gold) + g.gold, INT32_MAX)));
        accounts_.save();
        for (auto& c : connections_)
            if (!c->dead && c->account == g.id) {
                sendGoldChanged(*c, g.gold, g.reason);
                writeTo(*c);
            }
    }
}

void GameServer::takeHashResults() {
    // The pipe is emptied before the results are taken. A result added later writes a new byte and
    // wakes the next poll; in the other order that byte could be drained while its result stays
    // behind.
    char drain[256];
    while (::read(wakeRead_, drain, sizeof drain) > 0) {
    }
    std::deque<HashJob> done;
    {
        // Only the swap is done under the lock. finishLogin() may start another hash and lock the
        // same mutex, which would deadlock if it were still held.
        std::lock_guard<std::mutex> lock(hashMutex_);
        done.swap(hashDone_);
    }
    for (const HashJob& job : done) {
        if (job.connection == 0) {  // a registration of the web services
            Account* a = nullptr;
            AccountStore::LoginResult result = accounts_.finishLogin(job.pending, job.hash, &a);
            // Lifted whatever the result was. If no put() follows below, the registration is still
            // listed in the directory and the next takePosted() queues it again.
            registering_.erase(job.pending.account);
            if (result == AccountStore::LoginResult::Created && a) {
                logLine("account %s registered (id %d)", a->account.c_str(), a->id);
                directory_.put(a->id, a->account, a->nickname);
            } else if (Account* known = accounts_.findByName(job.pending.account)) {
                // Something else created the account first, such as a login under the same name.
                // Recording it ends the waiting registration.
                directory_.put(known->id, known->account, known->nickname);
            }
            continue;
        }
        // Searched by id, so the result of a connection that closed during the hash matches
        // nothing and is dropped.
        for (auto& c : connections_)
            if (c->id == job.connection && !c->dead && c->loggingIn) {
                c->loggingIn = false;
                finishLogin(*c, job.pending, job.hash);
                // Frames that came in behind the login are handled now; if the client sends
                // nothing more, no later read would do it.
                processInput(*c);
                writeTo(*c);
            }
    }
    // The wake-up does not tell a finished hash from a web post, so both are collected each time.
    takePosted();
}

// Takes the account away from a connection after a newer login. The answer is queued first; the
// table then goes without a leave message of its own.
void GameServer::supersede(Connection& c) {
    wire::BodyWriter w;
    w.i32(login::InUseElsewhere);
    send(c, msg::SCLogin, w.bytes(), JsonFields().add("result", login::InUseElsewhere));
    leaveTable(c, false);
    c.queued = false;
    c.room = -1;
    c.seatAt = Clock::time_point::max();
    // From here the connection counts as not logged in: handle() ignores its play, and
    // takePosted() and roundOver() no longer find it by account.
    c.account = 0;
    // The client closes on this answer and does not log in again by itself; a client that
    // stays is let go shortly.
    c.closeAt = Clock::now() + std::chrono::milliseconds(kSupersededCloseMs);
    logLine("connection %d: its account logged in on another connection; told", c.id);
}

// Settles the store's verdict and then sends a login's frames in a fixed order: tasks, prize
// lists, SCLogin, the id, stars, bag, tournaments and, last, the rooms. The client waits for that
// end, so anything new belongs before the room list.
void GameServer::finishLogin(Connection& c, const AccountStore::PendingLogin& pending, const std::string& hash) {
    auto refuse = [&](int32_t code) {
        wire::BodyWriter w;
        w.i32(code);
        send(c, msg::SCLogin, w.bytes(), JsonFields().add("result", code));
    };
    Account* a = nullptr;
    AccountStore::LoginResult result = accounts_.finishLogin(pending, hash, &a);
    // The store asks for another attempt, so the pending data is taken afresh and hashed again, on
    // the worker if there is one.
    if (result == AccountStore::LoginResult::Retry) return checkLogin(c, accounts_.beginLogin(pending.account, pending.digest));
    if (result == AccountStore::LoginResult::WrongPassword) return refuse(login::WrongPassword);
    if (result == AccountStore::LoginResult::Failed || !a) return refuse(login::ServerData);
    if (result == AccountStore::LoginResult::Created) {
        logLine("account %s created (id %d)", pending.account.c_str(), a->id);
        // Makes an account created by a login known to the web services, which look names up only
        // in the directory.
        directory_.put(a->id, a->account, a->nickname);
    }

    // One account plays on one connection at a time: the newest login wins, and the others are
    // told before this one takes the account.
    for (auto& other : connections_)
        if (other.get() != &c && !other->dead && other->account == a->id) supersede(*other);
    c.account = a->id;
    // A client that was told of a takeover may log in again on the same connection; this cancels
    // its planned close.
    c.closeAt = Clock::time_point::max();

    UserRecord user;
    user.id = a->id;
    user.account = a->account;
    user.nickname = a->nickname;
    user.gold = a->gold;
    user.diamonds = a->diamonds;
    user.experience = a->experience;
    levelFor(a->experience, user.level, user.nextLevel);
    user.wins = a->wins;
    user.losses = a->losses;
    // The day's tasks come ahead of the login's answer. The connection's book and bar are
    // still as made: nothing before a login reaches them, and a connection logs in once.
    send(c, taskmsg::SCTaskList, c.tasks.listBody(), JsonFields().add("tasks", static_cast<int>(c.tasks.tasks().size())));
    // The bull-luck prizes of the five-seat rooms, by room number.
    for (uint8_t room = 0; room < 8 && room < rooms().size(); ++room)
        if (rooms()[room].section == 0)
            send(c, niuqimsg::SCNiuqiPrize, NiuqiBar::listBody(room), JsonFields().add("room", room));
    wire::BodyWriter w;
    w.i32(login::Ok);
    writeUser(w, user);
    send(c, msg::SCLogin, w.bytes(),
         JsonFields().add("result", 0).add("user", user.id).add("account", user.account).add("gold", user.gold));
    wire::BodyWriter id;
    id.u32(static_cast<uint32_t>(a->id));
    send(c, msg::SCChrDBID, id.bytes(), JsonFields().add("id", a->id));
    // The stars come before the rooms, so that a client reading up to the rooms has them.
    sendSideReplies(c, starClubs().afterLogin(a->id));
    // Before the room list, the last frame of a login.
    rewards_->sendBag(a->id, [this, &c](uint16_t id, const std::vector<uint8_t>& body, const JsonFields& fields) {
        send(c, id, body, fields);
    });
    // The tournaments before the rooms: the room list stays the last answer of a login.
    send(c, matchmsg::SCTitleMatchList, tournamentListBody(utc8Now()), JsonFields().add("matches", 1));
    send(c, msg::SCRoomInfo, roomListBody(), JsonFields().add("rooms", static_cast<int>(rooms().size())));
}

// Kind 0 asks for the bound phone number and kind 1 binds one. Other kinds, and reports that come
// before a login, are logged and get no answer.
void GameServer::onMobileData(Connection& c, const wire::Frame& f) {
    wire::BodyReader r(f.body);
    uint8_t kind = r.u8();
    uint16_t n = r.u16();
    // For a length above 1024 nothing is read, so the bytes that follow are left over and the
    // report is dropped as not fitting.
    std::vector<uint8_t> data = r.raw(n <= 1024 ? n : 0);
    logReceived(c, f, JsonFields().add("kind", kind).add("length", n));
    if (!r.done()) {
        logLine("connection %d: a device report that does not fit; dropped", c.id);
        return;
    }
    Account* a = c.account ? accounts_.find(c.account) : nullptr;
    if (kind == 0 && a) {
        wire::BodyWriter w;
        w.u8(0).u16(static_cast<uint16_t>(a->phone.size())).raw(a->phone.data(), a->phone.size());
        // The number itself stays out of the log, as the password does.
        send(c, msg::SCMobileData, w.bytes(), JsonFields().add("kind", 0).add("bound", a->phone.empty() ? 0 : 1));
    } else if (kind == 1 && a) {
        std::string phone(data.begin(), data.end());
        // One to 20 ASCII digits: 123 is accepted, +123 and an empty text are not.
        bool digits = !phone.empty() && phone.size() <= 20 &&
                      std::all_of(phone.begin(), phone.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
        if (!digits) {
            logLine("connection %d: a phone number that is not one; not bound", c.id);
            return;
        }
        a->phone = phone;
        accounts_.save();
    }
}

// A refusal ends after the room number. Only result 0 goes on with a table list, which is empty
// when the player is in no room.
void GameServer::sendEnterRoom(Connection& c, uint8_t result, int16_t room) {
    wire::BodyWriter w;
    w.u8(result).i16(room);
    if (result == 0 && room >= 0) {
        const Room& r = rooms()[static_cast<size_t>(room)];
        // The count includes two more entries than the room has tables, and the closing u16 of
        // zero supplies their bytes. Three tables give 5, then 1 1 1 0 0.
        w.u16(static_cast<uint16_t>(r.tables + 2));
        for (uint16_t i = 0; i < r.tables; ++i) w.u8(1);
        w.u16(0);
    } else if (result == 0) {
        w.u16(0);
    }
    send(c, msg::SCEnterRoom, w.bytes(), JsonFields().add("result", result).add("room", room));
}

// The table, the tournament and the queue place are given up before the request is checked, so a
// refused player has lost them too. c.room changes only on success or on leaving, which means that
// a refusal keeps the earlier room.
void GameServer::onEnterRoom(Connection& c, int roomId) {
    leaveTable(c, false);
    c.tournament.reset();
    c.queued = false;
    c.seatAt = Clock::time_point::max();
    if (roomId < 0) {
        c.room = -1;
        return sendEnterRoom(c, 0, -1);
    }
    const auto& list = rooms();
    if (static_cast<size_t>(roomId) >= list.size()) return sendEnterRoom(c, 1, static_cast<int16_t>(roomId));
    const Room& room = list[static_cast<size_t>(roomId)];
    Account* a = accounts_.find(c.account);
    int32_t gold = a ? a->gold : 0;
    if (!sectionPlayed(room.section)) {
        logLine("connection %d: room %d is of a kind this server does not seat yet", c.id, roomId);
        return sendEnterRoom(c, 1, room.id);
    }
    if (gold < room.minGold) {
        // Tells two cases apart: 3 when the gold is enough for some other playable room, 100 when
        // it is below the minimum of them all.
        bool anyRoom = std::any_of(list.begin(), list.end(), [&](const Room& r) {
            return sectionPlayed(r.section) && gold >= r.minGold;
        });
        return sendEnterRoom(c, anyRoom ? 3 : 100, room.id);
    }
    // A maxGold of 0 means that there is no upper limit.
    if (room.maxGold > 0 && gold > room.maxGold) return sendEnterRoom(c, 50, room.id);
    c.room = room.id;
    sendEnterRoom(c, 0, room.id);
}

// Picks the room with the highest minimum that the player's gold allows: with 5000 gold and
// minimums of 0, 1000 and 10000 it takes the second. Of equal minimums the first listed wins,
// since only a greater one replaces it.
void GameServer::onFastPlay(Connection& c, uint8_t section) {
    Account* a = accounts_.find(c.account);
    int32_t gold = a ? a->gold : 0;
    // A kind that is not played falls back to section 0, the five-seat rooms.
    if (!sectionPlayed(section)) section = 0;
    const Room* best = nullptr;
    for (const Room& r : rooms())
        if (r.section == section && gold >= r.minGold && (r.maxGold == 0 || gold <= r.maxGold) &&
            (!best || r.minGold > best->minGold))
            best = &r;
    if (!best) return sendEnterRoom(c, 100, -1);
    onEnterRoom(c, best->id);
}

void GameServer::onQueue(Connection& c) {
    if (c.room < 0 || c.table) {
        logLine("connection %d: a queue request outside a room; ignored", c.id);
        return;
    }
    // The same message joins and leaves the queue: each one turns the state over.
    c.queued = !c.queued;
    send(c, msg::SCQueue, {static_cast<uint8_t>(c.queued ? 1 : 0)}, JsonFields().add("queued", c.queued ? 1 : 0));
    wire::BodyWriter w;
    // The queue holds only this player, as the other seats are filled by bots, so its length is 1
    // or 0.
    w.i32(c.queued ? 1 : 0);
    send(c, msg::SCQueueLen, w.bytes(), JsonFields().add("length", c.queued ? 1 : 0));
    // With a pace of 0 or less the seat is due at once, but the timers still do the seating, so it
    // comes after the two answers above.
    c.seatAt = c.queued ? Clock::now() + std::chrono::milliseconds(std::max(options_.paceMs, 0))
                        : Clock::time_point::max();
}

void GameServer::seatPlayer(Connection& c) {
    Account* a = accounts_.find(c.account);
    // The queue place, the room and the account are needed to choose and build a table; if one is
    // missing, the request lapses.
    if (!c.queued || c.room < 0 || !a) return;
    c.queued = false;
    const Room& room = rooms()[static_cast<size_t>(c.room)];
    // One counter serves all rooms and wraps at the room's size: a count of 6 in a room of 4
    // tables gives table 2.
    makeTable(c, *a, static_cast<int16_t>(nextTable_++ % room.tables));
    // Making and seating are separate so that the table is already stored in the connection when
    // its first messages go out. A table change uses the gap between them to send its own answer
    // first.
    if (c.hundred) c.hundred->seat();
    if (c.table) c.table->seat();
}

// Sections 1 and 2 get a hundred-player table, the others a five-seat one. The hooks keep a raw
// pointer to the connection, which owns the table and so outlives it. The account is kept by id
// and looked up again when a round ends. seat() must follow, since nothing is played before it.
void GameServer::makeTable(Connection& c, const Account& account, int16_t index) {
    const Account* a = &account;
    const Room& room = rooms()[static_cast<size_t>(c.room)];
    UserRecord user;
    user.id = a->id;
    user.account = a->account;
    user.nickname = a->nickname;
    user.gold = a->gold;
    user.diamonds = a->diamonds;
    user.experience = a->experience;
    levelFor(a->experience, user.level, user.nextLevel);
    user.wins = a->wins;
    user.losses = a->losses;
    if (room.section == 1 || room.section == 2) {
        HundredTable::Hooks h;
        Connection* conn = &c;
        int32_t accountId = a->id;
        h.send = [this, conn](uint16_t id, const std::vector<uint8_t>& body, const JsonFields& fields) {
            send(*conn, id, body, fields);
        };
        h.roundOver = [this, accountId](int32_t change, bool won, uint32_t experience) {
            roundOver(accountId, change, won, experience);
        };
        c.hundred.reset(new HundredTable(std::move(h), rng_, options_.paceMs, room, index, user));
        return;
    }
    Connection* conn = &c;
    int32_t accountId = a->id;
    Table::Hooks hooks;
    hooks.send = [this, conn](uint16_t id, const std::vector<uint8_t>& body, const JsonFields& fields) {
        send(*conn, id, body, fields);
    };
    hooks.roundOver = [this, accountId, conn](int32_t change, bool won, uint32_t experience) {
        roundOver(accountId, change, won, experience);
        // The hundred-player hooks above have no such call, so only hands at five-seat tables
        // reach the reward desk from here.
        rewards_->handPlayed(accountId, [this, conn](uint16_t id, const std::vector<uint8_t>& body, const JsonFields& fields) {
            send(*conn, id, body, fields);
        });
    };
    c.table.reset(new Table(std::move(hooks), rng_, options_.paceMs, room, index, user));
}

// Announces a change that has already been booked: the message carries the difference, while the
// log shows the balance as it now stands. Currency 0 is gold, anything else diamonds.
void GameServer::sendGoldChanged(Connection& c, int32_t change, uint8_t reason, uint8_t currency) {
    Account* a = accounts_.find(c.account);
    if (!a) return;
    wire::BodyWriter w;
    w.str(wire::toGbk(a->nickname)).i32(0).u8(currency).i32(change).u8(reason);
    send(c, msg::SCGoldChanged, w.bytes(),
         JsonFields().add("currency", currency).add("change", change).add("reason", reason)
             .add("balance", currency ? a->diamonds : a->gold));
}

// Answers the shop, voice and table-change messages. The first three kinds return from their own
// blocks, so what follows them handles only CSChangeNewTable.
bool GameServer::handleTableExtras(Connection& c, const wire::Frame& f) {
    if (f.id != msg::CSQueryShopItem && f.id != msg::CSShopBuy && f.id != msg::CSChangeNewTable &&
        f.id != msg::CSVoiceEmotion)
        return false;
    wire::BodyReader r(f.body);
    auto fits = [&](const JsonFields& fields) { return bodyFits(c, f, r, fields); };
    if (f.id == msg::CSQueryShopItem) {
        uint8_t channel = r.u8();
        if (fits(JsonFields().add("channel", channel)))
            send(c, msg::SCShopItem, shopItemsBody(channel), JsonFields().add("channel", channel));
        return true;
    }
    if (f.id == msg::CSShopBuy) {
        uint16_t id = r.u16();
        uint16_t count = r.u16();
        if (!fits(JsonFields().add("goods", id).add("count", count))) return true;
        const ShopGoods* goods = findShopGoods(id);
        Account* a = accounts_.find(c.account);
        if (!goods || !a || count == 0 || count > 99) {
            logLine("connection %d: a purchase of %u goods %u this shop does not sell; refused", c.id, count, id);
            return true;
        }
        // The count is between 1 and 99 here: three items priced at 20 cost 60 diamonds.
        const int32_t cost = goods->price * count;
        if (a->diamonds < cost) {
            logLine("connection %d: a purchase of %d diamonds with %d; refused", c.id, cost, a->diamonds);
            return true;
        }
        a->diamonds -= cost;
        accounts_.save();
        // Currency 1 marks diamonds, and the cost goes out as a negative change.
        sendGoldChanged(c, -cost, goldreason::Purchase, 1);
        rewards_->addToBag(c.account, BagItem{goods->bagItem, goods->name, goods->kind, goods->icon, 1, 0, goods->uses},
                           count, [this, &c](uint16_t mid, const std::vector<uint8_t>& body, const JsonFields& fields) {
                               send(c, mid, body, fields);
                           });
        return true;
    }
    if (f.id == msg::CSVoiceEmotion) {
        uint16_t value = r.u16();
        std::string text = r.str();
        if (!fits(JsonFields().add("value", value))) return true;
        if (!c.table && !c.hundred) {
            logLine("connection %d: a voice emotion away from a table; dropped", c.id);
            return true;
        }
        // Everyone else at the table is a bot: the sender is the one to hear it.
        wire::BodyWriter w;
        // The text was read only to check the body; the answer carries an empty one.
        w.u16(value).i32(c.account).str("");
        send(c, msg::SCVoiceEmotion, w.bytes(), JsonFields().add("value", value).add("user", c.account));
        return true;
    }
    int16_t target = r.i16();
    if (!fits(JsonFields().add("table", target))) return true;
    Account* a = accounts_.find(c.account);
    if (!c.table || !a || c.room < 0) {
        logLine("connection %d: a table change away from a five-seat table; ignored", c.id);
        return true;
    }
    // Allowed before a round starts or after it is over. In between, replacing the table would
    // destroy a round whose result has not been booked.
    if (c.table->phase() != Table::Phase::Seated && c.table->phase() != Table::Phase::Over) {
        logLine("connection %d: a table change during a round; ignored", c.id);
        return true;
    }
    const Room& room = rooms()[static_cast<size_t>(c.room)];
    // A table number outside the room, negative ones included, becomes table 0 and is not refused.
    int16_t index = target >= 0 && target < static_cast<int16_t>(room.tables) ? target : 0;
    // Replaces the old table without a leave message. The answer below then names the new seat
    // before seat() starts the table's own messages.
    makeTable(c, *a, index);
    wire::BodyWriter w;
    w.i32(c.account).i16(index).u8(c.table->playerSeat());
    send(c, msg::SCChangeNewTable, w.bytes(), JsonFields().add("user", c.account).add("table", index).add("seat", c.table->playerSeat()));
    c.table->seat();
    return true;
}

// Does nothing when there is no table, so a leave request from elsewhere gets no answer. Callers
// pass false for tell when they move the player on with messages of their own.
void GameServer::leaveTable(Connection& c, bool tell) {
    if (!c.table && !c.hundred) return;
    if (tell) {
        wire::BodyWriter w;
        w.u16(0).u16(0).i32(c.account);
        send(c, msg::SCLeaveTable, w.bytes(), JsonFields().add("user", c.account));
    }
    c.table.reset();
    c.hundred.reset();
}

void GameServer::roundOver(int32_t accountId, int32_t change, bool won, uint32_t experience) {
    // Found by id at the end of the round, so the result goes to the account as it stands now and
    // not to a copy from the time of seating.
    Account* a = accounts_.find(accountId);
    if (!a) return;
    if (won)
        for (auto& conn : connections_)
            if (conn->account == accountId && !conn->dead)
                for (uint32_t id : conn->tasks.handWon()) sendTaskUpdate(*conn, id);
    int64_t gold = static_cast<int64_t>(a->gold) + change;
    // A loss cannot take more than there is: losing 800 with 500 gold leaves 0. A gain stops at
    // INT32_MAX.
    a->gold = static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(gold, INT32_MAX)));
    a->experience += experience;
    if (won)
        ++a->wins;
    else
        ++a->losses;
    accounts_.save();
}

// n is a position in connections_, not a connection id, and null is given when it is out of range.
// The table is made on the first request and stays owned by its connection.
BlackJackTable* GameServer::blackJackTable(size_t n) {
    if (n >= connections_.size()) return nullptr;
    Connection& c = *connections_[n];
    if (!c.blackjack) c.blackjack.reset(new BlackJackTable(rng_));
    return c.blackjack.get();
}

void GameServer::sendSideReplies(Connection& c, const std::vector<SideReply>& replies) {
    for (const SideReply& reply : replies) {
        JsonFields fields;
        // Only the first 16 bytes go into the log; the whole body is sent.
        fields.addBytes("body", reply.body.data(), std::min<size_t>(reply.body.size(), 16));
        send(c, reply.id, reply.body, fields);
    }
}

void GameServer::sendTaskUpdate(Connection& c, uint32_t id) {
    std::vector<uint8_t> body = c.tasks.infoBody(id);
    if (!body.empty()) send(c, taskmsg::SCTaskInfo, body, JsonFields().add("task", static_cast<long long>(id)));
}

bool GameServer::handleTask(Connection& c, const wire::Frame& f) {
    if (f.id != taskmsg::CSTaskInfo && f.id != taskmsg::CSDelTask) return false;
    wire::BodyReader r(f.body);
    uint16_t id = r.u16();
    logReceived(c, f, JsonFields().add("task", id));
    if (!r.done()) {
        logLine("connection %d: task message (%u) with a %zu-byte body that does not fit it; dropped", c.id, f.id,
                f.body.size());
        return true;
    }
    if (f.id == taskmsg::CSTaskInfo) {
        // A task that cannot be accepted gets no answer.
        if (c.tasks.accept(id)) sendTaskUpdate(c, id);
        return true;
    }
    int32_t gold = 0;
    // claim() has to agree before any gold is booked; a refused claim gets no answer either.
    if (!c.tasks.claim(id, &gold)) return true;
    if (Account* a = accounts_.find(c.account)) {
        a->gold = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(a->gold) + gold, INT32_MAX));
        accounts_.save();
    }
    send(c, taskmsg::SCTaskPrize, c.tasks.prizeBody(id, gold), JsonFields().add("task", id).add("gold", gold));
    sendTaskUpdate(c, id);
    return true;
}

bool GameServer::handleSideGame(Connection& c, const wire::Frame& f) {
    using namespace sidemsg;
    if (f.id != CSTigerInitCall && f.id != CSTigerCall && f.id != CSBlackJackFirstCard && f.id != CSBlackJackNaPai &&
        f.id != CSBlackJackJQNaPai)
        return false;
    wire::BodyReader r(f.body);
    auto exact = [&](const JsonFields& fields) { return bodyFits(c, f, r, fields); };
    Account* account = accounts_.find(c.account);
    if (!account) return true;
    // The games change account->gold directly, so comparing it with this value at the end shows
    // whether the store needs saving.
    const int32_t before = account->gold;
    switch (f.id) {
    case CSTigerInitCall: {
        int32_t value = r.i32();
        if (exact(JsonFields().add("value", value))) sendSideReplies(c, {{SCTigerInitCall, slot_->initBody()}});
        break;
    }
    case CSTigerCall: {
        int32_t kind = r.i32();
        int32_t zero = r.i32();
        int32_t bet = r.i32();
        if (!exact(JsonFields().add("kind", kind).add("zero", zero).add("bet", bet))) break;
        int32_t type = 0;
        std::vector<uint8_t> body = slot_->call(kind, bet, account->gold, &type);
        send(c, SCTigerCall, body,
             JsonFields().add("type", type).add("gold", account->gold).add("pool", slot_->pool()));
        break;
    }
    case CSBlackJackFirstCard: {
        int32_t bet = r.i32();
        if (!exact(JsonFields().add("bet", bet))) break;
        if (!c.blackjack) c.blackjack.reset(new BlackJackTable(rng_));
        sendSideReplies(c, c.blackjack->onStart(bet, account->gold));
        break;
    }
    case CSBlackJackNaPai:
        // A draw or a stand before the first card finds no table and is only logged.
        if (exact(JsonFields()) && c.blackjack) sendSideReplies(c, c.blackjack->onHit(account->gold));
        break;
    case CSBlackJackJQNaPai:
        if (exact(JsonFields()) && c.blackjack) sendSideReplies(c, c.blackjack->onStand(account->gold));
        break;
    default:
        break;
    }
    if (account->gold != before) accounts_.save();
    return true;
}

// The daily tournament's list, match rooms, prizes, sign-up and play; false when the id is none of them.
bool GameServer::handleTournament(Connection& c, const wire::Frame& f) {
    using namespace matchmsg;
    wire::BodyReader r(f.body);
    auto exact = [&](const JsonFields& fields) { return bodyFits(c, f, r, fields); };
    // At a tournament table the tournament says when the next round may start.
    if (f.id == msg::CSPlayerStart && c.tournament && c.table) {
        // The message is claimed even when takeReady() says no, so it cannot fall through to the
        // ordinary start in handle() and begin a round too early.
        if (exact(JsonFields()) && c.tournament->takeReady()) c.table->onPlayerStart();
        return true;
    }
    // Only while the tournament is being played; in its other states a leave goes on to the
    // ordinary leaveTable() in handle().
    if (f.id == msg::CSLeaveTable && c.tournament && c.table && c.tournament->state() == Tournament::State::Playing) {
        if (exact(JsonFields())) c.tournament->playerLeft();
        return true;
    }
    if (f.id == CSRelive) {
        uint8_t choice = r.u8();
        if (!exact(JsonFields().add("choice", choice))) return true;
        if (!c.tournament) {
            logLine("connection %d: a revive answer outside a tournament; ignored", c.id);
            return true;
        }
        c.tournament->onRelive(choice);
        return true;
    }
    if (f.id != CSMatchRoomList && f.id != CSMatchPrize && f.id != CSEnterforMatch) return false;
    if (f.id == CSEnterforMatch) {
        uint8_t mode = 0;
        uint16_t id = 0;
        bool accepted = signUpAccepted(f.body, &mode, &id);
        logReceived(c, f, JsonFields().add("mode", mode).add("match", id));
        Account* a = accounts_.find(c.account);
        if (!accepted || !a) {
            logLine("connection %d: a sign-up for no tournament of this server; ignored", c.id);
            return true;
        }
        // A second sign-up would replace the tournament in progress. The present one goes when the
        // player enters a room or the connection closes.
        if (c.tournament) {
            logLine("connection %d: signed up again while in the tournament; ignored", c.id);
            return true;
        }
        leaveTable(c, false);
        c.queued = false;
        c.seatAt = Clock::time_point::max();
        c.room = -1;  // the tournament seats its players itself
        startTournament(c, *a);
        return true;
    }
    uint16_t id = r.u16();
    if (!exact(JsonFields().add("match", id))) return true;
    if (f.id == CSMatchRoomList)
        send(c, SCMatchRoomList, matchRoomListBody(id, utc8Now()), JsonFields().add("match", id));
    else
        send(c, SCMatchPrize, matchPrizeBody(id), JsonFields().add("match", id));
    return true;
}

// Connects a tournament to the connection's table through hooks: seat builds a table, which
// reports each round back through seatResults, ready starts the next round, and unseat clears the
// table. The user record is filled without gold and diamonds, because the rounds are not played
// for the account's balance.
void GameServer::startTournament(Connection& c, const Account& a) {
    UserRecord user;
    user.id = a.id;
    user.account = a.account;
    user.nickname = a.nickname;
    user.experience = a.experience;
    levelFor(a.experience, user.level, user.nextLevel);
    user.wins = a.wins;
    user.losses = a.losses;
    Connection* conn = &c;
    int32_t accountId = a.id;
    auto out = [this, conn](uint16_t id, const std::vector<uint8_t>& body, const JsonFields& fields) {
        send(*conn, id, body, fields);
    };
    Tournament::Hooks h;
    h.send = out;
    h.seat = [this, conn, out](const Room& room, int16_t table, const UserRecord& player) {
        Table::Hooks th;
        th.send = out;
        th.roundOver = [](int32_t, bool, uint32_t) {};  // tournament points are not gold
        th.seatResults = [conn](const Tournament::Results& changes) {
            if (conn->tournament) conn->tournament->roundPlayed(changes);
        };
        // Replaces the table of an earlier seating, if there is one. The deals draw from the
        // tournament's generator, so other play on the server does not shift them.
        conn->table.reset(new Table(std::move(th), conn->tournament->rng(), options_.paceMs, room, table, player));
        conn->table->seat();
    };
    h.unseat = [this, conn] { leaveTable(*conn, true); };
    h.ready = [conn] {
        if (conn->table) conn->table->onPlayerStart();
    };
    h.award = [this, accountId](int32_t gold) {
        // Looked up by id when the prize is won, so the hook keeps no account pointer from the
        // time of the sign-up.
        if (Account* won = accounts_.find(accountId)) {
            won->gold = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(won->gold) + gold, INT32_MAX));
            accounts_.save();
        }
    };
    // One seed plays the same tournament: its deals come from its own generator.
    uint32_t seed = options_.seedSet ? options_.seed : static_cast<uint32_t>(rng_());
    c.tournament.reset(new Tournament(std::move(h), seed, options_.paceMs, user, &Table::botName));
    // Comes after the tournament has been stored in the connection, because the seat hook reads
    // conn->tournament.
    c.tournament->signUp();
}

// Unix time moved ahead by 28800 seconds, or eight hours, so plain division gives the day and hour
// at UTC+8 without time zone data: 0 becomes 28800, which is 08:00.
uint32_t GameServer::utc8Now() { return static_cast<uint32_t>(std::time(nullptr) + 28800); }

} // namespace bullserver
