/*
 * Plays the movements of an armature by showing one image after another on a sprite it owns, and
 * reports start, loop and end through a callback. The data is shared and read-only, while the
 * playback state lives in each node. play() picks a movement and resets the clock, update()
 * advances it, and showFrame() turns the time into an image. Events are queued as they occur and
 * delivered at the end of update().
 */
#include "engine/Armature.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

namespace engine {
namespace {

// Bounds the events that one very long time step can queue.
constexpr int kMaxCyclesPerStep = 1000;

// Reshapes progress from 0 to 1 and keeps both ends fixed. At 0.25, EaseIn gives 0.0625, EaseOut
// 0.4375 and EaseInOut 0.125.
double ease(ArmatureTween tween, double t) {
    switch (tween) {
    case ArmatureTween::EaseIn: return t * t;
    case ArmatureTween::EaseOut: return t * (2 - t);
    case ArmatureTween::EaseInOut: return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    default: return t;
    }
}

} // namespace

// An unknown name still yields a working node: the placeholder has one movement without images, so
// its events fire but nothing is drawn.
Armature* Armature::create(const std::string& name) {
    auto* a = new Armature();
    a->autorelease();
    ArmatureDataManager* mgr = ArmatureDataManager::getInstance();
    auto data = mgr->getArmatureData(name);
    if (!data) {
        log("armature: no data for \"%s\", playing a placeholder movement", name.c_str());
        data = mgr->makePlaceholder(name);
    }
    a->initWithData(name, std::move(data));
    return a;
}

Armature::Armature() = default;

Armature::~Armature() { safeRelease(sprite_); }

bool Armature::initWithData(const std::string& name, std::shared_ptr<const ArmatureData> data) {
    init();
    name_ = name;
    data_ = std::move(data);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(data_->size);
    sprite_ = Sprite::create();
    safeRetain(sprite_);
    // Show the first image until a movement plays.
    if (!data_->movements.empty() && !data_->movements[0].frames.empty() && data_->movements[0].frames[0])
        sprite_->setSpriteFrame(data_->movements[0].frames[0]);
    return true;
}

std::string Armature::getMovementName(int index) const {
    if (index < 0 || index >= int(data_->movements.size())) return std::string();
    return data_->movements[size_t(index)].name;
}

const ArmatureMovement* Armature::currentMovement() const {
    if (movement_ < 0 || movement_ >= int(data_->movements.size())) return nullptr;
    return &data_->movements[size_t(movement_)];
}

// Stores the name along with the event, so the callback gets the movement that was current when
// the event was queued.
void Armature::queue(MovementEventType type) { pending_.emplace_back(type, getCurrentMovementName()); }

// A duration of 0 or less, a negative loop or a tween outside 0 to 3 means the movement's own
// value. A bad index changes nothing, so whatever was playing goes on.
void Armature::play(int index, int durationFrames, int loop, int tween) {
    if (index < 0 || index >= int(data_->movements.size())) {
        log("armature %s: no movement %d", name_.c_str(), index);
        return;
    }
    const ArmatureMovement& m = data_->movements[size_t(index)];
    movement_ = index;
    durationFrames_ = durationFrames > 0 ? std::min(durationFrames, ArmatureDataManager::kMaxFrameCount) : m.frameCount;
    loop_ = loop >= 0 ? loop : m.loop;
    tween_ = (tween >= 0 && tween <= 3) ? ArmatureTween(tween) : m.tween;
    time_ = 0;
    cycles_ = 0;
    playing_ = true;
    paused_ = false;
    pending_.clear();
    // Tells an update() that is in the middle of its callbacks that the rest of its events are out
    // of date.
    ++playSerial_;
    queue(MovementEventType::START);
    showFrame();
}

void Armature::gotoFrameAndPause(int frame) {
    gotoFrameAndPlay(frame);
    // Has to come second, because gotoFrameAndPlay() clears the pause.
    paused_ = true;
}

void Armature::gotoFrameAndPlay(int frame) {
    if (!currentMovement()) {
        if (data_->movements.empty()) return;
        play(0);
    }
    const ArmatureMovement* m = currentMovement();
    int f = std::max(0, std::min(frame, durationFrames_ - 1));
    // Frame 12 at 24 frames per second is 0.5 seconds.
    time_ = double(f) / m->frameRate;
    playing_ = true;
    paused_ = false;
    showFrame();
}

void Armature::pauseMovement() { paused_ = true; }

void Armature::resumeMovement() { paused_ = false; }

void Armature::stopMovement() {
    playing_ = false;
    paused_ = false;
    pending_.clear();
    ++playSerial_;
}

int Armature::getCurrentFrame() const {
    const ArmatureMovement* m = currentMovement();
    if (!m || durationFrames_ <= 0) return 0;
    // The small addition stops a product just under a whole number from being floored to the frame
    // before.
    int f = int(std::floor(time_ * m->frameRate + 1e-6));
    return std::max(0, std::min(f, durationFrames_ - 1));
}

// Spreads the images evenly over the cycle, whatever the frame count. With 24 frames at 24 per
// second, 4 images and a time of 0.5, a linear tween shows image 2 and EaseIn shows image 1.
void Armature::showFrame() {
    const ArmatureMovement* m = currentMovement();
    if (!m || m->frames.empty() || durationFrames_ <= 0) return;
    double cycle = double(durationFrames_) / m->frameRate;
    double t = cycle > 0 ? std::min(std::max(time_ / cycle, 0.0), 1.0) : 1.0;
    size_t n = m->frames.size();
    size_t idx = std::min(size_t(ease(tween_, t) * double(n)), n - 1);
    SpriteFrame* f = m->frames[idx];
    if (f && !sprite_->isFrameDisplayed(f)) sprite_->setSpriteFrame(f);
}

void Armature::onEnter() {
    TexturedNode::onEnter();
    scheduleUpdate();
}

void Armature::update(float dt) {
    const ArmatureMovement* m = currentMovement();
    if (m && playing_ && !paused_ && dt > 0 && std::isfinite(dt)) {
        double cycle = double(durationFrames_) / m->frameRate;
        time_ += dt;
        int guard = 0;
        while (playing_ && time_ >= cycle && guard < kMaxCyclesPerStep) {
            ++guard;
            ++cycles_;
            // A loop_ of 1 repeats forever, a larger number plays that many cycles, and 0 plays
            // once. With 3, the first two cycles queue LOOP_COMPLETE and the third COMPLETE.
            if (loop_ == 1 || (loop_ > 1 && cycles_ < loop_)) {
                queue(MovementEventType::LOOP_COMPLETE);
                time_ -= cycle;
            } else {
                queue(MovementEventType::COMPLETE);
                time_ = cycle;  // rests on the last frame
                playing_ = false;
            }
        }
        // Whole cycles beyond the limit are dropped without events; only the position within the
        // cycle is kept.
        if (playing_ && time_ >= cycle) time_ = std::fmod(time_, cycle);
        showFrame();
    }
    if (pending_.empty()) return;

    // A callback may play again, stop, or drop the last reference to this node.
    std::vector<std::pair<MovementEventType, std::string>> events;
    // Emptied before the callbacks run, so events they queue wait for the next update instead of
    // changing the list being walked.
    events.swap(pending_);
    retain();
    unsigned serial = playSerial_;
    for (const auto& e : events) {
        if (!callback_ || serial != playSerial_) break;
        // A copy, so a callback may replace or clear callback_ while it is running.
        MovementCallback cb = callback_;
        cb(this, e.first, e.second);
    }
    // Not release(): if a callback dropped the last other reference, the node must outlive this
    // call for its callers.
    autorelease();
}

void Armature::draw() {
    if (!sprite_ || !sprite_->getTexture()) return;
    Size size = getContentSize();
    // The sprite is drawn by hand, so position, colour, opacity and blending are passed on before
    // each visit.
    sprite_->setPosition(Vec2(size.width / 2, size.height / 2));
    sprite_->setColor(getDisplayedColor());
    sprite_->setOpacity(getDisplayedOpacity());
    sprite_->setGrayScale(grey_);
    sprite_->setBlendFunc(blend_);
    sprite_->visit();
}

} // namespace engine
