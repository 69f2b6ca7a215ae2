/*
 * Sets up a logged-in client with the hall on screen and moves the tutorial on by touches and
 * clock frames. The constructor must finish its login before a test calls start(), which shows the
 * window. playTo() then reads the window's step again and again, waits or taps as that step needs,
 * and notes in stepBegan_ when the last change began. The destructor puts back the process-wide
 * state that a test may leave changed.
 */
#include "GuideFixture.h"

#include <gtest/gtest.h>

#include "CommonLayout.h"
#include "Hall/SceneHall.h"
#include "LButton.h"
#include "Login/SceneLogin.h"
#include "Login/WLogin.h"
#include "Login/WRegister.h"
#include "NetManager.h"
#include "Packets/AllPackets.h"
#include "PlayerManager.h"
#include "Player.h"
#include "SceneManager.h"
#include "Table/TableNet.h"
#include "Table/WGameGuidelines.h"
#include "UIConfig.h"
#include "engine/TouchDispatcher.h"

namespace guide_test {

GuideTest::GuideTest(int height, bool pixels) : FiveSeatTest(height, pixels) {
    HostBridge::install(&host_);
    connect();
    login(players_test::user(7, "我", 0, 5000));
    PlayerManager::Myself()->setChrId(4321);
    show(SceneHall::singleton());
    // The login here is the fixture's, not the login window's: that window waits for none.
    if (SceneLogin* login = SceneLogin::existing())
        if (WLogin* w = login->getLogin()) w->setConnected(false);
    // The login of the fixture is not the server's; what it sent so far is not the tutorial's.
    received();
}

GuideTest::~GuideTest() {
    if (WGameGuidelines* g = guide()) g->setVisible(false);
    TableNet::setOffline(false);
    WRegister::s_bAutoQuickStart = false;
    // host_ dies with this fixture, so the bridge must drop its address first.
    HostBridge::install(nullptr);
}

WGameGuidelines* GuideTest::guide() const { return CommonLayout::singleton()->m_pGameGuidelines; }

void GuideTest::start() {
    CommonLayout::singleton()->showGuidlines(1);
    frame();
}

void GuideTest::tap(float x, float y) {
    engine::TouchDispatcher* touches = engine::TouchDispatcher::getInstance();
    touches->touchBegan(0, engine::Vec2(x, y));
    touches->touchEnded(0, engine::Vec2(x, y));
    frame();
}

void GuideTest::tapOn(LControl* control) {
    ASSERT_NE(control, nullptr);
    const engine::Size s = control->getContentSize();
    const engine::Vec2 p = control->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
    tap(p.x, p.y);
}

void GuideTest::run(int ms) {
    // Rounds up to whole frames: run(500) draws 16 frames and moves the clock 528 ms.
    for (int t = 0; t < ms; t += 33) frame(33);
}

int GuideTest::untilTaps(int ms) {
    const int from = tick();
    while (!guide()->isTapEnabled() && tick() - from < ms) frame(33);
    return tick() - from;
}

// Does nothing when the window is already at or past the step; it can't go back.
void GuideTest::playTo(int step) {
    WGameGuidelines* g = guide();
    while (g->getStep() < step) {
        const int s = g->getStep();
        if (s == 5 || s == 7 || s == 17) {
            // The hints end by themselves.
            const int from = tick();
            while (g->getStep() == s && tick() - from < 6000) frame(33);
            ASSERT_GT(g->getStep(), s) << "stuck at step " << s;
            stepBegan_ = tick();
            continue;
        }
        // From step 8 a tap that comes too early is ignored, which would fail the check below.
        // Step 10 moves on by its button alone.
        if (s >= 8 && s != 10) untilTaps();
        // A tap's step begins before the frame that follows it.
        const int before = tick();
        // Choice 0 at step 4 and choice 1 at step 6 are the accepted answers.
        if (s == 0) tapOn(g->getStartButton());
        else if (s <= 3) tapOn(g->getNextButton());
        else if (s == 4) tapOn(g->getChoice(0));
        else if (s == 6) tapOn(g->getChoice(1));
        else if (s == 8) tapOn(g->getGameButton());
        else if (s == 10) tapOn(g->getQuickStartButton());
        else tapBack();
        // Ends the loop when a tap had no effect; it leaves only playTo(), so the calling test
        // runs on.
        ASSERT_GT(g->getStep(), s) << "stuck at step " << s;
        stepBegan_ = before;
    }
}

std::vector<uint16_t> GuideTest::received() {
    std::vector<uint16_t> out;
    LoopbackServer::Frame f;
    // Reading removes the frames, so a call also serves to discard what came before.
    while (server_.readFrame(f, 20))
        if (f.id != Packets::Id::HeartBeat) out.push_back(f.id);
    return out;
}

} // namespace guide_test
