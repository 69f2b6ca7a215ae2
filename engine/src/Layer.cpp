/*
 * Provides a window-sized node that can receive touch and key events, and a variant that fills
 * itself with one colour. The enabled flags record what the owner wants, while the registered
 * flags record what the dispatchers currently hold. Setters act on a dispatcher at once only while
 * the layer is running or registered; otherwise onEnter() applies the stored wishes and onExit()
 * withdraws them.
 */
#include "engine/Layer.h"

#include "engine/Director.h"

namespace engine {

Layer* Layer::create() {
    Layer* l = new Layer();
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

Layer::Layer() {
    // Node's transform then takes no anchor offset, so the position is that of the layer's origin
    // corner. The centred anchor still counts in the conversions relative to the anchor.
    ignoreAnchor_ = true;
    anchor_ = Vec2(0.5f, 0.5f);
}

Layer::~Layer() {
    // The dispatchers were given this raw pointer, so it must be withdrawn before the object goes.
    if (touchRegistered_) TouchDispatcher::getInstance()->removeDelegate(this);
    if (keypadRegistered_) KeypadDispatcher::getInstance()->removeDelegate(this);
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    if (!running_) return;
    if (enabled) registerWithTouchDispatcher();
    else unregisterWithTouchDispatcher();
}

void Layer::setTouchPriority(int priority) {
    if (touchPriority_ == priority) return;
    touchPriority_ = priority;
    if (touchRegistered_) TouchDispatcher::getInstance()->setPriority(this, priority);
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallowsTouches_ == swallows) return;
    swallowsTouches_ = swallows;
    // The flag is handed over by addDelegate(), so a registered layer goes through registration
    // again.
    if (touchRegistered_) registerWithTouchDispatcher();
}

void Layer::registerWithTouchDispatcher() {
    TouchDispatcher::getInstance()->addDelegate(this, touchPriority_, swallowsTouches_);
    touchRegistered_ = true;
}

void Layer::unregisterWithTouchDispatcher() {
    TouchDispatcher::getInstance()->removeDelegate(this);
    touchRegistered_ = false;
}

void Layer::setKeypadEnabled(bool enabled) {
    if (keypadEnabled_ == enabled) return;
    keypadEnabled_ = enabled;
    if (!running_) return;
    if (enabled) {
        KeypadDispatcher::getInstance()->addDelegate(this);
        keypadRegistered_ = true;
    } else {
        KeypadDispatcher::getInstance()->removeDelegate(this);
        keypadRegistered_ = false;
    }
}

void Layer::onEnter() {
    // Done before Node::onEnter(), which enters the children, so a parent layer registers ahead of
    // its child layers.
    if (touchEnabled_) registerWithTouchDispatcher();
    if (keypadEnabled_) {
        KeypadDispatcher::getInstance()->addDelegate(this);
        keypadRegistered_ = true;
    }
    Node::onEnter();
}

void Layer::onExit() {
    // Tests what is registered and leaves the enabled flags alone, so entering again restores the
    // same input.
    if (touchRegistered_) unregisterWithTouchDispatcher();
    if (keypadRegistered_) {
        KeypadDispatcher::getInstance()->removeDelegate(this);
        keypadRegistered_ = false;
    }
    Node::onExit();
}

// ---- LayerColor ------------------------------------------------------------------------------

LayerColor* LayerColor::create() {
    LayerColor* l = new LayerColor();
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

LayerColor* LayerColor::create(const Color4B& color) {
    LayerColor* l = new LayerColor();
    l->initWithColor(color);
    l->autorelease();
    return l;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    LayerColor* l = new LayerColor();
    l->initWithColor(color, width, height);
    l->autorelease();
    return l;
}

bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
    Size s = Director::getInstance()->getWinSize();
    return initWithColor(color, s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    setContentSize(Size(width, height));
    setColor(Color3B(color.r, color.g, color.b));
    // Alpha becomes the node's opacity, so it combines with the opacity inherited from a cascading
    // parent.
    setOpacity(color.a);
    return true;
}

void LayerColor::draw() {
    Renderer* r = Renderer::current();
    if (!r->hasPixels() || displayedOpacity_ == 0) return;
    // Uses the displayed values, which include the parents' tint. Opacity is scaled to 0..1: 51
    // becomes 0.2.
    Color4F c(displayedColor_, displayedOpacity_ / 255.f);
    r->drawSolidRect(Vec2(), Vec2(contentSize_.width, contentSize_.height), c, blend_);
}

} // namespace engine
