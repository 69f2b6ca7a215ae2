/*
 * Builds layout sections from seat numbers, makes the card class load them, and runs the stage on
 * which cards are placed and read back. Opening first closes the previous stage but keeps the
 * temporary directory, so one test can open several times. Closing releases each placed card once,
 * then the scene, then the director. A shot steps one frame before reading, so changes made since
 * the last one are drawn.
 */
#include "CardSheet.h"

#include "engine/Ref.h"
#include "engine/Texture.h"

namespace table_test {

engine::ValueMap cardSection(const std::string& sheet, const std::vector<int>& seats) {
    engine::ValueMap section{{"filename", engine::Value(sheet)}};
    for (int s : seats) {
        char pos[32];
        engine::ValueMap seat;
        std::snprintf(pos, sizeof pos, "{%d,%d}", 100 + s, 200 + s);
        seat["handpos"] = engine::Value(pos);
        seat["handInterval"] = engine::Value(10 + s);
        seat["handScale"] = engine::Value(0.25 * (s + 1));
        std::snprintf(pos, sizeof pos, "{%d,%d}", 300 + s, 400 + s);
        seat["outpos"] = engine::Value(pos);
        // The out interval and scale are strings while the hand ones are numbers, so a load must
        // accept both forms.
        seat["outInterval"] = engine::Value(std::to_string(30 + s));
        seat["outScale"] = engine::Value("0.5");
        section["seat" + std::to_string(s)] = engine::Value(seat);
    }
    return section;
}

int reload(engine::ValueMap& dict, const char* name) {
    // While the mark is set, loadResource returns 1 and keeps the earlier sheet.
    PKCardSprite::m_boLoad = false;
    return PKCardSprite::loadResource(&dict, name);
}

void CardStage::open(int height) {
    close();
    height_ = height;
    if (!dir_) dir_ = std::make_unique<support::TempDir>();
    director_ = std::make_unique<support::HeadlessDirector>(960, height, 960.f, float(height));
    scene_ = engine::Scene::create();
    scene_->retain();
    director_->director()->runWithScene(scene_);
}

void CardStage::close() {
    for (PKCardSprite* c : cards_) c->release();
    cards_.clear();
    if (scene_) {
        scene_->removeAllChildren();
        scene_->release();
        scene_ = nullptr;
    }
    director_.reset();
    engine::AutoreleasePool::getInstance()->clear();
}

PKCardSprite* CardStage::place(uint8_t card, float x, float y, float scale) {
    PKCardSprite* s = PKCardSprite::create(card);
    s->setPosition(engine::Vec2(x, y));
    s->setScale(scale);
    scene_->addChild(s);
    cards_.push_back(s);
    return s;
}

support::PngImage CardStage::shot(const std::string& name) {
    director_->step();
    return support::shoot(*director_, dir_->file(name));
}

}  // namespace table_test
