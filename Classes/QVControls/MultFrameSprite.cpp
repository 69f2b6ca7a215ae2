/*
 * Steps through the frames and ends the sprite's life from within visit(), so time is checked only
 * when the node is visited. Each visit first moves sequence_ to its next frame if one is due, then
 * tests the life length, then draws the current frame sprite. play() sets the birth tick that the
 * life test measures from.
 */
#include "MultFrameSprite.h"

#include <cstdint>

#include "CreateHeld.h"
#include "LPlistReader.h"
#include "engine/Sprite.h"

MultFrameSprite* MultFrameSprite::create() {
    return createHeld<MultFrameSprite>();
}

MultFrameSprite::MultFrameSprite() = default;

MultFrameSprite::~MultFrameSprite() = default;

void MultFrameSprite::play(int firstFrame) {
    birthTick_ = FrameSequence::now();
    sequence_.play(firstFrame);
}

engine::Size MultFrameSprite::getContentSize() {
    if (engine::Sprite* first = sequence_.getFirstSprite()) return first->getContentSize();
    return LBaseSprite::getContentSize();
}

void MultFrameSprite::visit() {
    const uint32_t now = FrameSequence::now();
    if (sequence_.isFrameDue(now)) {
        const int frames = sequence_.getFrames();
        const bool loop = sequence_.isLoop();
        int frame = sequence_.getCurrentFrame();
        // With 4 looping frames, forward goes from 3 to 0 and backward from 0 to 3; without loop
        // the index stays at 3 or 0.
        if (sequence_.isReversal()) {
            if (--frame < 0) frame = loop ? frames - 1 : 0;
        } else if (++frame >= frames) {
            frame = loop ? 0 : frames - 1;
        }
        sequence_.stepTo(frame, now);
    }
    // Tested before visibility, so a hidden sprite that is still visited also ages. A life length
    // of 0 or less never expires.
    if (sequence_.isPlaying() && lifeLen_ > 0 && now - birthTick_ >= static_cast<uint32_t>(lifeLen_)) {
        dead();
        return;
    }
    if (!isVisible()) return;
    if (engine::Sprite* s = getCurrentSprite()) {
        // The frame sprite is drawn by a direct visit, so it is given this node's position each
        // time.
        s->setPosition(getPosition());
        s->visit();
    }
    LBaseSprite::visit();
}

void MultFrameSprite::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return;
    LControl::readFromPlist(dict, key);
    if (LPlistReader::has(*section, "lifeLen")) setLifeLen(LPlistReader::getInt(*section, "lifeLen"));
    sequence_.readFromSection(*section);
    loadSprites();
}
