/*
 * Builds a headless 960 by 540 stage for each test, feeds touches into the engine's dispatcher and
 * turns the hooks that controls receive into strings. The recording controls and windows that the
 * fixture makes push into its one trace, so events of different controls stand in a single list in
 * the order they happened. The statics of LControl and QVTextFieldTTF outlive a test, so the
 * tear-down resets them after the stage is gone and the next test starts from the same state.
 */
#include "ControlsFixture.h"

#include <cstdio>

#include "QVTextFieldTTF.h"
#include "engine/IME.h"
#include "engine/Ref.h"
#include "engine/Texture.h"
#include "engine/TouchDispatcher.h"

namespace controls_test {

// %g drops trailing zeros, so (10, 2.5) becomes "(10,2.5)" and expected traces can be written with
// plain integers. It keeps six significant digits.
std::string fmtPoint(const engine::Vec2& p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%g,%g)", p.x, p.y);
    return buf;
}

// ---- TraceControl ----------------------------------------------------------------------------

TraceControl* TraceControl::create(Trace* trace, const std::string& name, const engine::Vec2& pos,
                                   const engine::Size& size) {
    // The object starts with one reference, which autorelease hands to the pool; retain adds a
    // second that survives the pool being cleared. addWindow holds that second one until TearDown,
    // while addControl leaves it to the parent.
    auto* c = new TraceControl();
    c->init();
    c->autorelease();
    c->retain();
    c->recordCreationReference();
    c->trace_ = trace;
    c->name = name;
    c->setPosition(pos);
    c->setContentSize(size);
    return c;
}

void TraceControl::select() {
    // The base acts first, so anything it sets off in other recording controls stands in the trace
    // before this line.
    LControl::select();
    trace_->push_back(name + ":select");
}
void TraceControl::unselect() {
    LControl::unselect();
    trace_->push_back(name + ":unselect");
}
// The four touch hooks do not call LControl's versions; the trace line is their whole effect.
void TraceControl::doTouchBegan(const engine::Vec2& local) { trace_->push_back(name + ":began" + fmtPoint(local)); }
void TraceControl::doTouchEnd(const engine::Vec2& local) { trace_->push_back(name + ":click" + fmtPoint(local)); }
void TraceControl::doTouchMove(const engine::Vec2& local) { trace_->push_back(name + ":move" + fmtPoint(local)); }
void TraceControl::doTouchCanceled() { trace_->push_back(name + ":cancel"); }

void TraceControl::openAsPopup() {
    setVisible(true);
    // false registers this control as the one to close, and true in onControlNeedClose takes the
    // registration back.
    setNeedCloseControl(this, false);
}

// A request for this control is recorded, hides it and ends its registration. Any request, its own
// included, then goes on to the base.
void TraceControl::onControlNeedClose(LControl* control) {
    if (control == this) {
        trace_->push_back(name + ":close");
        setVisible(false);
        setNeedCloseControl(this, true);
    }
    LControl::onControlNeedClose(control);
}

// ---- TraceWindow -----------------------------------------------------------------------------

TraceWindow* TraceWindow::create(Trace* trace, const std::string& name, const engine::Vec2& pos,
                                 const engine::Size& size) {
    auto* w = new TraceWindow();
    w->init();
    w->autorelease();
    w->retain();
    w->recordCreationReference();
    w->trace_ = trace;
    w->name = name;
    w->setPosition(pos);
    w->setContentSize(size);
    return w;
}

void TraceWindow::doTouchBegan(const engine::Vec2& local) {
    // LWindow's handling of a press stays in force here, unlike in doTouchEnd, which only records.
    LWindow::doTouchBegan(local);
    trace_->push_back(name + ":began" + fmtPoint(local));
}
void TraceWindow::doTouchEnd(const engine::Vec2& local) { trace_->push_back(name + ":click" + fmtPoint(local)); }

// ---- ControlsTest ----------------------------------------------------------------------------

void ControlsTest::SetUp() {
    director_ = std::make_unique<support::HeadlessDirector>(960, 540);
    dir_ = std::make_unique<support::TempDir>();
    scene_ = ManagerScene::create();
    director_->director()->runWithScene(scene_);
    frame();
}

void ControlsTest::TearDown() {
    // Held touches are cancelled and the keyboard closed while the scene and its controls still
    // exist to receive the calls.
    engine::TouchDispatcher::getInstance()->cancelAllTouches();
    if (QVTextFieldTTF* f = QVTextFieldTTF::getFocusEditor()) f->closeIME();
    director_.reset();
    // Gives back the creators' references, newest first. Objects that the pool also holds stay
    // alive until it is cleared below.
    for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) (*it)->release();
    kept_.clear();
    engine::AutoreleasePool::getInstance()->clear();
    LControl::setModalWindow(nullptr);
    LControl::setLastSelectControl(nullptr);
    if (LControl::getLastControl()) LControl::setNeedCloseControl(LControl::getLastControl(), true);
    LControl::setEditorHandleTouch(false);
    LControl::setClickSoundPlayer(nullptr);
    LControl::setClickSound("");
    LControl::setEnableClickSound(true);
    QVTextFieldTTF::setFocusEditor(nullptr);
    dir_.reset();
}

TraceWindow* ControlsTest::addWindow(const std::string& name, const engine::Vec2& pos, const engine::Size& size) {
    TraceWindow* w = keep(TraceWindow::create(&trace_, name, pos, size));
    manager()->addControl(w);
    return w;
}

TraceControl* ControlsTest::addControl(LControl* parent, const std::string& name, const engine::Vec2& pos,
                                       const engine::Size& size) {
    // Not passed to keep: the parent takes the creation reference, so a release in TearDown would
    // be one too many.
    TraceControl* c = TraceControl::create(&trace_, name, pos, size);
    parent->addChild(c);
    return c;
}

// Every helper uses touch id 0, so a test plays one finger and must begin with down before move,
// up or cancel.
void ControlsTest::down(float x, float y) { engine::TouchDispatcher::getInstance()->touchBegan(0, engine::Vec2(x, y)); }
void ControlsTest::move(float x, float y) { engine::TouchDispatcher::getInstance()->touchMoved(0, engine::Vec2(x, y)); }
void ControlsTest::up(float x, float y) { engine::TouchDispatcher::getInstance()->touchEnded(0, engine::Vec2(x, y)); }
void ControlsTest::cancel(float x, float y) {
    engine::TouchDispatcher::getInstance()->touchCancelled(0, engine::Vec2(x, y));
}

std::string ControlsTest::solidImage(const std::string& name, int w, int h, const engine::Color4B& color) {
    // The cast widens w before the multiplication, so the product is computed in size_t. A 2 by 3
    // image takes 24 bytes, four per pixel in the order r, g, b, a.
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = color.r;
        px[i + 1] = color.g;
        px[i + 2] = color.b;
        px[i + 3] = color.a;
    }
    std::string path = dir_->file(name);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
    // return a string.
    EXPECT_TRUE(engine::savePNG(path, px.data(), w, h)) << path;
    return path;
}

} // namespace controls_test
