// Interval actions and the sequence / spawn / repeat combinators.
#include "engine/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"

namespace engine {

namespace {

// The factories here return through this, which is why the combinators retain the actions they are
// given.
template <class T>
T* autoreleased(T* p) {
    p->autorelease();
    return p;
}

// At the end b is returned as it is, because a + (b - a) may round to something else. Progress
// above 1 also stops at b, while progress below 0 extrapolates backwards past a.
float lerp(float a, float b, float t) { return t >= 1.0f ? b : a + (b - a) * t; }

// Takes ints so that b - a can be negative. An easing curve may pass t below 0: from 0 to 255 at t
// = -0.08 gives -20, which the clamp turns into 0 instead of letting the byte wrap round.
uint8_t lerpByte(int a, int b, float t) {
    if (t >= 1.0f) return uint8_t(b);
    float v = float(a) + float(b - a) * t;
    int r = int(std::lround(v));
    return uint8_t(std::clamp(r, 0, 255));
}

// Slack for "has this point in time been reached", against rounding of t * duration.
float slack(float duration) { return duration * 1e-6f; }

// A cubic curve whose start point is the origin, so the start's weight drops out of the sum. At t
// = 0.5 the two control points weigh 0.375 each and the end 0.125.
Vec2 bezierAt(const Vec2& c1, const Vec2& c2, const Vec2& end, float t) {
    float u = 1 - t;
    float b1 = 3 * t * u * u, b2 = 3 * t * t * u, b3 = t * t * t;
    return Vec2(b1 * c1.x + b2 * c2.x + b3 * end.x, b1 * c1.y + b2 * c2.y + b3 * end.y);
}

} // namespace

// ---- MoveBy / MoveTo ------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new MoveBy();
    a->initWithDuration(duration);
    a->delta_ = delta;
    return autoreleased(a);
}
MoveBy* MoveBy::clone() const { return create(duration_, delta_); }
MoveBy* MoveBy::reverse() const { return create(duration_, Vec2(-delta_.x, -delta_.y)); }

// The position is read when the action starts, not when it is created, so one action can be reused
// from wherever the node is.
void MoveBy::start(Node* target) {
    ActionInterval::start(target);
    startPos_ = previousPos_ = target ? target->getPosition() : Vec2();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Other moves running at the same time shift our start point: their effect adds up.
    Vec2 now = target_->getPosition();
    // Example: with a start of 0 and a delta of 10, the node is put at 5 at half time. If
    // something else moves it to 8, the start becomes 3 and the move ends at 13.
    startPos_ += now - previousPos_;
    Vec2 p = t >= 1.0f ? startPos_ + delta_ : startPos_ + delta_ * t;
    target_->setPosition(p);
    // This must be the position just written; otherwise the next update would take our own
    // movement for someone else's and add it twice.
    previousPos_ = p;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new MoveTo();
    a->initWithDuration(duration);
    a->endPos_ = position;
    return autoreleased(a);
}
MoveTo* MoveTo::clone() const { return create(duration_, endPos_); }
// The start point is known only while running, so there is no way back to compute; the reverse
// moves to the same place.
MoveTo* MoveTo::reverse() const { return clone(); }

// MoveBy::start() has to run first, as it fills in startPos_.
void MoveTo::start(Node* target) {
    MoveBy::start(target);
    delta_ = endPos_ - startPos_;
}

// Writes absolute positions and, unlike MoveBy, does not take in what other moves did: the node
// ends exactly at endPos_.
void MoveTo::update(float t) {
    if (!target_) return;
    target_->setPosition(t >= 1.0f ? endPos_ : startPos_ + delta_ * t);
}

// ---- JumpBy / JumpTo ------------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    auto* a = new JumpBy();
    a->initWithDuration(duration);
    a->delta_ = delta;
    a->height_ = height;
    // With zero jumps the arc term in update() is 0, which leaves a straight move.
    a->jumps_ = jumps > 0 ? jumps : 0;
    return autoreleased(a);
}
JumpBy* JumpBy::clone() const { return create(duration_, delta_, height_, jumps_); }
// The height keeps its sign, so the way back jumps upwards too.
JumpBy* JumpBy::reverse() const { return create(duration_, Vec2(-delta_.x, -delta_.y), height_, jumps_); }

