/*
 * Drives the client's connection manager from the test thread and records what comes out of it.
 * Probe factories, registered once per process, make messages whose reading varies by id;
 * executing one appends it to the shared record behind probes(), where a test can also plant a
 * hook that picks the result. Client time comes from a clock that moves only when advanced, while
 * waits are bounded by real time. ConnectedTest joins these parts: it resets the manager, hooks up
 * the recorder, connects to a loopback server and ticks until state 3, then resets again
 * afterwards because the manager outlives the test.
 */
#include "NetTestUtil.h"

#include "TimeManager.h"
#include "engine/Log.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <stdexcept>
#include <thread>

namespace nettest {

Probes& probes() {
    static Probes p;
    return p;
}

int ProbePacket::Read(SocketInputStream& stream) {
    switch (mode_) {
    case Fail:
        return 0;
    // One byte is taken before the throw, so the exception arrives with the read already begun.
    case ReadThrow: {
        char c;
        stream.Read(&c, 1);
        throw std::runtime_error("probe reader");
    }
    case ReadFixed: {
        std::vector<uint8_t> buf(fixed_);
        // A short body leaves `body` empty, yet the result is still 1: with 10 bytes wanted and 4
        // there, the message goes on to be recorded without bytes.
        if (stream.Read(reinterpret_cast<char*>(buf.data()), fixed_) == fixed_) body = buf;
        return 1;
    }
    default: {
        // Throw mode lands here too: it reads normally and fails later, in Execute.
        unsigned int n = stream.BodyRemain();
        body.resize(n);
        if (n > 0) stream.Read(reinterpret_cast<char*>(body.data()), n);
        return 1;
    }
    }
}

int ProbePacket::Write(SocketOutputStream& stream) const {
    if (!body.empty()) stream.Write(reinterpret_cast<const char*>(body.data()), static_cast<unsigned int>(body.size()));
    return 1;
}

int ProbePacket::Execute(Player*) {
    // Recorded before the throw and before the hook, so a failing handler still leaves its entry.
    // The body is copied, so the entry does not depend on the message's lifetime.
    probes().executed.push_back(Executed{id_, body, GetPacketIndex()});
    if (mode_ == Throw) throw std::runtime_error("probe");
    auto hook = probes().onExecute.find(id_);
    if (hook != probes().onExecute.end()) return hook->second(this);
    return 2;
}

int OutPacket::Write(SocketOutputStream& stream) const {
    if (!body_.empty()) stream.Write(reinterpret_cast<const char*>(body_.data()), static_cast<unsigned int>(body_.size()));
    return 1;
}

namespace {

class CountedProbe : public ProbePacket {
public:
    using ProbePacket::ProbePacket;
    // Undoes the increment in ProbeFactory::CreatePacket; together they let a test see whether a
    // message was leaked.
    ~CountedProbe() override { --probes().alive; }
};

class ProbeFactory : public PacketFactory {
public:
    ProbeFactory(uint16_t id, unsigned int max, ProbePacket::Mode mode, unsigned int fixed = 0, bool create = true)
        : id_(id), max_(max), mode_(mode), fixed_(fixed), create_(create) {}
    Packet* CreatePacket() override {
        // Returns before the count goes up, since no destructor will run to bring it down again.
        if (!create_) return nullptr;
        ++probes().alive;
        return new CountedProbe(id_, mode_, fixed_);
    }
    unsigned short GetPacketID() const override { return id_; }
    unsigned int GetPacketMaxSize() const override { return max_; }

private:
    uint16_t id_;
    unsigned int max_;
    ProbePacket::Mode mode_;
    unsigned int fixed_;
    bool create_;
};

} // namespace

void registerProbes() {
    static bool done = false;
    // The registry lives as long as the process and a second factory for the same id stops the
    // program, so later suites must not register again.
    if (done) return;
    done = true;
    PacketFactoryManager* m = PacketFactoryManager::singleton();
    m->AddFactory(new Packets::HeartBeatFactory());
    m->AddFactory(new ProbeFactory(kEcho, 100, ProbePacket::ReadAll));
    m->AddFactory(new ProbeFactory(kSmall, 10, ProbePacket::ReadAll));
    m->AddFactory(new ProbeFactory(kFailRead, 100, ProbePacket::Fail));
    m->AddFactory(new ProbeFactory(kReadTwo, 4000, ProbePacket::ReadFixed, 2));
    m->AddFactory(new ProbeFactory(kReadTen, 100, ProbePacket::ReadFixed, 10));
    m->AddFactory(new ProbeFactory(kNoCreate, 100, ProbePacket::ReadAll, 0, false));
    m->AddFactory(new ProbeFactory(kUnbounded, 2147483647u, ProbePacket::ReadAll));
    m->AddFactory(new ProbeFactory(kBlockA, 100, ProbePacket::ReadAll));
    m->AddFactory(new ProbeFactory(kBlockB, 100, ProbePacket::ReadAll));
    m->AddFactory(new ProbeFactory(kPlain, 100, ProbePacket::ReadAll));
    m->AddFactory(new ProbeFactory(kLarge, 194131, ProbePacket::ReadAll));
    m->AddFactory(new ProbeFactory(kThrows, 100, ProbePacket::Throw));
    m->AddFactory(new ProbeFactory(kReadThrows, 100, ProbePacket::ReadThrow));
    m->AddBlockPacketID(kBlockA);
    m->AddBlockPacketID(kBlockB);
    // The repeat is deliberate: RegistryTest checks that an id added twice still counts as
    // blocking.
    m->AddBlockPacketID(kBlockA);
}

namespace {
std::atomic<unsigned long long> g_fakeMs{0};
}

void installFakeClock() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    TimeManager::setClock([] {
        // After advanceClock(1500) this gives 1700000001500 ms, which splits into 1700000001
        // seconds and 500000 microseconds.
        unsigned long long ms = 1700000000000ull + g_fakeMs.load();
        timeval t;
        t.tv_sec = static_cast<time_t>(ms / 1000);
        t.tv_usec = static_cast<suseconds_t>((ms % 1000) * 1000);
        return t;
    });
    TimeManager::singleton()->Init();
}

