// libFuzzer target: arbitrary bytes from the server go through the connection's receive path
// (fill, cut, unscramble, create, read, queue) with the whole message catalogue registered.
// Queued messages are returned to the registry without running their handlers.
#include "NetManager.h"
#include "Packets/CommonPackets.h"
#include "engine/Log.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_listener = -1;
int g_port = 0;
int g_peer = -1;

void setUp() {
    engine::setLogSink([](const std::string&) {});  // the drops log a lot; keep the output readable
    CommonPackets::init();
    GamePackets::init();
    g_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(g_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(g_listener, 4);
    getsockname(g_listener, reinterpret_cast<sockaddr*>(&addr), &len);
    g_port = ntohs(addr.sin_port);
}

// A fresh connection: nothing left over from the previous input.
void connect(NetManager* net) {
    if (g_peer >= 0) ::close(g_peer);
    g_peer = -1;
    net->Close();
    net->Tick();  // applies the disconnected event; the queue is empty, so no handler runs
    net->ConnectToServer("127.0.0.1", g_port);
    g_peer = ::accept(g_listener, nullptr, nullptr);
    while (net->getConnectState() != 3 || net->isConnecting()) {
        net->Tick();
        usleep(100);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (setUp(), true);
    (void)ready;
    NetManager* net = NetManager::Singleton();
    connect(net);
    uint64_t target = net->getRecvBytes() + size;
    size_t sent = 0;
    int idle = 0;
    int stalled = 0;  // rounds in a row in which nothing was sent or taken in
    while (net->isSocketOpen() && (net->getRecvBytes() < target || idle < 3) && stalled < 2000) {
        bool wrote = false;
        if (sent < size) {
            ssize_t n = ::send(g_peer, data + sent, size - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<size_t>(n);
                wrote = true;
            }
        }
        uint64_t before = net->getRecvBytes();
        unsigned int held = net->m_SocketInputStream.Length();
        size_t queued = net->getQueueLength();
        pollfd p{g_peer, POLLOUT, 0};
        ::poll(&p, 1, 1);
        net->Select();
        net->ProcessInputStream();
        bool moved = net->getRecvBytes() != before || net->m_SocketInputStream.Length() != held ||
                     net->getQueueLength() != queued;
        idle = (net->getRecvBytes() >= target && !moved) ? idle + 1 : 0;
        stalled = (moved || wrote) ? 0 : stalled + 1;
    }
    net->Close();  // returns every queued message (their destructors free what the readers allocated)
    net->Tick();
    return 0;
}
