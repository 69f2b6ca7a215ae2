#pragma once
// The entry points through which a host drives the core, whatever the host is (the phone's
// renderer and activity through JNI, or the desktop runner): renderer initialisation, one
// frame, touches, keys, pause and resume. All on the engine's main (rendering) thread.
class NativeEntry {
public:
    // Once the drawing surface exists: frame size, the application object, its launch. A second
    // call, with the view already set up, does nothing.
    static void initRenderer(int width, int height);
    static bool hasView();
    // One frame, unless the frame loop is stopped (the application is in the background).
    static void renderFrame();

    // Touches in frame pixels (origin top left).
    static void touchBegan(int id, float x, float y);
    static void touchMoved(int id, float x, float y);
    static void touchEnded(int id, float x, float y);
    static void touchCancelled(int id, float x, float y);
    // The phone's key codes: 4 back, 82 menu. True when the key was one of them.
    static bool keyDown(int keyCode);
    static constexpr int kKeyBack = 4;
    static constexpr int kKeyMenu = 82;

    // The host pauses / resumes the application: the enter-background / enter-foreground hooks.
    static void onPause();
    static void onResume();

    // The frame loop.
    static void stopAnimation();
    static void startAnimation();
    static bool isAnimating();
};
