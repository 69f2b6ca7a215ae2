#pragma once
// Shared set-up of the rich-text and animation tests: a headless director whose frames and the
// client's clock (TimeManager) move together by whole milliseconds, solid-colour images in a
// temporary folder, and log capture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HeadlessDirector.h"
#include "LogCapture.h"
#include "TempDir.h"
#include "engine/Scene.h"
#include "engine/Types.h"

namespace richtext_test {

class ClockedTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Moves the clock by ms and draws one frame.
    void frame(int ms = 16);
    // n frames of ms each.
    void frames(int n, int ms = 16) {
        for (int i = 0; i < n; ++i) frame(ms);
    }
    // Milliseconds on the client clock since set-up.
    int now() const;

    // A PNG of one colour in the temporary folder; returns its absolute path.
    std::string solidImage(const std::string& name, int w, int h, const engine::Color4B& color);
    // Keeps a creator's reference until the end of the test.
    template <class T>
    T* keep(T* object) {
        kept_.push_back(object);
        return object;
    }

    std::unique_ptr<support::HeadlessDirector> director_;
    std::unique_ptr<support::TempDir> dir_;
    engine::Scene* scene_ = nullptr;

private:
    std::vector<engine::Ref*> kept_;
};

}  // namespace richtext_test
