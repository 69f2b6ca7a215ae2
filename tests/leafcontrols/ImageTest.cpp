// The image control's four layout modes and its picture handling.
#include "LImage.h"
#include "LeafFixture.h"
#include "engine/Sprite.h"

using namespace leaf_test;
using engine::Size;
using engine::Value;
using engine::ValueMap;
using engine::Vec2;

// Each table row becomes a layout section read into a fresh image, which belongs to no window
// here. No frame runs either, so the test calls adjustImage itself before it looks at the sprite.
TEST_F(LeafTest, ImageLayoutModes) {
    const std::string img50x30 = solidImage("a.png", 50, 30, engine::Color4B(255, 0, 0, 255));
    const std::string img50x50 = solidImage("b.png", 50, 50, engine::Color4B(0, 255, 0, 255));
    const std::string img100x20 = solidImage("c.png", 100, 20, engine::Color4B(0, 0, 255, 255));
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, std::string>> keys;
        Size controlSize;
        // The sprite's centre, not its corner: a 50x30 picture filling its control gives {25, 15}.
        Vec2 spriteAt;  // relative to the control's position (10, 20)
        // The size before scaling, so the stretch row keeps the picture's 50x50 and shows the
        // enlargement in the two scales alone.
        Size spriteSize;
        float scaleX, scaleY;
        bool flipY;
    } cases[] = {
        {"auto-size", {{"size", "{10,10}"}, {"filename", img50x30}}, {50, 30}, {25, 15}, {50, 30}, 1, 1, false},
        {"centre wins over autosize", {{"size", "{80,60}"}, {"autosize", "1"}, {"center", "1"}, {"filename", img50x30}},
         {80, 60}, {40, 30}, {50, 30}, 1, 1, false},
        {"stretch", {{"size", "{200,100}"}, {"stretch", "1"}, {"filename", img50x50}}, {200, 100}, {100, 50},
         {50, 50}, 4, 2, false},
        {"crop narrower", {{"size", "{40,20}"}, {"autosize", "0"}, {"center", "0"}, {"filename", img100x20}},
         {40, 20}, {20, 10}, {40, 20}, 1, 1, true},
        {"crop wider", {{"size", "{150,20}"}, {"autosize", "0"}, {"center", "0"}, {"filename", img100x20}},
         {150, 20}, {50, 10}, {100, 20}, 1, 1, true},
        // "size" higher than the picture: the cut stands against the control's top edge.
        {"crop taller", {{"size", "{40,50}"}, {"autosize", "0"}, {"center", "0"}, {"filename", img100x20}},
         {40, 50}, {20, 40}, {40, 20}, 1, 1, true},
    };
    for (const Case& c : cases) {
        ValueMap sec;
        sec["pos"] = Value("{10,20}");
        // A row that brought its own "pos" would replace the {10,20} above and break the fixed
        // offset in the position check.
        for (const auto& k : c.keys) sec[k.first] = Value(k.second);
        ValueMap dict;
        dict["img"] = Value(sec);
        LImage* image = keep(LImage::create());
        image->readFromPlist(&dict, "img");
        image->adjustImage();
        // A null sprite ends the whole test, later rows included, because the checks below
        // dereference it.
        ASSERT_NE(image->getSprite(), nullptr) << c.what;
        EXPECT_EQ(image->getContentSize(), c.controlSize) << c.what;
        // In "crop taller" the 20-high cut touches the top of a 50-high control, so its centre is
        // 50 - 10 = 40 up and the sprite is expected at (30, 60).
        EXPECT_EQ(image->getSprite()->getPosition(), Vec2(10, 20) + c.spriteAt) << c.what;
        EXPECT_EQ(image->getSprite()->getContentSize(), c.spriteSize) << c.what;
        // Exact comparison works because the stretch quotients are whole: 200 / 50 = 4 and 100 /
        // 50 = 2.
        EXPECT_EQ(image->getSprite()->getScaleX(), c.scaleX) << c.what;
        EXPECT_EQ(image->getSprite()->getScaleY(), c.scaleY) << c.what;
        EXPECT_EQ(image->getSprite()->isFlipY(), c.flipY) << c.what;
    }
}

// One image passes through all the steps, so each check relies on the state the earlier ones left;
// reordering them changes the expected values.
TEST_F(LeafTest, ImagePictureHandling) {
    const std::string a = solidImage("a.png", 50, 30, engine::Color4B(255, 0, 0, 255));
    const std::string b = solidImage("b.png", 20, 20, engine::Color4B(0, 255, 0, 255));
    LWindow* w = addWindow(Vec2(0, 0), Size(960, 540));
    LImage* image = LImage::create();
    w->addChild(image);
    EXPECT_TRUE(image->loadImage(a.c_str()));
    // An empty name drops the sprite but keeps the texture size, while a missing file resets the
    // size to zero as well.
    EXPECT_FALSE(image->loadImage(""));
    EXPECT_EQ(image->getSprite(), nullptr);
    EXPECT_EQ(image->getTextureSize(), Size(50, 30));  // the earlier texture's
    EXPECT_FALSE(image->loadImage(dir_->file("missing.png").c_str()));
    EXPECT_EQ(image->getTextureSize(), Size(0, 0));

    image->setGrayScale(true);
    EXPECT_FALSE(image->isGrayScale());  // no picture
    ASSERT_TRUE(image->loadImage(a.c_str()));
    image->setFlipX(true);
    EXPECT_TRUE(image->getSprite()->isFlipX());
    ASSERT_TRUE(image->loadImage(b.c_str()));
    // The flip goes with the replaced sprite: a newly loaded picture starts unflipped.
    EXPECT_FALSE(image->getSprite()->isFlipX());
    image->setGrayScale(true);
    EXPECT_TRUE(image->isGrayScale());

    // A move reaches the picture at the next frame.
    image->setPosition(Vec2(100, 100));
    // Still the centre of the 20x20 picture at the old position (0, 0); after the frame it is 100
    // + 10 on both axes.
    EXPECT_EQ(image->getSprite()->getPosition(), Vec2(10, 10));
    frame();
    EXPECT_EQ(image->getSprite()->getPosition(), Vec2(110, 110));

    // A handed-in sprite gives way to a cut of the texture in crop mode.
    engine::Sprite* s = engine::Sprite::create(a);
    image->setSprite(s);
    EXPECT_EQ(image->getSprite(), s);
    // Auto-size and centring must both be off to reach crop mode, as in the crop rows of the
    // layout test.
    image->setAutoSize(false);
    image->setCenter(false);
    // Smaller than the 50x30 picture on both axes, so the cut takes exactly the control's size.
    image->setContentSize(Size(10, 10));
    frame();
    ASSERT_NE(image->getSprite(), nullptr);
    EXPECT_NE(image->getSprite(), s);
    EXPECT_EQ(image->getSprite()->getContentSize(), Size(10, 10));
}
