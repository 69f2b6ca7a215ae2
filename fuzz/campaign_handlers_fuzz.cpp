// libFuzzer target: a run of campaign server messages (ids 365 to 379) read from in-memory
// bodies and executed through their handlers into the campaign hub and its combatants.
// Input: records of [id selector][body length][body], executed in order into one hub, so hall
// data, monsters, deals and results meet. A body the reader refuses is dropped as the network
// pump drops it. Every combatant's hand and the hub's gate list are checked afterwards.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <vector>

#include "FigureManager.h"
#include "NetManager.h"
#include "Packet.h"
#include "PacketFactoryManager.h"
#include "Packets/CommonPackets.h"
#include "SinggleDataControl.h"
#include "Socket.h"
#include "SocketInputStream.h"
#include "engine/Log.h"
#include "engine/Ref.h"

namespace {

int g_fds[2] = {-1, -1};
Socket* g_socket = nullptr;
SocketInputStream* g_in = nullptr;

void setUp() {
    engine::setLogSink([](const std::string&) {});
    CommonPackets::init();
    GamePackets::init();
    socketpair(AF_UNIX, SOCK_STREAM, 0, g_fds);
    fcntl(g_fds[1], F_SETFL, fcntl(g_fds[1], F_GETFL) | O_NONBLOCK);
    g_socket = new Socket();
    g_socket->adopt(g_fds[0], "pair", 0);
    g_socket->setNonBlocking(true);
    g_in = new SocketInputStream(g_socket, 1 << 12, 1 << 14);
}

// One message through reader and handler; false when the reader refused it.
void run(uint16_t id, const uint8_t* body, size_t len) {
    PacketFactoryManager* factories = PacketFactoryManager::singleton();
    Packet* packet = factories->CreatePacket(id);
    if (!packet) return;
    std::vector<uint8_t> frame = {uint8_t(id), uint8_t(id >> 8), uint8_t(len), uint8_t(len >> 8), 0, 0};
    frame.insert(frame.end(), body, body + len);
    if (::write(g_fds[1], frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) {
        factories->RemovePacket(packet);
        return;
    }
    while (g_in->Length() < frame.size() && g_in->Fill() > 0) {
    }
    const unsigned int before = g_in->Length();
    int result = 0;
    try {
        result = g_in->ReadPacket(packet);
    } catch (const std::exception&) {
        result = 0;
    }
    const unsigned int consumed = before - g_in->Length();
    // Whatever the reader left goes, so the next record starts clean.
    if (g_in->Length() > 0) g_in->Skip(g_in->Length());
    if (result != 0 && !g_in->BodyOverrun() && consumed == frame.size()) packet->Execute(nullptr);
    factories->RemovePacket(packet);
}

void check() {
    SinggleDataControl* hub = SinggleDataControl::singeton();
    if (hub->m_gates.size() != static_cast<size_t>(hub->m_gateCount)) std::abort();
    for (SinggleFigure* f : FigureManager::Singleton()->m_players) {
        const int ord = f->m_playerData.ord;
        if (ord < 0 || ord > 4) std::abort();
        for (uint8_t c : f->m_cards)
            if (c != 0 && ((c >> 4) < 1 || (c >> 4) > 13 || (c & 0x0F) > 3)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (setUp(), true);
    (void)ready;
    size_t at = 0;
    while (at + 2 <= size) {
        const uint16_t id = static_cast<uint16_t>(365 + data[at] % 15);
        size_t len = data[at + 1];
        at += 2;
        if (len > size - at) len = size - at;
        run(id, data + at, len);
        at += len;
        NetManager::BlockProcess(0);
    }
    check();
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}
