/*
 * Keeps three scene pointers in one shared manager and shifts them at each change: the current
 * scene becomes the previous one, and the given scene is stored as both next and current. The old
 * scene is closed and its timing ended before the new one opens; the director is called last.
 */
#include "SceneManager.h"

#include "GameScene.h"
#include "engine/Director.h"
#include "engine/Log.h"

SceneManager* SceneManager::singleton() {
    static SceneManager* manager = new SceneManager();
    return manager;
}

GameScene* SceneManager::scene() { return singleton()->current_; }

GameScene* SceneManager::lastScene() { return singleton()->previous_; }

GameScene* SceneManager::nextScene() { return singleton()->next_; }

void SceneManager::changeScene(GameScene* scene) {
    if (!scene) {
        engine::log("SceneManager::changeScene: no scene");
        return;
    }
    SceneManager* m = singleton();
    m->previous_ = m->current_;
    m->next_ = scene;
    if (m->current_) {
        m->current_->closeScene();
        m->current_->endStatisticalTime();
    }
    m->current_ = scene;
    scene->openScene();
    scene->startStatisticalTime();
    engine::Director* director = engine::Director::getInstance();
    // previous_ was just copied from current_, so null here means no scene was current and the
    // director is started rather than switched.
    if (m->previous_) director->replaceScene(scene);
    else director->runWithScene(scene);
}

void SceneManager::forget(GameScene* scene) {
    if (current_ == scene) current_ = nullptr;
    if (previous_ == scene) previous_ = nullptr;
    if (next_ == scene) next_ = nullptr;
}
