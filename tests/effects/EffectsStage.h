#pragma once
// A running scene on the headless director (software renderer, manual clock), stepped frame
// by frame, with pixels checked on real screenshots (PNG files read back), y from the bottom
// like design points.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HeadlessDirector.h"
#include "Screenshot.h"
#include "TempDir.h"
#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Texture.h"
#include "engine/Types.h"

namespace effects_test {

class EffectsStage {
public:
    // A frame of width x height pixels showing a design area of the same size, or of
    // designWidth x designHeight points when given.
    explicit EffectsStage(int width = 100, int height = 100, engine::RenderKind kind = engine::RenderKind::Software,
                          int designWidth = 0, int designHeight = 0)
        : director_(width, height, float(designWidth), float(designHeight), kind) {
        director_.director()->setClearColor(engine::Color4B(0, 0, 0, 255));
        scene_ = engine::Scene::create();
        director_.director()->runWithScene(scene_);
        director_.stepBy(0);  // the scene takes over
    }

    engine::Scene* scene() const { return scene_; }

    // Frames of dt seconds each.
    void step(int frames, double dt = 1.0 / 60) {
        director_.stepBy(float(dt), frames);
        shotTaken_ = false;
    }

    // The pixel at (x, y) of the last frame's screenshot (frame pixels), y from the bottom.
    engine::Color4B pixel(int x, int y) {
        if (!shotTaken_) {
            std::string path = dir_.file("frame.png");
            shotTaken_ = director_.screenshot(path) && shot_.load(path);
            if (!shotTaken_) return engine::Color4B();
        }
        return shot_.at(x, shot_.height - 1 - y);
    }

private:
    support::HeadlessDirector director_;
    support::TempDir dir_;
    support::PngImage shot_;
    bool shotTaken_ = false;
    engine::Scene* scene_ = nullptr;
};

// A texture of one colour (autoreleased).
inline engine::Texture* solidTexture(int w, int h, engine::Color4B c) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r; px[i + 1] = c.g; px[i + 2] = c.b; px[i + 3] = c.a;
    }
    return engine::Texture::createWithRGBA(px.data(), w, h);
}

// Colours compared channel by channel within a tolerance (alpha ignored: frames are opaque).
inline ::testing::AssertionResult near(const engine::Color4B& got, const engine::Color4B& want, int tol = 8) {
    auto d = [](int a, int b) { return a > b ? a - b : b - a; };
    if (d(got.r, want.r) <= tol && d(got.g, want.g) <= tol && d(got.b, want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << support::describe(got) << " want " << support::describe(want);
}

} // namespace effects_test
