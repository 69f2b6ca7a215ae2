/*
 * Ages a control by the tick taken at its construction and reports its end once through a
 * callback. Creation runs make(), sets the frame callback if there is one, then runs finish(). The
 * sprite joins the engine's list in init() and leaves it in the destructor.
 */
#include "LBaseSprite.h"

#include "LSpriteEngine.h"
#include "TimeManager.h"

namespace {
uint32_t runTick() { return static_cast<uint32_t>(TimeManager::singleton()->RunTick()); }
}  // namespace

LBaseSprite* LBaseSprite::make(engine::Node*) {
    LBaseSprite* s = new LBaseSprite();
    if (!s->init()) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

void LBaseSprite::finish(LBaseSprite* s, engine::Node* parent) {
    if (!s) return;
    if (parent) parent->addChild(s);
    // A second reference, since make() has already left the first to the autorelease pool.
    s->retain();
    s->recordCreationReference();
}

LBaseSprite::LBaseSprite() : birthTick_(runTick()) {}

LBaseSprite::~LBaseSprite() { LSpriteEngine::singleton()->removeSprite(this); }

bool LBaseSprite::init() {
    if (!LControl::init()) return false;
    LSpriteEngine::singleton()->addSprite(this);
    return true;
}

void LBaseSprite::visit() { engine::Node::visit(); }

void LBaseSprite::doUpdate(float seconds) {
    // Unsigned difference: survives the wrap of the tick.
    uint32_t elapsed = runTick() - birthTick_;
    if (lifeLen_ > 0 && elapsed >= static_cast<uint32_t>(lifeLen_)) {
        dead();
        return;
    }
    frameCallback_(this, static_cast<int>(elapsed));
    LControl::doUpdate(seconds);
}

void LBaseSprite::dead() {
    if (dead_) return;
    // Set before the callback runs, so a nested dead() returns at once.
    dead_ = true;
    setVisible(false);
    if (getLastSelectControl() == this) setLastSelectControl(nullptr);
    // Last: the callback may start timers or even sweep the list.
    deadCallback_(this);
}
