/*
 * Draws one frame sprite of a FrameSequence as the control's picture. Each visit asks the sequence
 * whether the frame's time is up, lets nextFrame choose the follower, then places, scales and
 * draws the sprite. The sprites are not children, so position and scale are copied to them before
 * each drawing.
 */
#include "LAnimPlayer.h"

#include <cstdint>

#include "CreateHeld.h"
#include "engine/Sprite.h"

LAnimPlayer* LAnimPlayer::create(LControl* parent) {
    LAnimPlayer* p = createHeld<LAnimPlayer>();
    if (!p) return nullptr;
    if (parent) parent->addChild(p);
    return p;
}

LAnimPlayer::LAnimPlayer() = default;

LAnimPlayer::~LAnimPlayer() = default;

void LAnimPlayer::loadSprites() {
    sequence_.loadSprites();
    // Starts at frame 0 even if setReversal had moved the sequence to its last frame.
    play(0);
}

engine::Size LAnimPlayer::getContentSize() const {
    if (engine::Sprite* first = sequence_.getFirstSprite()) return first->getContentSize();
    return LControl::getContentSize();
}

// Four frames with loop and reversal run 0 1 2 3 2 1 0 1: each end is shown once per pass. Without
// loop the frame stays at the end it reached. Called only when a frame is due, which takes at
// least two frames, so frame 1 exists at the turn.
int LAnimPlayer::nextFrame() {
    const int frames = sequence_.getFrames();
    const bool loop = sequence_.isLoop();
    const bool reversal = sequence_.isReversal();
    int frame = sequence_.getCurrentFrame();
    if (backward_) {
        if (--frame < 0) {
            if (!loop) {
                frame = 0;
            } else if (reversal) {
                backward_ = false;
                frame = 1;
            } else {
                frame = frames - 1;
            }
        }
    } else if (++frame >= frames) {
        if (!loop) {
            frame = frames - 1;
        } else if (reversal) {
            backward_ = true;
            frame = frames >= 2 ? frames - 2 : 0;
        } else {
            frame = 0;
        }
    }
    return frame;
}

void LAnimPlayer::visit() {
    if (!isVisible()) return;
    const uint32_t now = FrameSequence::now();
    // One step at most per visit, timed from now: a late or long hidden player goes on with the
    // next frame and does not catch up.
    if (sequence_.isFrameDue(now)) sequence_.stepTo(nextFrame(), now);
    if (engine::Sprite* s = getCurrentSprite()) {
        engine::Size size = s->getContentSize();
        // Uses the unscaled size, so pressing does not shift the position.
        s->setPosition(getPosition() + engine::Vec2(size.width / 2, size.height / 2));
        s->setScaleX(getScaleX() * press_);
        s->setScaleY(getScaleY() * press_);
        s->visit();
    }
    LControl::visit();
}

void LAnimPlayer::select() {
    LControl::select();
    press_ = 1.2f;
}

void LAnimPlayer::unselect() {
    LControl::unselect();
    press_ = 1.0f;
    if (clickSound_) playClickSound();
}

void LAnimPlayer::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return;
    LControl::readFromPlist(dict, key);
    sequence_.readFromSection(*section);
    loadSprites();
}