void JumpBy::start(Node* target) {
    ActionInterval::start(target);
    startPos_ = previousPos_ = target ? target->getPosition() : Vec2();
}

void JumpBy::update(float t) {
    if (!target_) return;
    Vec2 now = target_->getPosition();
    startPos_ += now - previousPos_;
    Vec2 p;
    if (t >= 1.0f) {
        p = startPos_ + delta_;
    } else {
        // Progress within the current hop. The parabola 4 * frac * (1 - frac) is 0 at both ends of
        // a hop and 1 in its middle: with 2 jumps and height 50, t = 0.25 gives frac 0.5 and a
        // lift of 50, on top of the straight path.
        float frac = std::fmod(t * float(jumps_), 1.0f);
        float y = height_ * 4 * frac * (1 - frac) + delta_.y * t;
        p = startPos_ + Vec2(delta_.x * t, y);
    }
    target_->setPosition(p);
    previousPos_ = p;
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    auto* a = new JumpTo();
    a->initWithDuration(duration);
    a->endPos_ = position;
    a->height_ = height;
    a->jumps_ = jumps > 0 ? jumps : 0;
    return autoreleased(a);
}
JumpTo* JumpTo::clone() const { return create(duration_, endPos_, height_, jumps_); }
JumpTo* JumpTo::reverse() const { return clone(); }

// Turns the absolute goal into a delta, so that JumpBy::update() can do the work in between.
void JumpTo::start(Node* target) {
    JumpBy::start(target);
    delta_ = endPos_ - startPos_;
}

void JumpTo::update(float t) {
    if (!target_) return;
    // On the way, shifts from other moves add up as in JumpBy, but the last update drops them and
    // lands on the goal itself.
    if (t >= 1.0f) {
        target_->setPosition(endPos_);
        previousPos_ = endPos_;
        return;
    }
    JumpBy::update(t);
}

// ---- BezierBy / BezierTo --------------------------------------------------------------------

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    auto* a = new BezierBy();
    a->initWithDuration(duration);
    a->config_ = config;
    return autoreleased(a);
}
BezierBy* BezierBy::clone() const { return create(duration_, config_); }

BezierBy* BezierBy::reverse() const {
    // The same curve walked from its end back to the start.
    BezierConfig r;
    // Points are relative to the start, and the new start is the old end: subtract the old end
    // from everything and swap the control points. With control points (0,10) and (10,10) and end
    // (20,0), the result is (-10,10), (-20,10) and (-20,0).
    r.endPosition = Vec2(-config_.endPosition.x, -config_.endPosition.y);
    r.controlPoint1 = config_.controlPoint2 + r.endPosition;
    r.controlPoint2 = config_.controlPoint1 + r.endPosition;
    return create(duration_, r);
}

void BezierBy::start(Node* target) {
    ActionInterval::start(target);
    startPos_ = previousPos_ = target ? target->getPosition() : Vec2();
}

void BezierBy::update(float t) {
    if (!target_) return;
    Vec2 now = target_->getPosition();
    startPos_ += now - previousPos_;
    // The curve is skipped at the end so that rounding of the weights cannot miss the end point.
    Vec2 p = t >= 1.0f ? startPos_ + config_.endPosition
                       : startPos_ + bezierAt(config_.controlPoint1, config_.controlPoint2, config_.endPosition, t);
    target_->setPosition(p);
    previousPos_ = p;
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* a = new BezierTo();
    a->initWithDuration(duration);
    // toConfig_ keeps the absolute points for clone() and for later starts; config_ is overwritten
    // with relative ones in start().
    a->toConfig_ = config;
    a->config_ = config;
    return autoreleased(a);
}
BezierTo* BezierTo::clone() const { return create(duration_, toConfig_); }
BezierTo* BezierTo::reverse() const { return clone(); }

