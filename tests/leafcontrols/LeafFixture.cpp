/*
 * Gives each test a fresh headless engine with a running scene, and takes it all down again so
 * that nothing leaks into the next test. SetUp() builds the director, folder, recorder and scene;
 * tests then add windows, send touches that go through the engine's dispatcher, and read the
 * resulting events from the recorder as "name:event" strings. TearDown() undoes this in a fixed
 * order and also resets the state that LControl keeps in statics.
 */
#include "LeafFixture.h"

#include "LComboBox.h"
#include "QVTextFieldTTF.h"
#include "engine/Ref.h"
#include "engine/Texture.h"
#include "engine/TouchDispatcher.h"

namespace leaf_test {


// Compares by address and takes the first match. An unregistered sender shows up as "?" in the
// event, so the comparison in the test fails visibly.
std::string Recorder::nameOf(const LControl* c) const {
    for (const auto& n : names)
        if (n.first == c) return n.second;
    return "?";
}
void Recorder::onClick(LControl* sender, const engine::Vec2&) { events.push_back(nameOf(sender) + ":click"); }
void Recorder::onEnded(LControl* sender, const engine::Vec2&) { events.push_back(nameOf(sender) + ":ended"); }
void Recorder::onListSelect(LControl* sender, int index) {
    events.push_back(nameOf(sender) + ":select " + std::to_string(index));
}
void Recorder::onCombo(LControl* sender) {
    auto* combo = dynamic_cast<LComboBox*>(sender);
    events.push_back(nameOf(sender) + ":combo " + (combo ? std::to_string(combo->getOnComboType()) : "?"));
}
void Recorder::onChange(LControl* sender) { events.push_back(nameOf(sender) + ":change"); }

void LeafTest::SetUp() {
    director_ = std::make_unique<support::HeadlessDirector>(960, 540);
    dir_ = std::make_unique<support::TempDir>();
    rec_ = new Recorder();
    scene_ = ManagerScene::create();
    director_->director()->runWithScene(scene_);
    frame();
}

void LeafTest::TearDown() {
    // Touches and the input editor are let go while the director and controls still exist. Kept
    // references then go in reverse order of creation, before the recorder that the controls call
    // back; the folder goes last.
    engine::TouchDispatcher::getInstance()->cancelAllTouches();
    if (QVTextFieldTTF* f = QVTextFieldTTF::getFocusEditor()) f->closeIME();
    director_.reset();
    for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) (*it)->release();
    kept_.clear();
    engine::AutoreleasePool::getInstance()->clear();
    rec_->release();
    LControl::setModalWindow(nullptr);
    LControl::setLastSelectControl(nullptr);
    if (LControl::getLastControl()) LControl::setNeedCloseControl(LControl::getLastControl(), true);
    LControl::setScrollbarFile("");
    dir_.reset();
}

LWindow* LeafTest::addWindow(const engine::Vec2& pos, const engine::Size& size) {
    // The creation reference stays in kept_, so the window lives until TearDown() and callers must
    // not release it.
    LWindow* w = keep(LWindow::create());
    w->setPosition(pos);
    w->setContentSize(size);
    manager()->addControl(w);
    return w;
}

void LeafTest::down(float x, float y) { engine::TouchDispatcher::getInstance()->touchBegan(0, engine::Vec2(x, y)); }
void LeafTest::move(float x, float y) { engine::TouchDispatcher::getInstance()->touchMoved(0, engine::Vec2(x, y)); }
void LeafTest::up(float x, float y) { engine::TouchDispatcher::getInstance()->touchEnded(0, engine::Vec2(x, y)); }

std::string LeafTest::twoColumnImage(const std::string& name, int w, int h, const engine::Color4B& left,
                                     const engine::Color4B& right) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Integer division sends the middle column of an odd width to the right: for w = 5,
            // columns 0 and 1 are left and 2 to 4 right.
            const engine::Color4B& c = x < w / 2 ? left : right;
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    std::string path = dir_->file(name);
    // An ASSERT would not compile here, as it needs a function returning void.
    EXPECT_TRUE(engine::savePNG(path, px.data(), w, h)) << path;
    return path;
}

std::string LeafTest::solidImage(const std::string& name, int w, int h, const engine::Color4B& color) {
    return twoColumnImage(name, w, h, color, color);
}

} // namespace leaf_test
