/*
 * Builds the bodies of the server's room messages and drives a logged-in client against the
 * loopback server. enterHall() has to come first, as it logs in and sets the hall, list and room
 * pointers that the rest relies on. Server messages go out through server_, and the client's
 * frames are read back from it by sent(), count() and drain(), each of which uses up what it
 * reads. The scenes are singletons that live on between tests, so the destructor puts their state
 * back.
 */
#include "RoomsFixture.h"

#include <chrono>

#include "CommonLayout.h"
#include "Hall/SceneHall.h"
#include "Hall/SceneRoom.h"
#include "Hall/WRoomList.h"
#include "LControl.h"
#include "Packets/PacketCatalogue.h"
#include "Login/SceneLogin.h"
#include "SceneManager.h"
#include "UIConfig.h"
#include "WMsgBox.h"
#include "engine/Director.h"

using namespace packettest;
namespace Id = Packets::Id;

namespace rooms_test {

// The count is a single byte, so at most 255 rooms fit. The section sits in the high byte of its
// 16-bit word: section 1 goes out as 00 01.
Bytes roomInfoBody(const std::vector<WireRoom>& rooms) {
    Bytes body = {uint8_t(rooms.size())};
    for (const WireRoom& r : rooms)
        body = cat({body, le16(uint16_t(r.id)), {0}, le16(uint16_t(r.section << 8)), str(gbk(r.name)),
                    le32(uint32_t(r.rate)), le32(0), le32(0), {r.hot}, {0}, le32(uint32_t(r.minGold)), le32(0), le16(0),
                    str(std::string())});
    return body;
}

Bytes enterRoomBody(uint8_t result, int16_t room, const Bytes& tables, uint16_t flags, bool noTables) {
    Bytes body = cat({{result}, le16(uint16_t(room))});
    if (result != 0) return body;
    if (noTables) return cat({body, le16(0)});
    // The length covers the flag word too: three tables give 5. Without table data the length is 0
    // and no flag word follows.
    return cat({body, le16(uint16_t(tables.size() + 2)), tables, le16(flags)});
}

RoomsTest::RoomsTest() { UIConfig::singeton()->functionPrompt = false; }

RoomsTest::~RoomsTest() {
    CommonLayout* l = CommonLayout::singleton();
    l->hideWaiting();
    l->m_pMsgBox->setVisible(false);
    LControl::setModalWindow(nullptr);
    SceneRoom* room = SceneRoom::singleton();
    room->m_nCurRoomId = -1;
    room->matchInfo = MATCHINFO();
    room->m_nQueueLen = 0;
    room->m_bQueued = false;
    room->setSectionName("room");
    WRoomList* list = SceneHall::singleton()->getRoomList();
    list->setRoomCount(0, nullptr);
    list->m_btSection = 0;
    list->m_nRoomId = -1;
    engine::Director::getInstance()->restart();
    if (SceneManager::scene() != scene_) SceneManager::changeScene(scene_);
    // One frame, so that the scene change is carried out while the fixture still stands.
    frame(1);
}

void RoomsTest::enterHall() {
    logIn();
    ASSERT_TRUE(until([] { return SceneManager::scene() == SceneHall::singleton(); }));
    hall_ = SceneHall::singleton();
    list_ = hall_->getRoomList();
    room_ = SceneRoom::singleton();
    drain();
}

void RoomsTest::sendRooms() {
    sendRooms({{0, 0, "新手场", 10, 80, 1000},
               {1, 0, "初级场", 50, 61, 2000},
               {2, 0, "中级场", 200, 60, 3000},
               {3, 0, "高级场", 1000, 20, 100000},
               {4, 1, "百人场", 1, 70, 10000}});
}

void RoomsTest::sendRooms(const std::vector<WireRoom>& rooms) {
    serverSends(Id::SCRoomInfo, roomInfoBody(rooms));
    size_t n = rooms.size();
    // Only the count is compared, so a second list of the same length cannot be told from the
    // first by this wait.
    ASSERT_TRUE(until([this, n] { return list_->roomCount() == int(n); }));
}

void RoomsTest::serverSends(uint16_t id, const Bytes& body) { send(server_, id, body); }

// Frames with other ids are lost on the way, so messages must be asked for in the order they were
// sent. On false, body is unchanged.
bool RoomsTest::sent(uint16_t id, Bytes& body, int waitMs) {
    LoopbackServer::Frame f;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (std::chrono::steady_clock::now() < end) {
        // The wait is real time, while each round moves the manual clock by just 1 ms.
        frame(1);
        if (server_.readFrame(f, 5) && f.id == id) {
            body = f.body;
            return true;
        }
    }
    return false;
}

// Runs for the whole wait even after a match, so that surplus frames are counted too.
int RoomsTest::count(uint16_t id, int waitMs) {
    LoopbackServer::Frame f;
    int n = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (std::chrono::steady_clock::now() < end) {
        frame(1);
        if (server_.readFrame(f, 5) && f.id == id) ++n;
    }
    return n;
}

void RoomsTest::drain() {
    LoopbackServer::Frame f;
    frame(1);
    // Ends at the first 30 ms without a frame.
    while (server_.readFrame(f, 30)) {
    }
}

} // namespace rooms_test