// The inherited curve works relative to the start, so the absolute points are converted once
// startPos_ is known. Reading from toConfig_ keeps a second start from subtracting twice.
void BezierTo::start(Node* target) {
    BezierBy::start(target);
    config_.controlPoint1 = toConfig_.controlPoint1 - startPos_;
    config_.controlPoint2 = toConfig_.controlPoint2 - startPos_;
    config_.endPosition = toConfig_.endPosition - startPos_;
}

void BezierTo::update(float t) {
    if (!target_) return;
    // As in JumpTo, the last update ignores shifts from other moves and lands on the absolute end
    // point.
    if (t >= 1.0f) {
        target_->setPosition(toConfig_.endPosition);
        previousPos_ = toConfig_.endPosition;
        return;
    }
    BezierBy::update(t);
}

// ---- ScaleTo / ScaleBy ----------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleTo();
    a->initWithDuration(duration);
    a->endX_ = scaleX;
    a->endY_ = scaleY;
    return autoreleased(a);
}
ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }
ScaleTo* ScaleTo::reverse() const { return clone(); }

// Only the start scale is read here. ScaleBy builds on this and derives its end values from it.
void ScaleTo::start(Node* target) {
    ActionInterval::start(target);
    if (!target) return;
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(lerp(startX_, endX_, t));
    target_->setScaleY(lerp(startY_, endY_, t));
}

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }
ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleBy();
    a->initWithDuration(duration);
    a->byX_ = scaleX;
    a->byY_ = scaleY;
    return autoreleased(a);
}
ScaleBy* ScaleBy::clone() const { return create(duration_, byX_, byY_); }
ScaleBy* ScaleBy::reverse() const {
    // The reverse of a factor is its inverse: 2 becomes 0.5. A factor of 0 has none and stays 0.
    return create(duration_, byX_ != 0 ? 1.0f / byX_ : 0.0f, byY_ != 0 ? 1.0f / byY_ : 0.0f);
}

// The factor applies to the scale found at the start: 1.5 scaled by 2 ends at 3. Each new start
// multiplies again.
void ScaleBy::start(Node* target) {
    ScaleTo::start(target);
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

// ---- RotateTo / RotateBy --------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo();
    a->initWithDuration(duration);
    a->end_ = degrees;
    return autoreleased(a);
}
RotateTo* RotateTo::clone() const { return create(duration_, end_); }
RotateTo* RotateTo::reverse() const { return clone(); }

void RotateTo::start(Node* target) {
    ActionInterval::start(target);
    start_ = target ? target->getRotation() : 0.0f;
}

// Interpolates the plain numbers without looking for the shortest way round: from 350 to 10 it
// turns back through 340 degrees.
void RotateTo::update(float t) {
    if (target_) target_->setRotation(lerp(start_, end_, t));
}

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* a = new RotateBy();
    a->initWithDuration(duration);
    a->by_ = degrees;
    return autoreleased(a);
}
RotateBy* RotateBy::clone() const { return create(duration_, by_); }
RotateBy* RotateBy::reverse() const { return create(duration_, -by_); }

// The end angle is fixed here and RotateTo::update() writes absolute angles, so two rotations
// running together overwrite each other instead of adding up as MoveBy does.
void RotateBy::start(Node* target) {
    RotateTo::start(target);
    end_ = start_ + by_;
}

// ---- SkewTo / SkewBy ------------------------------------------------------------------------

SkewTo* SkewTo::create(float duration, float skewX, float skewY) {
    auto* a = new SkewTo();
    a->initWithDuration(duration);
    a->endX_ = skewX;
    a->endY_ = skewY;
    return autoreleased(a);
}
SkewTo* SkewTo::clone() const { return create(duration_, endX_, endY_); }
SkewTo* SkewTo::reverse() const { return clone(); }

