#pragma once
// Actions change a node over time. An action runs on one target at a time; the director's
// ActionManager steps it once per frame until it is done.
//
// Life of an action: start(target) -> step(dt) ... (each calls update(t), t in 0..1) -> stop().
// update(1) always sets the exact end value.
#include "engine/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // A fresh, unstarted copy (same parameters).
    virtual Action* clone() const = 0;
    // Binds the action to its target and takes the target's start values.
    virtual void start(Node* target);
    // Ends the action; the target is forgotten.
    virtual void stop();
    // Advances by dt seconds.
    virtual void step(float dt);
    // Applies progress t (0 = start, 1 = end).
    virtual void update(float t);
    virtual bool isDone() const;
    // Starts again from the beginning on the original target.
    void restart();

    Node* getTarget() const { return target_; }
    void setTarget(Node* target) { target_ = target; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    Node* target_ = nullptr;          // not retained: the manager keeps the target alive
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;
};

// An action with a known duration (0 for instant actions).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    FiniteTimeAction* clone() const override = 0;
    // The action that undoes this one (relative actions); absolute ones return a copy.
    virtual FiniteTimeAction* reverse() const;

protected:
    float duration_ = 0;
};

// An action spread over time.
class ActionInterval : public FiniteTimeAction {
public:
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override;
    void start(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    float getElapsed() const { return elapsed_; }

protected:
    bool initWithDuration(float d);
    float elapsed_ = 0;
};

// An action that happens at once: done after its first step.
class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override;
    void start(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;

protected:
    bool done_ = false;
};

} // namespace engine
