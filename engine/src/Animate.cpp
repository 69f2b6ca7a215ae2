// Frame animation over sprite frames.
#include "engine/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/Animation.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

namespace engine {

namespace {
// Loops of 0 would make an animation that only ever shows its last frame: it plays once.
unsigned effectiveLoops(const Animation* a) { return std::max(1u, a->getLoops()); }

// Length of all loops together: 0.5 seconds with 3 loops gives 1.5, and with 0 loops it stays 0.5.
// An endless animation gets a huge finite number, which step() and isDone() bypass.
float totalDuration(const Animation* a) {
    if (a->getLoops() == Animation::LOOP_FOREVER) return 1e30f;
    return a->getDuration() * float(effectiveLoops(a));
}
} // namespace

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    auto* a = new Animate();
    a->animation_ = animation;
    animation->retain();
    a->initWithDuration(totalDuration(animation));
    a->autorelease();
    return a;
}

Animate::~Animate() {
    safeRelease(originalFrame_);
    safeRelease(animation_);
}

Animate* Animate::clone() const {
    Animate* a = create(animation_);
    if (a) a->reversed_ = reversed_;
    return a;
}

// Shares the same animation and flips only the direction flag, so reversing twice plays forwards
// again.
Animate* Animate::reverse() const {
    Animate* a = create(animation_);
    if (a) a->reversed_ = !reversed_;
    return a;
}

bool Animate::forever() const { return animation_->getLoops() == Animation::LOOP_FOREVER; }

void Animate::start(Node* target) {
    // Frames may have been added to the animation after this action was made.
    initWithDuration(totalDuration(animation_));
    ActionInterval::start(target);
    // No index equals -1, so the first showAt() always sets a frame.
    lastFrame_ = -1;
    loopsDone_ = 0;
    safeRelease(originalFrame_);
    originalEmpty_ = false;
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (sprite && animation_->getRestoreOriginalFrame()) {
        originalFrame_ = sprite->getSpriteFrame();
        safeRetain(originalFrame_);
        // Tells a sprite that had no frame apart from one whose frame was not recorded; stop()
        // clears the texture only in the first case.
        originalEmpty_ = originalFrame_ == nullptr;
    }
}

void Animate::stop() {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (sprite && animation_->getRestoreOriginalFrame()) {
        if (originalFrame_) sprite->setSpriteFrame(originalFrame_);
        else if (originalEmpty_) sprite->setTexture(nullptr);
    }
    safeRelease(originalFrame_);
    originalEmpty_ = false;
    ActionInterval::stop();
}

void Animate::step(float dt) {
    if (!forever()) {
        ActionInterval::step(dt);
        return;
    }
    // Endless: time from our own clock, t of an endless duration would be too coarse.
    if (dt > 0) elapsed_ += dt;
    showAt(double(elapsed_), false);
}

bool Animate::isDone() const { return !forever() && ActionInterval::isDone(); }

// The end is passed as a flag, so rounding in the product cannot miss the last frame.
void Animate::update(float t) {
    if (t >= 1.0f) showAt(0, true);
    else showAt(double(t) * double(duration_), false);
}

// Turns seconds into a loop number and a frame index. With 4 frames of 0.25 seconds and 3 loops,
// 2.5 seconds gives whole 2, local 0.5 and index 2. At the end, or with a zero delay, the index
// stays on the last frame.
void Animate::showAt(double seconds, bool end) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite) return;
    const auto& frames = animation_->getFrames();
    const size_t n = frames.size();
    if (n == 0) return;
    const double delay = animation_->getDelayPerUnit();
    const double oneLoop = delay * double(n);

    unsigned loop = 0;
    size_t index = n - 1;
    if (!end && oneLoop > 0) {
        // A hair of slack so that rounding never shows a frame one step late.
        double pos = seconds / oneLoop + 1e-6;
        double whole = std::floor(pos);
        if (forever() || whole < double(effectiveLoops(animation_))) {
            // An endless run can pass the range of unsigned, so the count wraps before the cast.
            loop = unsigned(std::fmod(whole, 4294967296.0));
            // The slack can move whole to the next loop slightly before seconds gets there; the
            // negative rest becomes 0, which is the first frame.
            double local = std::max(0.0, seconds - whole * oneLoop);
            index = std::min(n - 1, size_t(local / delay + 1e-4));
        } else {
            loop = effectiveLoops(animation_) - 1;
        }
    } else {
        loop = effectiveLoops(animation_) - 1;
    }
    // Mirrors the index: with 4 frames, 1 becomes 2. The last frame of a reversed run is therefore
    // frame 0.
    if (reversed_) index = n - 1 - index;
    // Leaves the sprite alone until the frame or the loop changes.
    if (int(index) == lastFrame_ && loop == loopsDone_) return;
    lastFrame_ = int(index);
    loopsDone_ = loop;
    if (frames[index]) sprite->setSpriteFrame(frames[index]);
}

} // namespace engine