// Both skews are captured before the first update, since each update overwrites them on the node.
void SkewTo::start(Node* target) {
    ActionInterval::start(target);
    if (!target) return;
    startX_ = target->getSkewX();
    startY_ = target->getSkewY();
}

void SkewTo::update(float t) {
    if (!target_) return;
    target_->setSkewX(lerp(startX_, endX_, t));
    target_->setSkewY(lerp(startY_, endY_, t));
}

SkewBy* SkewBy::create(float duration, float deltaX, float deltaY) {
    auto* a = new SkewBy();
    a->initWithDuration(duration);
    a->byX_ = deltaX;
    a->byY_ = deltaY;
    return autoreleased(a);
}
SkewBy* SkewBy::clone() const { return create(duration_, byX_, byY_); }
SkewBy* SkewBy::reverse() const { return create(duration_, -byX_, -byY_); }

// Adds to the skew found at the start, where ScaleBy multiplies; hence reverse() negates the
// deltas.
void SkewBy::start(Node* target) {
    SkewTo::start(target);
    endX_ = startX_ + byX_;
    endY_ = startY_ + byY_;
}

// ---- Fades ----------------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo();
    a->initWithDuration(duration);
    a->to_ = opacity;
    return autoreleased(a);
}
FadeTo* FadeTo::clone() const { return create(duration_, to_); }
FadeTo* FadeTo::reverse() const { return clone(); }

// The fade runs from the opacity the node has now. FadeIn and FadeOut only fix the goal, so a
// FadeIn on a fully opaque node changes nothing.
void FadeTo::start(Node* target) {
    ActionInterval::start(target);
    from_ = target ? target->getOpacity() : 255;
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerpByte(from_, to_, t));
}

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    a->initWithDuration(duration);
    a->to_ = 255;
    return autoreleased(a);
}
FadeIn* FadeIn::clone() const { return create(duration_); }
// The opposite fade heads for 0, not for the opacity the node had before the fade in.
FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    a->initWithDuration(duration);
    a->to_ = 0;
    return autoreleased(a);
}
FadeOut* FadeOut::clone() const { return create(duration_); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }

// ---- Tints ----------------------------------------------------------------------------------

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    auto* a = new TintTo();
    a->initWithDuration(duration);
    a->to_ = Color3B(r, g, b);
    return autoreleased(a);
}
TintTo* TintTo::clone() const { return create(duration_, to_.r, to_.g, to_.b); }
TintTo* TintTo::reverse() const { return clone(); }

void TintTo::start(Node* target) {
    ActionInterval::start(target);
    from_ = target ? target->getColor() : Color3B(255, 255, 255);
}

void TintTo::update(float t) {
    if (!target_) return;
    target_->setColor(Color3B(lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t),
                              lerpByte(from_.b, to_.b, t)));
}

// The changes are signed and wider than a byte, so that a channel can move by up to 255 in either
// direction.
TintBy* TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
    auto* a = new TintBy();
    a->initWithDuration(duration);
    a->dr_ = dr;
    a->dg_ = dg;
    a->db_ = db;
    return autoreleased(a);
}
TintBy* TintBy::clone() const { return create(duration_, dr_, dg_, db_); }
// Negating an int16_t gives an int, hence the casts back.
TintBy* TintBy::reverse() const { return create(duration_, int16_t(-dr_), int16_t(-dg_), int16_t(-db_)); }

void TintBy::start(Node* target) {
    ActionInterval::start(target);
    Color3B c = target ? target->getColor() : Color3B(255, 255, 255);
    fromR_ = c.r;
    fromG_ = c.g;
    fromB_ = c.b;
}

void TintBy::update(float t) {
    if (!target_) return;
    auto chan = [t](int from, int d) {
        // The goal is clamped before interpolating, so a channel moves evenly for the whole
        // duration: from 200 with a change of 100 the goal is 255 and half time gives 228.
        // Clamping afterwards would reach 255 early and stay there.
        int to = std::clamp(from + d, 0, 255);
        return lerpByte(from, to, t);
    };
    target_->setColor(Color3B(chan(fromR_, dr_), chan(fromG_, dg_), chan(fromB_, db_)));
}

