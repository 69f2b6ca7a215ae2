// libFuzzer target: a run of the hall's server messages (rooms, entry, queue, hints, the room's
// tournament state, the tournament list, match rooms, prizes, diploma) read from in-memory
// bodies and executed through their handlers into the room list, the room scene and the
// tournament windows. Input: records of [id selector][body length][body], executed in order,
// so records, entries and tournaments meet. A body the reader refuses is dropped as the network
// pump drops it. The windows' invariants are checked afterwards.

#include "CommonLayout.h"
#include "Hall/SceneHall.h"
#include "Hall/SceneRoom.h"
#include "Hall/WMatchInfo.h"
#include "Hall/WMatchList.h"
#include "Hall/WRoomDesc.h"
#include "Hall/WRoomList.h"
#include "LBaseSprite.h"
#include "LListView.h"
#include "LSpriteEngine.h"
#include "LayoutMisses.h"
#include "NetManager.h"
#include "Packet.h"
#include "PacketFactoryManager.h"
#include "Packets/CommonPackets.h"
#include "Packets/MatchPackets.h"
#include "Packets/PacketRecords.h"
#include "Packets/PlayerPackets.h"
#include "Packets/RoomPackets.h"
#include "Packets/RoomTaskPackets.h"
#include "PlayerManager.h"
#include "SmallQuarantine.h"
#include "SocketInputStream.h"
#include "UIConfig.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/Ref.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

#include <cstdlib>
#include <cstring>
#include <new>

// The harness counts no edges either: an input's features are the reader's, the handlers' and
// the windows'.
#pragma clang attribute push(__attribute__((no_sanitize("coverage"))), apply_to = function)
#include "FuzzSupport.h"
#include "HandlerFuzz.h"
#include "LayoutFuzz.h"

namespace {

// Selector 0 is the tournament table's line, a small message: runs of zero bytes, which
// mutations leave often, read as runs of empty messages of selector 0, and the room list's
// message, a 6 KB packet zeroed each time, cost several times as much.
const uint16_t kIds[] = {198, 8, 22, 24, 25, 190, 192, 194, 196, 197, 6, 199, 201, 246, 290, 311};
constexpr size_t kIdCount = sizeof kIds / sizeof kIds[0];

const char* const kPicture = "fuzz/hall_handlers.png";

// One input in kFreshOneIn has a new packet made and freed for each message, as the pump does.
constexpr uint32_t kFreshOneIn = 64;

// FNV-1a: cheap, and any change of the input moves it.
uint32_t hashOf(const uint8_t* data, size_t size) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
    return h;
}

// The client's reader fed from memory: the frame header goes into the stream's ring and the
// body is lent from the input where it lies. Each id keeps one packet, made anew in its place
// for every message (its lists freed, every field as a new packet has it): the same start
// as the pump's new packet, without an allocation and its stack trace per message (made anew
// right after its message, so the lists it read are freed within the input). A body the
// reader refuses, or does not take whole, is dropped as the pump drops it.
class KeptPipe {
public:
    KeptPipe() : in_(nullptr, 1 << 12, 1 << 14) {
        fuzzsupport::quietLog();
        // No request leaves the process: the statistics a scene change sends, say, are refused
        // at once instead of waiting on a worker thread for a reply nobody dispatches.
        engine::HttpClient::getInstance()->shutdown();
        CommonPackets::init();
        GamePackets::init();
        keep<Packets::SCMatchTableInfo>(198);
        keep<Packets::SCEnterRoom>(8);
        keep<Packets::SCSay>(22);
        keep<Packets::SCQueue>(24);
        keep<Packets::SCQueueLen>(25);
        keep<Packets::SCMatchInfo>(190);
        keep<Packets::SCDiploma>(192);
        keep<Packets::SCTitleMatchList>(194);
        keep<Packets::SCUpdateMatchInfo>(196);
        keep<Packets::SCMatchRuleInfo>(197);
        keep<Packets::SCRoomInfo>(6);
        keep<Packets::SCMatchPoint>(199);
        keep<Packets::SCMatchRoomList>(201);
        keep<Packets::SCQueryInput>(246);
        keep<Packets::SCRoomNameChanged>(290);
        keep<Packets::SCMatchPrize>(311);
    }

    ~KeptPipe() {
        for (Kept& k : kept_) delete k.packet;
    }

    // True when the handler ran.
    bool run(uint16_t id, const uint8_t* body, size_t len, bool fresh) {
        PacketFactoryManager* factories = PacketFactoryManager::singleton();
        Kept* k = nullptr;
        for (Kept& e : kept_)
            if (e.id == id) k = &e;
        Packet* packet = fresh || !k ? factories->CreatePacket(id) : k->packet;
        if (!packet) return false;
        const bool accepted = fuzzsupport::readLentFrame(in_, packet, id, body, len);
        if (accepted) packet->Execute(nullptr);
        if (fresh || !k)
            factories->RemovePacket(packet);
        else
            k->packet = k->renew(packet);
        return accepted;
    }

private:
    struct Kept {
        uint16_t id = 0;
        Packet* packet = nullptr;
        Packet* (*renew)(Packet*) = nullptr;
    };
    template <class T>
    void keep(uint16_t id) {
        Kept k;
        k.id = id;
        k.packet = new T();
        k.renew = [](Packet* p) -> Packet* {
            T* t = static_cast<T*>(p);
            t->~T();
            return new (t) T();
        };
        kept_.push_back(k);
    }

