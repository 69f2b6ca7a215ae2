#pragma once
// The shared windows in a running scene of the client: the holder's windows laid out for the
// frame's height, a grey backdrop beneath them (so veils show in pixels), touches and the back
// key through the engine's dispatchers, and a host that records what it was asked to do.
#include <string>
#include <vector>

#include "HostBridge.h"
#include "LWindow.h"
#include "StartupFixture.h"

class CommonLayout;
class GameScene;

namespace corewin_test {

// A host that records link actions instead of doing them.
class RecordingHost : public HostBridge {
public:
    bool sendSMS(const char* number, const char* text) override;
    bool callTel(const char* number) override;
    void openUrl(const char* address) override;
    // "tel:<n>", "sms:<n>|<body>", "url:<address>", in order.
    std::vector<std::string> calls;
};

// Grey over the whole design area, drawn below the windows.
class Backdrop : public LWindow {
public:
    static Backdrop* create();
    void visit() override;
};

class SharedWindowsTest : public startup_test::ClientTest {
public:
    using ClientTest::frame;
    using ClientTest::frames;
    using ClientTest::tick;

protected:
    explicit SharedWindowsTest(int height = 540, bool pixels = false);
    ~SharedWindowsTest() override;

public:
    // The holder, its windows laid out again from this frame's layout dictionary.
    CommonLayout* layout() const { return layout_; }
    GameScene* scene() const { return scene_; }
    // A release at a design point (the whole touch at once).
    void tap(float x, float y);
    void back();
    // The centre of a control on screen (its world position plus half its size).
    static engine::Vec2 centreOf(LControl* control);
    // A build that cannot sell: the shipped configuration without its pay channels, until the
    // test ends.
    void sellNothing();

    RecordingHost host_;
    float height_;

private:
    CommonLayout* layout_ = nullptr;
    GameScene* scene_ = nullptr;
    bool ownConfig_ = false;
};

} // namespace corewin_test
