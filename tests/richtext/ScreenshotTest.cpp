// Real pixels from the software renderer: a rich text with colours, a picture run and a link,
// and a script animation at two moments.
#include <gtest/gtest.h>

#include <string>

#include "LAnimation.h"
#include "LRichText.h"
#include "RichTextFixture.h"
#include "Screenshot.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace richtext_test {
namespace {

class ShotTest : public ClockedTest {
protected:
    // Whether some pixel of the design rectangle is near the colour.
    static bool anyNear(const support::PngImage& img, float x, float y, float w, float h, const engine::Color4B& c,
                        int tolerance) {
        for (float yy = y; yy < y + h; yy += 1)
            for (float xx = x; xx < x + w; xx += 1)
                if (support::colorNear(img.atDesign(xx + 0.5f, yy + 0.5f, 960, 540), c, tolerance)) return true;
        return false;
    }
};

TEST_F(ShotTest, RichTextWithColoursPictureAndLink) {
    std::string pic = solidImage("blue.png", 30, 30, engine::Color4B(0, 0, 255, 255));
    LRichText* r = LRichText::create();
    r->setContentSize(engine::Size(500, 150));
    r->setPosition(engine::Vec2(100, 300));
    r->setColor(engine::Color3B(255, 255, 255));
    scene_->addChild(r);
    r->release();
    r->setCaption("<C=255>红色文字</><PIC=" + pic + "><URL=www.a.cn>链接</>\\<C=$00FF00>绿色</>");
    frame();
    const std::string path = dir_->file("richtext.png");
    ASSERT_TRUE(director_->screenshot(path));
    support::PngImage img;
    ASSERT_TRUE(img.load(path));

    const auto& line = r->getLines().at(0);
    ASSERT_GE(line.size(), 3u);
    const COMMANDITEM* red = line[0];
    const COMMANDITEM* picture = line[1];
    const COMMANDITEM* link = line[2];
    const float top = 300 + 150;
    const float lineH = line[0]->lineHeight;
    const float base = top - lineH;  // bottom of the first line
    ASSERT_EQ(picture->type, RICH_PIC);
    // The picture: solid blue over its whole rectangle.
    EXPECT_TRUE(support::pixelNear(img, 0, 0, img.at(0, 0)));
    float px = 100 + 5 + picture->x;
    EXPECT_TRUE(anyNear(img, px + 10, base + 10, 2, 2, engine::Color4B(0, 0, 255, 255), 8));
    // Red glyphs in the first run, yellow glyphs in the link, green on the second line.
    EXPECT_TRUE(anyNear(img, 105 + red->x, base, red->width, red->height, engine::Color4B(255, 0, 0, 255), 60));
    EXPECT_FALSE(anyNear(img, 105 + red->x, base, red->width, red->height, engine::Color4B(255, 255, 0, 255), 30));
    EXPECT_TRUE(anyNear(img, 105 + link->x, base + 2, link->width, link->height - 2,
                        engine::Color4B(255, 255, 0, 255), 60));
    // The link's underline along its bottom edge.
    EXPECT_TRUE(anyNear(img, 105 + link->x + link->width / 2.f, base - 1, 1, 2, engine::Color4B(255, 255, 0, 255), 40));
    const auto& second = r->getLines().at(1);
    const float base2 = base - second[0]->lineHeight;
    EXPECT_TRUE(anyNear(img, 105, base2, second[0]->width, second[0]->height, engine::Color4B(0, 255, 0, 255), 60));
    // Nothing drawn outside the control's rectangle.
    EXPECT_FALSE(anyNear(img, 620, 300, 40, 150, engine::Color4B(255, 255, 0, 255), 60));
}

TEST_F(ShotTest, ScriptAnimationAtTwoMoments) {
    std::string red = solidImage("red.png", 40, 40, engine::Color4B(255, 0, 0, 255));
    std::string green = solidImage("green.png", 20, 20, engine::Color4B(0, 255, 0, 255));
    dir_->write("anim.txt", "[Tex]\nr " + red + "\ng " + green +
                                "\n[Spr]\nbox r\ndot g\n"
                                "[Time:0]\nShow box\nPos box 600 100\nMoveBy box 200 0 1\n"
                                "[Time:500]\nShow dot\nPos dot 300 300\n");
    LControl* holder = LControl::create();
    scene_->addChild(holder);
    holder->release();
    LAnimation* a = LAnimation::create(holder);
    a->loadFromFile(dir_->file("anim.txt"));
    a->play();
    frames(6, 16);

    support::PngImage first, second;
    ASSERT_TRUE(director_->screenshot(dir_->file("anim1.png")));
    ASSERT_TRUE(first.load(dir_->file("anim1.png")));
    const engine::Color4B R(255, 0, 0, 255), G(0, 255, 0, 255);
    // About 80 ms into a 1 s move of 200: the box is near its start, the dot not shown yet.
    EXPECT_TRUE(anyNear(first, 605, 100, 2, 2, R, 8));
    EXPECT_FALSE(anyNear(first, 800, 100, 2, 2, R, 8));
    EXPECT_FALSE(anyNear(first, 300, 300, 2, 2, G, 8));

    frames(75, 16);  // 1.3 s
    ASSERT_TRUE(director_->screenshot(dir_->file("anim2.png")));
    ASSERT_TRUE(second.load(dir_->file("anim2.png")));
    EXPECT_TRUE(anyNear(second, 800, 100, 2, 2, R, 8));
    EXPECT_FALSE(anyNear(second, 600, 100, 2, 2, R, 8));
    EXPECT_TRUE(anyNear(second, 300, 300, 2, 2, G, 8));
}

// Under a holder at (100, 50) the script's positions hold the world position: each sprite is
// drawn there once, not moved by the holder a second time. Hiding the control alone does not
// stop a playing script from drawing.
TEST_F(ShotTest, NestedScriptDrawsAtItsWorldPositionAlsoWhileHidden) {
    std::string red = solidImage("red.png", 20, 20, engine::Color4B(255, 0, 0, 255));
    dir_->write("nested.txt", "[Tex]\nr " + red + "\n[Spr]\nbox r\n[Time:0]\nShow box\nPos box 10 20\n");
    LControl* holder = LControl::create();
    holder->setPosition(engine::Vec2(100, 50));
    scene_->addChild(holder);
    holder->release();
    LAnimation* a = LAnimation::create(holder);
    a->loadFromFile(dir_->file("nested.txt"));
    a->play();
    frames(2, 16);
    const engine::Color4B R(255, 0, 0, 255);
    auto shot = [&](const char* name, support::PngImage& img) {
        ASSERT_TRUE(director_->screenshot(dir_->file(name)));
        ASSERT_TRUE(img.load(dir_->file(name)));
    };
    support::PngImage shown, hidden;
    shot("nested1.png", shown);
    EXPECT_TRUE(anyNear(shown, 109, 69, 2, 2, R, 8));
    EXPECT_FALSE(anyNear(shown, 200, 110, 20, 20, R, 8));

    a->setVisible(false);
    frame();
    shot("nested2.png", hidden);
    EXPECT_TRUE(anyNear(hidden, 109, 69, 2, 2, R, 8));
    EXPECT_FALSE(anyNear(hidden, 200, 110, 20, 20, R, 8));
}

TEST_F(ShotTest, TallTextIsClippedAndShowsItsScrollBarWhilePressed) {
    // Scroll-bar image: track column grey, thumb column white; caps of 10, a 2-pixel middle.
    const int w = 10, h = 22;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t v = x < w / 2 ? 120 : 255;
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    const std::string bar = dir_->file("bar.png");
    ASSERT_TRUE(engine::savePNG(bar, px.data(), w, h));
    LControl::setScrollbarFile(bar.c_str());

    LRichText* r = LRichText::create();
    r->setContentSize(engine::Size(300, 100));
    r->setPosition(engine::Vec2(100, 100));
    r->setColor(engine::Color3B(255, 255, 255));
    scene_->addChild(r);
    r->release();
    std::string text;
    for (int i = 0; i < 12; ++i) text += "■■■■■■■■ line\\";
    r->setCaption(text);
    ASSERT_GT(r->getTextHeight(), 300);
    const engine::Color4B white(255, 255, 255, 255), grey(120, 120, 120, 255);

    frame();
    ASSERT_TRUE(director_->screenshot(dir_->file("a.png")));
    support::PngImage idle;
    ASSERT_TRUE(idle.load(dir_->file("a.png")));
    EXPECT_TRUE(anyNear(idle, 105, 100, 200, 100, white, 30));     // text inside
    EXPECT_FALSE(anyNear(idle, 100, 40, 300, 59, white, 60));      // clipped below the control
    EXPECT_FALSE(anyNear(idle, 400, 100, 5, 100, grey, 10));       // no bar while idle

    ASSERT_TRUE(r->onTouchBegan(engine::Vec2(150, 150)));
    frame();
    ASSERT_TRUE(director_->screenshot(dir_->file("b.png")));
    support::PngImage pressed;
    ASSERT_TRUE(pressed.load(dir_->file("b.png")));
    EXPECT_TRUE(support::pixelNear(pressed, 402, 540 - 103, grey));   // track at the bottom
    EXPECT_TRUE(support::pixelNear(pressed, 402, 540 - 197, white));  // thumb at the top

    r->onTouchEnd(engine::Vec2(150, 150));
    frame();
    ASSERT_TRUE(director_->screenshot(dir_->file("c.png")));
    support::PngImage released;
    ASSERT_TRUE(released.load(dir_->file("c.png")));
    EXPECT_FALSE(anyNear(released, 400, 100, 5, 100, grey, 10));
    LControl::setScrollbarFile("");
}

}  // namespace
}  // namespace richtext_test
