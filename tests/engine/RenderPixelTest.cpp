#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "HeadlessDirector.h"
#include "Screenshot.h"
#include "TempDir.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Renderer.h"
#include "engine/Scale9Sprite.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

using namespace engine;
using support::PngImage;

namespace {

const Color4B kBackground(10, 20, 30, 255);
const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255);
const Color4B kYellow(255, 255, 0, 255), kMagenta(255, 0, 255, 255), kCyan(0, 255, 255, 255);

// A w x h texture coloured by a function of the pixel (rows from the top).
Texture* paint(int w, int h, const std::function<Color4B(int x, int y)>& f) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color4B c = f(x, y);
            uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a;
        }
    return Texture::createWithRGBA(px.data(), w, h);
}

Texture* solid(const Color4B& c, int size = 20) {
    return paint(size, size, [&](int, int) { return c; });
}

// Quadrants: top-left red, top-right green, bottom-left blue, bottom-right white.
Texture* quadrants() {
    return paint(20, 20, [](int x, int y) {
        if (y < 10) return x < 10 ? kRed : kGreen;
        return x < 10 ? kBlue : kWhite;
    });
}

// Clips its children to a rectangle in world points.
class ClipNode : public Node {
public:
    Rect clip;
    void visit() override {
        Renderer::current()->pushScissor(clip);
        Node::visit();
        Renderer::current()->popScissor();
    }
};

// Draws a node that is in no tree from inside its own draw.
class Host : public Node {
public:
    Node* guest = nullptr;
    ~Host() override { safeRelease(guest); }
    void draw() override { guest->visit(); }
};

class RenderPixels : public ::testing::Test {
protected:
    static constexpr float kDesignW = 400, kDesignH = 200;
    RenderPixels() : hd_(800, 400, kDesignW, kDesignH) {}

    // Draws one frame of the scene and reads it back.
    PngImage shoot(Scene* scene) {
        hd_.director()->runWithScene(scene);
        hd_.step();
        std::string path = dir_.file("frame.png");
        EXPECT_TRUE(hd_.screenshot(path));
        PngImage img;
        EXPECT_TRUE(img.load(path));
        return img;
    }
    ::testing::AssertionResult at(const PngImage& img, float x, float y, const Color4B& c, int tol = 8) {
        // Design point -> frame pixel (scale 2, y flipped).
        return support::pixelNear(img, int(x * 2), int((kDesignH - y) * 2), c, tol);
    }

    support::TempDir dir_;
    support::HeadlessDirector hd_;
};

} // namespace

