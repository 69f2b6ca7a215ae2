#pragma once
// A control that plays numbered frame files ("<path><index>.png", from 0), one time per frame,
// forward, looping or ping-pong, against TimeManager::RunTick in its visit. It starts playing
// once its frames are loaded and draws its frame 1.2 times larger while pressed.
#include <cstdint>
#include <string>
#include <vector>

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

    void setFilePath(const std::string& path) { path_ = path; }
    const std::string& getFilePath() const { return path_; }
    // Resizes the interval table (new entries repeat the last one).
    void setFrames(int frames);
    int getFrames() const { return frames_; }
    // Per frame in milliseconds; frames beyond the list repeat its last value.
    void setFrameIntervals(const std::vector<int>& intervals, int count);
    const std::vector<int>& getFrameIntervals() const { return intervals_; }
    void setCurrentFrame(int frame);
    int getCurrentFrame() const { return current_; }
    // Without loop, also moves to the last frame.
    void setReversal(bool on);
    bool isReversal() const { return reversal_; }
    // Switching loop on moves to frame 0.
    void setLoop(bool on);
    bool isLoop() const { return loop_; }
    // Loads one sprite per frame file (a missing file is left out), then plays from frame 0.
    void loadSprites();
    size_t getLoadedSpriteCount() const { return sprites_.size(); }
    // The sprite drawn for the current frame, or null.
    engine::Sprite* getCurrentSprite() const;
    void play(int firstFrame);
    bool isPlaying() const { return playing_; }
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
    static constexpr int kDefaultInterval = 100;

private:
    void dropSprites();

    std::string path_;
    int frames_ = 0;
    bool reversal_ = false;
    bool backward_ = false;
    std::vector<int> intervals_;
    std::vector<engine::Sprite*> sprites_;
    int current_ = 0;
    uint32_t frameTick_ = 0;
    bool playing_ = false;
    bool loop_ = false;
    float press_ = 1.0f;
    bool clickSound_ = true;
};
