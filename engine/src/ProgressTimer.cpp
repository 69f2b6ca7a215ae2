/*
 * Shows part of a sprite according to a percentage, either as a bar or as a sector around a
 * midpoint. The setters only store values, and draw() turns them into one textured quad. A bar
 * crops the quad's source and destination by the same fractions; a sector is cut pixel by pixel
 * into a texture of its own, which is reused until the values it is compared against change.
 * ProgressFromTo animates the percentage through setPercentage().
 */
#include "engine/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace engine {
namespace {

constexpr float kTwoPi = 6.28318530717959f;

float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

} // namespace

// The result is autoreleased, so the caller must retain it or hand it to an owner. A null sprite
// gives a null timer.
ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    if (!sprite) return nullptr;
    auto* p = new ProgressTimer();
    p->init();
    p->setAnchorPoint(Vec2(0.5f, 0.5f));
    p->setSprite(sprite);
    p->autorelease();
    return p;
}

ProgressTimer::ProgressTimer() = default;

ProgressTimer::~ProgressTimer() {
    safeRelease(sprite_);
    safeRelease(radialTexture_);
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == sprite_) return;
    // The new sprite is retained before the old one is released, in case the old one was all that
    // kept it alive.
    safeRetain(sprite);
    safeRelease(sprite_);
    sprite_ = sprite;
    setContentSize(sprite_ ? sprite_->getContentSize() : Size());
    // No percentage is ever negative, so -1 cannot match and the next radial draw makes a new cut.
    radialPercent_ = -1;  // cut the picture again
}

void ProgressTimer::setPercentage(float percent) {
    // NaN would slip through clampf(), as both of its comparisons are false, so the old percentage
    // is kept.
    if (!std::isfinite(percent)) return;
    percentage_ = clampf(percent, 0, 100);
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    midpoint_ = Vec2(clampf(midpoint.x, 0, 1), clampf(midpoint.y, 0, 1));
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    changeRate_ = Vec2(clampf(rate.x, 0, 1), clampf(rate.y, 0, 1));
}

// Returns origin and size as fractions of the content, with y upwards. At 25 percent, rate (1, 0)
// and midpoint x 0.5, fx is 0.25 and x0 is 0.375: a strip growing from the centre at full height.
// With midpoint x 0 it starts at the left edge.
Rect ProgressTimer::getBarFraction() const {
    float alpha = percentage_ / 100.f;
    // Share of each axis shown: the whole axis when its rate is 0.
    float fx = 1 - changeRate_.x * (1 - alpha);
    float fy = 1 - changeRate_.y * (1 - alpha);
    float x0 = midpoint_.x * (1 - fx), y0 = midpoint_.y * (1 - fy);
    return Rect(x0, y0, fx, fy);
}

// Takes p as fractions of the content with y upwards. The two ends are decided first, so 0 shows
// nothing and 100 everything, whatever the angle rounds to.
bool ProgressTimer::isRadialPointShown(const Vec2& p) const {
    if (percentage_ <= 0) return false;
    if (percentage_ >= 100) return true;
    Size cs = getContentSize();
    float w = cs.width > 0 ? cs.width : 1, h = cs.height > 0 ? cs.height : 1;
    // Scaled to real size, because in fractions the angles would be distorted on a picture that is
    // not square.
    float dx = (p.x - midpoint_.x) * w, dy = (p.y - midpoint_.y) * h;
    float angle = std::atan2(dx, dy);  // 0 at twelve o'clock, growing clockwise
    if (angle < 0) angle += kTwoPi;
    // Mirrors the sweep. A point straight to the right has a quarter turn, so it shows above 25
    // percent, or above 75 when reversed. Angle 0 is left alone: a full turn would hide it until
    // 100.
    if (reverse_ && angle > 0) angle = kTwoPi - angle;
    return angle < percentage_ / 100.f * kTwoPi;
}

void ProgressTimer::draw() {
    if (!sprite_ || !sprite_->getTexture() || percentage_ <= 0) return;
    if (!Renderer::current()->hasPixels()) return;
    if (kind_ == Kind::Bar) drawBar();
    else drawRadial();
}

// Fills in all but the two rectangles, which the caller sets. Colours and opacities multiply with
// 255 as neutral: opacities of 128 and 128 give 64.
static TexturedQuad quadFor(const ProgressTimer* timer, const Sprite* sprite, bool grey, BlendFunc blend) {
    TexturedQuad q;
    q.texture = sprite->getTexture();
    const Color3B& mine = timer->getDisplayedColor();
    Color3B theirs = sprite->getColor();
    q.color = Color4B(uint8_t(mine.r * theirs.r / 255), uint8_t(mine.g * theirs.g / 255),
                      uint8_t(mine.b * theirs.b / 255),
                      uint8_t(timer->getDisplayedOpacity() * sprite->getOpacity() / 255));
    q.blend = blend;
    q.grey = grey;
    return q;
}