TEST_F(RenderPixels, SmallSceneAtSamplePixels) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(kBackground), -100);

    Sprite* plain = Sprite::createWithTexture(quadrants());
    plain->setPosition(40, 40);
    scene->addChild(plain);
    Sprite* flipped = Sprite::createWithTexture(quadrants());
    flipped->setPosition(80, 40);
    flipped->setFlipX(true);
    scene->addChild(flipped);
    // Texture rectangles count from the top: (10, 0) is the top-right quadrant.
    Sprite* cut = Sprite::createWithTexture(quadrants(), Rect(10, 0, 10, 10));
    cut->setPosition(120, 40);
    scene->addChild(cut);

    Host* host = new Host();
    host->setPosition(140, 60);
    host->guest = Sprite::createWithTexture(solid(kGreen, 10));
    host->guest->retain();
    host->guest->setAnchorPoint(Vec2(0, 0));
    host->guest->setPosition(5, 5);  // lands at (145..155, 65..75)
    scene->addChild(host);
    host->release();

    Sprite* missing = Sprite::create("no/such/picture.png");
    missing->setPosition(350, 150);  // 64 x 64 placeholder: 318..382, 118..182
    scene->addChild(missing);

    for (float x : {120.f, 130.f}) {
        Sprite* add = Sprite::createWithTexture(solid(Color4B(100, 0, 0, 255)));
        add->setBlendFunc(BlendFunc::Additive);
        add->setPosition(x, 110);
        scene->addChild(add);
    }

    Sprite* grey = Sprite::createWithTexture(solid(Color4B(200, 100, 50, 255)));
    grey->setPosition(170, 110);
    grey->setColor(Color3B(255, 0, 0));
    grey->setOpacity(100);
    grey->setGrayScale(true);
    scene->addChild(grey);

    // Nine-slice cut into thirds: yellow corners, blue edges, magenta centre.
    Texture* thirds = paint(30, 30, [](int x, int y) {
        bool ex = x < 10 || x >= 20, ey = y < 10 || y >= 20;
        return ex && ey ? kYellow : (ex || ey ? kBlue : kMagenta);
    });
    Scale9Sprite* panel = Scale9Sprite::create();
    panel->initWithTexture(thirds, Rect(), Rect());
    panel->setAnchorPoint(Vec2(0, 0));
    panel->setPreferredSize(Size(90, 60));
    panel->setPosition(200, 100);
    scene->addChild(panel);

    // Yellow 5-pixel column, cyan 5-pixel column, magenta rest: shows where the centre starts.
    Texture* marked = paint(30, 30, [](int x, int) { return x < 5 ? kYellow : (x < 10 ? kCyan : kMagenta); });
    Scale9Sprite* inset = Scale9Sprite::create();
    inset->initWithTexture(marked, Rect(), Rect(5, 5, 20, 20));
    inset->setAnchorPoint(Vec2(0, 0));
    inset->setPreferredSize(Size(90, 30));
    inset->setPosition(200, 20);
    scene->addChild(inset);
    Scale9Sprite* zeroInsets = Scale9Sprite::create();
    zeroInsets->initWithTexture(marked, Rect(), Rect());
    zeroInsets->setAnchorPoint(Vec2(0, 0));
    zeroInsets->setPreferredSize(Size(90, 30));
    zeroInsets->setPosition(300, 20);
    scene->addChild(zeroInsets);

    ClipNode* clip = new ClipNode();
    clip->clip = Rect(20, 100, 40, 20);
    DrawNode* fill = DrawNode::create();
    fill->drawSolidRect(Vec2(0, 80), Vec2(100, 140), Color4F(0, 1, 0, 1));
    clip->addChild(fill);
    scene->addChild(clip);
    clip->release();

    DrawNode* veil = DrawNode::create();
    veil->drawSolidRect(Vec2(70, 150), Vec2(90, 170), Color4F(1, 1, 1, 0.5f));
    scene->addChild(veil);

    Label* label = Label::create("牛牛", "sans", 24);
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(10, 150);
    scene->addChild(label);

    PngImage img = shoot(scene);
    ASSERT_EQ(img.width, 800);
    ASSERT_EQ(img.height, 400);

    EXPECT_TRUE(at(img, 5, 5, kBackground));
    // Sprite quadrants; the flipped one swaps left and right.
    EXPECT_TRUE(at(img, 35, 45, kRed));
    EXPECT_TRUE(at(img, 45, 45, kGreen));
    EXPECT_TRUE(at(img, 35, 35, kBlue));
    EXPECT_TRUE(at(img, 45, 35, kWhite));
    EXPECT_TRUE(at(img, 75, 45, kGreen));
    EXPECT_TRUE(at(img, 85, 45, kRed));
    EXPECT_TRUE(at(img, 75, 35, kWhite));
    EXPECT_TRUE(at(img, 118, 38, kGreen));
    EXPECT_TRUE(at(img, 124, 44, kGreen));
    // Visited parentless, in the host's transform.
    EXPECT_TRUE(at(img, 150, 70, kGreen));
    EXPECT_TRUE(at(img, 143, 70, kBackground));
    // Placeholder: checkered magenta where the picture is missing.
    EXPECT_TRUE(at(img, 322, 178, kMagenta));
    // Additive: background + 100 red once, twice where the two overlap.
    EXPECT_TRUE(at(img, 112, 110, Color4B(110, 20, 30, 255)));
    EXPECT_TRUE(at(img, 125, 110, Color4B(210, 20, 30, 255)));
    // Grey: 0.299*200 + 0.587*100 + 0.114*50 = 124, colour and opacity ignored.
    EXPECT_TRUE(at(img, 170, 110, Color4B(124, 124, 124, 255), 3));
    // Nine-slice in thirds keeps 10-point corners at any size.
    EXPECT_TRUE(at(img, 205, 155, kYellow));
    EXPECT_TRUE(at(img, 285, 105, kYellow));
    EXPECT_TRUE(at(img, 245, 155, kBlue));
    EXPECT_TRUE(at(img, 205, 130, kBlue));
    EXPECT_TRUE(at(img, 245, 130, kMagenta));
    EXPECT_TRUE(at(img, 215, 155, kBlue));
    // Insets of 5 stretch the cyan column across the centre's left quarter; thirds keep it 5 wide.
    EXPECT_TRUE(at(img, 202, 35, kYellow));
    EXPECT_TRUE(at(img, 220, 35, kCyan));
    EXPECT_TRUE(at(img, 250, 35, kMagenta));
    EXPECT_TRUE(at(img, 302, 35, kYellow));
    EXPECT_TRUE(at(img, 307, 35, kCyan));
    EXPECT_TRUE(at(img, 320, 35, kMagenta));
    // Scissor: the fill shows only inside (20, 100, 40, 20).
    EXPECT_TRUE(at(img, 40, 110, kGreen));
    EXPECT_TRUE(at(img, 21, 101, kGreen));
    EXPECT_TRUE(at(img, 10, 110, kBackground));
    EXPECT_TRUE(at(img, 40, 130, kBackground));
    EXPECT_TRUE(at(img, 40, 90, kBackground));
    // Half-transparent white over the background.
    EXPECT_TRUE(at(img, 80, 160, Color4B(133, 138, 143, 255), 3));

    // The label draws light glyph pixels inside its box.
    Size ls = label->getContentSize();
    ASSERT_GT(ls.width, 20.f);
    int light = 0;
    for (int y = int((kDesignH - 150 - ls.height) * 2); y < int((kDesignH - 150) * 2); ++y)
        for (int x = 20; x < int((10 + ls.width) * 2); ++x)
            if (img.at(x, y).r > 150 && img.at(x, y).g > 150) ++light;
    EXPECT_GT(light, 100);
}

