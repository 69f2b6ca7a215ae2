#pragma once
// The room scene's waiting decoration: a background, a house whose lights blink, and a runner
// that runs to the house while the player is queued (three frames stacked in one texture).
#include <cstdint>

#include "CreateHeld.h"
#include "LWindow.h"
#include "engine/Types.h"

namespace engine {
class Sprite;
}
class LImage;

class WRoomAnimation : public LWindow {
public:
    static constexpr float kRunnerStart = 50.0f;
    static constexpr float kRunnerHouse = 400.0f;
    static constexpr float kRunnerAway = 1000.0f;
    static constexpr float kRunningHeight = 87.0f;

    static WRoomAnimation* create() { return createHeld<WRoomAnimation>(); }
    ~WRoomAnimation() override;
    bool init() override;
    void visit() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    virtual void Lighting(bool on);
    virtual void Runing(bool on);

    engine::Sprite* getRunner() const { return m_pRunner; }
    LImage* getLitHouse() const { return m_pHouse1; }
    LImage* getDarkHouse() const { return m_pHouse2; }
    bool isLit() const { return m_btLit != 0; }
    int getFrameIndex() const { return m_nFrame; }
    const engine::Rect& getFrameRect() const { return m_frame; }

private:
    template <class T>
    friend T* createHeld();
    WRoomAnimation() = default;
    void advanceFrame();

    LImage* m_pBg = nullptr;
    LImage* m_pHouse1 = nullptr;
    LImage* m_pHouse2 = nullptr;
    uint8_t m_btLit = 0;
    engine::Sprite* m_pRunner = nullptr;
    bool m_bHasTexture = false;
    uint32_t m_nStepTick = 0;
    int m_nFrame = 0;
    engine::Rect m_frame{0, 0, 78, 87};
};
