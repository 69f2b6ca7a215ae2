#include "MultFrameSprite.h"

#include <algorithm>

#include "LPlistReader.h"
#include "StringUtil.h"
#include "TimeManager.h"
#include "engine/Sprite.h"

namespace {
uint32_t runTick() { return static_cast<uint32_t>(TimeManager::singleton()->RunTick()); }
}  // namespace

MultFrameSprite* MultFrameSprite::create() {
    MultFrameSprite* s = new MultFrameSprite();
    if (!s->init()) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    s->retain();
    return s;
}

MultFrameSprite::MultFrameSprite() = default;

MultFrameSprite::~MultFrameSprite() { dropSprites(); }

void MultFrameSprite::dropSprites() {
    for (engine::Sprite* s : sprites_)
        if (s) s->release();
    sprites_.clear();
}

void MultFrameSprite::setFrames(int frames) {
    if (frames < 0) frames = 0;
    int fill = intervals_.empty() ? kDefaultInterval : intervals_.back();
    intervals_.resize(static_cast<size_t>(frames), fill);
    frames_ = frames;
    if (current_ >= frames_) current_ = frames_ > 0 ? frames_ - 1 : 0;
}

void MultFrameSprite::setFrameIntervals(const std::vector<int>& intervals, int count) {
    size_t given = count < 0 ? 0 : std::min(static_cast<size_t>(count), intervals.size());
    intervals_.assign(static_cast<size_t>(frames_), kDefaultInterval);
    for (size_t i = 0; i < intervals_.size(); ++i)
        if (given) intervals_[i] = intervals[i < given ? i : given - 1];
}

void MultFrameSprite::setCurrentFrame(int frame) {
    if (frame >= frames_) frame = frames_ - 1;
    current_ = frame < 0 ? 0 : frame;
    frameTick_ = runTick();
}

void MultFrameSprite::setReversal(bool on) {
    reversal_ = on;
    if (!loop_) setCurrentFrame(frames_ - 1);
}

void MultFrameSprite::setLoop(bool on) {
    loop_ = on;
    if (on) setCurrentFrame(0);
}

void MultFrameSprite::loadSprites() {
    dropSprites();
    for (int i = 0; i < frames_; ++i) {
        std::string file = path_ + std::to_string(i) + ".png";
        engine::Sprite* s = engine::Sprite::create(file);
        if (s && s->isPlaceholder()) s = nullptr;
        if (s) s->retain();
        sprites_.push_back(s);
    }
}

engine::Sprite* MultFrameSprite::getCurrentSprite() const {
    return current_ >= 0 && static_cast<size_t>(current_) < sprites_.size() ? sprites_[current_] : nullptr;
}

void MultFrameSprite::play(int firstFrame) {
    birthTick_ = runTick();
    setCurrentFrame(firstFrame);
    playing_ = true;
}

engine::Size MultFrameSprite::getContentSize() {
    if (!sprites_.empty() && sprites_.front()) return sprites_.front()->getContentSize();
    return LBaseSprite::getContentSize();
}

void MultFrameSprite::visit() {
    const uint32_t now = runTick();
    int interval = static_cast<size_t>(current_) < intervals_.size() ? intervals_[current_] : kDefaultInterval;
    if (playing_ && frames_ >= 2 && now - frameTick_ >= static_cast<uint32_t>(interval)) {
        if (reversal_) {
            if (--current_ < 0) current_ = loop_ ? frames_ - 1 : 0;
        } else if (++current_ >= frames_) {
            current_ = loop_ ? 0 : frames_ - 1;
        }
        frameTick_ = now;
    }
    if (playing_ && lifeLen_ > 0 && now - birthTick_ >= static_cast<uint32_t>(lifeLen_)) {
        dead();
        return;
    }
    if (!isVisible()) return;
    if (engine::Sprite* s = getCurrentSprite()) {
        s->setPosition(getPosition());
        s->visit();
    }
    LBaseSprite::visit();
}

void MultFrameSprite::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return;
    LControl::readFromPlist(dict, key);
    if (LPlistReader::has(*section, "path")) setFilePath(LPlistReader::getString(*section, "path"));
    if (LPlistReader::has(*section, "frames")) setFrames(LPlistReader::getInt(*section, "frames"));
    if (LPlistReader::has(*section, "interval")) {
        std::vector<std::string> parts;
        std::string text = LPlistReader::getString(*section, "interval");
        if (splitWithForm(text.c_str(), parts)) {
            std::vector<int> ms;
            for (const std::string& p : parts) ms.push_back(LPlistReader::leadingInt(p));
            setFrameIntervals(ms, static_cast<int>(ms.size()));
        }
    }
    if (LPlistReader::has(*section, "lifeLen")) setLifeLen(LPlistReader::getInt(*section, "lifeLen"));
    if (LPlistReader::has(*section, "reversal")) setReversal(LPlistReader::getFlag(*section, "reversal"));
    if (LPlistReader::has(*section, "loop")) setLoop(LPlistReader::getFlag(*section, "loop"));
    loadSprites();
}
