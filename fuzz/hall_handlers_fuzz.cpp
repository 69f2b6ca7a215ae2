// libFuzzer target: a run of the hall's server messages (rooms, entry, queue, hints, the room's
// tournament state, the tournament list, match rooms, prizes, diploma) read from in-memory
// bodies and executed through their handlers into the room list, the room scene and the
// tournament windows. Input: records of [id selector][body length][body], executed in order,
// so records, entries and tournaments meet. A body the reader refuses is dropped as the network
// pump drops it. The windows' invariants are checked afterwards.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <set>
#include <vector>

#include "CommonLayout.h"
#include "FuzzSupport.h"
#include "Hall/SceneHall.h"
#include "Hall/SceneRoom.h"
#include "Hall/WMatchInfo.h"
#include "Hall/WMatchList.h"
#include "Hall/WRoomList.h"
#include "LListView.h"
#include "NetManager.h"
#include "Packet.h"
#include "PacketFactoryManager.h"
#include "Packets/CommonPackets.h"
#include "Packets/PacketRecords.h"
#include "PlayerManager.h"
#include "Socket.h"
#include "SocketInputStream.h"
#include "engine/Ref.h"

namespace {

const uint16_t kIds[] = {6, 8, 22, 24, 25, 190, 192, 194, 196, 197, 198, 199, 201, 246, 290, 311};
constexpr size_t kIdCount = sizeof kIds / sizeof kIds[0];

int g_fds[2] = {-1, -1};
Socket* g_socket = nullptr;
SocketInputStream* g_in = nullptr;

void setUp() {
    fuzzsupport::quietLog();
    CommonPackets::init();
    GamePackets::init();
    socketpair(AF_UNIX, SOCK_STREAM, 0, g_fds);
    fcntl(g_fds[1], F_SETFL, fcntl(g_fds[1], F_GETFL) | O_NONBLOCK);
    g_socket = new Socket();
    g_socket->adopt(g_fds[0], "pair", 0);
    g_socket->setNonBlocking(true);
    g_in = new SocketInputStream(g_socket, 1 << 12, 1 << 14);
    Packets::CLIENTUSER me{};
    me.userId = 1;
    std::strcpy(me.nickname, "fuzz");
    me.gold = 100000;
    PlayerManager::Singleton()->newPlayer(&me);
    CommonLayout::singleton();
}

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
    if (g_in->Length() > 0) g_in->Skip(g_in->Length());
    if (result != 0 && !g_in->BodyOverrun() && consumed == frame.size()) packet->Execute(nullptr);
    factories->RemovePacket(packet);
}

void check() {
    SceneRoom* room = SceneRoom::singleton();
    FUZZ_CHECK(room->m_nTableCount == static_cast<int>(room->m_vTableStates.size()));
    FUZZ_CHECK(room->m_vTableStates.size() <= 502);
    FUZZ_CHECK((room->matchInfo.matchFlags & 0x08) == 0);
    WRoomList* list = SceneHall::singleton()->getRoomList();
    FUZZ_CHECK(list->roomCount() <= 20);
    std::set<int32_t> ids;
    // One record per tournament, however the full lists and updates mix.
    for (const Packets::TITLEMATCHINFO& r : WMatchList::shared()->records()) FUZZ_CHECK(ids.insert(r.matchId).second);
    WMatchInfo* info = CommonLayout::singleton()->m_pMatchInfo;
    if (info) {
        const int rows = info->getRoomList()->getCount();
        const int rooms = static_cast<int>(info->getMatchRooms().size());
        FUZZ_CHECK(rows == rooms || (rooms == 0 && rows <= 1));
        FUZZ_CHECK(info->selectedRoom() < rooms);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (setUp(), true);
    (void)ready;
    size_t at = 0;
    while (at + 2 <= size) {
        const uint16_t id = kIds[data[at] % kIdCount];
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
