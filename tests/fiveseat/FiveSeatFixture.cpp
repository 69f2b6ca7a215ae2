/*
 * Drives a real client table from a loopback server, with the test playing the server's side. The
 * constructor prepares configuration, rooms and the shared scene, and connect then opens the link.
 * Packets sent by the helpers are handled while frames run, so until and sync keep pumping frames
 * instead of just sleeping. The scene outlives each test, so the destructor has to close the
 * connection and clear the table for the next one.
 */
#include "FiveSeatFixture.h"

#include "ProbePacket.h"

#include <chrono>
#include <thread>

#include "CommonLayout.h"
#include "LSpriteEngine.h"
#include "NetManager.h"
#include "Packets/AllPackets.h"
#include "Packets/PacketHandler.h"
#include "PlayerManager.h"
#include "TestRooms.h"
#include "Table/TableNet.h"
#include "UIConfig.h"
#include "Table/WAutoOutCard.h"
#include "WMsgBox.h"

using namespace packettest;

namespace fiveseat_test {

namespace {
// The one five-seat scene of the process (scenes live for the whole run).
ScenePlay* theScene() {
    static ScenePlay* scene = nullptr;
    if (!scene) {
        scene = ScenePlay::create();
        scene->initialize();
    }
    return scene;
}
} // namespace

FiveSeatTest::FiveSeatTest(int height, bool pixels) : PlayersTest(960, height, pixels) {
    UIConfig::reloadDictionariesForTest();
    TableNet::setOffline(false);
    support::TestRooms::setRooms({{1, "五人场", 2, 10, 0, 100}, {2, "百人场", 1, 10, 1, 0}, {3, "高级场", 5, 10, 0, 4000}});
    support::TestRooms::enterRoom(0);
    for (GameScene*& s : SceneGame::m_vecGameScene) s = nullptr;
    play_ = theScene();
    SceneGame::m_vecGameScene[0] = play_;
    SceneGame::m_instance = play_;
    // The scene may have been laid out by an earlier test with another frame height, so it is laid
    // out again with the dictionaries reloaded above.
    play_->relayout();
    support::setProbeObserver([this] {
        ++probes_;
        probeRanAt_ = tick();
    });
}

FiveSeatTest::~FiveSeatTest() {
    // The observer captures this, so it has to go before the fixture does; a later probe would
    // otherwise write into a destroyed object.
    support::setProbeObserver(nullptr);
    NetManager::BlockProcess(0);
    NetManager* net = NetManager::Singleton();
    net->Close();
    until([net] { return !net->isConnecting() && net->getConnectState() == 0; }, 2000);
    if (CommonLayout::singleton()->m_pMsgBox) CommonLayout::singleton()->m_pMsgBox->setVisible(false);
    play_->closeScene();
    LSpriteEngine::singleton()->deadAll(false);
    SceneGame::killAllSprites();
    // The scene stays the five-seat one: an empty slot would make a second scene of its own.
    for (GameScene*& s : SceneGame::m_vecGameScene) s = nullptr;
    SceneGame::m_vecGameScene[0] = play_;
    SceneGame::m_instance = play_;
}

void FiveSeatTest::connect() {
    registerCatalogue();
    support::installProbe();
    ASSERT_GT(server_.port(), 0);
    NetManager* net = NetManager::Singleton();
    net->ConnectToServer("127.0.0.1", server_.port());
    ASSERT_TRUE(server_.waitForClient());
    // An accepted socket is not enough: frames must run until the client itself reports state 3.
    ASSERT_TRUE(until([net] { return net->getConnectState() == 3; }));
}

bool FiveSeatTest::until(const std::function<bool()>& pred, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // A frame runs before the first check, and the check comes before the deadline, so a
        // condition met by the last frame still counts.
        frame();
        if (pred()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void FiveSeatTest::sync() { heldFor(tick()); }

int FiveSeatTest::heldFor(int from) {
    // The target count is taken before sending, so an earlier probe cannot satisfy the wait. If
    // from is 1000 and the probe runs at tick 3500, the result is 2500.
    const int n = probes_ + 1;
    send(support::kProbeId, {});
    const bool ran = until([this, n] { return probes_ >= n; }, 15000);
    EXPECT_TRUE(ran) << "the probe never ran";
    NetManager::BlockProcess(0);
    return probeRanAt_ - from;
}

void FiveSeatTest::seatRound(int others) {
    login(players_test::user(1, "我", 0, 5000));
    send(Packets::Id::SCEnterTable, cat({le16(0), players_test::userWire(players_test::user(1, "我", 1, 5000))}));
    // Four names, so others may be 0 to 4. With 2, users 2 and 3 take seats 2 and 3 as 乙 and 丙.
    static const char* const kNames[4] = {"乙", "丙", "丁", "戊"};
    for (int i = 0; i < others; ++i)
        send(Packets::Id::SCEnterTable,
             cat({le16(0), players_test::userWire(players_test::user(2 + i, kNames[i], 2 + i, 3000))}));
    sync();
}

bool FiveSeatTest::nextSent(uint16_t id, LoopbackServer::Frame& frame, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        LoopbackServer::Frame f;
        if (!server_.readFrame(f, 50)) {
            // Nothing has arrived yet, so the client gets a frame in which it may send. The this->
            // is needed because the parameter frame hides the method.
            this->frame();
            continue;
        }
        if (f.id == id) {
            frame = f;
            return true;
        }
    }
    return false;
}

// Runs no client frames: it collects what was already sent and discards frames with other ids.
std::vector<LoopbackServer::Frame> FiveSeatTest::sentSince(uint16_t id, int ms) {
    std::vector<LoopbackServer::Frame> out;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        LoopbackServer::Frame f;
        if (!server_.readFrame(f, 20)) continue;
        if (f.id == id) out.push_back(f);
    }
    return out;
}

Bytes FiveSeatTest::gameOverBody(int banker, const std::vector<Line>& lines) {
    Bytes body = cat({le32(uint32_t(banker)), le32(0), le32(0), le32(0), {uint8_t(lines.size())}});
    // Only the stored records travel.
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        // A record is 35 bytes plus its cards, which carry no count of their own. After the
        // 17-byte head, two records of five cards make 17 + 2 * 40 = 97 bytes.
        Bytes rec = cat({le32(uint32_t(l.user)), le32(100), le32(1000), le32(5), Bytes(4, 0), le32(uint32_t(l.gold)),
                         Bytes(4, 0), {uint8_t(l.niuqi)}, l.cards, Bytes(4, 0), {uint8_t(l.type)}, {uint8_t(l.win)}});
        body.insert(body.end(), rec.begin(), rec.end());
    }
    return body;
}

} // namespace fiveseat_test
