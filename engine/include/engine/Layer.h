#pragma once
// A full-screen node that can take touches (as a targeted delegate of the touch dispatcher)
// and the back / menu keys while it is running. LayerColor fills itself with a colour.
#include "engine/Keypad.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/TouchDispatcher.h"

namespace engine {

class Layer : public Node, public TouchDelegate, public KeypadDelegate {
public:
    static Layer* create();
    Layer();
    ~Layer() override;
    // Size of the design resolution, lower-left corner at the position.
    bool init() override;

    // Touches reach the layer while it is running and touch is enabled.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Priority with the dispatcher (lower is asked first); 0 by default.
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    // Whether a claimed touch is kept from delegates further down; true by default.
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return swallowsTouches_; }
    // Joins the dispatcher; called when the layer starts running with touch enabled.
    virtual void registerWithTouchDispatcher();
    virtual void unregisterWithTouchDispatcher();

    // Back / menu keys reach keyBackClicked / keyMenuClicked while running.
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }

    void onEnter() override;
    void onExit() override;

protected:
    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
    bool swallowsTouches_ = true;
    int touchPriority_ = 0;
    bool touchRegistered_ = false;
    bool keypadRegistered_ = false;
};

// A layer filled with one colour (opacity is the colour's alpha).
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);
    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc getBlendFunc() const { return blend_; }
    void draw() override;

private:
    BlendFunc blend_ = BlendFunc::Normal;
};

} // namespace engine
