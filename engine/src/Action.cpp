// Base actions, instant actions and easing.
#include "engine/Action.h"

#include <cmath>

#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/Node.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979323846f;

// Leaves the new object to the autorelease pool, so a caller that wants to keep it must retain it,
// as initWithAction() does with its inner action.
template <class T>
T* autoreleased(T* p) {
    p->autorelease();
    return p;
}
} // namespace

// ---- Action ---------------------------------------------------------------------------------

void Action::start(Node* target) {
    // target_ marks the action as running and stop() clears it; originalTarget_ outlives stop() so
    // that restart() still knows the node.
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() { target_ = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

bool Action::isDone() const { return true; }

// Goes through the virtual start(), so a subclass also resets its own progress. Before the first
// start() there is no node and nothing happens.
void Action::restart() {
    if (originalTarget_) start(originalTarget_);
}

// The fallback for types with no opposite: a copy that plays forwards.
FiniteTimeAction* FiniteTimeAction::reverse() const { return clone(); }

// ---- ActionInterval -------------------------------------------------------------------------

bool ActionInterval::initWithDuration(float d) {
    // Negative or NaN durations act as instant.
    duration_ = (d > 0 && std::isfinite(d)) ? d : (d > 0 ? 1e30f : 0.0f);
    // An infinite duration has become 1e30 above, which keeps elapsed_ / duration_ an ordinary
    // number in step().
    elapsed_ = 0;
    return true;
}

ActionInterval* ActionInterval::reverse() const { return clone(); }

void ActionInterval::start(Node* target) {
    FiniteTimeAction::start(target);
    elapsed_ = 0;
}

// Turns elapsed time into progress from 0 to 1. With a duration of 2, steps of 0.5 and 0.75 give t
// = 0.625. A zero or negative dt adds no time but still updates.
void ActionInterval::step(float dt) {
    if (dt > 0) elapsed_ += dt;
    // Zero duration would divide by zero; it counts as complete on the first step instead.
    float t = duration_ > 0 ? elapsed_ / duration_ : 1.0f;
    update(t >= 1.0f ? 1.0f : (t < 0 ? 0.0f : t));
}

// elapsed_ is not cut off at the duration, so RepeatForever can read the overshoot from it. With
// zero duration this is true even before the first step.
bool ActionInterval::isDone() const { return elapsed_ >= duration_; }

// ---- ActionInstant --------------------------------------------------------------------------

ActionInstant* ActionInstant::reverse() const { return clone(); }

void ActionInstant::start(Node* target) {
    FiniteTimeAction::start(target);
    done_ = false;
}

// The time passed does not matter: the whole effect happens in one step. Combinators such as
// Sequence call update() directly, so done_ stays false there and they go by duration instead.
void ActionInstant::step(float) {
    done_ = true;   // set first: the update may stop or restart us
    update(1.0f);
}

bool ActionInstant::isDone() const { return done_; }

// ---- Show / Hide / Toggle / Place -----------------------------------------------------------

Show* Show::create() { return autoreleased(new Show()); }
Show* Show::clone() const { return create(); }
// Reversing gives the opposite action, not the visibility the node had before.
ActionInstant* Show::reverse() const { return Hide::create(); }
void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new Hide()); }
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return autoreleased(new ToggleVisibility()); }
ToggleVisibility* ToggleVisibility::clone() const { return create(); }
// Toggling twice restores the first state, so the action is its own reverse.
ToggleVisibility* ToggleVisibility::reverse() const { return create(); }
void ToggleVisibility::update(float) {
    if (target_) target_->setVisible(!target_->isVisible());
}

Place* Place::create(const Vec2& position) {
    auto* p = new Place();
    p->position_ = position;
    return autoreleased(p);
}
Place* Place::clone() const { return create(position_); }
// The node's earlier position is not recorded, so the reverse places it at the same point.
Place* Place::reverse() const { return clone(); }
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

// ---- Callback -------------------------------------------------------------------------------

Callback* Callback::create(std::function<void()> fn) {
    auto* c = new Callback();
    c->fn_ = std::move(fn);
    return autoreleased(c);
}

Callback* Callback::create(std::function<void(Node*)> fn) {
    auto* c = new Callback();
    c->fnNode_ = std::move(fn);
    return autoreleased(c);
}

// Each create() fills just one of the two functions; copying both keeps whichever form was used.
Callback* Callback::clone() const {
    auto* c = new Callback();
    c->fn_ = fn_;
    c->fnNode_ = fnNode_;
    return autoreleased(c);
}

Callback* Callback::reverse() const { return clone(); }

void Callback::update(float) {
    // Copies: the call may drop the last reference to this action.
    if (fnNode_) {
        auto fn = fnNode_;
        fn(target_);
    } else if (fn_) {
        auto fn = fn_;
        fn();
    }
}

// ---- Easing ---------------------------------------------------------------------------------

ActionEase::~ActionEase() { safeRelease(inner_); }

// The inner action is retained here and released in the destructor. start(), stop() and update()
// use inner_ unchecked, so the factories turn a null action away first.
bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    initWithDuration(action->getDuration());
    inner_ = action;
    inner_->retain();
    return true;
}

