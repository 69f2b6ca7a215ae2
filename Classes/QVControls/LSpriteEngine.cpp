#include "LSpriteEngine.h"

#include <algorithm>

#include "LBaseSprite.h"
#include "engine/Director.h"

LSpriteEngine* LSpriteEngine::singleton() {
    static LSpriteEngine* instance = new LSpriteEngine();
    return instance;
}

LSpriteEngine::LSpriteEngine() { sprites_.reserve(10); }

LSpriteEngine::~LSpriteEngine() = default;

void LSpriteEngine::addSprite(LBaseSprite* sprite) {
    if (sprite) sprites_.push_back(sprite);
}

void LSpriteEngine::removeSprite(LBaseSprite* sprite) {
    auto it = std::find(sprites_.begin(), sprites_.end(), sprite);
    if (it != sprites_.end()) sprites_.erase(it);
}

void LSpriteEngine::update() {
    float dt = engine::Director::getInstance()->getDeltaTime();
    // By index, reading the length at each step: timers started meanwhile age in this pass.
    for (size_t i = 0; i < sprites_.size(); ++i) {
        LBaseSprite* s = sprites_[i];
        if (s->isDead()) continue;
        s->retain();  // a callback may sweep the list
        s->update(dt);
        s->release();
    }
}

void LSpriteEngine::visit() {
    for (size_t i = 0; i < sprites_.size(); ++i) {
        LBaseSprite* s = sprites_[i];
        if (!s->getParent() && !s->isDead()) s->visit();
    }
}

void LSpriteEngine::destroy(LBaseSprite* sprite) {
    if (sprite->getParent()) sprite->removeFromParentAndCleanup(true);
    // A control parent destroyed earlier in the sweep may have given it up already.
    sprite->giveUpCreationReference();
}

void LSpriteEngine::dead() {
    // Compact in place first, destroy after: a destructor may take other sprites out of the list.
    // Each swept sprite is held until the sweep ends, so a dead parent that goes first cannot
    // free a dead child the sweep still has to reach.
    std::vector<LBaseSprite*> doomed;
    doomed.swap(scratch_);
    size_t keep = 0;
    for (size_t i = 0; i < sprites_.size(); ++i) {
        LBaseSprite* s = sprites_[i];
        if (s->isDead()) {
            s->retain();
            doomed.push_back(s);
        } else {
            sprites_[keep++] = s;
        }
    }
    sprites_.resize(keep);
    for (LBaseSprite* s : doomed) destroy(s);
    for (LBaseSprite* s : doomed) s->release();
    doomed.clear();
    scratch_.swap(doomed);
}

void LSpriteEngine::deadAll(bool keepMarked) {
    if (inDeadAll_) return;
    inDeadAll_ = true;
    // Only the sprites there now: a timer that re-arms itself from its dead callback must not
    // keep this loop going. Held until the end, like the sweep's.
    std::vector<LBaseSprite*> now;
    now.swap(sprites_);
    if (keepMarked) {
        // Marked sprites (a payment's time-out, say) stay listed and end on their own time.
        size_t doomed = 0;
        for (LBaseSprite* s : now) {
            if (s->isKeepOnDeadAll())
                sprites_.push_back(s);
            else
                now[doomed++] = s;
        }
        now.resize(doomed);
    }
    for (LBaseSprite* s : now) s->retain();
    for (LBaseSprite* s : now) s->dead();
    for (LBaseSprite* s : now) destroy(s);
    for (LBaseSprite* s : now) s->release();
    inDeadAll_ = false;
}
