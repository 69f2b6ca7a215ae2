/*
 * Connects the client to a loopback server and drives its frames, so that tests can play the small
 * games from both ends. A test opens a game, takes the client's request with expectSent, answers
 * with send and steps frames through until or waitMs. Two clocks are involved: the games run on
 * the tick that frames advance, while sockets need real time, so the waiting helpers also have
 * real limits. The windows and the player outlive a test, which is why SetUp resets the gold and
 * TearDown settles spins, hides the windows and disconnects.
 */
#include "SideGameFixture.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "COMMANDITEM.h"
#include "CommonLayout.h"
#include "GameScene.h"
#include "LRichText.h"
#include "LUIManager.h"
#include "NetManager.h"
#include "Player.h"
#include "PlayerManager.h"
#include "SideGame/WBlackJack.h"
#include "SideGame/WEntertainment.h"
#include "SideGame/WTiger.h"
#include "WMsgBox.h"

using namespace packettest;

namespace sidegame_test {

SideGameTest::SideGameTest(int height, bool pixels) : SharedWindowsTest(height, pixels) {}

SideGameTest::~SideGameTest() = default;

void SideGameTest::SetUp() {
    registerCatalogue();
    net_ = NetManager::Singleton();
    ASSERT_NE(menu(), nullptr);
    scene()->getUIManager()->addControl(menu());
    // The player may remain from an earlier test, so one is created only if missing; the gold is
    // set again either way.
    if (!PlayerManager::Myself()) {
        Packets::CLIENTUSER user{};
        user.userId = 1;
        PlayerManager::Singleton()->newPlayer(&user);
    }
    ASSERT_NE(PlayerManager::Myself(), nullptr);
    setGold(1000000);
    ASSERT_GT(server_.port(), 0);
    net_->ConnectToServer("127.0.0.1", server_.port());
    ASSERT_TRUE(server_.waitForClient());
    // The connection completes in the network's own time, not in a number of frames: an
    // optimised build draws thousands of frames before it does.
    ASSERT_TRUE(until(
        [this] {
            // State 3 is taken as connected. The 1 ms sleep makes 20000 frames last at least 20
            // real seconds, so the deadline inside until is the limit that counts.
            if (net_->getConnectState() == 3) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return false;
        },
        20000));
}

void SideGameTest::TearDown() {
    // A spin left waiting settles now, so the next test starts from betting.
    if (tiger() && tiger()->isSpinning() && !tiger()->isResultReceived()) {
        send(318, tigerCallBody(0, 0, 0, 0, 0));
        // Either outcome will do here: the spin has ended, or its reels have started and the
        // longer wait below sees them stop.
        until([this] { return !tiger()->isSpinning() || tiger()->isReelsRunning(); }, 50);
    }
    if (tiger()) until([this] { return !tiger()->isReelsRunning(); }, 3000);
    if (tiger()) tiger()->setVisible(false);
    if (blackJack()) blackJack()->setVisible(false);
    menu()->setVisible(false);
    // Opening a game hid the menu's back; the next test expects to find it shown.
    menu()->getBack()->setVisible(true);
    layout()->m_pMsgBox->setVisible(false);
    net_->Close();
    until([this] { return !net_->isConnecting() && net_->getConnectState() == 0; }, 200);
}

WEntertainment* SideGameTest::menu() const { return layout()->m_pEntertainment; }
WTiger* SideGameTest::tiger() const { return layout()->m_pTiger; }
WBlackJack* SideGameTest::blackJack() const { return layout()->m_pBlackJack; }

WTiger* SideGameTest::openTiger() {
    layout()->showEntertainment();
    layout()->showTiger();
    // The layout is called directly instead of the menu's button, so the back is hidden here by
    // hand.
    menu()->getBack()->setVisible(false);
    // The two requests must arrive in this order, since expectSent checks the next frame and does
    // not search ahead.
    EXPECT_TRUE(expectSent(321));
    EXPECT_TRUE(expectSent(319));
    frame();
    return tiger();
}

WBlackJack* SideGameTest::openBlackJack() {
    layout()->showEntertainment();
    layout()->showBlackJack();
    menu()->getBack()->setVisible(false);
    frame();
    return blackJack();
}

void SideGameTest::setGold(int gold) { PlayerManager::Myself()->getUserInfo().gold = gold; }
int SideGameTest::gold() const { return PlayerManager::Myself()->getUserInfo().gold; }

// A frame runs before the first check, so even a condition that already holds costs one frame. The
// 20 seconds are real time and stop a slow build from working through a large frame count.
bool SideGameTest::until(const std::function<bool()>& pred, int maxFrames) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int i = 0; i < maxFrames; ++i) {
        frame();
        if (pred()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
    }
    return false;
}

