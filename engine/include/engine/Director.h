#pragma once
// The frame loop and the running scene. One frame (drawFrame):
//   1. a scene given to runWithScene / replaceScene becomes the running scene (the old one
//      exits and is released), so a replace asked during frame N shows from frame N+1;
//   2. HTTP replies are delivered;
//   3. unless paused: the scheduler and then the actions step by the frame's delta time;
//   4. the running scene is visited into the renderer and the frame is presented;
//   5. the autorelease pool is drained.
// Delta time comes from the steady clock, or from the manual clock in tests. The first frame
// after start or resume has delta 0. Main thread only.
#include <memory>
#include <string>

#include "engine/Renderer.h"
#include "engine/Types.h"
#include "engine/View.h"

namespace engine {

class Scene;
class Scheduler;
class ActionManager;
class TouchDispatcher;
class KeypadDispatcher;
class IMEDispatcher;

class Director {
public:
    static Director* getInstance();

    // Creates the renderer of the given kind with a frame of width x height pixels and sets
    // the view's frame size. Without a call the director draws with no renderer (None).
    bool initRenderer(RenderKind kind, int frameWidth, int frameHeight, const std::string& title = "");
    Renderer* getRenderer() { return &renderer_; }
    View* getView() { return &view_; }

    // ---- scenes --------------------------------------------------------------------------
    // The first scene (retained); shown from the next frame.
    void runWithScene(Scene* scene);
    // The next scene (retained); the switch happens at the start of the next frame.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_; }
    // The scene waiting for the next frame, or null.
    Scene* getNextScene() const { return nextScene_; }

    // ---- loop ----------------------------------------------------------------------------
    // One frame (see above). Does nothing after end().
    void drawFrame();
    // One frame; false once end() was called (the caller stops its loop).
    bool mainLoop();
    // Stops scheduler and actions (drawing goes on).
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // Exits and releases the running scene at once; the loop ends.
    void end();
    bool isEnded() const { return ended_; }
    // Undoes end() (tests run several directors' worth of frames in one process).
    void restart();

    // Seconds between frames the runner aims for (1/30 by default).
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }
    // Seconds since the previous frame, as used by the current frame.
    float getDeltaTime() const { return deltaTime_; }
    // Frames drawn so far.
    unsigned long long getFrameCount() const { return frameCount_; }
    // Colour the frame is cleared to (black by default).
    void setClearColor(const Color4B& color) { clearColor_ = color; }

    // ---- manual clock (tests) -------------------------------------------------------------
    // With the manual clock on, time moves only by advanceClock; each frame's delta is the
    // time advanced since the previous frame.
    void setManualClock(bool manual);
    bool isManualClock() const { return manualClock_; }
    void advanceClock(double seconds);
    // Seconds on the clock in use.
    double getClockTime() const;

    // ---- parts ---------------------------------------------------------------------------
    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_; }
    TouchDispatcher* getTouchDispatcher() const;
    KeypadDispatcher* getKeypadDispatcher() const;
    IMEDispatcher* getIMEDispatcher() const;

    // Design size (what scenes lay out in), visible size and origin, frame size.
    Size getWinSize() const { return view_.getDesignResolutionSize(); }
    Size getVisibleSize() const { return view_.getVisibleSize(); }
    Vec2 getVisibleOrigin() const { return view_.getVisibleOrigin(); }
    Size getFrameSize() const { return view_.getFrameSize(); }
    // A frame pixel (origin top left) -> design point (origin bottom left).
    Vec2 convertToGL(const Vec2& framePoint) const { return view_.frameToDesign(framePoint); }

    // Writes the last drawn frame as a PNG; false without pixels.
    bool screenshot(const std::string& path) const { return renderer_.screenshot(path); }

private:
    Director();
    ~Director();
    void switchScene();
    void computeDelta();

    Renderer renderer_;
    View view_;
    std::unique_ptr<Scheduler> scheduler_;
    ActionManager* actionManager_ = nullptr;
    Scene* runningScene_ = nullptr;
    Scene* nextScene_ = nullptr;
    bool paused_ = false;
    bool ended_ = false;
    bool nextDeltaZero_ = true;
    double animationInterval_ = 1.0 / 30;
    float deltaTime_ = 0;
    double lastTime_ = 0;
    bool manualClock_ = false;
    double manualTime_ = 0;
    unsigned long long frameCount_ = 0;
    Color4B clearColor_{0, 0, 0, 255};
};

} // namespace engine
