#pragma once
// A control with a life length: the one-shot timer of the whole program (no parent, nothing to
// draw, a life length in milliseconds and a dead callback), the base of short-lived animated
// sprites and of every card sprite. Every sprite sits in the LSpriteEngine list, which ages it
// once per frame and destroys it after it dies; nothing else may keep a dead sprite.
//
// The one-shot timer:  LBaseSprite* t = LBaseSprite::create(nullptr, nullptr, nullptr);
//                      t->setOnDead(this, &Me::onTimer); t->setLifeLen(500);
#include <cstddef>
#include <cstdint>

#include "LControl.h"

class LBaseSprite : public LControl {
public:
    using FrameCallback = LCallback<LBaseSprite*, int>;
    using DeadCallback = LCallback<LBaseSprite*>;

    // Construct (birth tick now), join the sprite engine, autorelease, set the frame callback,
    // add to parent when given, retain once. Every argument may be null.
    template <class T>
    static LBaseSprite* create(engine::Node* parent, T* target, void (LNoDeduce<T>::type::*onFrame)(LBaseSprite*, int)) {
        LBaseSprite* s = make(parent);
        if (s) s->frameCallback_.set(target, onFrame);
        finish(s, parent);
        return s;
    }
    static LBaseSprite* create(engine::Node* parent, std::nullptr_t, std::nullptr_t) {
        LBaseSprite* s = make(parent);
        finish(s, parent);
        return s;
    }
    static LBaseSprite* create(engine::Node* parent = nullptr) { return create(parent, nullptr, nullptr); }

    LBaseSprite();
    ~LBaseSprite() override;
    // Joins the sprite engine's list.
    bool init() override;
    // The plain node visit.
    void visit() override;
    // Dies once the life has run out; else the frame callback with the elapsed milliseconds.
    void doUpdate(float seconds) override;

    virtual bool isDead() { return dead_; }
    // Once: hide, drop the touch if held, then the dead callback. The sweep destroys it later.
    virtual void dead();

    // Milliseconds from construction; 0 or less: never dies by itself.
    void setLifeLen(int milliseconds) { lifeLen_ = milliseconds; }
    int getLifeLen() const { return lifeLen_; }
    uint32_t getBirthTick() const { return birthTick_; }
    // A marked sprite outlives LSpriteEngine::deadAll and ends on its own time.
    void setKeepOnDeadAll(bool keep) { keepOnDeadAll_ = keep; }
    bool isKeepOnDeadAll() const { return keepOnDeadAll_; }

    template <class T>
    void setOnFrame(T* target, void (LNoDeduce<T>::type::*onFrame)(LBaseSprite*, int)) {
        frameCallback_.set(target, onFrame);
    }
    template <class T>
    void setOnDead(T* target, void (LNoDeduce<T>::type::*onDead)(LBaseSprite*)) {
        deadCallback_.set(target, onDead);
    }
    void setOnFrame(std::nullptr_t, std::nullptr_t) { frameCallback_.clear(); }
    void setOnDead(std::nullptr_t, std::nullptr_t) { deadCallback_.clear(); }

protected:
    static LBaseSprite* make(engine::Node* parent);
    static void finish(LBaseSprite* s, engine::Node* parent);

    bool dead_ = false;
    FrameCallback frameCallback_;
    DeadCallback deadCallback_;
    uint32_t birthTick_ = 0;
    int lifeLen_ = 0;
    bool keepOnDeadAll_ = false;
};
