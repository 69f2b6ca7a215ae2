#pragma once
// A scene that owns one window manager and opens it the way the game's scenes do, for tests
// that drive windows and controls through real touches.
#include "LUIManager.h"
#include "engine/Scene.h"

namespace support {

class ManagerScene : public engine::Scene {
public:
    static ManagerScene* create();
    ~ManagerScene() override;
    void visit() override;
    void onEnter() override;
    void onExit() override;
    LUIManager* manager() const { return manager_; }

private:
    LUIManager* manager_ = nullptr;
};

} // namespace support
