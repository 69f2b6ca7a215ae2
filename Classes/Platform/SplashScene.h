#pragma once
// The first scene: the splash picture, the layout dictionary read after 1 s on the client's
// clock, and after 2 s the version request (answered to the login scene) and the switch to
// the login scene. Unlike the other scenes it is not kept: the director releases it when the
// login scene replaces it.
#include "GameScene.h"
#include "engine/Value.h"

namespace engine {
class Label;
}

class SplashScene : public GameScene {
public:
    // Construct and init; not retained (the director holds it while it runs).
    static SplashScene* create();
    // The splash scene, made on first use.
    static SplashScene* singleton();
    ~SplashScene() override;

    bool init() override;
    void visit() override;

    // Stores UIConfig::sharedDict() (loading it if nothing has) and returns it.
    engine::ValueMap* readConfig();
    bool isConfigRead() const { return m_bConfigRead; }
    bool isVersionSent() const { return m_bVersionSent; }

private:
    SplashScene() = default;
    void sendVersionRequest();

    engine::Label* m_pStatus = nullptr;
    bool m_bConfigRead = false;
    bool m_bVersionSent = false;
    engine::ValueMap* m_pDict = nullptr;
};