// ---- Blink ----------------------------------------------------------------------------------

Blink* Blink::create(float duration, int times) {
    auto* a = new Blink();
    a->initWithDuration(duration);
    a->times_ = times > 0 ? times : 0;
    return autoreleased(a);
}
Blink* Blink::clone() const { return create(duration_, times_); }
Blink* Blink::reverse() const { return clone(); }

// Remembers the visibility so that update() can blink against it and both the end and stop() can
// put it back.
void Blink::start(Node* target) {
    ActionInterval::start(target);
    originalVisible_ = target ? target->isVisible() : true;
}

void Blink::stop() {
    // Must come before the base stop(), which clears target_. This is what keeps a node from
    // staying hidden when a blink is cut short.
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (!target_) return;
    // Zero blinks would also make the slice below a division by zero.
    if (t >= 1.0f || times_ == 0) {
        target_->setVisible(originalVisible_);
        return;
    }
    // Each blink: the first half of its slice toggled, the second half as at the start.
    float slice = 1.0f / float(times_);
    // The position within the current blink. With 2 blinks a slice is 0.5: t = 0.6 gives 0.1 and
    // shows the toggled state, t = 0.8 gives 0.3 and shows the original one.
    float m = std::fmod(t, slice);
    target_->setVisible(m < slice / 2 ? !originalVisible_ : originalVisible_);
}

// ---- Delay ----------------------------------------------------------------------------------

Delay* Delay::create(float duration) {
    auto* a = new Delay();
    a->initWithDuration(duration);
    return autoreleased(a);
}
Delay* Delay::clone() const { return create(duration_); }
Delay* Delay::reverse() const { return clone(); }
// Nothing to do: the delay works through its duration alone, which a Sequence or the action's own
// step() waits out.
void Delay::update(float) {}

// ---- Sequence -------------------------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence();
    float total = 0;
    for (auto* a : actions) {
        // Null entries are skipped, and starts_ stays in step with actions_ because both are
        // filled together.
        if (!a) continue;
        a->retain();
        s->actions_.push_back(a);
        // The running total is each action's start time: durations 1, 0 and 2 give starts 0, 1 and
        // 1 and a total of 3.
        s->starts_.push_back(total);
        total += a->getDuration();
    }
    s->initWithDuration(total);
    return autoreleased(s);
}

Sequence::~Sequence() {
    for (auto* a : actions_) a->release();
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (auto* a : actions_) copies.push_back(a->clone());
    return create(copies);
}

// Reverses both the order and each part. The parts are autoreleased, and create() takes its own
// references.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> copies;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) copies.push_back((*it)->reverse());
    return create(copies);
}

