#pragma once
// Actions spread over a duration: moves, jumps, curves, scales, rotations, skews, fades,
// tints, blinks, waits, and the combinators sequence, spawn and repeat.
// Every create() returns an autoreleased object (null for bad arguments).
#include <vector>
#include "engine/Action.h"
#include "engine/Types.h"

namespace engine {

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void start(Node* target) override;
    void update(float t) override;
protected:
    Vec2 delta_, startPos_, previousPos_;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo* clone() const override;
    MoveTo* reverse() const override;   // a copy: an absolute move has no inverse
    void start(Node* target) override;
    void update(float t) override;
protected:
    Vec2 endPos_;
};

// Jumps along parabolas: `jumps` hops of `height` while moving by `delta`.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    JumpBy* clone() const override;
    JumpBy* reverse() const override;
    void start(Node* target) override;
    void update(float t) override;
protected:
    Vec2 delta_, startPos_, previousPos_;
    float height_ = 0;
    int jumps_ = 1;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    JumpTo* clone() const override;
    JumpTo* reverse() const override;
    void start(Node* target) override;
    void update(float t) override;
protected:
    Vec2 endPos_;
};

// Cubic curve from the start point; all points relative to the start for BezierBy.
struct BezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint1;
    Vec2 controlPoint2;
};

class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    BezierBy* clone() const override;
    BezierBy* reverse() const override;
    void start(Node* target) override;
    void update(float t) override;
protected:
    BezierConfig config_;
    Vec2 startPos_, previousPos_;
};

// Curve to absolute points.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    BezierTo* clone() const override;
    BezierTo* reverse() const override;
    void start(Node* target) override;
    void update(float t) override;
protected:
    BezierConfig toConfig_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    ScaleTo* reverse() const override;
    void start(Node* target) override;
    void update(float t) override;
protected:
    float endX_ = 1, endY_ = 1, startX_ = 1, startY_ = 1;
};

// Multiplies the scale: by 2 from 1.5 ends at 3.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void start(Node* target) override;
protected:
    float byX_ = 1, byY_ = 1;
};

// Degrees, clockwise; straight from the start angle to the given one.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    RotateTo* clone() const override;
    RotateTo* reverse() const override;
    void start(Node* target) override;
    void update(float t) override;
protected:
    float end_ = 0, start_ = 0;
};

class RotateBy : public RotateTo {
public:
    static RotateBy* create(float duration, float degrees);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void start(Node* target) override;
protected:
    float by_ = 0;
};

class SkewTo : public ActionInterval {
public:
    static SkewTo* create(float duration, float skewX, float skewY);
    SkewTo* clone() const override;
    SkewTo* reverse() const override;
    void start(Node* target) override;
    void update(float t) override;
protected:
    float endX_ = 0, endY_ = 0, startX_ = 0, startY_ = 0;
};

class SkewBy : public SkewTo {
public:
    static SkewBy* create(float duration, float deltaX, float deltaY);
    SkewBy* clone() const override;
    SkewBy* reverse() const override;
    void start(Node* target) override;
protected:
    float byX_ = 0, byY_ = 0;
};

// Opacity 0..255.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    FadeTo* reverse() const override;
    void start(Node* target) override;
    void update(float t) override;
protected:
    uint8_t to_ = 255, from_ = 255;
};

// Fades to 255.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;   // a fade out
};

// Fades to 0.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;   // a fade in
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    TintTo* clone() const override;
    TintTo* reverse() const override;
    void start(Node* target) override;
    void update(float t) override;
protected:
    Color3B to_, from_;
};

// Adds signed amounts to each channel (results clamped to 0..255).
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t dr, int16_t dg, int16_t db);
    TintBy* clone() const override;
    TintBy* reverse() const override;
    void start(Node* target) override;
    void update(float t) override;
protected:
    int16_t dr_ = 0, dg_ = 0, db_ = 0;
    int fromR_ = 0, fromG_ = 0, fromB_ = 0;
};

// Toggles visibility `times` times over the duration; ends with the visibility it had at start.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int times);
    Blink* clone() const override;
    Blink* reverse() const override;
    void start(Node* target) override;
    void stop() override;
    void update(float t) override;
protected:
    int times_ = 1;
    bool originalVisible_ = true;
};

// Waits.
class Delay : public ActionInterval {
public:
    static Delay* create(float duration);
    Delay* clone() const override;
    Delay* reverse() const override;
    void update(float t) override;
};

// Runs actions one after another; each starts when the one before it has ended, and every
// action (instant ones too) gets its final update exactly once.
class Sequence : public ActionInterval {
public:
    // Null entries are skipped; an empty list makes an empty sequence of duration 0.
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    // create(a, b, c); a trailing nullptr is accepted and ignored.
    template <class... More>
    static Sequence* create(FiniteTimeAction* first, More... more) {
        return create(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(more)...});
    }
    ~Sequence() override;
    Sequence* clone() const override;
    Sequence* reverse() const override;
    void start(Node* target) override;
    void stop() override;
    void update(float t) override;
    size_t getActionCount() const { return actions_.size(); }
protected:
    std::vector<FiniteTimeAction*> actions_;   // retained
    std::vector<float> starts_;                // start time of each action
    size_t current_ = 0;                       // first action not yet finished
    bool currentStarted_ = false;
};

// Runs actions at the same time; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    // create(a, b, c); a trailing nullptr is accepted and ignored.
    template <class... More>
    static Spawn* create(FiniteTimeAction* first, More... more) {
        return create(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(more)...});
    }
    ~Spawn() override;
    Spawn* clone() const override;
    Spawn* reverse() const override;
    void start(Node* target) override;
    void stop() override;
    void update(float t) override;
protected:
    std::vector<FiniteTimeAction*> actions_;   // retained
    std::vector<bool> finished_;
};

// Runs an action `times` times in a row.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    ~Repeat() override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
    void start(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* getInnerAction() const { return inner_; }
protected:
    FiniteTimeAction* inner_ = nullptr;   // retained
    unsigned int times_ = 1;
    unsigned int done_ = 0;               // loops finished
    bool innerRunning_ = false;
};

// Runs an action again and again; never done (stop it or its target).
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void start(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return inner_; }
protected:
    ActionInterval* inner_ = nullptr;     // retained
};

// Plays an action backwards in time.
class ReverseTime : public ActionInterval {
public:
    static ReverseTime* create(FiniteTimeAction* action);
    ~ReverseTime() override;
    ReverseTime* clone() const override;
    ReverseTime* reverse() const override;
    void start(Node* target) override;
    void stop() override;
    void update(float t) override;
protected:
    FiniteTimeAction* inner_ = nullptr;   // retained
};

} // namespace engine
