#pragma once
// The director set up for tests: a software renderer (real pixels, no display) or none, a
// chosen frame size and design resolution, and a manual clock so frames step by a set delta.
// The destructor ends the running scene and leaves the director ready for the next test.
#include <string>

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace support {

class HeadlessDirector {
public:
    // Design size 0 means "same as the frame".
    explicit HeadlessDirector(int frameWidth = 960, int frameHeight = 540, float designWidth = 0,
                              float designHeight = 0, engine::RenderKind kind = engine::RenderKind::Software);
    ~HeadlessDirector();
    HeadlessDirector(const HeadlessDirector&) = delete;
    HeadlessDirector& operator=(const HeadlessDirector&) = delete;

    // Seconds each step moves the clock by (1/30 by default).
    void setDelta(float seconds) { delta_ = seconds; }
    float getDelta() const { return delta_; }
    // Advances the clock by the delta and draws one frame, n times.
    void step(int frames = 1);
    // The same with a one-off delta.
    void stepBy(float seconds, int frames = 1);

    engine::Director* director() const { return engine::Director::getInstance(); }
    engine::Renderer* renderer() const { return director()->getRenderer(); }
    // Writes the last frame; false without pixels.
    bool screenshot(const std::string& path) const { return director()->screenshot(path); }

private:
    float delta_ = 1.f / 30;
};

} // namespace support
