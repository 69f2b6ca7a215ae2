#pragma once
// Switches between the client's scenes. It keeps the current, the previous and the next scene
// (no references: the scenes keep themselves alive) and hands each change to the director,
// which applies it at its next frame. Main thread only.
class GameScene;

class SceneManager {
public:
    static SceneManager* singleton();
    virtual ~SceneManager() = default;

    // The running scene (the last one passed to changeScene), or null.
    static GameScene* scene();
    // The scene that was current before the last change, or null.
    static GameScene* lastScene();
    // The scene of the last change.
    static GameScene* nextScene();
    // Closes the current scene (closeScene, then its usage record), opens the new one
    // (openScene, statistics clock) and asks the director to show it from the next frame.
    static void changeScene(GameScene* scene);

    // A scene that goes away leaves no dangling pointer behind (the splash scene does).
    void forget(GameScene* scene);

private:
    SceneManager() = default;

    GameScene* current_ = nullptr;
    GameScene* previous_ = nullptr;
    GameScene* next_ = nullptr;
};
