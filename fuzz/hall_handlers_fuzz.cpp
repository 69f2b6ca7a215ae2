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
#include "Packets/PacketRecords.h"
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
void runRecords(fuzzsupport::FedHandlerPipe& pipe, const uint8_t* data, size_t size) {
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
            const bool ran = pipe.run(id, data + at, len);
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

fuzzsupport::FedHandlerPipe& pipe() {
    static fuzzsupport::FedHandlerPipe made;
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
