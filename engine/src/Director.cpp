/*
 * Owns the frame loop: it measures the time step, switches scenes, runs updates, draws the running
 * scene and empties the autorelease pool. A requested scene only waits in nextScene_ until the
 * next frame begins, so a scene can ask for its own replacement from inside an update without
 * being torn down under its own call. Time comes from the steady clock or from a manual one
 * advanced by the caller. Ending the loop tears the scenes down at once, and frames then do
 * nothing until a restart.
 */
#include "engine/Director.h"

#include <chrono>

#include "engine/ActionManager.h"
#include "engine/HttpClient.h"
#include "engine/IME.h"
#include "engine/Keypad.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/TouchDispatcher.h"

namespace engine {

namespace {
double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes released at exit still reach the director.
    static Director* director = new Director();
    return director;
}

Director::Director() : scheduler_(new Scheduler()), actionManager_(new ActionManager()) {
    lastTime_ = steadySeconds();
}

Director::~Director() {
    safeRelease(nextScene_);
    safeRelease(runningScene_);
    safeRelease(actionManager_);
}

bool Director::initRenderer(RenderKind kind, int frameWidth, int frameHeight, const std::string& title) {
    bool ok = renderer_.init(kind, frameWidth, frameHeight, title);
    // The view takes the size the renderer reports, which may differ from the one asked for.
    view_.setFrameSize(float(renderer_.getFrameWidth()), float(renderer_.getFrameHeight()));
    return ok;
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director::runWithScene: null scene");
        return;
    }
    if (runningScene_ || nextScene_) {
        log("Director::runWithScene: a scene is already running; replacing it");
    }
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene: null scene");
        return;
    }
    // Retained before the old request is released: if the same scene is requested twice, releasing
    // first could destroy it.
    scene->retain();
    safeRelease(nextScene_);
    nextScene_ = scene;
}

// The members are updated before any callback runs, so a replaceScene made by the old scene while
// exiting lands in nextScene_ and waits for the following frame.
void Director::switchScene() {
    Scene* next = nextScene_;
    nextScene_ = nullptr;
    Scene* old = runningScene_;
    runningScene_ = next;
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        old->release();
    }
    // An exit callback of the old scene may call end(), which releases next and clears
    // runningScene_. The pointer is therefore compared before it is used.
    if (next && next == runningScene_) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
}

void Director::computeDelta() {
    double now = getClockTime();
    if (nextDeltaZero_) {
        deltaTime_ = 0;
        nextDeltaZero_ = false;
    } else {
        double d = now - lastTime_;
        // A clock that stands still or steps back gives a step of 0, never a negative one.
        deltaTime_ = d > 0 ? float(d) : 0.f;
    }
    lastTime_ = now;
}

void Director::drawFrame() {
    if (ended_) return;
    computeDelta();
    // Switching comes before the updates, so a new scene is entered before its first update and is
    // drawn in the same frame.
    if (nextScene_) switchScene();
    // Outside the pause check, so responses are delivered while the game is paused.
    HttpClient::getInstance()->dispatchResponses();
    if (!paused_) {
        scheduler_->update(deltaTime_);
        actionManager_->update(deltaTime_);
    }
    // An update or a response may have called end(); there is then no scene to draw and end() has
    // already emptied the pool.
    if (ended_) return;
    renderer_.beginFrame(clearColor_);
    if (runningScene_) runningScene_->visit();
    // A cover that was promised and not drawn left pixels out: the frame again, without covers.
    if (renderer_.needsRedraw() && runningScene_) {
        renderer_.beginFrame(clearColor_);
        runningScene_->visit();
    }
    renderer_.endFrame();
    ++frameCount_;
    // Autoreleased objects live at least until here, so updates and drawing can use them for the
    // rest of the frame.
    AutoreleasePool::getInstance()->clear();
}

bool Director::mainLoop() {
    drawFrame();
    return !ended_;
}

void Director::pause() {
    if (paused_) return;
    paused_ = true;
}

void Director::resume() {
    if (!paused_) return;
    paused_ = false;
    // The next frame gets a step of 0 rather than the time spent away.
    nextDeltaZero_ = true;
}

// Both scene pointers are cleared before the callbacks, and ended_ is set first, so a nested end()
// from a scene's exit returns at once.
void Director::end() {
    if (ended_) return;
    ended_ = true;
    Scene* next = nextScene_;
    nextScene_ = nullptr;
    if (next) next->release();
    Scene* old = runningScene_;
    runningScene_ = nullptr;
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        old->release();
    }
    AutoreleasePool::getInstance()->clear();
}

// Resets flags only; end() dropped the scenes, so a scene has to be supplied again.
void Director::restart() {
    ended_ = false;
    paused_ = false;
    nextDeltaZero_ = true;
}

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0) animationInterval_ = seconds;
}

void Director::setManualClock(bool manual) {
    if (manual == manualClock_) return;
    manualClock_ = manual;
    manualTime_ = 0;
    // The two clocks have unrelated origins. Without this, going from manual time 2 to a steady
    // clock at 5000 would make a step of 4998 seconds.
    lastTime_ = getClockTime();
}

void Director::advanceClock(double seconds) {
    if (seconds > 0) manualTime_ += seconds;
}

double Director::getClockTime() const { return manualClock_ ? manualTime_ : steadySeconds(); }

TouchDispatcher* Director::getTouchDispatcher() const { return TouchDispatcher::getInstance(); }

KeypadDispatcher* Director::getKeypadDispatcher() const { return KeypadDispatcher::getInstance(); }

IMEDispatcher* Director::getIMEDispatcher() const { return IMEDispatcher::getInstance(); }

} // namespace engine
