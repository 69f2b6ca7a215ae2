#pragma once
// Frame-animation data: sprite frames shown one after another, the delay per frame, the
// number of loops and whether the sprite gets its earlier frame back at the end. The action
// that plays it is Animate.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Ref.h"
#include "engine/SpriteFrame.h"

namespace engine {

class Animation : public Ref {
public:
    static constexpr unsigned LOOP_FOREVER = 0xFFFFFFFFu;

    static Animation* create();
    // Frames are retained; delay in seconds per frame.
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                             unsigned loops = 1);
    ~Animation() override;

    void addSpriteFrame(SpriteFrame* frame);
    // Adds the whole image as a frame; false when it is missing.
    bool addSpriteFrameWithFile(const std::string& filename);
    void addSpriteFrameWithTexture(Texture* texture, const Rect& rect);
    const std::vector<SpriteFrame*>& getFrames() const { return frames_; }

    void setDelayPerUnit(float seconds) { delay_ = seconds; }
    float getDelayPerUnit() const { return delay_; }
    // One pass: frames x delay.
    float getDuration() const { return delay_ * float(frames_.size()); }
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }
    void setRestoreOriginalFrame(bool restore) { restore_ = restore; }
    bool getRestoreOriginalFrame() const { return restore_; }
    // A copy sharing the frames (autoreleased).
    Animation* clone() const;

private:
    Animation() = default;
    std::vector<SpriteFrame*> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restore_ = false;
};

// Animations by name. Main thread only.
class AnimationCache {
public:
    static AnimationCache* getInstance();
    // Retained; replaces an earlier one of the name.
    void addAnimation(Animation* animation, const std::string& name);
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    void removeAllAnimations();

private:
    AnimationCache() = default;
    std::unordered_map<std::string, Animation*> animations_;
};

} // namespace engine
