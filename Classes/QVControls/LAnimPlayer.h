#pragma once
// A control that plays numbered frame files ("<path><index>.png", from 0), one time per frame,
// forward, looping or ping-pong, against TimeManager::RunTick in its visit. It starts playing
// once its frames are loaded and draws its frame 1.2 times larger while pressed.
#include <cstddef>
#include <string>
#include <vector>

#include "FrameSequence.h"
#include "LControl.h"

namespace engine {
class Sprite;
}

class LAnimPlayer : public LControl {
public:
    // Added to parent when one is given; the caller holds one reference either way.
    static LAnimPlayer* create(LControl* parent = nullptr);
    LAnimPlayer();
    ~LAnimPlayer() override;

    void setFilePath(const std::string& path) { sequence_.setFilePath(path); }
    const std::string& getFilePath() const { return sequence_.getFilePath(); }
    // Resizes the interval table (new entries repeat the last one).
    void setFrames(int frames) { sequence_.setFrames(frames); }
    int getFrames() const { return sequence_.getFrames(); }
    // Per frame in milliseconds; frames beyond the list repeat its last value.
    void setFrameIntervals(const std::vector<int>& intervals, int count) {
        sequence_.setFrameIntervals(intervals, count);
    }
    const std::vector<int>& getFrameIntervals() const { return sequence_.getFrameIntervals(); }
    void setCurrentFrame(int frame) { sequence_.setCurrentFrame(frame); }
    int getCurrentFrame() const { return sequence_.getCurrentFrame(); }
    // Without loop, also moves to the last frame.
    void setReversal(bool on) { sequence_.setReversal(on); }
    bool isReversal() const { return sequence_.isReversal(); }
    // Switching loop on moves to frame 0.
    void setLoop(bool on) { sequence_.setLoop(on); }
    bool isLoop() const { return sequence_.isLoop(); }
    // Loads one sprite per frame file (a missing file is left out), then plays from frame 0.
    void loadSprites();
    size_t getLoadedSpriteCount() const { return sequence_.getSpriteCount(); }
    // The sprite drawn for the current frame, or null.
    engine::Sprite* getCurrentSprite() const { return sequence_.getCurrentSprite(); }
    void play(int firstFrame) { sequence_.play(firstFrame); }
    bool isPlaying() const { return sequence_.isPlaying(); }
    float getPressFactor() const { return press_; }

    // The first frame's size when one is loaded.
    engine::Size getContentSize() const override;
    void visit() override;
    void select() override;
    // Back to natural size; plays the click sound.
    void unselect() override;
    // "path", "frames", "interval" ({100,80,...} ms), "reversal", "loop"; then loadSprites.
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    // Frame time when none was given.
    static constexpr int kDefaultInterval = FrameSequence::kDefaultInterval;

private:
    // The frame after the current one: forward, then (looping with reversal) back and forth.
    int nextFrame();

    FrameSequence sequence_{FrameSequence::MissingFrame::Skip};
    bool backward_ = false;
    float press_ = 1.0f;
    bool clickSound_ = true;
};