// No part is started here. Each is started in update() when its turn comes, so it reads the
// position or colour that the parts before it left behind.
void Sequence::start(Node* target) {
    ActionInterval::start(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // At most one part is running at a time, and only if it was started, so no other needs a stop.
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    currentStarted_ = false;
    // Moving past the last part makes sure that a later update() finds nothing to run until
    // start() resets it.
    current_ = actions_.size();
    ActionInterval::stop();
}

// Runs the parts by update() only, without step(). current_ only moves forward, so progress is
// expected to rise; a smaller t does not bring back a finished part.
void Sequence::update(float t) {
    // At the end every remaining part is completed whatever the rounding of the sums says.
    const bool end = t >= 1.0f;
    const float now = t * duration_;
    // A local copy to compare with: target_ changes if a part's update stops this sequence.
    Node* target = target_;
    // Loops because one long frame can pass several parts. With durations 1, 0 and 2 and now =
    // 1.5, the first two are finished in turn and the third is updated with 0.25.
    while (target && current_ < actions_.size()) {
        FiniteTimeAction* a = actions_[current_];
        const float begin = starts_[current_];
        const float d = a->getDuration();
        if (!currentStarted_) {
            if (!end && now + slack(duration_) < begin) break;
            a->start(target);
            currentStarted_ = true;
        }
        if (end || now + slack(duration_) >= begin + d) {
            // A part gets its final 1 even when the frame skipped over it entirely, so moves land
            // on their end and callbacks still fire.
            a->update(1.0f);
            if (target_ != target) return;   // stopped from inside the action
            // Stopping comes after the check above: if the sequence was stopped from inside,
            // stop() has already dealt with this part.
            a->stop();
            ++current_;
            currentStarted_ = false;
            continue;
        }
        float local = d > 0 ? (now - begin) / d : 1.0f;
        // The slack can start a part slightly before its time, which would make local a little
        // negative; the clamp takes that out.
        a->update(std::clamp(local, 0.0f, 1.0f));
        break;
    }
}

// ---- Spawn ----------------------------------------------------------------------------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Spawn();
    float longest = 0;
    for (auto* a : actions) {
        if (!a) continue;
        a->retain();
        s->actions_.push_back(a);
        longest = std::max(longest, a->getDuration());
    }
    // Marked finished until start(), so that a stop() on a spawn that was not started touches no
    // part.
    s->finished_.assign(s->actions_.size(), true);
    s->initWithDuration(longest);
    return autoreleased(s);
}

Spawn::~Spawn() {
    for (auto* a : actions_) a->release();
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (auto* a : actions_) copies.push_back(a->clone());
    return create(copies);
}

Spawn* Spawn::reverse() const {
    // Reversed parts, each delayed so that all of them end together.
    std::vector<FiniteTimeAction*> copies;
    for (auto* a : actions_) {
        FiniteTimeAction* r = a->reverse();
        // The time by which this part ended early becomes a wait at the beginning: with parts of 1
        // and 3, the reversed short one waits 2.
        float wait = duration_ - a->getDuration();
        if (wait > 0) r = Sequence::create(Delay::create(wait), r);
        copies.push_back(r);
    }
    return create(copies);
}

// All parts start together, so each reads the node's state before any of them has changed it.
void Spawn::start(Node* target) {
    ActionInterval::start(target);
    finished_.assign(actions_.size(), false);
    for (auto* a : actions_) a->start(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i) {
        // Parts that ended earlier were already stopped in update() and must not be stopped again.
        if (!finished_[i]) actions_[i]->stop();
        finished_[i] = true;
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const bool end = t >= 1.0f;
    const float now = t * duration_;
    Node* target = target_;
    if (!target) return;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* a = actions_[i];
        const float d = a->getDuration();
        // A shorter part is completed once, when its own duration has passed, and then skipped
        // while the longer ones go on. A part of zero duration ends in the first update.
        if (end || now + slack(duration_) >= d) {
            finished_[i] = true;
            a->update(1.0f);
            if (target_ != target) return;
            a->stop();
        } else {
            a->update(std::clamp(now / d, 0.0f, 1.0f));
            // A part's update may stop the whole spawn, and then the rest must not be updated.
            if (target_ != target) return;
        }
    }
}

// ---- Repeat ---------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    if (!action) return nullptr;
    auto* r = new Repeat();
    r->inner_ = action;
    action->retain();
    r->times_ = times;
    // Zero times gives zero duration, and update() then leaves the inner action alone.
    r->initWithDuration(action->getDuration() * float(times));
    return autoreleased(r);
}

Repeat::~Repeat() { safeRelease(inner_); }

Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }
Repeat* Repeat::reverse() const { return create(inner_->reverse(), times_); }

// The first loop is started here and later ones in update(). innerRunning_ pairs each start of the
// inner action with one stop.
void Repeat::start(Node* target) {
    ActionInterval::start(target);
    done_ = 0;
    innerRunning_ = false;
    if (times_ > 0) {
        inner_->start(target);
        innerRunning_ = true;
    }
}