// The inner action is started but not stepped: this object keeps the time and passes on eased
// progress through update().
void ActionEase::start(Node* target) {
    ActionInterval::start(target);
    inner_->start(target);
}

// The inner action holds its own target and may have cleanup to do, such as Blink restoring
// visibility, so it has to be stopped too.
void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // The ends skip the curve so that rounding in it cannot leave the inner action short. In
    // between, the back curves may return values below 0 or above 1.
    float e = t >= 1.0f ? 1.0f : (t <= 0.0f ? 0.0f : ease(t));
    inner_->update(e);
}

namespace {
// Overshoot strength: with this value EaseBackIn dips to about -0.1 near t = 0.42 before it rises
// to 1.
constexpr float kBack = 1.70158f;
} // namespace

// Each ease type gets its own small factory; the constructors are private to the factories.
#define ENGINE_EASE_FACTORY(Type)                                  \
    Type* Type::create(ActionInterval* action) {                   \
        if (!action) return nullptr;                               \
        auto* e = new Type();                                      \
        e->initWithAction(action);                                 \
        e->autorelease();                                          \
        return e;                                                  \
    }                                                              \
    Type* Type::clone() const { return create(inner_->clone()); }

// Cloning copies the inner action as well, because it holds running state that two eases must not
// share.
#define ENGINE_EASE_RATE_FACTORY(Type)                             \
    Type* Type::create(ActionInterval* action, float rate) {       \
        if (!action) return nullptr;                               \
        auto* e = new Type();                                      \
        e->initWithAction(action);                                 \
        e->rate_ = rate;                                           \
        e->autorelease();                                          \
        return e;                                                  \
    }                                                              \
    Type* Type::clone() const { return create(inner_->clone(), rate_); }

ENGINE_EASE_RATE_FACTORY(EaseIn)
ActionEase* EaseIn::reverse() const { return EaseOut::create(inner_->reverse(), rate_); }
// Slow start for rates above 1: with rate 2, t = 0.5 gives 0.25. Rate 1 is linear.
float EaseIn::ease(float t) const { return std::pow(t, rate_); }

ENGINE_EASE_RATE_FACTORY(EaseOut)
ActionEase* EaseOut::reverse() const { return EaseIn::create(inner_->reverse(), rate_); }
// The inverse power: with rate 2, t = 0.25 gives 0.5. Rate 0 has no inverse and falls back to
// linear.
float EaseOut::ease(float t) const { return rate_ != 0 ? std::pow(t, 1.0f / rate_) : t; }

ENGINE_EASE_RATE_FACTORY(EaseInOut)
EaseInOut* EaseInOut::reverse() const { return create(inner_->reverse(), rate_); }
// Two mirrored halves: with rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875. The symmetry
// lets reverse() keep the same type.
float EaseInOut::ease(float t) const {
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate_);
    return 1.0f - 0.5f * std::pow(2.0f - t, rate_);
}

ENGINE_EASE_FACTORY(EaseBackIn)
ActionEase* EaseBackIn::reverse() const { return EaseBackOut::create(inner_->reverse()); }
float EaseBackIn::ease(float t) const { return t * t * ((kBack + 1) * t - kBack); }

ENGINE_EASE_FACTORY(EaseBackOut)
ActionEase* EaseBackOut::reverse() const { return EaseBackIn::create(inner_->reverse()); }
// EaseBackIn mirrored in both axes, so it passes the end and returns: t = 0.5 gives about 1.088.
float EaseBackOut::ease(float t) const {
    t -= 1;
    return t * t * ((kBack + 1) * t + kBack) + 1;
}

ENGINE_EASE_FACTORY(EaseBackInOut)
EaseBackInOut* EaseBackInOut::reverse() const { return create(inner_->reverse()); }
float EaseBackInOut::ease(float t) const {
    // Each half is scaled by 1/2, so the strength is raised to keep the dip near 0.1.
    const float o = kBack * 1.525f;
    t *= 2;
    if (t < 1) return (t * t * ((o + 1) * t - o)) / 2;
    t -= 2;
    return (t * t * ((o + 1) * t + o)) / 2 + 1;
}

ENGINE_EASE_FACTORY(EaseSineIn)
ActionEase* EaseSineIn::reverse() const { return EaseSineOut::create(inner_->reverse()); }
// At t = 0.5 this gives about 0.29 and EaseSineOut about 0.71; each is the other's mirror image.
float EaseSineIn::ease(float t) const { return 1.0f - std::cos(t * kPi / 2); }

ENGINE_EASE_FACTORY(EaseSineOut)
ActionEase* EaseSineOut::reverse() const { return EaseSineIn::create(inner_->reverse()); }
float EaseSineOut::ease(float t) const { return std::sin(t * kPi / 2); }

ENGINE_EASE_FACTORY(EaseSineInOut)
EaseSineInOut* EaseSineInOut::reverse() const { return create(inner_->reverse()); }
float EaseSineInOut::ease(float t) const { return -0.5f * (std::cos(kPi * t) - 1.0f); }

#undef ENGINE_EASE_FACTORY
#undef ENGINE_EASE_RATE_FACTORY

} // namespace engine
