#pragma once
// A life-limited sprite (LBaseSprite) that plays numbered frame files ("<path><index>.png",
// from 0), forward or backward, once or looping, and dies when its life length has passed
// since play. Timing runs in its visit against TimeManager::RunTick.
#include <string>
#include <vector>

#include "FrameSequence.h"
#include "LBaseSprite.h"

namespace engine {
class Sprite;
}

class MultFrameSprite : public LBaseSprite {
public:
    // Joins the sprite engine; no parent. The caller holds one reference.
    static MultFrameSprite* create();
    MultFrameSprite();
    ~MultFrameSprite() override;

    void setFilePath(const std::string& path) { sequence_.setFilePath(path); }
    const std::string& getFilePath() const { return sequence_.getFilePath(); }
    void setFrames(int frames) { sequence_.setFrames(frames); }
    int getFrames() const { return sequence_.getFrames(); }
    void setFrameIntervals(const std::vector<int>& intervals, int count) {
        sequence_.setFrameIntervals(intervals, count);
    }
    const std::vector<int>& getFrameIntervals() const { return sequence_.getFrameIntervals(); }
    void setCurrentFrame(int frame) { sequence_.setCurrentFrame(frame); }
    int getCurrentFrame() const { return sequence_.getCurrentFrame(); }
    // Here: play backward. Without loop, also moves to the last frame.
    void setReversal(bool on) { sequence_.setReversal(on); }
    bool isReversal() const { return sequence_.isReversal(); }
    void setLoop(bool on) { sequence_.setLoop(on); }
    bool isLoop() const { return sequence_.isLoop(); }
    // One sprite per frame file; a missing file leaves its entry empty. Does not play.
    void loadSprites() { sequence_.loadSprites(); }
    engine::Sprite* getCurrentSprite() const { return sequence_.getCurrentSprite(); }
    // The life length counts from here.
    void play(int firstFrame);
    bool isPlaying() const { return sequence_.isPlaying(); }
    // The first frame's size when one is loaded (beside the node's own size query).
    virtual engine::Size getContentSize();
    using LBaseSprite::getContentSize;

    void visit() override;
    // "path", "frames", "interval", "lifeLen", "reversal", "loop"; then loadSprites.
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    static constexpr int kDefaultInterval = FrameSequence::kDefaultInterval;

private:
    FrameSequence sequence_{FrameSequence::MissingFrame::KeepEmpty};
};
