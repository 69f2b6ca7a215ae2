// The server under load and against hostile clients: a burst of connections, a client that
// never reads, a flood of frames, a full descriptor table and a hang found by the fuzz target.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "GameServer.h"
#include "Log.h"
#include "ServerFixture.h"
#include "TempDir.h"

using namespace servertest;

namespace {

using Clock = std::chrono::steady_clock;

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<uint8_t> frameBytes(uint16_t id, const std::vector<uint8_t>& body, uint8_t sequence) {
    std::vector<uint8_t> out;
    wire::appendFrame(out, id, body.data(), body.size(), sequence);
    return out;
}

int connectLoopback(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether a whole greeting (SCConnect) arrives on the socket within the time.
bool greeted(int fd, int timeoutMs) {
    std::vector<uint8_t> in;
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        uint8_t buffer[512];
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        in.insert(in.end(), buffer, buffer + n);
        wire::Frame f;
        size_t used = 0;
        if (wire::cutFrame(in.data(), in.size(), 4096, f, used) == wire::CutResult::Frame) return f.id == 1;
    }
    return false;
}

// bullserver as a child process on free ports, its output in a file, with an optional limit on
// its descriptors.
class ServerProcess {
public:
    ServerProcess(const support::TempDir& dir, rlim_t descriptors = 0) : out_(dir.file("server.out")) {
        std::vector<std::string> args{BULL_SERVER_EXE, "--config", std::string(BULL_RESOURCES_DIR) + "/config.plist",
                                      "--port", "0", "--http-port", "0", "--data", dir.file("data"),
                                      "--log", dir.file("frames.log"), "--pace", "0", "--seed", "5"};
        pid_ = ::fork();
        if (pid_ == 0) {
            int fd = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            if (descriptors) {
                rlimit limit{descriptors, descriptors};
                ::setrlimit(RLIMIT_NOFILE, &limit);
            }
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(&a[0]);
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        std::regex started("game server on 127\\.0\\.0\\.1:([0-9]+)");
        for (int i = 0; i < 1000 && pid_ > 0; ++i) {
            std::smatch m;
            std::string text = readAll(out_);
            if (std::regex_search(text, m, started)) {
                port_ = std::stoi(m[1]);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~ServerProcess() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 300; ++i) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    int port() const { return port_; }
    std::string output() const { return readAll(out_); }
    // User and system time the process has used, in clock ticks.
    long cpuTicks() const {
        std::string stat = readAll("/proc/" + std::to_string(pid_) + "/stat");
        size_t close = stat.rfind(')');
        if (close == std::string::npos) return -1;
        std::istringstream in(stat.substr(close + 2));
        std::string field;
        long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && in >> field; ++i) {
            if (i == 14) utime = std::stol(field);
            if (i == 15) stime = std::stol(field);
        }
        return utime + stime;
    }

private:
    std::string out_;
    pid_t pid_ = -1;
    int port_ = 0;
};

} // namespace

// A login, then frames of the hundred-player table: the table's steps once ran for ever when
// the pending steps were run up to a far time.
TEST(HostileInput, TimersUpToAFarTimeEnd) {
    std::string bytes = readAll(std::string(BULL_SOURCE_DIR) + "/fuzz/corpus/server_receive_fuzz/hundred-round-hang.bin");
    ASSERT_FALSE(bytes.empty());
    bullserver::setLogQuiet(true);
    bullserver::ServerOptions o;
    o.seedSet = true;
    o.paceMs = 0;
    o.hashIterations = 1;
    {
        bullserver::GameServer server(o);
        int connection = server.openDetached();
        server.feed(connection, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        auto start = Clock::now();
        server.runTimers(start + std::chrono::hours(1));
        server.runTimers(start + std::chrono::hours(2));
    }
    bullserver::setLogQuiet(false);
}

// Every one of a burst of clients connecting at once is greeted.
TEST(Load, ABurstOfConnectionsIsAllGreeted) {
    support::TempDir dir;
    LocalServer server(dir.path() + "data");
    ASSERT_TRUE(server.ok()) << server.error();
    constexpr int kClients = 500;
    std::vector<int> fds;
    for (int i = 0; i < kClients; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(server.port()));
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        fds.push_back(fd);
    }
    // All at once, within one deadline: a client whose connection the backlog dropped waits for
    // its retries and misses it.
    std::vector<bool> done(fds.size(), false);
    int greetedCount = 0;
    auto end = Clock::now() + std::chrono::seconds(10);
    while (greetedCount < kClients && Clock::now() < end) {
        std::vector<pollfd> waiting;
        std::vector<size_t> index;
        for (size_t i = 0; i < fds.size(); ++i)
            if (!done[i]) {
                waiting.push_back({fds[i], POLLIN, 0});
                index.push_back(i);
            }
        if (::poll(waiting.data(), waiting.size(), 50) <= 0) continue;
        for (size_t k = 0; k < waiting.size(); ++k)
            if (waiting[k].revents) {
                done[index[k]] = true;
                greetedCount += greeted(fds[index[k]], 1000) ? 1 : 0;
            }
    }
    for (int fd : fds) ::close(fd);
    EXPECT_EQ(greetedCount, kClients);
}

// A client that sends and never reads is closed once what waits for it stays over the bound;
// another client is answered meanwhile.
TEST(Load, AClientThatNeverReadsIsClosedAndOthersAreAnswered) {
    support::TempDir dir;
    LocalServer server(dir.path() + "data");
    ASSERT_TRUE(server.ok()) << server.error();
    TestClient good(server.port());
    wire::Frame answer;
    ASSERT_TRUE(good.login("good", "pw", answer));

    int fd = connectLoopback(server.port());
    ASSERT_GE(fd, 0);
    int small = 4096;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::vector<uint8_t> beats;
    for (int i = 0; i < 4096; ++i) {
        std::vector<uint8_t> one = frameBytes(46, {}, static_cast<uint8_t>(i));
        beats.insert(beats.end(), one.begin(), one.end());
    }
    bool closed = false, goodAnswered = true;
    auto end = Clock::now() + std::chrono::seconds(20);
    auto nextCheck = Clock::now();
    while (!closed && Clock::now() < end) {
        ssize_t n = ::send(fd, beats.data(), beats.size(), MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) closed = true;
        if (n < 0 && !closed) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (Clock::now() >= nextCheck) {
            good.send(46);
            std::vector<wire::Frame> frames;
            goodAnswered = goodAnswered && good.until(46, frames, 3000);
            nextCheck = Clock::now() + std::chrono::milliseconds(500);
        }
    }
    ::close(fd);
    EXPECT_TRUE(closed) << "the client that never reads was kept";
    EXPECT_TRUE(goodAnswered);
}

// A flood of frames the server drops: every one is in the frame log, standard error takes only
// a bounded number of lines.
TEST(Load, AFloodOfBadFramesKeepsStandardErrorShort) {
    support::TempDir dir;
    ServerProcess server(dir);
    ASSERT_GT(server.port(), 0) << server.output();
    TestClient client(server.port());
    wire::Frame answer;
    ASSERT_TRUE(client.login("flood", "pw", answer));
    constexpr int kFrames = 20000;
    std::vector<uint8_t> flood;
    for (int i = 0; i < kFrames; ++i) {
        std::vector<uint8_t> one = frameBytes(9999, {1, 2, 3}, static_cast<uint8_t>(i * 3));  // unknown id, bad sequence
        flood.insert(flood.end(), one.begin(), one.end());
        if (flood.size() > 32 * 1024 || i + 1 == kFrames) {
            client.sendRaw(flood);
            flood.clear();
        }
    }
    client.send(46);
    std::vector<wire::Frame> frames;
    ASSERT_TRUE(client.until(46, frames, 20000));
    std::string log = readAll(dir.file("frames.log"));
    size_t logged = 0;
    for (size_t at = log.find("\"id\":9999"); at != std::string::npos; at = log.find("\"id\":9999", at + 1)) ++logged;
    EXPECT_EQ(logged, static_cast<size_t>(kFrames));
    EXPECT_LT(server.output().size(), 64u * 1024) << "standard error grew with the flood";
}

// With a low descriptor limit the server takes as many clients as leave it room for its files,
// does not spin, keeps saving accounts and greets the waiting clients when others leave.
TEST(Load, AFullDescriptorTableNeitherSpinsNorStopsTheSaves) {
    support::TempDir dir;
    ServerProcess server(dir, 64);
    ASSERT_GT(server.port(), 0) << server.output();
    TestClient first(server.port());
    wire::Frame answer;
    ASSERT_TRUE(first.login("before", "pw", answer));

    std::vector<int> fds;
    for (int i = 0; i < 80; ++i) {
        int fd = connectLoopback(server.port());
        if (fd >= 0) fds.push_back(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    long before = server.cpuTicks();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    long used = server.cpuTicks() - before;
    EXPECT_LT(used, sysconf(_SC_CLK_TCK) / 2) << "the loop spins while the clients wait";

    // A client it holds is still answered.
    first.send(46);
    std::vector<wire::Frame> frames;
    EXPECT_TRUE(first.until(46, frames));
    // The waiting clients are greeted as the others leave.
    int waiting = fds.back();
    fds.pop_back();
    for (int fd : fds) ::close(fd);
    EXPECT_TRUE(greeted(waiting, 5000));
    TestClient late(server.port());
    ASSERT_TRUE(late.login("after", "pw", answer));
    EXPECT_EQ(wire::BodyReader(answer.body).i32(), 0);
    ::close(waiting);
    std::string accounts = readAll(dir.file("data/accounts.txt"));
    EXPECT_NE(accounts.find("\tbefore\t"), std::string::npos);
    EXPECT_NE(accounts.find("\tafter\t"), std::string::npos);
}

// The password hash runs beside the loop: while a burst of logins is being checked, another
// client is answered before the burst is through.
TEST(Load, ABurstOfLoginsDoesNotHoldUpOtherClients) {
    support::TempDir dir;
    LocalServer server(dir.path() + "data");
    ASSERT_TRUE(server.ok()) << server.error();
    TestClient other(server.port());
    wire::Frame answer;
    ASSERT_TRUE(other.login("other", "pw", answer));
    constexpr int kLogins = 100;
    std::vector<std::unique_ptr<TestClient>> burst;
    std::vector<wire::Frame> frames;
    for (int i = 0; i < kLogins; ++i) {
        burst.emplace_back(new TestClient(server.port()));
        ASSERT_TRUE(burst.back()->next(answer));  // the greeting
    }
    for (int i = 0; i < kLogins; ++i) burst[i]->send(2, loginBody("burst" + std::to_string(i), digestOf("pw"), 0x35000000));
    other.send(46);
    ASSERT_TRUE(other.until(46, frames));
    // Answered while most of the burst still waits for its check.
    int answered = 0;
    for (auto& c : burst) answered += c->next(answer, 1) ? 1 : 0;
    EXPECT_LT(answered, kLogins / 2);
    for (auto& c : burst) {
        frames.clear();
        ASSERT_TRUE(c->until(3, frames, 20000));
        EXPECT_EQ(wire::BodyReader(frames.back().body).i32(), 0);
    }
}
