#pragma once
// A node that shows part of a sprite as progress, from 0 to 100 percent.
//
// Bar: the shown part is a rectangle that grows from the midpoint (0..1 of the sprite) as the
// percentage rises; the change rate says how much each axis takes part: (1, 0) with midpoint
// (0, y) fills from left to right, (0, 1) with midpoint (x, 0) from the bottom up; an axis
// with rate 0 is always shown whole.
// Radial: a pie around the midpoint (default the centre) that sweeps clockwise from
// twelve o'clock; with reverse direction it sweeps counter-clockwise.
//
// The timer takes the sprite's picture, rectangle, colour, opacity and blend function; the
// sprite is held (retained), not a child. The timer's content size is the sprite's.
// Sprite flips and atlas rotation are not applied (a rotated frame is shown whole).
#include "engine/ActionInterval.h"
#include "engine/TexturedNode.h"

namespace engine {

class Sprite;
class Texture;

class ProgressTimer : public TexturedNode {
public:
    enum class Kind { Radial, Bar };

    // null sprite gives null. Starts radial at 0 percent, midpoint (0.5, 0.5), change rate (1, 1).
    static ProgressTimer* create(Sprite* sprite);
    ProgressTimer();
    ~ProgressTimer() override;

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_; }

    void setKind(Kind kind) { kind_ = kind; }
    Kind getKind() const { return kind_; }
    // Clamped to 0..100.
    void setPercentage(float percent);
    float getPercentage() const { return percentage_; }
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return changeRate_; }
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }

    // The shown part of a bar, in 0..1 of the sprite (y upwards).
    Rect getBarFraction() const;
    // Whether a point of the sprite (0..1 each way, y upwards) is shown by the radial sweep.
    bool isRadialPointShown(const Vec2& unitPoint) const;

    void draw() override;

private:
    void drawBar();
    void drawRadial();

    Sprite* sprite_ = nullptr;
    Kind kind_ = Kind::Radial;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 changeRate_{1, 1};
    bool reverse_ = false;

    // The radial picture is cut on the CPU and kept until something changes.
    Texture* radialTexture_ = nullptr;
    Texture* radialSource_ = nullptr;  // not retained: compared only
    Rect radialRect_;
    float radialPercent_ = -1;
    Vec2 radialMidpoint_;
    bool radialReverse_ = false;
};

// Moves a progress timer's percentage from one value to another over the duration.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;
    void start(Node* target) override;
    void update(float t) override;

private:
    float from_ = 0, to_ = 0;
};

} // namespace engine