void ProgressTimer::drawBar() {
    Size cs = getContentSize();
    TexturedQuad q = quadFor(this, sprite_, grey_ || sprite_->isGrayScale(), sprite_->getBlendFunc());
    const Rect& tr = sprite_->getTextureRect();
    if (sprite_->isTextureRectRotated()) {
        q.source = tr;
        q.rotated = true;
        q.dest = Rect(0, 0, cs.width, cs.height);
        Renderer::current()->drawQuad(q);
        return;
    }
    Rect f = getBarFraction();
    if (f.size.width <= 0 || f.size.height <= 0) return;
    // The destination counts y upwards and the source downwards. For the bottom quarter (y0 = 0,
    // height 0.25) the source starts 0.75 of the way down.
    q.dest = Rect(f.origin.x * cs.width, f.origin.y * cs.height, f.size.width * cs.width, f.size.height * cs.height);
    // Texture rows run downwards: the top of the shown part is 1 - (y0 + h) of the way down.
    q.source = Rect(tr.origin.x + f.origin.x * tr.size.width,
                    tr.origin.y + (1 - f.origin.y - f.size.height) * tr.size.height,
                    f.size.width * tr.size.width, f.size.height * tr.size.height);
    Renderer::current()->drawQuad(q);
}

void ProgressTimer::drawRadial() {
    Size cs = getContentSize();
    Texture* tex = sprite_->getTexture();
    TexturedQuad q = quadFor(this, sprite_, grey_ || sprite_->isGrayScale(), sprite_->getBlendFunc());
    const Rect& tr = sprite_->getTextureRect();
    // In these cases the sprite's whole region is drawn without a cut; the cut needs pixels it can
    // read and a region stored upright.
    if (percentage_ >= 100 || tex->getPixels().empty() || sprite_->isTextureRectRotated()) {
        q.source = tr;
        q.rotated = sprite_->isTextureRectRotated();
        q.dest = Rect(0, 0, cs.width, cs.height);
        Renderer::current()->drawQuad(q);
        return;
    }
    bool stale = !radialTexture_ || radialSource_ != tex || !(radialRect_ == tr) ||
                 radialPercent_ != percentage_ || radialMidpoint_ != midpoint_ || radialReverse_ != reverse_;
    if (stale) {
        int tw = tex->getPixelsWide(), th = tex->getPixelsHigh();
        // Widened to whole pixels, then kept inside the texture: a region from 2.5 to 10.2 covers
        // columns 2 up to, but not including, 11.
        int x0 = std::max(0, int(std::floor(tr.origin.x))), y0 = std::max(0, int(std::floor(tr.origin.y)));
        int x1 = std::min(tw, int(std::ceil(tr.getMaxX()))), y1 = std::min(th, int(std::ceil(tr.getMaxY())));
        int w = x1 - x0, h = y1 - y0;
        if (w <= 0 || h <= 0) return;
        const std::vector<uint8_t>& src = tex->getPixels();
        // Starts out fully transparent, so only the pixels inside the sector need copying.
        std::vector<uint8_t> out(size_t(w) * size_t(h) * 4, 0);
        for (int y = 0; y < h; ++y) {
            // Tests pixel centres and turns the row round, as rows run downwards: with h = 4 the
            // top row has v = 0.875.
            float v = 1 - (float(y) + 0.5f) / float(h);  // upwards
            for (int x = 0; x < w; ++x) {
                float u = (float(x) + 0.5f) / float(w);
                if (!isRadialPointShown(Vec2(u, v))) continue;
                // The source index steps by the full texture width, the target index by the width
                // of the cut.
                size_t s = (size_t(y0 + y) * size_t(tw) + size_t(x0 + x)) * 4;
                size_t d = (size_t(y) * size_t(w) + size_t(x)) * 4;
                std::copy(src.begin() + long(s), src.begin() + long(s) + 4, out.begin() + long(d));
            }
        }
        // If this gives null, the return below skips drawing, and the next draw tries again
        // because a missing cut counts as stale.
        Texture* cut = Texture::createWithRGBA(out.data(), w, h);
        safeRetain(cut);
        safeRelease(radialTexture_);
        radialTexture_ = cut;
        radialSource_ = tex;
        radialRect_ = tr;
        radialPercent_ = percentage_;
        radialMidpoint_ = midpoint_;
        radialReverse_ = reverse_;
    }
    if (!radialTexture_) return;
    q.texture = radialTexture_;
    q.source = Rect(0, 0, float(radialTexture_->getPixelsWide()), float(radialTexture_->getPixelsHigh()));
    q.dest = Rect(0, 0, cs.width, cs.height);
    Renderer::current()->drawQuad(q);
}

// ---- ProgressFromTo --------------------------------------------------------------------------

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    auto* a = new ProgressFromTo();
    a->initWithDuration(duration);
    a->from_ = fromPercent;
    a->to_ = toPercent;
    a->autorelease();
    return a;
}

ProgressFromTo* ProgressFromTo::clone() const { return create(duration_, from_, to_); }

// Makes a new action with the ends swapped; this one stays as it is.
ProgressFromTo* ProgressFromTo::reverse() const { return create(duration_, to_, from_); }

void ProgressFromTo::start(Node* target) { ActionInterval::start(target); }

// Moves in a straight line: from 20 to 80 at t = 0.5 gives 50. A t beyond 1 may overshoot, but
// setPercentage() limits the result. Targets that are not a ProgressTimer are ignored.
void ProgressFromTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(target_)) timer->setPercentage(from_ + (to_ - from_) * t);
}

} // namespace engine