TEST(RenderExactFit, DesignScalesToTheFrameOnEachAxis) {
    support::TempDir dir;
    support::HeadlessDirector hd(640, 180, 320, 180);  // x doubled, y as is
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(kBackground), -1);
    scene->addChild(LayerColor::create(kRed, 160, 90));
    hd.director()->runWithScene(scene);
    hd.step();
    ASSERT_TRUE(hd.screenshot(dir.file("fit.png")));
    PngImage img;
    ASSERT_TRUE(img.load(dir.file("fit.png")));
    EXPECT_TRUE(support::pixelNear(img, 318, 178, kRed));
    EXPECT_TRUE(support::pixelNear(img, 322, 178, kBackground));
    EXPECT_TRUE(support::pixelNear(img, 10, 88, kBackground));
    EXPECT_TRUE(support::pixelNear(img, 10, 92, kRed));
    // Touch points come back in design points, origin lower left.
    Vec2 p = hd.director()->getView()->frameToDesign(Vec2(320, 45));
    EXPECT_FLOAT_EQ(p.x, 160);
    EXPECT_FLOAT_EQ(p.y, 135);
    Vec2 f = hd.director()->getView()->designToFrame(p);
    EXPECT_FLOAT_EQ(f.x, 320);
    EXPECT_FLOAT_EQ(f.y, 45);
}

TEST(RenderScissor, NestedClipsIntersectAndBaseClipSwitchesOff) {
    support::TempDir dir;
    support::HeadlessDirector hd(200, 100);
    Renderer* r = hd.renderer();
    r->beginFrame(kBackground);
    r->pushScissor(Rect(0, 0, 100, 100));
    r->pushScissor(Rect(50, 0, 100, 50));  // together: x 50..100, y 0..50
    r->drawSolidRect(Vec2(0, 0), Vec2(200, 100), Color4F(1, 0, 0, 1));
    r->popScissor();
    r->popScissor();
    View* view = hd.director()->getView();
    view->setScissorInPoints(150, 60, 20, 20);
    EXPECT_TRUE(view->isScissorEnabled());
    r->drawSolidRect(Vec2(0, 0), Vec2(200, 100), Color4F(0, 0, 1, 1));
    view->setScissorEnabled(false);
    EXPECT_FALSE(view->isScissorEnabled());
    r->drawSolidRect(Vec2(180, 0), Vec2(200, 10), Color4F(0, 1, 0, 1));
    // An empty intersection clips everything.
    r->pushScissor(Rect(0, 0, 10, 10));
    r->pushScissor(Rect(20, 20, 10, 10));
    r->drawSolidRect(Vec2(0, 0), Vec2(200, 100), Color4F(1, 1, 1, 1));
    r->popScissor();
    r->popScissor();
    // A huge clip is the whole frame, not an overflow.
    r->pushScissor(Rect(-1e30f, -1e30f, 3e30f, 3e30f));
    r->drawSolidRect(Vec2(0, 0), Vec2(5, 5), Color4F(1, 1, 0, 1));
    r->popScissor();
    r->endFrame();
    ASSERT_TRUE(r->screenshot(dir.file("clip.png")));
    PngImage img;
    ASSERT_TRUE(img.load(dir.file("clip.png")));
    // Rows count from the top: design y 25 is row 75.
    EXPECT_TRUE(support::pixelNear(img, 75, 75, kRed));
    EXPECT_TRUE(support::pixelNear(img, 25, 75, kBackground));
    EXPECT_TRUE(support::pixelNear(img, 75, 25, kBackground));
    EXPECT_TRUE(support::pixelNear(img, 120, 75, kBackground));
    EXPECT_TRUE(support::pixelNear(img, 160, 30, kBlue));
    EXPECT_TRUE(support::pixelNear(img, 140, 30, kBackground));
    EXPECT_TRUE(support::pixelNear(img, 190, 95, kGreen));
    EXPECT_TRUE(support::pixelNear(img, 8, 95, kBackground));
    EXPECT_TRUE(support::pixelNear(img, 2, 97, kYellow));
}

