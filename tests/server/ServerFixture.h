#pragma once
// The local server in-process on free ports with its own data folder and frame log, and a test
// client that speaks the frame format through tools/wire (never the client's message classes).
#include <httplib.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GameServer.h"
#include "TempDir.h"
#include "wire/Body.h"
#include "wire/Frame.h"

namespace servertest {

// The client's config on free ports, seeded, logging to logFile (an empty name: no log).
bullserver::ServerOptions serverOptions(uint32_t seed, int paceMs, const std::string& logFile);

class LocalServer {
public:
    // Seed 7 and no pace unless told otherwise; the folder is the fixture's own.
    explicit LocalServer(const std::string& dataDir, int paceMs = 0, uint32_t seed = 7,
                         const std::string& logFile = std::string(),
                         int32_t startingGold = bullserver::AccountStore::kStartingGold);
    ~LocalServer();
    bool ok() const { return started_; }
    const std::string& error() const { return error_; }
    int port() const { return server_->gamePort(); }
    int httpPort() const { return server_->httpPort(); }

private:
    std::unique_ptr<bullserver::GameServer> server_;
    std::thread thread_;
    bool started_ = false;
    std::string error_;
};

class TestClient {
public:
    explicit TestClient(int port);
    ~TestClient();
    bool connected() const { return fd_ >= 0; }

    void send(uint16_t id, const std::vector<uint8_t>& body = {});
    void sendRaw(const std::vector<uint8_t>& bytes);
    // The next frame; false on time-out or when the server closed.
    bool next(wire::Frame& frame, int timeoutMs = 3000);
    // Frames up to and including the first with this id (false when it never comes).
    bool until(uint16_t id, std::vector<wire::Frame>& frames, int timeoutMs = 5000);
    // True when the server closed the connection within the time.
    bool closedByServer(int timeoutMs = 3000);

    // The greeting (unless already read), then a login; the frames after the login up to the login's answer.
    bool login(const std::string& account, const std::string& password, wire::Frame& answer,
               uint32_t version = 0x35000000);

private:
    bool fill(int timeoutMs);
    int fd_ = -1;
    uint8_t sequence_ = 0;
    bool greeted_ = false;
    std::vector<uint8_t> in_;
};

// The request-signing salt of the client's configuration, which the server checks against.
inline const std::string kRequestSalt = "change-me-salt16";

// A GET to the server's web port.
httplib::Result httpGet(int port, const std::string& path, const httplib::Params& params = {});
// The body of a GET answered with 200, else the fallback.
std::string httpBody(int port, const std::string& path, const httplib::Params& params, const std::string& fallback);
// The whole of a text file (empty when it cannot be read).
std::string readText(const std::string& path);

// MD5 hex of a password as the client sends it.
std::string digestOf(const std::string& password);
// A login body: type 128, account, digest, version, device.
std::vector<uint8_t> loginBody(const std::string& account, const std::string& digest, uint32_t version);
// A card byte: point 1 (three) .. 13 (two), suit 0..3.
inline uint8_t card(int point, int suit) { return static_cast<uint8_t>(point << 4 | suit); }

} // namespace servertest
