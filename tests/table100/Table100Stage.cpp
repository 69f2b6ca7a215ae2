/*
 * Gives card tests a small scene with a clock they set by hand and pictures they can probe. SetUp
 * loads the colour sheet, installs the clock and a sound recorder, and opens a 960 x 540 scene;
 * TearDown undoes this in reverse. A test adds sprites, calls frameAt() to set the time and draw,
 * then compares a shot with the sheet's cell colours. The card tables are loaded once per process
 * and stay for later tests.
 */
#include "Table100Stage.h"

#include "LControl.h"
#include "TimeManager.h"
#include "Table100/NNCardSprite.h"
#include "Table100/PKCardSprite100.h"
#include "engine/Ref.h"

namespace table100_test {

void ensureCardsLoaded() {
    // The tables accept one load per process, so later tests reuse this one.
    if (PKCardSprite100::isLoaded()) return;
    support::TempDir dir;  // the texture stays in the cache once loaded
    std::string sheet = support::writeColourSheet(dir, "colours100.png", kCellW, kCellH, 0);
    engine::ValueMap section{{"filename", engine::Value(sheet)}, {"cardsheappos", engine::Value("{700,100}")}};
    for (int s = 0; s < 5; ++s) {
        char pos[32];
        // Seat 0 sits apart at (380, 420). Seats 1 to 4 share y = 200 at x = 100, 300, 500 and
        // 700: seat 3 gives 100 + 200 * 2 = 500.
        std::snprintf(pos, sizeof pos, "{%d,%d}", s == 0 ? 380 : 100 + 200 * (s - 1), s == 0 ? 420 : 200);
        section["seat" + std::to_string(s)] = engine::Value(engine::ValueMap{{"handpos", engine::Value(pos)},
                                                                            {"handInterval", engine::Value(23)},
                                                                            {"handScale", engine::Value(1.0)},
                                                                            {"typepos", engine::Value("{1,2}")}});
    }
    engine::ValueMap dict{{"Test100", engine::Value(section)}};
    ASSERT_EQ(PKCardSprite100::loadResource(&dict, "Test100"), 1);
}

void Table100Stage::SetUp() {
    ensureCardsLoaded();
    now_ = start_;
    // The clock reads now_ on each call, so it must be in place before Init() and removed in
    // TearDown before the stage is gone.
    TimeManager::setClock([this] { return now_; });
    TimeManager::singleton()->Init();
    NNCardSprite::setSoundPlayer([this](const std::string& f) { sounds_.push_back(f); });
    LControl::setEnableClickSound(true);
    dir_ = std::make_unique<support::TempDir>();
    open(540);
}

void Table100Stage::TearDown() {
    close();
    NNCardSprite::setSoundPlayer(nullptr);
    LControl::setEnableClickSound(true);
    TimeManager::setClock(nullptr);
}

void Table100Stage::open(int height) {
    // Allows reopening at another height within a test, and does nothing harmful on the first
    // call, when there is no scene yet.
    close();
    height_ = height;
    director_ = std::make_unique<support::HeadlessDirector>(960, height, 960.f, float(height));
    scene_ = engine::Scene::create();
    // create() hands out an autoreleased scene, so the stage takes its own reference and gives it
    // back in close().
    scene_->retain();
    director_->director()->runWithScene(scene_);
}

void Table100Stage::close() {
    if (scene_) {
        scene_->removeAllChildren();
        scene_->release();
        scene_ = nullptr;
    }
    // Drops the references held for the test only after the scene has let go of its children. The
    // pool is cleared last, for objects still waiting there.
    for (engine::Ref* r : kept_) r->release();
    kept_.clear();
    director_.reset();
    engine::AutoreleasePool::getInstance()->clear();
}

// Times count from the start, not from the previous frame. Microseconds carry into seconds: a
// start at 900000 us plus 150 ms is 1050000, one second and 50000 us.
void Table100Stage::frameAt(int ms) {
    long long us = static_cast<long long>(start_.tv_usec) + ms * 1000LL;
    now_.tv_sec = start_.tv_sec + static_cast<time_t>(us / 1000000);
    now_.tv_usec = static_cast<suseconds_t>(us % 1000000);
    director_->step();
}

support::PngImage Table100Stage::shot(const std::string& name) {
    return support::shoot(*director_, dir_->file(name));
}

::testing::AssertionResult Table100Stage::showsColour(const support::PngImage& img, float x, float y,
                                                      const engine::Color4B& want) const {
    engine::Color4B got = at(img, x, y);
    if (support::colorNear(got, want, 4)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << x << "," << y << ") " << support::describe(got) << " want "
                                         << support::describe(want);
}

::testing::AssertionResult Table100Stage::shows(const support::PngImage& img, float x, float y, uint8_t card) const {
    int column = 0, row = 0;
    // A card without a cell on the sheet is expected to leave the background black.
    engine::Color4B want(0, 0, 0, 255);
    if (support::expectedCell(card, column, row)) want = support::cellColour(column, row, 0);
    return showsColour(img, x, y, want) << " (card " << int(card) << ")";
}

}  // namespace table100_test