TEST(RenderTarget, DrawsIntoATextureThatDrawsLikeAnyOther) {
    support::TempDir dir;
    support::HeadlessDirector hd(100, 100);
    Texture* target = Texture::createRenderTarget(20, 20);
    ASSERT_NE(target, nullptr);
    Renderer* r = hd.renderer();
    ASSERT_TRUE(r->beginRenderTarget(target, Color4B(0, 0, 0, 0)));
    r->drawSolidRect(Vec2(0, 10), Vec2(20, 20), Color4F(1, 0, 0, 1));  // top half, in target pixels
    r->endRenderTarget();
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(kBackground), -1);
    Sprite* s = Sprite::createWithTexture(target);
    s->setPosition(50, 50);
    scene->addChild(s);
    hd.director()->runWithScene(scene);
    hd.step();
    ASSERT_TRUE(hd.screenshot(dir.file("target.png")));
    PngImage img;
    ASSERT_TRUE(img.load(dir.file("target.png")));
    EXPECT_TRUE(support::pixelNear(img, 50, 45, kRed));
    EXPECT_TRUE(support::pixelNear(img, 50, 55, kBackground));
}

TEST(RenderNone, DrawsNothingAndHasNoScreenshot) {
    support::TempDir dir;
    support::HeadlessDirector hd(100, 100, 0, 0, RenderKind::None);
    Scene* scene = Scene::create();
    scene->addChild(Sprite::createWithTexture(solid(kRed)));
    hd.director()->runWithScene(scene);
    hd.step(3);
    EXPECT_FALSE(hd.renderer()->hasPixels());
    EXPECT_FALSE(hd.screenshot(dir.file("none.png")));
}

TEST(RenderSeams, NineSliceLeavesNoGapAtFractionalScale) {
    support::TempDir dir;
    support::HeadlessDirector hd(480, 360, 960, 540);  // 0.5 x 0.667: slice edges fall between pixels
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(kBackground), -1);
    Scale9Sprite* panel = Scale9Sprite::create();
    panel->initWithTexture(solid(kYellow, 48), Rect(), Rect(16, 16, 16, 16));
    panel->setPreferredSize(Size(768, 378));
    panel->setPosition(480, 270);
    scene->addChild(panel);
    hd.director()->runWithScene(scene);
    hd.step();
    ASSERT_TRUE(hd.screenshot(dir.file("seams.png")));
    PngImage img;
    ASSERT_TRUE(img.load(dir.file("seams.png")));
    // The panel covers frame x 48..432, y 54..306; look inside it, a pixel off each side.
    int gaps = 0;
    for (int y = 56; y < 304; ++y)
        for (int x = 50; x < 430; ++x)
            if (!support::colorNear(img.at(x, y), kYellow, 8)) ++gaps;
    EXPECT_EQ(gaps, 0);
}

// A picture whose side is no multiple of three is cut into thirds on whole texels (32: corners of
// 11, a centre of 10), each corner as wide as the one opposite, and every piece is drawn as the
// triangles draw it.
TEST(RenderSeams, NineSliceThirdsCutOnWholeTexels) {
    support::HeadlessDirector hd(200, 120, 200, 120);
    Texture* thirds = paint(32, 32, [](int x, int y) {
        bool ex = x < 11 || x >= 21, ey = y < 11 || y >= 21;
        return ex && ey ? kYellow : (ex || ey ? kBlue : kMagenta);
    });
    std::vector<uint8_t> pixels[2];
    for (int copies = 0; copies < 2; ++copies) {
        Renderer::current()->setDirectCopies(copies == 1);
        Scene* scene = Scene::create();
        Scale9Sprite* panel = Scale9Sprite::create();
        panel->initWithTexture(thirds, Rect(), Rect());
        panel->setAnchorPoint(Vec2(0, 0));
        panel->setPreferredSize(Size(100, 80));
        panel->setPosition(20, 20);
        scene->addChild(panel);
        hd.director()->replaceScene(scene);
        for (int frame = 0; frame < 4; ++frame) hd.step();
        int w = 0, h = 0;
        ASSERT_TRUE(Renderer::current()->readPixels(pixels[copies], w, h));
    }
    Renderer::current()->setDirectCopies(true);
    EXPECT_EQ(pixels[0], pixels[1]);
    // Rows from the top: the panel spans x 20..119, y 20..99 of the frame; corners of 11 pixels.
    auto px = [&](int x, int y) {
        const uint8_t* p = &pixels[1][(size_t(y) * 200 + size_t(x)) * 4];
        return Color4B(p[0], p[1], p[2], p[3]);
    };
    const struct {
        int x, y;
        Color4B want;
    } probes[] = {{30, 30, kYellow},  {31, 30, kBlue},   {30, 31, kBlue},    {108, 25, kBlue},
                  {109, 25, kYellow}, {119, 99, kYellow}, {109, 89, kYellow}, {108, 89, kBlue},
                  {109, 88, kBlue},   {70, 60, kMagenta}, {31, 31, kMagenta}, {108, 88, kMagenta}};
    for (const auto& p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_TRUE(support::colorNear(px(p.x, p.y), p.want, 0));
    }
}

