/*
 * Holds the state of a numbered-frame animation and tells when the next frame is due, but does not
 * advance by itself. The owner asks isFrameDue, chooses the following frame and reports it through
 * stepTo. setFrames and setFrameIntervals keep the interval table at one entry per frame, so the
 * frame count has to be set before the intervals.
 */
#include "FrameSequence.h"

#include <algorithm>

#include "LPlistReader.h"
#include "StringUtil.h"
#include "TimeManager.h"
#include "engine/Sprite.h"

uint32_t FrameSequence::now() { return static_cast<uint32_t>(TimeManager::singleton()->RunTick()); }

FrameSequence::~FrameSequence() { dropSprites(); }

void FrameSequence::dropSprites() {
    for (engine::Sprite* s : sprites_)
        if (s) s->release();
    sprites_.clear();
}

// A negative count becomes 0. Growing {100, 80} to four frames gives {100, 80, 80, 80}; once the
// table has been emptied, growth starts from the default again.
void FrameSequence::setFrames(int frames) {
    if (frames < 0) frames = 0;
    int fill = intervals_.empty() ? kDefaultInterval : intervals_.back();
    intervals_.resize(static_cast<size_t>(frames), fill);
    frames_ = frames;
    if (current_ >= frames_) current_ = frames_ > 0 ? frames_ - 1 : 0;
}

void FrameSequence::setFrameIntervals(const std::vector<int>& intervals, int count) {
    // A count beyond the list is cut to its size; with nothing given, each frame gets the default.
    size_t given = count < 0 ? 0 : std::min(static_cast<size_t>(count), intervals.size());
    intervals_.assign(static_cast<size_t>(frames_), kDefaultInterval);
    for (size_t i = 0; i < intervals_.size(); ++i)
        if (given) intervals_[i] = intervals[i < given ? i : given - 1];
}

void FrameSequence::setCurrentFrame(int frame) {
    // The upper bound goes first: with no frames it gives -1, which the next line lifts to 0.
    if (frame >= frames_) frame = frames_ - 1;
    current_ = frame < 0 ? 0 : frame;
    frameTick_ = now();
}

void FrameSequence::setReversal(bool on) {
    reversal_ = on;
    // Happens when reversal is switched off as well as on.
    if (!loop_) setCurrentFrame(frames_ - 1);
}

void FrameSequence::setLoop(bool on) {
    loop_ = on;
    if (on) setCurrentFrame(0);
}

void FrameSequence::play(int firstFrame) {
    playing_ = true;
    setCurrentFrame(firstFrame);
}

void FrameSequence::loadSprites() {
    dropSprites();
    for (int i = 0; i < frames_; ++i) {
        engine::Sprite* s = engine::Sprite::create(path_ + std::to_string(i) + ".png");
        if (s && s->isPlaceholder()) s = nullptr;
        if (s) s->retain();
        // KeepEmpty holds entry numbers equal to file numbers; Skip closes the gap, so the files
        // after a missing one move down an entry.
        if (s || missing_ == MissingFrame::KeepEmpty) sprites_.push_back(s);
    }
}

engine::Sprite* FrameSequence::getCurrentSprite() const {
    return current_ >= 0 && static_cast<size_t>(current_) < sprites_.size() ? sprites_[current_] : nullptr;
}

bool FrameSequence::isFrameDue(uint32_t now) const {
    if (!playing_ || frames_ < 2) return false;
    int interval = static_cast<size_t>(current_) < intervals_.size() ? intervals_[current_] : kDefaultInterval;
    // Unsigned subtraction stays right when the tick wraps: from 4294967290 to 4 is 10 ms.
    return now - frameTick_ >= static_cast<uint32_t>(interval);
}

void FrameSequence::readFromSection(const engine::ValueMap& section) {
    if (LPlistReader::has(section, "path")) setFilePath(LPlistReader::getString(section, "path"));
    if (LPlistReader::has(section, "frames")) setFrames(LPlistReader::getInt(section, "frames"));
    if (LPlistReader::has(section, "interval")) {
        std::vector<std::string> parts;
        std::string text = LPlistReader::getString(section, "interval");
        if (splitWithForm(text.c_str(), parts)) {
            std::vector<int> ms;
            for (const std::string& p : parts) ms.push_back(LPlistReader::leadingInt(p));
            setFrameIntervals(ms, static_cast<int>(ms.size()));
        }
    }
    // Read before loop: while loop is still off this moves to the last frame, and a true "loop"
    // then moves back to frame 0.
    if (LPlistReader::has(section, "reversal")) setReversal(LPlistReader::getFlag(section, "reversal"));
    if (LPlistReader::has(section, "loop")) setLoop(LPlistReader::getFlag(section, "loop"));
}
