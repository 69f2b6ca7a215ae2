/*
 * Declares time-curve wrappers that can stand wherever an interval action is accepted, inside a
 * Sequence or another wrapper too, because ActionEase is itself an ActionInterval. The base class
 * holds the wrapped action and overrides start, stop and update, while a concrete class supplies
 * its curve through ease, along with its own clone and reverse.
 */
#pragma once
// Easing: wraps an interval action and bends its time curve. f(0) = 0 and f(1) = 1 exactly.
#include "engine/Action.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void start(Node* target) override;
    void stop() override;
    void update(float t) override;
    // The pointer is borrowed: it stays valid through the wrapper's own reference, so a caller
    // that outlives the wrapper must retain it.
    ActionInterval* getInnerAction() const { return inner_; }
    // The bent time for progress t.
    virtual float ease(float t) const = 0;
protected:
    bool initWithAction(ActionInterval* action);
    ActionInterval* inner_ = nullptr;   // retained
};

// t^rate.
class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override;
    // Returns the base type, so the result may be another ease class. The in-out classes return
    // their own type: a curve symmetric about its midpoint is its own mirror, 1 - f(1 - t) = f(t).
    ActionEase* reverse() const override;
    // With rate 2, t = 0.5 gives 0.25: slow first, fast later.
    float ease(float t) const override;
protected:
    float rate_ = 2;
};

// t^(1/rate).
class EaseOut : public ActionEase {
public:
    // The exponent is 1/rate, so rate must not be 0. With rate 2, t = 0.25 gives 0.5; rate 1
    // leaves time unbent.
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
protected:
    float rate_ = 2;
};

// Slow at both ends.
class EaseInOut : public ActionEase {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    EaseInOut* clone() const override;
    EaseInOut* reverse() const override;
    float ease(float t) const override;
protected:
    float rate_ = 2;
};

// Pulls back a little before going (overshoot 1.70158).
class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action);
    EaseBackIn* clone() const override;
    ActionEase* reverse() const override;
    // The pull back means values below 0 early on, so the wrapped action must cope with progress
    // outside 0..1.
    float ease(float t) const override;
};

class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
    EaseBackOut* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

class EaseBackInOut : public ActionEase {
public:
    static EaseBackInOut* create(ActionInterval* action);
    EaseBackInOut* clone() const override;
    EaseBackInOut* reverse() const override;
    float ease(float t) const override;
};

// The curve's shape is fixed, so create takes no rate and the class adds no field.
class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* action);
    EaseSineIn* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);
    EaseSineOut* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action);
    EaseSineInOut* clone() const override;
    EaseSineInOut* reverse() const override;
    float ease(float t) const override;
};

} // namespace engine
