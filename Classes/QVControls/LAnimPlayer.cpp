#include "LAnimPlayer.h"

#include <algorithm>

#include "LPlistReader.h"
#include "StringUtil.h"
#include "TimeManager.h"
#include "engine/Sprite.h"

namespace {
uint32_t runTick() { return static_cast<uint32_t>(TimeManager::singleton()->RunTick()); }
}  // namespace

LAnimPlayer* LAnimPlayer::create(LControl* parent) {
    LAnimPlayer* p = new LAnimPlayer();
    if (!p->init()) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    p->retain();
    if (parent) parent->addChild(p);
    return p;
}

LAnimPlayer::LAnimPlayer() = default;

LAnimPlayer::~LAnimPlayer() { dropSprites(); }

void LAnimPlayer::dropSprites() {
    for (engine::Sprite* s : sprites_) s->release();
    sprites_.clear();
}

void LAnimPlayer::setFrames(int frames) {
    if (frames < 0) frames = 0;
    int fill = intervals_.empty() ? kDefaultInterval : intervals_.back();
    intervals_.resize(static_cast<size_t>(frames), fill);
    frames_ = frames;
    if (current_ >= frames_) current_ = frames_ > 0 ? frames_ - 1 : 0;
}

void LAnimPlayer::setFrameIntervals(const std::vector<int>& intervals, int count) {
    size_t given = count < 0 ? 0 : std::min(static_cast<size_t>(count), intervals.size());
    intervals_.assign(static_cast<size_t>(frames_), kDefaultInterval);
    for (size_t i = 0; i < intervals_.size(); ++i)
        if (given) intervals_[i] = intervals[i < given ? i : given - 1];
}

void LAnimPlayer::setCurrentFrame(int frame) {
    if (frame >= frames_) frame = frames_ - 1;
    current_ = frame < 0 ? 0 : frame;
    frameTick_ = runTick();
}

void LAnimPlayer::setReversal(bool on) {
    reversal_ = on;
    if (!loop_) setCurrentFrame(frames_ - 1);
}

void LAnimPlayer::setLoop(bool on) {
    loop_ = on;
    if (on) setCurrentFrame(0);
}

void LAnimPlayer::loadSprites() {
    dropSprites();
    for (int i = 0; i < frames_; ++i) {
        std::string file = path_ + std::to_string(i) + ".png";
        engine::Sprite* s = engine::Sprite::create(file);
        if (!s || s->isPlaceholder()) continue;
        s->retain();
        sprites_.push_back(s);
    }
    play(0);
}

void LAnimPlayer::play(int firstFrame) {
    playing_ = true;
    setCurrentFrame(firstFrame);
}

engine::Sprite* LAnimPlayer::getCurrentSprite() const {
    return current_ >= 0 && static_cast<size_t>(current_) < sprites_.size() ? sprites_[current_] : nullptr;
}

engine::Size LAnimPlayer::getContentSize() const {
    if (!sprites_.empty()) return sprites_.front()->getContentSize();
    return LControl::getContentSize();
}

void LAnimPlayer::visit() {
    if (!isVisible()) return;
    const uint32_t now = runTick();
    int interval = static_cast<size_t>(current_) < intervals_.size() ? intervals_[current_] : kDefaultInterval;
    if (playing_ && frames_ >= 2 && now - frameTick_ >= static_cast<uint32_t>(interval)) {
        if (backward_) {
            if (--current_ < 0) {
                if (!loop_) {
                    current_ = 0;
                } else if (reversal_) {
                    backward_ = false;
                    current_ = 1;
                } else {
                    current_ = frames_ - 1;
                }
            }
        } else if (++current_ >= frames_) {
            if (!loop_) {
                current_ = frames_ - 1;
            } else if (reversal_) {
                backward_ = true;
                current_ = frames_ >= 2 ? frames_ - 2 : 0;
            } else {
                current_ = 0;
            }
        }
        frameTick_ = now;
    }
    if (engine::Sprite* s = getCurrentSprite()) {
        engine::Size size = s->getContentSize();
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
    if (LPlistReader::has(*section, "reversal")) setReversal(LPlistReader::getFlag(*section, "reversal"));
    if (LPlistReader::has(*section, "loop")) setLoop(LPlistReader::getFlag(*section, "loop"));
    loadSprites();
}
