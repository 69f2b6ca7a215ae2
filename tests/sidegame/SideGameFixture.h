#pragma once
// The side games in a running scene of the client: the small-games menu in the scene's window
// manager, a loopback game server the client is connected to, the own player with a set gold.
#include <functional>
#include <string>

#include "LoopbackServer.h"
#include "PacketTestUtil.h"
#include "Screenshot.h"
#include "SharedWindowsFixture.h"

class NetManager;
class WBlackJack;
class WEntertainment;
class WTiger;
class LRichText;

namespace sidegame_test {

using packettest::Bytes;

class SideGameTest : public corewin_test::SharedWindowsTest {
protected:
    explicit SideGameTest(int height = 540, bool pixels = false);
    ~SideGameTest() override;
    void SetUp() override;
    void TearDown() override;

public:
    WEntertainment* menu() const;
    WTiger* tiger() const;
    WBlackJack* blackJack() const;
    // Opens the menu and the slot machine (or blackjack), taking the requests they send.
    WTiger* openTiger();
    WBlackJack* openBlackJack();
    void setGold(int gold);
    int gold() const;

    // Frames (33 ms) until pred holds; bounded by real time.
    bool until(const std::function<bool()>& pred, int maxFrames = 2000);
    // Frames of at most 33 ms until ms have passed.
    void waitMs(int ms);
    void send(uint16_t id, const Bytes& body);
    // The next frame the client sent; its id is checked.
    bool expectSent(uint16_t id, Bytes* body = nullptr);
    // Nothing more arrives within a short time.
    bool nothingSent();
    // Whether the message box shows, and its text.
    bool boxShown() const;
    std::string boxText() const;
    void closeBox();
    support::PngImage shot(const std::string& name);

    LoopbackServer server_;
    NetManager* net_ = nullptr;
};

// Bodies.
Bytes tigerInitBody(int maxBet, int minBet, int blink, const double* payouts, const double* levels,
                    const double* shares, const char* const* rankings);
Bytes tigerCallBody(int code, int type, int win, int poolWin, int pool);

}  // namespace sidegame_test
