// The connection's receive path (fill, cut, unscramble, create, read, queue, execute) over a real
// loopback socket, for many small frames and for 64 KB frames, beside a plain recv loop through the
// same socket (the limit of that path) and beside the same path fed from memory, which in turn
// stands beside a memcpy of the same bytes; and the send path (frame, scramble, flush) for small frames.
#include "NetManager.h"
#include "Packet.h"
#include "PacketFactory.h"
#include "PacketFactoryManager.h"
#include "SocketInputStream.h"
#include "SocketOutputStream.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint16_t kSmallId = 258;
constexpr uint16_t kLargeId = 259;
constexpr unsigned int kLargeBody = 65536 - 6;
std::atomic<long> g_executed{0};

class SmallMessage : public Packet {
public:
    int Read(SocketInputStream& s) override {
        s.ReadInt(a);
        s.ReadDWord(b);
        return 1;
    }
    int Write(SocketOutputStream& s) const override {
        s.WriteInt(a);
        s.WriteDWord(b);
        return 1;
    }
    int Execute(Player*) override {
        ++g_executed;
        return 2;
    }
    unsigned short GetPacketID() const override { return kSmallId; }
    unsigned int GetPacketSize() const override { return 8; }
    int a = 0;
    unsigned int b = 0;
};

class LargeMessage : public Packet {
public:
    int Read(SocketInputStream& s) override { return s.Read(body, kLargeBody) == kLargeBody ? 1 : 0; }
    int Write(SocketOutputStream& s) const override { return s.Write(body, kLargeBody) ? 1 : 0; }
    int Execute(Player*) override {
        ++g_executed;
        return 2;
    }
    unsigned short GetPacketID() const override { return kLargeId; }
    unsigned int GetPacketSize() const override { return kLargeBody; }
    char body[kLargeBody];
};

template <class M, uint16_t Id, unsigned int Max>
class Factory : public PacketFactory {
public:
    // No zero fill first: the reader fills the body.
    Packet* CreatePacket() override { return new M; }
    unsigned short GetPacketID() const override { return Id; }
    unsigned int GetPacketMaxSize() const override { return Max; }
};

void registerFactories() {
    static bool done = false;
    if (done) return;
    done = true;
    PacketFactoryManager::singleton()->AddFactory(new Factory<SmallMessage, kSmallId, 8>());
    PacketFactoryManager::singleton()->AddFactory(new Factory<LargeMessage, kLargeId, kLargeBody>());
}

std::vector<uint8_t> encode(uint16_t id, const std::vector<uint8_t>& body, uint8_t seq) {
    std::vector<uint8_t> f = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8),
                              static_cast<uint8_t>(body.size()), static_cast<uint8_t>(body.size() >> 8),
                              static_cast<uint8_t>(body.size() >> 16), seq};
    for (uint8_t b : body) f.push_back(static_cast<uint8_t>(b ^ seq));
    return f;
}

// The manager connected to a loopback peer that the benchmark writes into and drains.
struct Link {
    int listener = -1;
    int peer = -1;
    NetManager* net = nullptr;

    int client = -1;  // the manager's own descriptor, for the plain recv baseline

