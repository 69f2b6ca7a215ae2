#pragma once
// Set-up shared by the leaf-control tests: a headless director with real pixels, a scene that
// draws its window manager as the game's scenes do, touches through the engine's dispatcher,
// solid-colour images in a temporary folder and a recorder for control callbacks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HeadlessDirector.h"
#include "LControl.h"
#include "LUIManager.h"
#include "LWindow.h"
#include "ManagerScene.h"
#include "TempDir.h"
#include "engine/Scene.h"
#include "engine/Types.h"

namespace leaf_test {

// The scene of the tests: its window manager first, then its own children.
using support::ManagerScene;

// Writes what the callbacks of the controls under test report.
struct Recorder : engine::Ref {
    std::vector<std::string> events;
    void onClick(LControl* sender, const engine::Vec2&);
    void onEnded(LControl* sender, const engine::Vec2&);
    void onListSelect(LControl* sender, int index);
    void onCombo(LControl* sender);
    void onChange(LControl* sender);
    // Names the senders in the events.
    std::vector<std::pair<const LControl*, std::string>> names;
    std::string nameOf(const LControl* c) const;
};

class LeafTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Keeps a creator's reference until the end of the test.
    template <class T>
    T* keep(T* object) {
        kept_.push_back(object);
        return object;
    }
    // A plain window at pos/size in the manager.
    LWindow* addWindow(const engine::Vec2& pos, const engine::Size& size);

    void down(float x, float y);
    void move(float x, float y);
    void up(float x, float y);
    void tap(float x, float y) {
        down(x, y);
        up(x, y);
    }
    void frame(int n = 1) { director_->step(n); }

    // A PNG of one colour in the temporary folder; its absolute path.
    std::string solidImage(const std::string& name, int w, int h, const engine::Color4B& color);
    // A PNG whose left half is one colour and right half another.
    std::string twoColumnImage(const std::string& name, int w, int h, const engine::Color4B& left,
                               const engine::Color4B& right);

    LUIManager* manager() const { return scene_->manager(); }

    std::unique_ptr<support::HeadlessDirector> director_;
    std::unique_ptr<support::TempDir> dir_;
    ManagerScene* scene_ = nullptr;
    Recorder* rec_ = nullptr;

private:
    std::vector<engine::Ref*> kept_;
};

} // namespace leaf_test
