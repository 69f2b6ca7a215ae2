/*
 * Runs a game server on a thread inside the test process and talks to it as a client does, over
 * loopback TCP and HTTP. LocalServer starts the server and keeps it running until its own
 * destructor. TestClient collects received bytes in a buffer, from which next() cuts whole frames,
 * calling fill() when it needs more. until() and login() read through next(), so a frame they have
 * passed is gone for later calls. A login has to follow the server's greeting, message 1, which is
 * awaited only once per connection.
 */
#include "ServerFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "Crypto.h"
#include "wire/Gbk.h"

namespace servertest {

bullserver::ServerOptions serverOptions(uint32_t seed, int paceMs, const std::string& logFile) {
    bullserver::ServerOptions o;
    o.config = std::string(BULL_RESOURCES_DIR) + "/config.plist";
    // Port 0 lets the system choose a free port, so servers of several tests don't collide; tests
    // ask the running server for the number.
    o.port = 0;
    o.httpPort = 0;
    o.logFile = logFile;
    o.seedSet = true;
    o.seed = seed;
    o.paceMs = paceMs;
    return o;
}

LocalServer::LocalServer(const std::string& dataDir, int paceMs, uint32_t seed, const std::string& logFile,
                         int32_t startingGold) {
    bullserver::ServerOptions o = serverOptions(seed, paceMs, logFile);
    o.dataDir = dataDir;
    o.startingGold = startingGold;
    server_.reset(new bullserver::GameServer(o));
    // Started before the thread exists, so the outcome and the error text are settled when the
    // constructor returns.
    started_ = server_->start(&error_);
    if (started_) thread_ = std::thread([this] { server_->run(); });
}

LocalServer::~LocalServer() {
    // The thread ends only when run() returns, so stop() has to come before the join. After a
    // failed start there is no thread to join.
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

TestClient::TestClient(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd_);
        // The other methods test for -1, so a failed connection shows up as the first read that
        // gives nothing.
        fd_ = -1;
        return;
    }
    int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

TestClient::~TestClient() {
    if (fd_ >= 0) ::close(fd_);
}

void TestClient::sendRaw(const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (fd_ >= 0 && done < bytes.size()) {
        // May take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a closed
        // connection into an error instead of a signal that would end the test process.
        ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

void TestClient::send(uint16_t id, const std::vector<uint8_t>& body) {
    sendRaw(wire::encodeFrame(id, body, sequence_++));
}

// Waits for one batch of bytes. False stands alike for a timeout, a closed connection and an
// error.
bool TestClient::fill(int timeoutMs) {
    if (fd_ < 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    uint8_t buffer[8192];
    ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    in_.insert(in_.end(), buffer, buffer + n);
    return true;
}

bool TestClient::next(wire::Frame& frame, int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        size_t used = 0;
        // The buffer is tried before any waiting, because one read can bring several frames and
        // the next may already be here.
        if (wire::cutFrame(in_.data(), in_.size(), 0xFFFFFF, frame, used) == wire::CutResult::Frame) {
            in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(used));
            if (frame.id == 1) greeted_ = true;
            return true;
        }
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
        // The time left is worked out anew for each read, so a frame arriving in pieces can't
        // stretch the wait past the limit.
        if (left <= 0 || !fill(left)) return false;
    }
}

// Adds to frames without clearing them, the wanted frame last. The timeout applies to each frame,
// not to the whole wait.
bool TestClient::until(uint16_t id, std::vector<wire::Frame>& frames, int timeoutMs) {
    wire::Frame f;
    while (next(f, timeoutMs)) {
        frames.push_back(f);
        if (f.id == id) return true;
    }
    return false;
}

// Reads and throws away whatever still arrives, so no frames can be expected from this client
// afterwards. A read error counts as closed too. Without a connection the answer is false, since
// poll ignores a negative descriptor.
bool TestClient::closedByServer(int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        uint8_t buffer[4096];
        ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n == 0) return true;
        if (n < 0) return true;
    }
    return false;
}

bool TestClient::login(const std::string& account, const std::string& password, wire::Frame& answer,
                       uint32_t version) {
    wire::Frame greeting;
    if (!greeted_ && (!next(greeting) || greeting.id != 1)) return false;
    send(2, loginBody(account, digestOf(password), version));
    std::vector<wire::Frame> frames;
    if (!until(3, frames)) return false;
    answer = frames.back();
    return true;
}

std::string digestOf(const std::string& password) { return bullserver::md5Hex(password); }

std::vector<uint8_t> loginBody(const std::string& account, const std::string& digest, uint32_t version) {
    wire::BodyWriter w;
    w.u8(128).str(wire::toGbk(account)).str(digest).u32(version).str("0000123456789012345");
    return w.take();
}

httplib::Result httpGet(int port, const std::string& path, const httplib::Params& params) {
    httplib::Client client("127.0.0.1", port);
    return client.Get(path.c_str(), params, httplib::Headers());
}

std::string httpBody(int port, const std::string& path, const httplib::Params& params, const std::string& fallback) {
    auto res = httpGet(port, path, params);
    return res && res->status == 200 ? res->body : fallback;
}

// A file that can't be opened reads as an empty string.
std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace servertest
