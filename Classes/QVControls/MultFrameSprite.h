#pragma once
// A life-limited sprite (LBaseSprite) that plays numbered frame files ("<path><index>.png",
// from 0), forward or backward, once or looping, and dies when its life length has passed
// since play. Timing runs in its visit against TimeManager::RunTick.
#include <cstdint>
#include <string>
#include <vector>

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

    void setFilePath(const std::string& path) { path_ = path; }
    const std::string& getFilePath() const { return path_; }
    void setFrames(int frames);
    int getFrames() const { return frames_; }
    void setFrameIntervals(const std::vector<int>& intervals, int count);
    const std::vector<int>& getFrameIntervals() const { return intervals_; }
    void setCurrentFrame(int frame);
    int getCurrentFrame() const { return current_; }
    // Here: play backward. Without loop, also moves to the last frame.
    void setReversal(bool on);
    bool isReversal() const { return reversal_; }
    void setLoop(bool on);
    bool isLoop() const { return loop_; }
    // One sprite per frame file; a missing file leaves its entry empty. Does not play.
    void loadSprites();
    engine::Sprite* getCurrentSprite() const;
    // The life length counts from here.
    void play(int firstFrame);
    bool isPlaying() const { return playing_; }
    // The first frame's size when one is loaded (beside the node's own size query).
    virtual engine::Size getContentSize();
    using LBaseSprite::getContentSize;

    void visit() override;
    // "path", "frames", "interval", "lifeLen", "reversal", "loop"; then loadSprites.
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    static constexpr int kDefaultInterval = 100;

private:
    void dropSprites();

    std::string path_;
    int frames_ = 0;
    bool reversal_ = false;
    std::vector<int> intervals_;
    std::vector<engine::Sprite*> sprites_;  // one per frame; null for a missing file
    int current_ = 0;
    uint32_t frameTick_ = 0;
    bool playing_ = false;
    bool loop_ = false;
};
