#pragma once
// The numbered-frame sequence both frame players are built on: frame files
// ("<path><index>.png", from 0), a time per frame in milliseconds, the current frame and the
// tick it started at (TimeManager::RunTick), the loop and reversal switches and one sprite per
// frame. How a frame follows the one before is the owner's: the players read "reversal" each
// their own way.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Value.h"

namespace engine {
class Sprite;
}

class FrameSequence {
public:
    // What loadSprites does with a frame file that does not load.
    enum class MissingFrame { Skip, KeepEmpty };

    explicit FrameSequence(MissingFrame missing) : missing_(missing) {}
    ~FrameSequence();
    FrameSequence(const FrameSequence&) = delete;
    FrameSequence& operator=(const FrameSequence&) = delete;

    void setFilePath(const std::string& path) { path_ = path; }
    const std::string& getFilePath() const { return path_; }
    // Resizes the interval table (new entries repeat the last one).
    void setFrames(int frames);
    int getFrames() const { return frames_; }
    // Per frame; frames beyond the list repeat its last value.
    void setFrameIntervals(const std::vector<int>& intervals, int count);
    const std::vector<int>& getFrameIntervals() const { return intervals_; }
    // Clamped to the frames; the frame's time starts now.
    void setCurrentFrame(int frame);
    int getCurrentFrame() const { return current_; }
    // Without loop, also moves to the last frame.
    void setReversal(bool on);
    bool isReversal() const { return reversal_; }
    // Switching loop on moves to frame 0.
    void setLoop(bool on);
    bool isLoop() const { return loop_; }
    void play(int firstFrame);
    bool isPlaying() const { return playing_; }

    // One sprite per frame file, replacing the ones held; a file that does not load is left
    // out or kept as an empty entry, as chosen at construction.
    void loadSprites();
    // Entries held (empty ones included).
    size_t getSpriteCount() const { return sprites_.size(); }
    // The current frame's sprite, or null.
    engine::Sprite* getCurrentSprite() const;
    // The first entry, or null.
    engine::Sprite* getFirstSprite() const { return sprites_.empty() ? nullptr : sprites_.front(); }

    // Playing, two frames or more, and the current frame's time has run out at now.
    bool isFrameDue(uint32_t now) const;
    // Shows frame from now on (the owner's step keeps it within the frames).
    void stepTo(int frame, uint32_t now) {
        current_ = frame;
        frameTick_ = now;
    }

    // "path", "frames", "interval" ("{100,80,...}" ms), "reversal", "loop", in that order.
    void readFromSection(const engine::ValueMap& section);

    // The clock the sequence runs on, in milliseconds.
    static uint32_t now();

    // Frame time when none was given.
    static constexpr int kDefaultInterval = 100;

private:
    void dropSprites();

    MissingFrame missing_;
    std::string path_;
    int frames_ = 0;
    std::vector<int> intervals_;
    std::vector<engine::Sprite*> sprites_;  // retained; null entries only with KeepEmpty
    int current_ = 0;
    uint32_t frameTick_ = 0;
    bool reversal_ = false;
    bool loop_ = false;
    bool playing_ = false;
};