    SocketInputStream in_;
    std::vector<Kept> kept_;
};

void setUp() {
    // The windows are built once per process: from one in-memory picture, not the files.
    fuzzsupport::addPlainTexture(kPicture);
    fuzzsupport::plainSinglePictures(*UIConfig::sharedDict(), kPicture);
    Packets::CLIENTUSER me{};
    me.userId = 1;
    std::strcpy(me.nickname, "fuzz");
    me.gold = 100000;
    PlayerManager::Singleton()->newPlayer(&me);
    CommonLayout::singleton();
    // The layout goes unnamed: the record of misses would name every section the handlers'
    // windows look up, a string each, per input.
    LayoutMisses::nameRoot(nullptr, "layout");
}

void check() {
    SceneRoom* room = SceneRoom::singleton();
    FUZZ_CHECK(room->m_nTableCount == static_cast<int>(room->m_vTableStates.size()));
    FUZZ_CHECK(room->m_vTableStates.size() <= 502);
    FUZZ_CHECK((room->matchInfo.matchFlags & 0x08) == 0);
    WRoomList* list = SceneHall::singleton()->getRoomList();
    FUZZ_CHECK(list->roomCount() <= 20);
    // One record per tournament, however the full lists and updates mix (ids sorted in a
    // buffer kept for the run: a tree would allocate a node per record and input).
    static std::vector<int32_t> ids;
    ids.clear();
    for (const Packets::TITLEMATCHINFO& r : WMatchList::shared()->records()) ids.push_back(r.matchId);
    std::sort(ids.begin(), ids.end());
    FUZZ_CHECK(std::adjacent_find(ids.begin(), ids.end()) == ids.end());
    WMatchInfo* info = CommonLayout::singleton()->m_pMatchInfo;
    if (info) {
        const int rows = info->getRoomList()->getCount();
        const int rooms = static_cast<int>(info->getMatchRooms().size());
        FUZZ_CHECK(rows == rooms || (rooms == 0 && rows <= 1));
        FUZZ_CHECK(info->selectedRoom() < rooms);
    }
}

// Each input starts from an empty room list, table list and tournament list: what an input
// filled is freed again, so the next input does not meet it and no leak check runs after it.
void reset() {
    SceneRoom* room = SceneRoom::singleton();
    std::vector<uint8_t>().swap(room->m_vTableStates);
    room->m_nTableCount = 0;
    SceneHall::singleton()->getRoomList()->setRoomCount(0, nullptr);
    WMatchList::shared()->forgetMatches();
    // The prize rows the windows keep until the next prizes: an input that showed more rows
    // than the one before it would otherwise end with more allocations than it freed, and
    // libFuzzer runs such an input a second time to look for a leak.
    static const std::vector<std::string> none;
    if (WRoomDesc* desc = room->getRoomDesc())
        if (desc->getPrizeList() && desc->getPrizeList()->getCount() > 0) desc->showMatchPrize(none);
    if (WMatchInfo* info = CommonLayout::singleton()->m_pMatchInfo) {
        if (info->getPrizeList() && info->getPrizeList()->getCount() > 0) info->showMatchPrize(none);
        // Likewise its match rooms: back to the one row of an empty list.
        if (!info->getMatchRooms().empty() || info->getRoomList()->getCount() > 1) info->showMatchRoomList(0, nullptr);
    }
}

// Every record in order, as FedHandlerPipe::runRecords runs them, but for a record that repeats
// the one before it byte for byte after the reader refused that one: refused alike, it would
// change nothing (a refused body is dropped whole), and a run of zero bytes reads as dozens.
void runRecords(KeptPipe& pipe, const uint8_t* data, size_t size) {
    const bool fresh = hashOf(data, size) % kFreshOneIn == 0;
    const uint8_t* refused = nullptr;   // the last record's bytes when the reader refused it
    size_t refusedLen = 0;
    size_t at = 0;
    while (at + 2 <= size) {
        const uint8_t* record = data + at;
        const uint16_t id = kIds[data[at] % kIdCount];
        size_t len = data[at + 1];
        at += 2;
        if (len > size - at) len = size - at;
        if (!(refused && refusedLen == len + 2 && std::memcmp(refused, record, len + 2) == 0)) {
            const bool ran = pipe.run(id, data + at, len, fresh);
            refused = ran ? nullptr : record;
            refusedLen = len + 2;
        }
        at += len;
        NetManager::BlockProcess(0);
    }
}

// Nothing ticks here, so settle() ends every timer at once. The hall's entry animation timer
// would then only start the animation's second part (buttons bouncing), to be taken down again
// by the same settle(): timers not marked to outlive a sweep end without their callback. The
// room entry's wait is marked and still fires.
void quietTimers() {
    for (LBaseSprite* s : LSpriteEngine::singleton()->getSprites())
        if (!s->isKeepOnDeadAll()) s->setOnDead(nullptr, nullptr);
}

KeptPipe& pipe() {
    static KeptPipe made;
    return made;
}

void runOne(const uint8_t* data, size_t size) {
    runRecords(pipe(), data, size);
    check();
    reset();
    quietTimers();
    fuzzsupport::settle();
}

}  // namespace

// The reader and the layout are made before the fuzzing starts, outside any input's leak check;
// the scenes and windows are still built by the first input that reaches them. The sound
// devices are not probed.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    pipe();
    setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    runOne(data, size);
    return 0;
}
#pragma clang attribute pop
