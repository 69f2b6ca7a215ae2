/*
 * Passes the host's events on to the engine and the application object, with three flags that make
 * repeated calls harmless. initRenderer must come first, since pause and resume are ignored until
 * it has run. Touches are converted to engine coordinates on the way. Pausing the application and
 * stopping the frame loop are separate switches here: the first calls the application's hooks, the
 * second the Director.
 */
#include "NativeEntry.h"

#include "GameApplication.h"
#include "HostNatives.h"
#include "engine/Director.h"
#include "engine/Keypad.h"
#include "engine/Log.h"
#include "engine/TouchDispatcher.h"

namespace {
// Set once by initRenderer and not cleared again, so the application is launched a single time.
bool g_viewSet = false;
bool g_animating = true;
bool g_paused = false;

// Turns top-left frame pixels into the engine's coordinates, whose origin is at the bottom left.
engine::Vec2 toDesign(float x, float y) { return engine::Director::getInstance()->convertToGL(engine::Vec2(x, y)); }
} // namespace

void NativeEntry::initRenderer(int width, int height) {
    if (g_viewSet) return;
    g_viewSet = true;
    // The frame size is set before the launch, so code that runs during the launch can already
    // rely on it.
    engine::Director::getInstance()->getView()->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    GameApplication::getInstance()->applicationDidFinishLaunching();
}

bool NativeEntry::hasView() { return g_viewSet; }

void NativeEntry::renderFrame() {
    if (!g_animating) return;
    engine::Director::getInstance()->mainLoop();
}

void NativeEntry::touchBegan(int id, float x, float y) {
    engine::Director::getInstance()->getTouchDispatcher()->touchBegan(id, toDesign(x, y));
}

void NativeEntry::touchMoved(int id, float x, float y) {
    engine::Director::getInstance()->getTouchDispatcher()->touchMoved(id, toDesign(x, y));
}

void NativeEntry::touchEnded(int id, float x, float y) {
    engine::Director::getInstance()->getTouchDispatcher()->touchEnded(id, toDesign(x, y));
}

void NativeEntry::touchCancelled(int id, float x, float y) {
    engine::Director::getInstance()->getTouchDispatcher()->touchCancelled(id, toDesign(x, y));
}

bool NativeEntry::keyDown(int keyCode) {
    engine::KeypadDispatcher* keys = engine::Director::getInstance()->getKeypadDispatcher();
    if (keyCode == kKeyBack) {
        keys->dispatchBack();
        return true;
    }
    if (keyCode == kKeyMenu) {
        keys->dispatchMenu();
        return true;
    }
    // False tells the host that the key was not used here.
    return false;
}

void NativeEntry::onPause() {
    // A repeated pause, or one before the view exists, does not reach the background hook, so the
    // hooks strictly alternate.
    if (!g_viewSet || g_paused) return;
    g_paused = true;
    GameApplication::getInstance()->applicationDidEnterBackground();
}

void NativeEntry::onResume() {
    if (!g_viewSet || !g_paused) return;
    g_paused = false;
    // Launch arguments the host delivered just before resuming wait in the host queue: take
    // them over now, so the foreground hook sees them.
    HostNatives::drain();
    GameApplication::getInstance()->applicationWillEnterForeground();
}

void NativeEntry::stopAnimation() {
    // Lets only a real change through, so the Director gets one pause for each resume.
    if (!g_animating) return;
    g_animating = false;
    engine::Director::getInstance()->pause();
}

void NativeEntry::startAnimation() {
    if (g_animating) return;
    g_animating = true;
    // Resuming makes the next frame's delta 0: the time spent away does not count.
    engine::Director::getInstance()->resume();
}

bool NativeEntry::isAnimating() { return g_animating; }