// The last frame is cut to fit: 1600 ms are 48 frames of 33 ms and one of 16.
void SideGameTest::waitMs(int ms) {
    int start = tick();
    while (tick() - start < ms) frame(std::min(33, ms - (tick() - start)));
}

void SideGameTest::send(uint16_t id, const Bytes& body) {
    const uint64_t before = net_->getRecvBytes();
    server_.sendFrame(id, body, 0x33);
    ASSERT_TRUE(server_.waitSent());
    // Wait until the bytes have arrived on the client's socket (a busy machine can take a while),
    // without stepping the client's frames.
    const uint64_t frameBytes = 6 + body.size();
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (net_->getRecvBytes() < before + frameBytes && std::chrono::steady_clock::now() < end) {
        if (net_->Select()) net_->ProcessInput();
        if (net_->getRecvBytes() < before + frameBytes) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Steps the client by 1 ms between tries, so waiting moves the game's clock by at most 50 ms. A
// frame with another id fails the check and is used up; it is not kept for a later call.
bool SideGameTest::expectSent(uint16_t id, Bytes* body) {
    LoopbackServer::Frame f;
    for (int i = 0; i < 50; ++i) {
        if (server_.readFrame(f, 20)) {
            if (f.id == 46) continue;  // heartbeats come and go
            EXPECT_EQ(f.id, id);
            if (body) *body = f.body;
            return f.id == id;
        }
        frame(1);
    }
    ADD_FAILURE() << "no message " << id << " sent";
    return false;
}

bool SideGameTest::nothingSent() {
    LoopbackServer::Frame f;
    for (int i = 0; i < 5; ++i) {
        frame(1);
        while (server_.readFrame(f, 10)) {
            if (f.id == 46) continue;
            ADD_FAILURE() << "sent message " << f.id;
            return false;
        }
    }
    return true;
}

bool SideGameTest::boxShown() const { return layout()->m_pMsgBox->isVisible(); }

// Joins the pieces of all lines without a separator, so wrapped text compares equal to the message
// as one string.
std::string SideGameTest::boxText() const {
    std::string out;
    for (const auto& line : layout()->m_pMsgBox->getMsg()->getLines())
        for (const COMMANDITEM* item : line) out += item->text;
    return out;
}

void SideGameTest::closeBox() { layout()->m_pMsgBox->setVisible(false); }

support::PngImage SideGameTest::shot(const std::string& name) {
    return support::shoot(*director_, dir_.file(name + ".png"), name + ".png");
}

Bytes tigerInitBody(int maxBet, int minBet, int blink, const double* payouts, const double* levels,
                    const double* shares, const char* const* rankings) {
    // The fixed part is 252 bytes: three 4-byte numbers, then three tables of ten 8-byte doubles,
    // one whole table after another. Ten strings follow, so every array passed in must hold ten
    // entries.
    Bytes b = cat({le32(uint32_t(maxBet)), le32(uint32_t(minBet)), le32(uint32_t(blink))});
    for (const double* table : {payouts, levels, shares})
        for (int i = 0; i < 10; ++i) {
            uint64_t bits;
            // Copies the double's bit pattern, so the value reaches the wire unrounded.
            std::memcpy(&bits, &table[i], 8);
            Bytes v = le64(bits);
            b.insert(b.end(), v.begin(), v.end());
        }
    for (int i = 0; i < 10; ++i) {
        Bytes s = str(gbk(rankings[i]));
        b.insert(b.end(), s.begin(), s.end());
    }
    return b;
}

Bytes tigerCallBody(int code, int type, int win, int poolWin, int pool) {
    return cat({le32(uint32_t(code)), le32(uint32_t(type)), le32(uint32_t(win)), le32(uint32_t(poolWin)),
                le32(uint32_t(pool))});
}

}  // namespace sidegame_test
