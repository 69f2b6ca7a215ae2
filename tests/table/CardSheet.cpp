#include "CardSheet.h"

#include "engine/Ref.h"
#include "engine/Texture.h"

namespace table_test {

bool expectedCell(uint8_t card, int& column, int& row) {
    const int point = card >> 4, suit = card & 0x0F;
    column = 13;
    if (card == 0 || card == 255) row = 3;        // plain back
    else if (point == 15) row = 0;                // point-15 joker
    else if (point == 14) row = 1;                // point-14 joker
    else if (suit == 15) row = 2;                 // face down
    else if (suit > 3) return false;
    else {
        column = point == 12 ? 0 : (point == 13 || point == 0) ? 1 : point + 1;
        row = 3 - suit;                           // suit 0 at the bottom
    }
    return true;
}

engine::Color4B cellColour(int column, int row, int variant) {
    return engine::Color4B(static_cast<uint8_t>(20 + 16 * column), static_cast<uint8_t>(30 + 60 * row),
                           static_cast<uint8_t>(variant ? 230 : 90), 255);
}

std::string writeColourSheet(const support::TempDir& dir, const std::string& name, int cellW, int cellH,
                             int variant) {
    const int w = cellW * 14, h = cellH * 4;
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            engine::Color4B c = cellColour(x / cellW, y / cellH, variant);
            uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    std::string path = dir.file(name);
    EXPECT_TRUE(engine::savePNG(path, rgba.data(), w, h));
    return path;
}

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
        seat["outInterval"] = engine::Value(std::to_string(30 + s));
        seat["outScale"] = engine::Value("0.5");
        section["seat" + std::to_string(s)] = engine::Value(seat);
    }
    return section;
}

int reload(engine::ValueMap& dict, const char* name) {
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
    std::string path = dir_->file(name);
    EXPECT_TRUE(director_->screenshot(path));
    support::PngImage image;
    EXPECT_TRUE(image.load(path)) << path;
    return image;
}

}  // namespace table_test
