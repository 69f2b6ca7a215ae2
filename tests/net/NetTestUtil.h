#pragma once
// Helpers of the network tests: probe messages with chosen read behaviours, a log recorder,
// a settable clock, a pump for the connection manager and a recorder of connection callbacks.
#include "HeartBeat.h"
#include "NetManager.h"
#include "Packet.h"
#include "PacketFactory.h"
#include "PacketFactoryManager.h"
#include "SocketInputStream.h"
#include "SocketOutputStream.h"
#include "engine/Ref.h"
#include "LogCapture.h"

#include <cstdint>
#include <initializer_list>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace nettest {

// Ids of the probe messages registered for the tests.
enum ProbeId : uint16_t {
    kEcho = 258,         // reads its whole body; max 100 (also the send vector's id)
    kSmall = 300,        // reads its whole body; max 10
    kFailRead = 301,     // Read returns 0
    kReadTwo = 302,      // reads 2 bytes whatever the body; max 4000
    kReadTen = 303,      // reads 10 bytes whatever the body; max 100
    kNoCreate = 304,     // the factory makes nothing; max 100
    kUnbounded = 305,    // reads its whole body; max 2147483647
    kBlockA = 306,       // blocking; reads its whole body; max 100
    kBlockB = 307,       // blocking
    kPlain = 308,        // not blocking
    kLarge = 309,        // reads its whole body; max 194131
    kNoFactory = 350,    // no factory at all
    kThrows = 310,       // its handler throws
    kReadThrows = 311,   // its Read throws after taking one byte; max 100
};

// A message whose Read follows its factory's mode and whose Execute records it.
class ProbePacket : public Packet {
public:
    enum Mode { ReadAll, ReadFixed, Fail, Throw, ReadThrow };
    ProbePacket(uint16_t id, Mode mode, unsigned int fixed) : id_(id), mode_(mode), fixed_(fixed) {}
    int Read(SocketInputStream& stream) override;
    int Write(SocketOutputStream& stream) const override;
    int Execute(Player* player) override;
    unsigned short GetPacketID() const override { return id_; }
    unsigned int GetPacketSize() const override { return static_cast<unsigned int>(body.size()); }

    std::vector<uint8_t> body;

private:
    uint16_t id_;
    Mode mode_;
    unsigned int fixed_;
};

// A client message with a chosen body; `lie` is added to the size it announces.
class OutPacket : public Packet {
public:
    OutPacket(uint16_t id, std::vector<uint8_t> body, int lie = 0) : id_(id), body_(std::move(body)), lie_(lie) {}
    int Read(SocketInputStream&) override { return 1; }
    int Write(SocketOutputStream& stream) const override;
    int Execute(Player*) override { return 2; }
    unsigned short GetPacketID() const override { return id_; }
    unsigned int GetPacketSize() const override { return static_cast<unsigned int>(static_cast<int>(body_.size()) + lie_); }

private:
    uint16_t id_;
    std::vector<uint8_t> body_;
    int lie_;
};

// One executed message.
struct Executed {
    uint16_t id;
    std::vector<uint8_t> body;
    unsigned char sequence;
};

// What the probes did, and what their handlers should do next.
struct Probes {
    std::vector<Executed> executed;
    // Per id: runs inside Execute; its result is Execute's (default 2).
    std::map<uint16_t, std::function<int(ProbePacket*)>> onExecute;
    // Messages alive (made by factories and not yet destroyed).
    int alive = 0;
    void reset() {
        executed.clear();
        onExecute.clear();
    }
};
Probes& probes();

// Registers the probe factories, HeartBeat and the blocking ids once per process.
void registerProbes();

// Records every log line (from any thread) while alive.
class LogRecorder : public support::LogCapture {
public:
    bool contains(const std::string& text) const { return countContaining(text) > 0; }
};

// The client clock under the test's control (milliseconds since the clock's start).
void installFakeClock();
void advanceClock(unsigned int ms);

// Calls NetManager::Tick until pred holds (real-time safety bound only); true when it held.
bool pumpUntil(const std::function<bool()>& pred, int timeoutMs = 5000);
// Ticks n times, sleeping a little between ticks so loopback bytes can arrive.
void pumpFor(int ticks, int sleepMs = 2);

// Records the connection callbacks in order: "connect", "disconnect", "error:<n>".
class EventRecorder : public engine::Ref {
public:
    void onConnect(engine::Ref*) { calls.push_back("connect"); }
    void onDisconnect(engine::Ref*) { calls.push_back("disconnect"); }
    void onError(engine::Ref*, SOCKETEVENT event) { calls.push_back("error:" + std::to_string(event)); }
    void install();
    std::vector<std::string> calls;
};

// Closes any connection and waits until the manager is idle with no events pending.
void resetNet();

// Bytes of a text literal as a vector.
std::vector<uint8_t> bytes(const std::string& s);

} // namespace nettest

#include "LoopbackServer.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace nettest {

// A test with the manager connected to a fresh loopback server.
class ConnectedTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;
    // Queues bytes at the server and waits until they sit in the client's socket.
    void deliver(const std::vector<uint8_t>& bytes);
    // deliver, then one tick.
    void deliverAndTick(const std::vector<uint8_t>& bytes);
    // Ticks until the client's connection state is 0 (closed); true when it closed.
    bool waitClosed();
    // Ids of the executed messages, in order.
    std::vector<uint16_t> executedIds() const;

    NetManager* net = nullptr;
    LoopbackServer server;
    EventRecorder recorder;
};

// The writable folder of the whole test binary (settings written by the network code land here).
support::TempDir& testDir();

// A frame as the server sends it.
inline std::vector<uint8_t> frame(uint16_t id, const std::vector<uint8_t>& body, uint8_t seq = 0) {
    return LoopbackServer::encodeFrame(id, body, seq);
}
// The parts one after another.
inline std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// n bytes that differ from their neighbours, so a byte in the wrong place shows.
inline std::vector<uint8_t> pattern(size_t n, uint8_t start = 0) {
    std::vector<uint8_t> v(n);
    for (size_t k = 0; k < n; ++k) v[k] = static_cast<uint8_t>(start + k * 31);
    return v;
}


} // namespace nettest