TEST(RenderGrey, EveryTexturedNodeDrawsGreyWhenSwitched) {
    support::TempDir dir;
    support::HeadlessDirector hd(200, 100);
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 0, 255)), -1);
    Label* label = Label::create("灰色", "sans", 32);
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(5, 50);
    label->setColor(Color3B(255, 0, 0));
    label->setGrayScale(true);
    scene->addChild(label);
    Scale9Sprite* nine = Scale9Sprite::create();
    nine->initWithTexture(solid(Color4B(0, 0, 255, 255), 30), Rect(), Rect());
    nine->setAnchorPoint(Vec2(0, 0));
    nine->setPreferredSize(Size(60, 40));
    nine->setPosition(120, 5);
    nine->setGrayScale(true);
    scene->addChild(nine);
    hd.director()->runWithScene(scene);
    hd.step();
    ASSERT_TRUE(hd.screenshot(dir.file("grey.png")));
    PngImage img;
    ASSERT_TRUE(img.load(dir.file("grey.png")));
    // Blue 255 -> 0.114 * 255 = 29 on every channel.
    EXPECT_TRUE(support::pixelNear(img, 150, 75, Color4B(29, 29, 29, 255), 3));
    // The red tint is not applied: glyph pixels are grey, not red.
    int lit = 0, coloured = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 110; ++x) {
            Color4B c = img.at(x, y);
            if (c.r > 100) {
                ++lit;
                if (std::abs(int(c.r) - int(c.g)) > 12) ++coloured;
            }
        }
    EXPECT_GT(lit, 50);
    EXPECT_EQ(coloured, 0);
}

