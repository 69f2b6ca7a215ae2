#pragma once
// The campaign hall against a loopback server: hall data sent as the server writes them, the
// hall made current, a local player with diamonds, and what the client sent read back as frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "CampaignWire.h"
#include "SceneSinggleHall.h"
#include "SinggleDataControl.h"
#include "SpriteGate.h"

namespace hall_test {

using campaign_test::Bytes;
using campaign_test::HallData;
using campaign_test::Hero;

enum : uint16_t { kCSGetScreen = 364, kCSGoBuy = 374 };

inline SceneSinggleHall* theHall() { return SceneSinggleHall::singleton(); }
inline SinggleDataControl* hub() { return SinggleDataControl::singeton(); }
inline SpriteGate* gateButton(int i) { return theHall()->getGates().at(static_cast<size_t>(i)); }

// Five gates with bosses 0, 0, 3, 0, 7; three passed (3, 2, 1 stars); heroes 1 (owned, 1 of 3
// stars, price 30) and 2 (not owned, 80).
HallData fiveGates();

class HallClient : public campaign_test::CampaignClient {
protected:
    explicit HallClient(int width = 960, int height = 540, bool pixels = false)
        : campaign_test::CampaignClient(width, height, pixels) {}
    void SetUp() override;
    // The hall is made once per process, with the first test's height and renderer: pixel tests
    // need a process of their own (ctest runs every case alone).
    static bool hallMadeEarlier() { return s_started > 1; }
    void TearDown() override;

    // Sends the hall data and runs until the hall is the running scene.
    void enter(const HallData& d);
    void setDiamonds(long long n);
    // Client frames with that id, read until none comes for a short while.
    std::vector<LoopbackServer::Frame> sent(uint16_t id);
    // Every client frame, read the same way.
    std::vector<LoopbackServer::Frame> sentAny();
    // A touch (began, ended) at a design point, through the hall's window manager.
    void tap(const engine::Vec2& at);
    // The design point at the middle of a gate's face.
    engine::Vec2 gatePoint(int i);

private:
    static int s_started;
};

}  // namespace hall_test
