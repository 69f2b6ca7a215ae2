#pragma once
// The script-animation control: loads an animation script (LAnimationScript) and plays it.
// All timing happens in visit against TimeManager::RunTick: at most one due timeline runs per
// frame, in list order, and while it plays the shown script sprites are drawn after the
// control's children (also while the control itself is hidden), each once at the world position
// its commands gave it (positions include the control's world position).
#include <cstdint>
#include <string>
#include <vector>

#include "LAnimationScript.h"
#include "LControl.h"

class LAnimation : public LControl {
public:
    // Added to parent when one is given; the caller holds one reference either way.
    static LAnimation* create(LControl* parent = nullptr);
    LAnimation();
    ~LAnimation() override;

    // Drops the loaded script and reads the file (through the file utilities). Always 1; a file
    // that cannot be read leaves an empty script. Does not start playing.
    virtual int loadFromFile(const std::string& file);
    // Stops playing and drops the script.
    void clean();
    int getSpriteIndex(const std::string& name) const { return script_.getSpriteIndex(name); }

    // Starts (or restarts) from time 0 with nothing shown.
    void play();
    bool isPlaying() const { return playing_; }
    const TimeLine* getCurrentTimeLine() const { return current_; }
    const std::vector<engine::Sprite*>& getShownSprites() const { return shown_; }
    const LAnimationScript& getScript() const { return script_; }

    void visit() override;
    void select() override;
    // Plays the click sound.
    void unselect() override;
    // "pos", "size", then "filename" (loaded, not played).
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

private:
    void runTimeLine(TimeLine* timeline);

    LAnimationScript script_;
    bool playing_ = false;
    uint32_t startTick_ = 0;
    bool clickSound_ = true;
    TimeLine* current_ = nullptr;
    std::vector<engine::Sprite*> shown_;  // not owned; a sprite may stand in it twice
};