void advanceClock(unsigned int ms) { g_fakeMs += ms; }

bool pumpUntil(const std::function<bool()>& pred, int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Ticks before the first check, so at least one tick runs even when pred already holds.
        NetManager::Singleton()->Tick();
        if (pred()) return true;
        // Measured on the steady clock because the fake one stands still while waiting. pred is
        // tested first, so success on the last tick still counts.
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void pumpFor(int ticks, int sleepMs) {
    for (int i = 0; i < ticks; ++i) {
        NetManager::Singleton()->Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
    }
}

void EventRecorder::install() {
    NetManager::Singleton()->setNetEvent(this, static_cast<NetEventHandler>(&EventRecorder::onConnect),
                                         static_cast<NetEventHandler>(&EventRecorder::onDisconnect),
                                         static_cast<NetErrorHandler>(&EventRecorder::onError));
}

void resetNet() {
    NetManager* net = NetManager::Singleton();
    // The order matters: a connect under way is waited out before Close, and the handlers are
    // removed only after the extra ticks.
    pumpUntil([net] { return !net->isConnecting(); }, 10000);
    net->Close();
    pumpUntil([net] { return !net->isConnecting() && net->getConnectState() == 0; }, 10000);
    pumpFor(2, 0);
    net->setNetEvent(nullptr, nullptr, nullptr, nullptr);
    NetManager::BlockProcess(0);
    // Clears records and hooks but leaves `alive` as it is, which is what lets TearDown check it
    // after this call.
    probes().reset();
}

std::vector<uint8_t> bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

} // namespace nettest

namespace nettest {

support::TempDir& testDir() {
    static support::TempDir* dir = [] {
        // Never deleted, so its destructor does not run at exit and the folder object lasts for
        // the whole run.
        auto* d = new support::TempDir();
        d->useAsWritablePath();
        return d;
    }();
    return *dir;
}

void ConnectedTest::SetUpTestSuite() {
    // Comes first so that the writable path is set before the clock and the factories touch any
    // manager.
    testDir();
    installFakeClock();
    registerProbes();
}

void ConnectedTest::SetUp() {
    net = NetManager::Singleton();
    // Must precede install(), because resetNet sets the connection handlers to null.
    resetNet();
    recorder.install();
    net->ConnectToServer("127.0.0.1", server.port());
    ASSERT_TRUE(server.waitForClient());
    ASSERT_TRUE(pumpUntil([this] { return net->getConnectState() == 3; }));
    // Let any heartbeat that is due go out, then start from a clean slate.
    net->Tick();
    server.waitReceived(0, 10);
    server.clearReceived();
    probes().reset();
    // Drops what was recorded while connecting, so a test's expected list starts with its own
    // events.
    recorder.calls.clear();
}

void ConnectedTest::TearDown() {
    resetNet();
    // Checked after resetNet, once the manager has had its chance to let go of messages.
    EXPECT_EQ(probes().alive, 0) << "a received message was neither returned nor kept on purpose";
}

void ConnectedTest::deliver(const std::vector<uint8_t>& bytes) {
    server.sendBytes(bytes);
    // No tick happens here, so a test can look at the client before it has handled the bytes.
    server.waitSent();
    // Loopback hands the bytes over inside send(); a short pause covers a busy machine.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void ConnectedTest::deliverAndTick(const std::vector<uint8_t>& bytes) {
    deliver(bytes);
    net->Tick();
}

bool ConnectedTest::waitClosed() {
    return pumpUntil([this] { return net->getConnectState() == 0; });
}

std::vector<uint16_t> ConnectedTest::executedIds() const {
    std::vector<uint16_t> ids;
    for (const auto& e : probes().executed) ids.push_back(e.id);
    return ids;
}

} // namespace nettest
