/*
 * Feeds SDL window, mouse and keyboard events into the engine's touch, keypad and text input
 * dispatchers. The left mouse button plays a single finger with id 0, and a shared flag remembers
 * whether it is down so that moves and releases count only during a press. The pump drains the
 * queue on each call, while the keyboard hook switches SDL text input on and off as the engine
 * opens and closes its keyboard.
 */
#include "engine/DesktopEvents.h"

#include <SDL.h>

#include "engine/Director.h"
#include "engine/IME.h"
#include "engine/Keypad.h"
#include "engine/TouchDispatcher.h"

namespace engine {

namespace {
// Set by a left press, cleared by its release or by loss of focus.
bool g_mouseDown = false;

Vec2 toDesign(int x, int y) {
    // Mouse positions are window pixels, which are frame pixels here.
    return Director::getInstance()->getView()->frameToDesign(Vec2(float(x), float(y)));
}
} // namespace

bool pumpDesktopEvents() {
    // Without SDL video there is no window to close, so the caller is told to carry on.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return true;
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            // The loop keeps draining after a quit, so events queued behind it are still
            // dispatched.
            open = false;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) {
                g_mouseDown = true;
                TouchDispatcher::getInstance()->touchBegan(0, toDesign(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            // Motion without a held button is hover, which has no touch counterpart.
            if (g_mouseDown) TouchDispatcher::getInstance()->touchMoved(0, toDesign(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && g_mouseDown) {
                g_mouseDown = false;
                TouchDispatcher::getInstance()->touchEnded(0, toDesign(e.button.x, e.button.y));
            }
            break;
        case SDL_WINDOWEVENT:
            // The release may go to another window once focus is gone, so the touch is cancelled
            // now. Clearing the flag also makes a late button-up do nothing.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && g_mouseDown) {
                g_mouseDown = false;
                TouchDispatcher::getInstance()->cancelAllTouches();
            }
            break;
        case SDL_KEYDOWN:
            // Control keys are handled here because SDL_TEXTINPUT carries typed text, not Escape,
            // Backspace or Return.
            if (e.key.keysym.sym == SDLK_ESCAPE) KeypadDispatcher::getInstance()->dispatchBack();
            else if (e.key.keysym.sym == SDLK_F1) KeypadDispatcher::getInstance()->dispatchMenu();
            else if (e.key.keysym.sym == SDLK_BACKSPACE) IMEDispatcher::getInstance()->dispatchDeleteBackward();
            else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
                IMEDispatcher::getInstance()->dispatchInsertText("\n", 1);
            break;
        case SDL_TEXTINPUT:
            IMEDispatcher::getInstance()->dispatchInsertText(std::string(e.text.text));
            break;
        default:
            break;
        }
    }
    return open;
}

void connectDesktopKeyboard() {
    IMEDispatcher::getInstance()->setKeyboardHandler([](bool open, LKeyboardType) {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
        if (open) SDL_StartTextInput();
        else SDL_StopTextInput();
    });
    // SDL can have text input on from the start of video, so it is stopped until the handler is
    // asked to open.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
}

} // namespace engine