// Upright quads drawn texel for pixel are copied rather than rasterised: every pixel must be
// what the triangles draw, whatever the tint, opacity, blending, mirroring, sub-rectangle, clip
// or position at the frame's edges.
TEST(RenderDirectCopies, MatchTheTrianglesPixelForPixel) {
    support::HeadlessDirector hd(200, 120, 200, 120);
    // Colour and alpha vary across the picture, so any shift or wrong blend shows.
    Texture* ramp = paint(24, 16, [](int x, int y) {
        return Color4B(uint8_t(x * 10), uint8_t(y * 15), uint8_t(255 - x * 10), uint8_t(40 + x * 8 + y * 2));
    });
    Texture* opaque = paint(30, 30, [](int x, int y) { return Color4B(uint8_t(x * 8), 200, uint8_t(y * 8), 255); });
    // Opaque inside a translucent two-texel border: its inside copies without blending.
    Texture* framed = paint(24, 16, [](int x, int y) {
        const bool border = x < 2 || y < 2 || x >= 22 || y >= 14;
        return Color4B(uint8_t(x * 10), uint8_t(y * 15), 90, border ? uint8_t(60 + x) : uint8_t(255));
    });
    // Runs of every kind along each row: opaque, clear, graded alpha, then opaque and clear
    // stretches too short to stand alone; the rows shift the runs.
    Texture* runs = paint(48, 12, [](int x, int y) {
        const int c = (x + y) % 48;
        const uint8_t a = c < 12 ? 255 : c < 22 ? 0 : c < 36 ? uint8_t((c - 22) * 18 + 1) : (c / 3) % 2 ? 255 : 0;
        return Color4B(uint8_t(c * 5), uint8_t(255 - y * 20), uint8_t(x * 3), a);
    });
    auto build = [&]() {
        Scene* scene = Scene::create();
        Sprite* back = Sprite::createWithTexture(opaque);
        back->setPosition(40, 40);
        scene->addChild(back);
        // Over the opaque picture, the frame's clear colour and each other; from a run's middle;
        // cut by each edge of the frame and by a clip; grey.
        const struct {
            float x, y;
            Rect rect;
            bool grey;
        } spans[] = {{45, 45, Rect(), false},        {60, 52, Rect(), false},         {40, 100, Rect(5, 2, 37, 9), false},
                     {10, 8, Rect(), false},         {190, 116, Rect(), false},       {100, 100, Rect(), true},
                     {150, 100, Rect(17, 0, 30, 12), true}};
        for (const auto& sp : spans) {
            Sprite* s = sp.rect.size.width > 0 ? Sprite::createWithTexture(runs, sp.rect) : Sprite::createWithTexture(runs);
            s->setPosition(sp.x, sp.y);
            s->setGrayScale(sp.grey);
            scene->addChild(s);
        }
        ClipNode* runsClip = new ClipNode();
        runsClip->autorelease();
        runsClip->clip = Rect(163, 45, 17, 7);
        Sprite* runsClipped = Sprite::createWithTexture(runs);
        runsClipped->setPosition(170, 50);
        runsClip->addChild(runsClipped);
        scene->addChild(runsClip);
        struct Case {
            float x, y;
            bool flipX, flipY;
            Color3B tint;
            uint8_t opacity;
            BlendFunc blend;
        };
        const Case cases[] = {
            {30, 30, false, false, Color3B(255, 255, 255), 255, BlendFunc::Normal},
            {60, 30, true, false, Color3B(255, 255, 255), 255, BlendFunc::Normal},
            {90, 30, false, true, Color3B(200, 100, 50), 255, BlendFunc::Normal},
            {120, 30, true, true, Color3B(255, 255, 255), 128, BlendFunc::Normal},
            {150, 30, false, false, Color3B(255, 255, 255), 200, BlendFunc::Additive},
            {175, 30, false, false, Color3B(255, 210, 60), 255, BlendFunc::Normal},   // tinted
            {175, 60, false, false, Color3B(255, 255, 255), 90, BlendFunc::Normal},   // faded
            {150, 75, false, false, Color3B(90, 200, 255), 170, BlendFunc::Normal},   // both, over another
            {197, 70, false, false, Color3B(120, 240, 60), 200, BlendFunc::Normal},   // both, past the right edge
            {3, 90, false, false, Color3B(255, 255, 255), 255, BlendFunc::Normal},    // past the left edge
            {195, 115, false, false, Color3B(255, 255, 255), 255, BlendFunc::Normal}, // past the top right
        };
        for (const Case& c : cases) {
            Sprite* s = Sprite::createWithTexture(ramp);
            s->setPosition(c.x, c.y);
            s->setFlipX(c.flipX);
            s->setFlipY(c.flipY);
            s->setColor(c.tint);
            s->setOpacity(c.opacity);
            s->setBlendFunc(c.blend);
            scene->addChild(s);
        }
        // A sub-rectangle of the picture, one mirrored by its parent's scale, one under a clip.
        Sprite* part = Sprite::createWithTexture(ramp, Rect(5, 3, 10, 9));
        part->setPosition(40, 80);
        scene->addChild(part);
        // The opaque inside of a framed picture, plain, tinted and translucent; and one piece
        // that reaches into the border.
        const struct {
            Rect rect;
            Color3B tint;
            uint8_t opacity;
        } pieces[] = {{Rect(2, 2, 20, 12), Color3B(255, 255, 255), 255},
                      {Rect(4, 3, 9, 7), Color3B(120, 230, 60), 255},
                      {Rect(2, 2, 20, 12), Color3B(255, 255, 255), 150},
                      {Rect(1, 2, 12, 12), Color3B(255, 255, 255), 255}};
        float px = 20;
        for (const auto& piece : pieces) {
            Sprite* s = Sprite::createWithTexture(framed, piece.rect);
            s->setPosition(px, 110);
            s->setColor(piece.tint);
            s->setOpacity(piece.opacity);
            scene->addChild(s);
            px += 25;
        }
        Node* mirror = Node::create();
        mirror->setScaleX(-1);
        mirror->setPosition(100, 80);
        mirror->addChild(Sprite::createWithTexture(ramp));
        scene->addChild(mirror);
        ClipNode* clip = new ClipNode();
        clip->autorelease();
        clip->clip = Rect(140, 70, 9, 13);
        Sprite* clipped = Sprite::createWithTexture(ramp);
        clipped->setPosition(145, 80);
        clip->addChild(clipped);
        scene->addChild(clip);
        return scene;
    };
    std::vector<uint8_t> pixels[2];
    for (int copies = 0; copies < 2; ++copies) {
        Renderer::current()->setDirectCopies(copies == 1);
        hd.director()->replaceScene(build());
        hd.step();
        int w = 0, h = 0;
        ASSERT_TRUE(Renderer::current()->readPixels(pixels[copies], w, h));
        ASSERT_EQ(w, 200);
        ASSERT_EQ(h, 120);
    }
    Renderer::current()->setDirectCopies(true);
    ASSERT_EQ(pixels[0].size(), pixels[1].size());
    size_t differing = 0, first = pixels[0].size();
    for (size_t i = 0; i < pixels[0].size(); ++i)
        if (pixels[0][i] != pixels[1][i]) {
            ++differing;
            if (first == pixels[0].size()) first = i;
        }
    int minX = 999, minY = 999, maxX = -1, maxY = -1;
    for (size_t i = 0; i < pixels[0].size(); i += 4)
        if (std::memcmp(&pixels[0][i], &pixels[1][i], 4) != 0) {
            int x = int(i / 4 % 200), y = int(i / 4 / 200);
            minX = std::min(minX, x); maxX = std::max(maxX, x); minY = std::min(minY, y); maxY = std::max(maxY, y);
        }
    EXPECT_EQ(differing, 0u) << "differences within " << minX << "," << minY << " .. " << maxX << "," << maxY;
    // Something was drawn: the picture is not the cleared frame.
    EXPECT_NE(std::count(pixels[1].begin(), pixels[1].end(), 0), std::ptrdiff_t(pixels[1].size() * 3 / 4));
}

