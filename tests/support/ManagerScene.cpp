/*
 * Passes the scene's drawing and its enter and exit calls on to the window manager it holds,
 * switching touch, visibility and keypad on after both have entered and off again before either
 * leaves.
 */
#include "ManagerScene.h"

#include "LControl.h"
#include "engine/Ref.h"

namespace support {

ManagerScene* ManagerScene::create() {
    auto* s = new ManagerScene();
    s->init();
    s->autorelease();
    s->manager_ = LUIManager::create();
    return s;
}

ManagerScene::~ManagerScene() { engine::safeRelease(manager_); }

void ManagerScene::visit() {
    manager_->visit();
    engine::Scene::visit();
}

void ManagerScene::onEnter() {
    engine::Scene::onEnter();
    manager_->onEnter();
    // What the game's scenes do when they open.
    manager_->setTouchEnabled(true);
    manager_->setVisible(true);
    manager_->setKeypadEnabled(true);
    // The selection is set through a static call, so one left by an earlier scene could otherwise
    // carry over.
    LControl::setLastSelectControl(nullptr);
    manager_->clearKeypadInWindow();
}

void ManagerScene::onExit() {
    manager_->setTouchEnabled(false);
    manager_->setVisible(false);
    manager_->setKeypadEnabled(false);
    manager_->onExit();
    engine::Scene::onExit();
}

} // namespace support
