/*
 * Keeps ordered lists of sprite frames with their timing, and a shared cache that finds such lists
 * by name. Each listed frame holds one reference, taken in addSpriteFrame() and given back by the
 * destructor; files, textures and clones all add their frames through that method. The cache holds
 * one reference per stored animation until it is replaced or removed.
 */
#include "engine/Animation.h"

#include "engine/TextureCache.h"

namespace engine {

Animation* Animation::create() {
    Animation* a = new Animation();
    a->autorelease();
    return a;
}

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    Animation* a = create();
    // Null frames are skipped, so the list can be shorter than the input.
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->delay_ = delayPerUnit;
    a->loops_ = loops;
    return a;
}

Animation::~Animation() {
    for (SpriteFrame* f : frames_) f->release();
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame->retain();
    frames_.push_back(frame);
}

bool Animation::addSpriteFrameWithFile(const std::string& filename) {
    Texture* t = TextureCache::getInstance()->addImage(filename);
    if (!t) return false;
    addSpriteFrameWithTexture(t, Rect(Vec2(), t->getContentSize()));
    return true;
}

void Animation::addSpriteFrameWithTexture(Texture* texture, const Rect& rect) {
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

Animation* Animation::clone() const {
    Animation* a = create(frames_, delay_, loops_);
    // The frames are shared, not copied; create() has no parameter for this flag, so it is set
    // separately.
    a->restore_ = restore_;
    return a;
}

AnimationCache* AnimationCache::getInstance() {
    static AnimationCache* cache = new AnimationCache();
    return cache;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) return;
    // Retained before the old one is released, so storing the same animation again under its name
    // cannot destroy it.
    animation->retain();
    auto it = animations_.find(name);
    if (it != animations_.end()) it->second->release();
    animations_[name] = animation;
}

// The reference stays with the cache; a caller that keeps the animation must retain it.
Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second;
}

void AnimationCache::removeAnimation(const std::string& name) {
    auto it = animations_.find(name);
    if (it == animations_.end()) return;
    it->second->release();
    animations_.erase(it);
}

void AnimationCache::removeAllAnimations() {
    for (auto& kv : animations_) kv.second->release();
    animations_.clear();
}

} // namespace engine
