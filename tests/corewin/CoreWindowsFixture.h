#pragma once
// The relief box, the emotion picker and the settings window in a running scene, with a game
// server on a real loopback connection and helpers for its frames, touches and screenshots.
#include <functional>
#include <string>

#include "LoopbackServer.h"
#include "PacketTestUtil.h"
#include "Screenshot.h"
#include "SharedWindowsFixture.h"

class NetManager;
class Player;

namespace corewin_test {

class CoreWindowsTest : public SharedWindowsTest {
protected:
    explicit CoreWindowsTest(int height = 540, bool pixels = false);
    ~CoreWindowsTest() override;
    void SetUp() override;
    void TearDown() override;

    // Frames (33 ms each on the client's clock) until pred holds; bounded by real time.
    bool until(const std::function<bool()>& pred);
    void send(uint16_t id, const packettest::Bytes& body);
    // Everything sent before has run (a non-blocking marker comes through after it).
    void sync();
    // The next frame the client sent, or false within the frames of about waitMs.
    bool nextFrame(LoopbackServer::Frame& frame, int waitMs = 2000);
    // Whether the client sends nothing more for a few frames.
    bool sendsNothing();
    void tapControl(LControl* control);
    // The own player, as the login result makes it.
    Player* login(int userId, const std::string& nickname, bool female);
    support::PngImage shot(const std::string& name);
    // Whether a design point shows the backdrop's grey under a veil of alpha veil.
    bool backdropAt(const support::PngImage& image, float x, float y, float veil) const;

    LoopbackServer server_;
    NetManager* net_ = nullptr;
    int markers_ = 0;
    int marker_ = 0;
    // Client tick at which the last blocking probe (support::kProbeId) ran; -1 before.
    int probeRanAt_ = -1;
};

} // namespace corewin_test
