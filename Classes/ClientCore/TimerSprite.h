#pragma once
// The tables' countdown: a spinning runner image with the whole seconds left drawn over it from a
// strip of the ten digits. With five seconds or fewer left of a countdown longer than five, it
// turns red, spins twice as fast and may loop a warning sound; it can hide itself at zero.
#include <string>

#include "LWindow.h"
#include "engine/Types.h"

class LImage;
namespace engine {
class Sprite;
class Texture;
}

class TimerSprite : public LWindow {
public:
    // Made hidden, held by the caller (and added to the parent when one is given); null when
    // init fails.
    static TimerSprite* create(LControl* parent = nullptr);
    TimerSprite();
    ~TimerSprite() override;
    bool init() override;

    // Draws the window, then the digits in the parent's coordinates.
    void visit() override;
    // The digits are drawn in visit.
    void doDraw() override {}
    // The window, then "number", "ccpNum", "sound" and the runner's "runner".
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    // Starts (or restarts) a countdown of that many seconds.
    void show(int seconds);
    // Hides it and stops the warning sound.
    void hide();
    void setNeedSound(bool on) { m_bNeedSound = on; }
    void setAutoHide(bool on) { m_bAutoHide = on; }
    bool isAutoHide() const { return m_bAutoHide; }
    // The whole seconds left as last drawn (100 before the first draw).
    int getCurNum() const { return m_nCurNum; }

    LImage* getRunner() const { return m_pRunner; }
    bool isWarned() const { return m_bWarned; }
    // Whether the warning sound was started and not yet stopped.
    bool isSoundOn() const { return m_bSoundOn; }
    const std::string& getSoundFile() const { return m_sSound; }

private:
    void stopSound();
    void spin(float secondsPerTurn);
    // Draws one digit centred at p.
    void drawDigit(engine::Sprite* sprite, int digit, const engine::Vec2& p);

    engine::Texture* m_pNumber = nullptr;
    int m_nStartTick = 0;
    int m_nDuration = 0;
    std::string m_sSound;
    engine::Vec2 m_ccpNum;
    bool m_bWarned = false;
    LImage* m_pRunner = nullptr;
    unsigned m_nSoundId = 0;
    bool m_bSoundOn = false;
    bool m_bNeedSound = true;
    bool m_bAutoHide = false;
    int m_nCurNum = 100;
    // Kept for the digits so a frame makes no sprites.
    engine::Sprite* m_pDigits[2] = {nullptr, nullptr};
};