    Link() {
        registerFactories();
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener, 1);
        getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
        net = NetManager::Singleton();
        net->ConnectToServer("127.0.0.1", ntohs(addr.sin_port));
        peer = ::accept(listener, nullptr, nullptr);
        while (net->getConnectState() != 3) {
            net->Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The manager's end of the connection: the descriptor whose local port is the peer's remote one.
        sockaddr_in remote{};
        socklen_t remoteLen = sizeof remote;
        getpeername(peer, reinterpret_cast<sockaddr*>(&remote), &remoteLen);
        for (int fd = 3; fd < 4096 && client < 0; ++fd) {
            sockaddr_in local{};
            socklen_t localLen = sizeof local;
            if (fd != peer && getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLen) == 0 &&
                local.sin_family == AF_INET && local.sin_port == remote.sin_port)
                client = fd;
        }
    }
    static Link& get() {
        static Link link;
        return link;
    }
    // Writes bytes from the peer on a thread while the main thread pumps until `frames` ran.
    void receive(const std::vector<uint8_t>& bytes, long frames) {
        long target = g_executed.load() + frames;
        std::thread writer([&] {
            size_t done = 0;
            while (done < bytes.size()) {
                ssize_t n = ::send(peer, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
        });
        while (g_executed.load() < target) net->Tick();
        writer.join();
    }
    // The same bytes through the same socket, read by a plain recv loop: no framing at all.
    void receiveRaw(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& buffer) {
        std::thread writer([&] {
            size_t done = 0;
            while (done < bytes.size()) {
                ssize_t n = ::send(peer, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
        });
        size_t got = 0;
        while (got < bytes.size()) {
            ssize_t n = ::recv(client, buffer.data(), buffer.size(), 0);
            if (n > 0) got += static_cast<size_t>(n);
        }
        writer.join();
    }
};

std::vector<uint8_t> smallFrames(int count) {
    std::vector<uint8_t> all;
    for (int k = 0; k < count; ++k) {
        std::vector<uint8_t> body = {1, 2, 3, 4, static_cast<uint8_t>(k), 6, 7, 8};
        auto f = encode(kSmallId, body, static_cast<uint8_t>(k));
        all.insert(all.end(), f.begin(), f.end());
    }
    return all;
}

std::vector<uint8_t> largeFrames(int count) {
    std::vector<uint8_t> all;
    std::vector<uint8_t> body(kLargeBody);
    for (size_t k = 0; k < body.size(); ++k) body[k] = static_cast<uint8_t>(k * 13);
    for (int k = 0; k < count; ++k) {
        auto f = encode(kLargeId, body, static_cast<uint8_t>(k));
        all.insert(all.end(), f.begin(), f.end());
    }
    return all;
}

constexpr int kSmallCount = 100000;
constexpr int kLargeCount = 64;

// Frames written by the peer and pumped until all `count` have run.
void receiveFrames(benchmark::State& state, const std::vector<uint8_t>& bytes, int count) {
    Link& link = Link::get();
    for (auto _ : state) link.receive(bytes, count);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.SetItemsProcessed(state.iterations() * count);
}

// The same bytes through the same socket into a buffer by plain recv calls.
void recvFrames(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    Link& link = Link::get();
    if (link.client < 0) {
        state.SkipWithError("the manager's descriptor was not found");
        return;
    }
    std::vector<uint8_t> buffer(65536);
    for (auto _ : state) link.receiveRaw(bytes, buffer);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// The same frames handed to the manager from memory, then cut, read, queued and executed exactly
// as after a receive.
void feedFrames(benchmark::State& state, const std::vector<uint8_t>& bytes, int count) {
    registerFactories();
    NetManager* net = NetManager::Singleton();
    for (auto _ : state) {
        long target = g_executed.load() + count;
        size_t done = 0;
        while (done < bytes.size()) {
            done += net->FeedInput(bytes.data() + done, static_cast<unsigned int>(bytes.size() - done));
            net->ProcessCommands();
        }
        if (g_executed.load() != target) state.SkipWithError("frames lost");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.SetItemsProcessed(state.iterations() * count);
}

// The baseline beside each: a memcpy of the same bytes.
void memcpyFrames(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> target(bytes.size());
    for (auto _ : state) {
        memcpy(target.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_ReceiveSmallFrames(benchmark::State& state) { receiveFrames(state, smallFrames(kSmallCount), kSmallCount); }
BENCHMARK(BM_ReceiveSmallFrames)->Unit(benchmark::kMillisecond);

void BM_RecvSmallFramesBaseline(benchmark::State& state) { recvFrames(state, smallFrames(kSmallCount)); }
BENCHMARK(BM_RecvSmallFramesBaseline)->Unit(benchmark::kMillisecond);

void BM_FeedSmallFrames(benchmark::State& state) { feedFrames(state, smallFrames(kSmallCount), kSmallCount); }
BENCHMARK(BM_FeedSmallFrames)->Unit(benchmark::kMillisecond);

void BM_MemcpySmallFramesBaseline(benchmark::State& state) { memcpyFrames(state, smallFrames(kSmallCount)); }
BENCHMARK(BM_MemcpySmallFramesBaseline)->Unit(benchmark::kMillisecond);

void BM_ReceiveLargeFrames(benchmark::State& state) { receiveFrames(state, largeFrames(kLargeCount), kLargeCount); }
BENCHMARK(BM_ReceiveLargeFrames)->Unit(benchmark::kMillisecond);

void BM_RecvLargeFramesBaseline(benchmark::State& state) { recvFrames(state, largeFrames(kLargeCount)); }
BENCHMARK(BM_RecvLargeFramesBaseline)->Unit(benchmark::kMillisecond);

void BM_FeedLargeFrames(benchmark::State& state) { feedFrames(state, largeFrames(kLargeCount), kLargeCount); }
BENCHMARK(BM_FeedLargeFrames)->Unit(benchmark::kMillisecond);

void BM_MemcpyLargeFramesBaseline(benchmark::State& state) { memcpyFrames(state, largeFrames(kLargeCount)); }
BENCHMARK(BM_MemcpyLargeFramesBaseline)->Unit(benchmark::kMillisecond);

void BM_SendSmallFrames(benchmark::State& state) {
    Link& link = Link::get();
    std::atomic<bool> stop{false};
    std::thread drain([&] {
        std::vector<uint8_t> buf(1 << 16);
        while (!stop.load()) {
            ssize_t n = ::recv(link.peer, buf.data(), buf.size(), MSG_DONTWAIT);
            if (n <= 0) std::this_thread::yield();
        }
    });
    SmallMessage message;
    message.a = 7;
    message.b = 9;
    for (auto _ : state) {
        for (int k = 0; k < kSmallCount; ++k) {
            NetManager::SendPacket(&message);
            if (k % 1000 == 999) link.net->Tick();
        }
        link.net->Tick();
    }
    stop = true;
    drain.join();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSmallCount * 14));
    state.SetItemsProcessed(state.iterations() * kSmallCount);
}
BENCHMARK(BM_SendSmallFrames)->Unit(benchmark::kMillisecond);

void BM_MemcpySendBaseline(benchmark::State& state) { memcpyFrames(state, smallFrames(kSmallCount)); }
BENCHMARK(BM_MemcpySendBaseline)->Unit(benchmark::kMillisecond);

} // namespace
