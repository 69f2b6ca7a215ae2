#pragma once
// The login window in the running login scene, against loopback game servers: a host with a
// known channel, carrier and device id, the configured server pointed at the first loopback
// server, frames of 1 ms while waiting for the network so that only the test moves the clock
// far, and the client frames read apart by the server side.
#include <functional>
#include <string>

#include "HostBridge.h"
#include "LoopbackServer.h"
#include "PacketTestUtil.h"
#include "Packets/PacketRecords.h"
#include "StartupFixture.h"

class SceneLogin;
class WLogin;
class LControl;

namespace login_test {

class TestHost : public HostBridge {
public:
    Text getChannelName() override { return channel; }
    Text getProviderName() override { return provider; }
    Text getDeviceId() override { return device; }
    int getNetType() override { return 2; }
    Text channel = std::string("68tqv");
    Text provider = std::string("中国移动");
    Text device = std::string("860123456789012345");
};

// A user record as SCLogin brings it (the player tests' wire form).
Packets::CLIENTUSER user(int id, const std::string& nickname, int gold, uint8_t flags);
packettest::Bytes userWire(const Packets::CLIENTUSER& u);
// The fields of a client CSLogin / CSRedirect body.
struct LoginBody {
    uint8_t type = 0;
    std::string account;  // GBK as sent
    std::string digest;
    uint32_t version = 0;
    std::string machine;
    // CSRedirect only.
    uint16_t a = 0;
    int16_t b = 0;
    uint8_t c = 0;
    size_t size = 0;
};
bool parseLogin(const packettest::Bytes& body, LoginBody& out, bool redirect);

class LoginTest : public startup_test::ClientTest {
protected:
    LoginTest();
    ~LoginTest() override;

    // Frames of 1 ms until pred holds; bounded by 5 s of real time.
    bool until(const std::function<bool()>& pred);
    // The next frame the client sent to that server that is not a heartbeat.
    bool next(LoopbackServer& server, LoopbackServer::Frame& frame);
    // Fills the boxes and taps the start button; the first server accepts the connection.
    void start(const std::string& account, const std::string& password);
    // The server's greeting naming host and port.
    void greet(LoopbackServer& server, const std::string& host, int port);
    void send(LoopbackServer& server, uint16_t id, const packettest::Bytes& body);
    // start, greeting, device report and login read off, then the login answered with 0.
    void logIn(const std::string& account = "玩家01", const std::string& password = "secret");
    // A release at a design point through the engine's dispatcher.
    void tap(float x, float y);
    static engine::Vec2 centreOf(LControl* control);
    // What the message box shows (empty while it is hidden).
    std::string boxText() const;
    bool boxShowing() const;
    bool waiting() const;
    // True once the connection manager holds no connection and runs no connect thread.
    bool closed() const;

    TestHost host_;
    LoopbackServer server_;
    SceneLogin* scene_ = nullptr;
    WLogin* login_ = nullptr;

private:
    bool savedReconnect_ = true;
    bool savedPrompt_ = true;
};

} // namespace login_test
