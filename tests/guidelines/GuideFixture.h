#pragma once
// The tutorial in a running client: the hall as the running scene, the one five-seat scene of
// the process fed by a loopback game server that records every frame the client sends, the
// own player logged in (user 7, not seated), the tutorial window of CommonLayout, and taps
// through the real touch dispatcher at screen points.
#include <string>
#include <vector>

#include "FiveSeatFixture.h"
#include "HostBridge.h"

class LControl;
class WGameGuidelines;

namespace guide_test {

class DeviceHost : public HostBridge {
public:
    Text getDeviceId() override { return device; }
    std::string device = "dev&1 x";
};

class GuideTest : public fiveseat_test::FiveSeatTest {
protected:
    explicit GuideTest(int height = 540, bool pixels = false);
    ~GuideTest() override;

    WGameGuidelines* guide() const;
    // Creates the window on first use and starts it, as the gift centre's row does.
    void start();
    // A touch down and up at a screen point, then a frame.
    void tap(float x, float y);
    // A tap at the centre of a control on screen.
    void tapOn(LControl* control);
    // A tap on the demonstration's backdrop where no button stands.
    void tapBack() { tap(480, 300); }
    // Frames of 33 ms for ms milliseconds of the client's clock.
    void run(int ms);
    // Runs frames until the tutorial takes taps (bounded by ms of the clock); the clock it took.
    int untilTaps(int ms = 10000);
    // From the intro to the given step by the player's own taps and answers.
    void playTo(int step);
    // The clock when the current step began (the tap or frame that started it).
    int stepBegan_ = 0;
    // Ids of the frames the server received since the last call, heartbeats left out.
    std::vector<uint16_t> received();

    DeviceHost host_;
};

} // namespace guide_test