void Repeat::stop() {
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    Node* target = target_;
    if (!target) return;
    const bool end = t >= 1.0f;
    // Progress counted in loops: 3 times at t = 0.5 gives 1.5, so one loop is finished and the
    // second is half way. With zero duration there is no in-between: no loops before the end, all
    // of them at it.
    const float loops = duration_ > 0 ? t * float(times_) : (end ? float(times_) : 0.0f);
    // Finish every loop whose end has been reached.
    while (done_ < times_ && (end || loops + 1e-6f * float(times_) >= float(done_ + 1))) {
        // Starting afresh for each loop lets relative actions build on the last one: a MoveBy of
        // 10 repeated 3 times moves 30.
        if (!innerRunning_) {
            inner_->start(target);
            innerRunning_ = true;
        }
        // Every loop gets its own final update, even if one frame covers several, so a callback
        // inside fires once per loop.
        inner_->update(1.0f);
        if (target_ != target) return;
        inner_->stop();
        innerRunning_ = false;
        ++done_;
    }
    // All loops are done; starting the inner action again would run one too many.
    if (done_ >= times_) return;
    if (!innerRunning_) {
        // The next loop begins in the same update that ended the last, so no frame is lost between
        // them.
        inner_->start(target);
        innerRunning_ = true;
    }
    inner_->update(std::clamp(loops - float(done_), 0.0f, 1.0f));
}

// ---- RepeatForever --------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    auto* r = new RepeatForever();
    r->inner_ = action;
    action->retain();
    // The duration of a single loop. The inner action keeps the time, as step() here does not
    // advance elapsed_.
    r->initWithDuration(action->getDuration());
    return autoreleased(r);
}

RepeatForever::~RepeatForever() { safeRelease(inner_); }

RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }
RepeatForever* RepeatForever::reverse() const { return create(inner_->reverse()); }

void RepeatForever::start(Node* target) {
    ActionInterval::start(target);
    inner_->start(target);
}

void RepeatForever::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    Node* target = target_;
    if (!target) return;
    inner_->step(dt);
    // A long frame may cover several loops; a zero-length inner action loops once per frame.
    for (int guard = 0; guard < 1000 && target_ == target && inner_->isDone(); ++guard) {
        // The time left over must be read before start() resets it. With a duration of 1, an
        // elapsed 0.75 and a dt of 0.5, the new loop begins at 0.25, so the rhythm does not drift
        // with the frame rate.
        float over = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->start(target);
        // With zero duration the action is done again at once, and without this exit the loop
        // would spin up to its guard.
        if (inner_->getDuration() <= 0) break;
        // Step into the new loop even by 0, so that it shows its start at once.
        inner_->step(over > 0 ? over : 0.0f);
    }
}

// Progress comes from step() alone. A parent that drives its parts through update(), such as
// Sequence or an ease, therefore does not move the inner action.
void RepeatForever::update(float) {}

// ---- ReverseTime ----------------------------------------------------------------------------

ReverseTime* ReverseTime::create(FiniteTimeAction* action) {
    if (!action) return nullptr;
    auto* r = new ReverseTime();
    r->inner_ = action;
    action->retain();
    r->initWithDuration(action->getDuration());
    return autoreleased(r);
}

ReverseTime::~ReverseTime() { safeRelease(inner_); }

ReverseTime* ReverseTime::clone() const { return create(inner_->clone()); }
// The return type has to be a ReverseTime, so the copy is wrapped twice: 1 - (1 - t) is t again,
// which plays forwards.
ReverseTime* ReverseTime::reverse() const { return create(create(inner_->clone())); }

// The inner action takes its start values from the node as it is now. A reversed MoveBy of 10 from
// 0 therefore jumps to 10 on a first update with t = 0 and travels back to 0.
void ReverseTime::start(Node* target) {
    ActionInterval::start(target);
    inner_->start(target);
}

void ReverseTime::stop() {
    inner_->stop();
    ActionInterval::stop();
}

// The inner action sees progress falling from 1 to 0, so its end state is shown first and its last
// update is with 0.
void ReverseTime::update(float t) { inner_->update(1.0f - t); }

} // namespace engine
