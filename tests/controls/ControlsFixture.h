#pragma once
// Shared set-up of the controls tests: a headless director, a scene that draws its window
// manager the way the game's scenes do, touches through the engine's real dispatcher, a trace
// that recording controls write to, and solid-colour test images in a temporary folder.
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

namespace controls_test {

// Every event a recording control sees, as "name:event" or "name:event(x,y)".
using Trace = std::vector<std::string>;

std::string fmtPoint(const engine::Vec2& p);

// A control that writes its hooks to a trace.
class TraceControl : public LControl {
public:
    static TraceControl* create(Trace* trace, const std::string& name, const engine::Vec2& pos,
                                const engine::Size& size);
    void select() override;
    void unselect() override;
    void doTouchBegan(const engine::Vec2& local) override;
    void doTouchEnd(const engine::Vec2& local) override;
    void doTouchMove(const engine::Vec2& local) override;
    void doTouchCanceled() override;
    void onControlNeedClose(LControl* control) override;
    // Popup behaviour: registers as the need-close control when shown and hides on close.
    void openAsPopup();
    std::string name;

private:
    Trace* trace_ = nullptr;
};

// A window that writes its hooks to a trace.
class TraceWindow : public LWindow {
public:
    static TraceWindow* create(Trace* trace, const std::string& name, const engine::Vec2& pos,
                               const engine::Size& size);
    void doTouchBegan(const engine::Vec2& local) override;
    void doTouchEnd(const engine::Vec2& local) override;
    std::string name;

private:
    Trace* trace_ = nullptr;
};

// The scene of the tests: visits its window manager first, then its own children (the top node
// of the text fields), as the game's base scene does.
using support::ManagerScene;

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Keeps a creator's reference until the end of the test.
    template <class T>
    T* keep(T* object) {
        kept_.push_back(object);
        return object;
    }
    // Creates a window at pos/size, adds it to the manager and keeps it.
    TraceWindow* addWindow(const std::string& name, const engine::Vec2& pos, const engine::Size& size);
    // Creates a recording control under parent (the parent takes the creation reference).
    TraceControl* addControl(LControl* parent, const std::string& name, const engine::Vec2& pos,
                             const engine::Size& size);

    // Touches through the engine's dispatcher, in design points.
    void down(float x, float y);
    void move(float x, float y);
    void up(float x, float y);
    void cancel(float x, float y);
    void tap(float x, float y) {
        down(x, y);
        up(x, y);
    }
    // Draws n frames.
    void frame(int n = 1) { director_->step(n); }

    // A PNG of one colour in the temporary folder; returns its absolute path.
    std::string solidImage(const std::string& name, int w, int h, const engine::Color4B& color);

    LUIManager* manager() const { return scene_->manager(); }

    std::unique_ptr<support::HeadlessDirector> director_;
    std::unique_ptr<support::TempDir> dir_;
    ManagerScene* scene_ = nullptr;
    Trace trace_;

private:
    std::vector<engine::Ref*> kept_;
};

} // namespace controls_test