// Pictures kept between frames (a stretched one, a mirrored one, a turned one) are made in the
// second frame that draws them and used from then on: the frames after that must hold exactly the
// pixels the triangles draw, whatever the tint, opacity, blending, size, mirroring, angle or
// position at the edges; one turned further after it was kept draws at its new angle.
TEST(RenderKeptPictures, MatchTheTrianglesPixelForPixel) {
    support::HeadlessDirector hd(200, 120, 200, 120);
    Texture* ramp = paint(24, 16, [](int x, int y) {
        return Color4B(uint8_t(x * 10), uint8_t(y * 15), uint8_t(255 - x * 10), uint8_t(40 + x * 8 + y * 2));
    });
    Texture* opaque = paint(30, 20, [](int x, int y) { return Color4B(uint8_t(x * 8), uint8_t(100 + y * 7), uint8_t(y * 12), 255); });
    // Opaque inside a clear two-texel border.
    Texture* framed = paint(24, 16, [](int x, int y) {
        const bool border = x < 2 || y < 2 || x >= 22 || y >= 14;
        return Color4B(uint8_t(x * 10), uint8_t(y * 15), 90, border ? uint8_t(0) : uint8_t(255));
    });
    struct Case {
        Texture* texture;
        float x, y, scaleX, scaleY;
        Color3B tint;
        uint8_t opacity;
        BlendFunc blend;
        float angle = 0;
        bool flipX = false;
    };
    const Color3B white(255, 255, 255);
    const Case cases[] = {
        {opaque, 0, 0, 3.1f, 2.7f, white, 255, BlendFunc::Normal},                    // stretched past the frame's corner
        {opaque, 60, 40, 1.7f, 1.3f, Color3B(200, 90, 40), 255, BlendFunc::Normal},   // stretched inside the frame
        {opaque, 110, 30, 0.6f, 0.7f, white, 255, BlendFunc::Normal},                 // shrunk
        {ramp, 190, 60, 2.2f, 1.9f, white, 255, BlendFunc::Normal},                   // translucent, past the right edge
        {ramp, 100, 90, 1.5f, 1.5f, white, 160, BlendFunc::Normal},                   // translucent inside, faded
        {ramp, 20, 45, 1.33f, 1.36f, Color3B(255, 210, 60), 255, BlendFunc::Normal},  // translucent inside, tinted
        {ramp, 150, 100, 0.8f, 0.9f, Color3B(120, 240, 255), 90, BlendFunc::Normal},  // shrunk, tinted and faded
        {ramp, 130, 75, 1.6f, 1.3f, white, 255, BlendFunc::Normal},                   // translucent inside, plain
        {ramp, 40, 20, 1.6f, 1.3f, white, 255, BlendFunc::Normal, 0, true},           // the same picture flipped
        {ramp, 45, 75, -1.3f, 1.0f, white, 255, BlendFunc::Normal, 0, true},          // mirrored and flipped back
        {opaque, 40, 90, -1.0f, 1.0f, white, 200, BlendFunc::Additive},               // mirrored across, added
        {ramp, 150, 20, 1.0f, -1.0f, Color3B(100, 255, 180), 255, BlendFunc::Normal}, // upside down
        {ramp, 170, 100, -1.4f, -1.2f, white, 230, BlendFunc::Normal},                // both, stretched, at the top edge
        {opaque, 5, 60, -2.0f, 1.5f, white, 255, BlendFunc::Normal},                  // mirrored past the left edge
        {ramp, 75, 60, -1.3f, 1.0f, Color3B(250, 120, 60), 170, BlendFunc::Additive}, // translucent, tinted, added
        {ramp, 120, 110, 1.0f, -1.6f, white, 255, BlendFunc::Additive},               // added, cut by the top edge
        {ramp, 196, 10, 2.5f, 1.4f, Color3B(90, 200, 255), 140, BlendFunc::Additive}, // stretched past the edge, added
        // Turned: opaque pictures are kept; translucent ones with plain source-over too (blended
        // by hand as the triangles blend), any others left to the renderer.
        {opaque, 30.3f, 30.6f, 1, 1, white, 255, BlendFunc::Normal, 30},
        {ramp, 120.4f, 55.2f, 1.3f, 1.1f, white, 255, BlendFunc::Normal, 25},
        {ramp, 60.7f, 100.1f, 0.7f, 0.7f, Color3B(220, 100, 250), 150, BlendFunc::Normal, 300},
        {ramp, 25, 100, 1, 1, Color3B(90, 200, 255), 200, BlendFunc::Additive, 70},
        {opaque, 70, 30, 1.4f, 1.4f, Color3B(200, 90, 40), 150, BlendFunc::Normal, 115},
        {opaque, 150, 30, 0.8f, 0.8f, white, 200, BlendFunc::Additive, 45},
        {opaque, 2, 80, 1, 1, white, 255, BlendFunc::Normal, 60},                     // past the left edge: not kept
        {ramp, 198, 118, 1.2f, 1.2f, white, 255, BlendFunc::Normal, 200},             // translucent, past the top right
    };
    Sprite* turning = nullptr;
    auto build = [&]() {
        Scene* scene = Scene::create();
        Sprite* back = Sprite::createWithTexture(opaque);
        back->setPosition(100, 60);
        back->setScale(7, 6);
        scene->addChild(back);
        for (const Case& c : cases) {
            Sprite* s = Sprite::createWithTexture(c.texture);
            s->setPosition(c.x, c.y);
            s->setScaleX(c.scaleX);
            s->setScaleY(c.scaleY);
            s->setRotation(c.angle);
            s->setFlipX(c.flipX);
            s->setColor(c.tint);
            s->setOpacity(c.opacity);
            s->setBlendFunc(c.blend);
            scene->addChild(s);
        }
        turning = Sprite::createWithTexture(opaque);
        turning->setPosition(100, 90);
        turning->setRotation(10);
        scene->addChild(turning);
        // The opaque inside of a framed picture stretched inside the frame, plain and translucent,
        // and a stretched piece reaching into its clear border.
        const struct {
            Rect rect;
            float x, y, scale;
            uint8_t opacity;
        } pieces[] = {{Rect(2, 2, 20, 12), 30, 20, 1.7f, 255},
                      {Rect(2, 2, 20, 12), 165, 85, 1.4f, 140},
                      {Rect(0, 2, 14, 12), 85, 15, 1.6f, 255}};
        for (const auto& piece : pieces) {
            Sprite* s = Sprite::createWithTexture(framed, piece.rect);
            s->setPosition(piece.x, piece.y);
            s->setScale(piece.scale);
            s->setOpacity(piece.opacity);
            scene->addChild(s);
        }
        // A stretched picture cut by a clip inside the frame: left to the renderer too.
        ClipNode* clip = new ClipNode();
        clip->autorelease();
        clip->clip = Rect(120, 50, 30, 25);
        Sprite* clipped = Sprite::createWithTexture(opaque);
        clipped->setPosition(135, 60);
        clipped->setScale(1.8f);
        clip->addChild(clipped);
        scene->addChild(clip);
        return scene;
    };
    std::vector<uint8_t> pixels[2], turned[2];
    for (int copies = 0; copies < 2; ++copies) {
        Renderer::current()->setDirectCopies(copies == 1);
        hd.director()->replaceScene(build());
        // Seen, made, then drawn from what was kept.
        for (int frame = 0; frame < 4; ++frame) hd.step();
        int w = 0, h = 0;
        ASSERT_TRUE(Renderer::current()->readPixels(pixels[copies], w, h));
        ASSERT_EQ(w, 200);
        ASSERT_EQ(h, 120);
        turning->setRotation(35);
        hd.step();
        ASSERT_TRUE(Renderer::current()->readPixels(turned[copies], w, h));
    }
    Renderer::current()->setDirectCopies(true);
    auto compare = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int differing = 0, minX = 999, minY = 999, maxX = -1, maxY = -1;
        for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
            if (std::memcmp(&a[i], &b[i], 4) != 0) {
                ++differing;
                int x = int(i / 4 % 200), y = int(i / 4 / 200);
                minX = std::min(minX, x); maxX = std::max(maxX, x); minY = std::min(minY, y); maxY = std::max(maxY, y);
            }
        return testing::Message() << differing << " differing, within " << minX << "," << minY << " .. " << maxX << ","
                                  << maxY;
    };
    ASSERT_EQ(pixels[0].size(), pixels[1].size());
    EXPECT_EQ(pixels[0], pixels[1]) << compare(pixels[0], pixels[1]);
    EXPECT_EQ(turned[0], turned[1]) << compare(turned[0], turned[1]);
    EXPECT_NE(pixels[1], turned[1]);  // the turn shows
}
