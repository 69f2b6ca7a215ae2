#pragma once
// The hall in a running client: logged in against the login tests' loopback server, the frames
// the client sends read back, and the hall taken apart again after each case.
#include <chrono>
#include <cstdint>

#include "Hall/SceneHall.h"
#include "Login/SceneLogin.h"
#include "LoginFixture.h"
#include "SceneManager.h"
#include "UIConfig.h"
#include "engine/Director.h"

namespace hall_fixture {

class HallFixture : public login_test::LoginTest {
protected:
    // Takes the hall apart and goes back to the login scene; called by the fixtures' own
    // destructors, while their hosts are still alive.
    void leaveHall() {
        engine::Director::getInstance()->restart();
        if (SceneManager::scene() != scene_) SceneManager::changeScene(scene_);
        frame(1);
        UIConfig::reloadDictionariesForTest();
        SceneHall::singleton()->finalize();
    }

    // Logs in and waits for the hall; the frames sent on the way are read off.
    void enterHall() {
        logIn();
        ASSERT_TRUE(until([] { return SceneManager::scene() == SceneHall::singleton(); }));
        hall_ = SceneHall::singleton();
        LoopbackServer::Frame f;
        while (server_.readFrame(f, 50)) {
        }
    }
    // The next frame of that id, other ids skipped; false when none came within the wait.
    bool sent(uint16_t id, packettest::Bytes& body, int waitMs = 300) {
        LoopbackServer::Frame f;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (std::chrono::steady_clock::now() < end) {
            frame(1);
            if (server_.readFrame(f, 5) && f.id == id) {
                body = f.body;
                return true;
            }
        }
        return false;
    }

    SceneHall* hall_ = nullptr;
};

} // namespace hall_fixture
