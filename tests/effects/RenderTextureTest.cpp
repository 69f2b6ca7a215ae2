/*
 * Draws nodes into off-screen pictures, then reads the pixels back, saves them to files or shows
 * them again as a sprite. Drawing goes in a fixed order: begin or beginWithClear, visit on each
 * node, then end, after which the texture is read. Nodes are placed with y upwards while getPixel
 * counts rows from the top, so something at the bottom of a 32-pixel picture is found near row 31.
 * Drawing tests make an EffectsStage first, because begin depends on its renderer. Tests that save
 * point the writable path at a temporary folder.
 */
#include <gtest/gtest.h>

#include "EffectsStage.h"
#include "LogCapture.h"
#include "TempDir.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

using namespace engine;
using effects_test::EffectsStage;
using effects_test::near;
using effects_test::solidTexture;

namespace {
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kClear(0, 0, 0, 0);

// A 32x32 picture: green lower-left quarter (16x16 at the origin) on transparent.
RenderTexture* drawGreenCorner() {
    RenderTexture* rt = RenderTexture::create(32, 32);
    EXPECT_TRUE(rt->begin());
    LayerColor* green = LayerColor::create(kGreen, 16, 16);
    // visit draws the node straight into the open picture; it doesn't need to be in a scene.
    green->visit();
    rt->end();
    return rt;
}
} // namespace

TEST(RenderTexture, DrawsNodesIntoAnUprightPicture) {
    EffectsStage stage;
    RenderTexture* rt = drawGreenCorner();
    Texture* tex = rt->getTexture();
    ASSERT_NE(tex, nullptr);
    ASSERT_EQ(tex->getPixelsWide(), 32);
    ASSERT_EQ(tex->getPixelsHigh(), 32);
    // Rows from the top: the lower-left corner is at the bottom rows.
    EXPECT_EQ(tex->getPixel(4, 28), kGreen);
    // Row 4 is above the green square and column 28 is to its right; both stay transparent, as
    // begin starts from an empty picture.
    EXPECT_EQ(tex->getPixel(4, 4).a, 0);
    EXPECT_EQ(tex->getPixel(28, 28).a, 0);
    EXPECT_FALSE(rt->isDrawing());
}

TEST(RenderTexture, SavedPngReadsBackTheSame) {
    EffectsStage stage;
    support::TempDir dir;
    // save takes a name inside the writable path, so this has to come before it.
    dir.useAsWritablePath();
    RenderTexture* rt = RenderTexture::create(32, 32);
    ASSERT_TRUE(rt->begin());
    LayerColor::create(kGreen, 16, 16)->visit();
    // Half-transparent red on the right: straight alpha must come back, not premultiplied.
    LayerColor* red = LayerColor::create(Color4B(255, 0, 0, 128), 16, 32);
    // Red fills columns 16 to 31 and green stops at 15, so the two don't blend and each can be
    // checked by itself.
    red->setPosition(16, 0);
    red->visit();
    rt->end();

    ASSERT_TRUE(rt->save("shot.png"));
    EXPECT_EQ(dir.list(), std::vector<std::string>{"shot.png"});  // no temporary left behind
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(loadImageRGBA(dir.file("shot.png"), rgba, w, h));
    ASSERT_EQ(w, 32);
    ASSERT_EQ(h, 32);
    // PNG is lossless, so the file must match the texture byte for byte.
    EXPECT_EQ(rgba, rt->getTexture()->getPixels());
    Color4B half = rt->getTexture()->getPixel(24, 10);
    // A premultiplied value would be about 128 here, not 255.
    EXPECT_NEAR(half.r, 255, 2);
    EXPECT_NEAR(half.a, 128, 2);
    EXPECT_EQ(rt->getTexture()->getPixel(4, 28), kGreen);
}

TEST(RenderTexture, TheClearColourReadsBackAsGiven) {
    EffectsStage stage;
    struct Row {
        Color4B clear;
    } rows[] = {{Color4B(100, 100, 100, 128)}, {Color4B(200, 40, 0, 64)}, {Color4B(10, 20, 30, 255)},
                {Color4B(255, 255, 255, 1)}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.clear.r) + "," + std::to_string(row.clear.a));
        RenderTexture* rt = RenderTexture::create(8, 8);
        ASSERT_TRUE(rt->beginWithClear(row.clear));
        rt->end();
        Color4B got = rt->getTexture()->getPixel(4, 4);
        // Within the rounding that a premultiplied store of a low alpha allows.
        int tolerance = row.clear.a >= 64 ? 2 : 255 / row.clear.a;
        // Alpha 64 allows a slack of 2. At alpha 1 a premultiplied channel can only be 0 or 1, so
        // the slack is 255 / 1 = 255 and only the alpha is really tested.
        EXPECT_NEAR(got.r, row.clear.r, tolerance);
        EXPECT_NEAR(got.g, row.clear.g, tolerance);
        EXPECT_NEAR(got.b, row.clear.b, tolerance);
        // Alpha isn't scaled by premultiplying, so it has to match exactly.
        EXPECT_EQ(got.a, row.clear.a);
    }
    // Opaque drawing over the clear colour replaces it; the untouched part keeps it.
    RenderTexture* rt = RenderTexture::create(32, 32);
    ASSERT_TRUE(rt->beginWithClear(Color4B(100, 100, 100, 128)));
    LayerColor::create(kGreen, 16, 16)->visit();
    rt->end();
    EXPECT_EQ(rt->getTexture()->getPixel(4, 28), kGreen);
    EXPECT_TRUE(near(rt->getTexture()->getPixel(28, 4), Color4B(100, 100, 100, 128)));
}

TEST(RenderTexture, SavesJpegAndRefusesPathsOutOfTheWritableDir) {
    EffectsStage stage;
    support::TempDir dir;
    dir.useAsWritablePath();
    RenderTexture* rt = drawGreenCorner();
    ASSERT_TRUE(rt->save("shot.jpg", ImageFormat::JPEG));
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(loadImageRGBA(dir.file("shot.jpg"), rgba, w, h));
    EXPECT_EQ(w, 32);
    // Row 28 from the top, column 4, four bytes a pixel: (28 x 32 + 4) x 4 = 3600, inside the
    // green square.
    size_t i = (28 * 32 + 4) * 4;
    // JPEG is lossy, so the channels are held to limits and not to exact values.
    EXPECT_LT(rgba[i], 40);
    EXPECT_GT(rgba[i + 1], 215);

    support::LogCapture logs;
    EXPECT_FALSE(rt->save("../escape.png"));
    EXPECT_FALSE(rt->save(""));
    // Leaving the folder and an empty name are both refused, with one message each.
    EXPECT_EQ(logs.countContaining("refusing file name"), 2u);
}

TEST(RenderTexture, ScreenOfTheRunningSceneAndItsSprite) {
    EffectsStage stage;
    LayerColor* red = LayerColor::create(kRed, 50, 100);
    stage.scene()->addChild(red);
    stage.step(1);
    // The whole scene into a picture of the design size, as a screen capture does.
    RenderTexture* rt = RenderTexture::create(100, 100);
    ASSERT_TRUE(rt->begin());
    stage.scene()->visit();
    rt->end();
    EXPECT_EQ(rt->getTexture()->getPixel(10, 50), kRed);
    // The scene draws nothing on the right half, so it is transparent here, without the stage's
    // opaque black.
    EXPECT_EQ(rt->getTexture()->getPixel(90, 50).a, 0);

    // The picture drawn again as a sprite, moved right by 50.
    Sprite* copy = Sprite::createWithTexture(rt->getTexture());
    // With the anchor at the corner, the position is the lower left of the picture, not its
    // centre.
    copy->setAnchorPoint(Vec2(0, 0));
    copy->setPosition(50, 0);
    // With the original gone, any red in the next frame comes from the copy.
    red->removeFromParent();
    stage.scene()->addChild(copy);
    stage.step(1);
    // Screen x 70 shows column 70 - 50 = 20 of the picture, which is red; x 20 is left of the
    // copy.
    EXPECT_TRUE(near(stage.pixel(70, 50), kRed));
    EXPECT_TRUE(near(stage.pixel(20, 50), Color4B(0, 0, 0, 255)));
}

TEST(RenderTexture, NestingAndMissingPixelsFailCleanly) {
    {
        EffectsStage stage;
        RenderTexture* a = RenderTexture::create(8, 8);
        RenderTexture* b = RenderTexture::create(8, 8);
        ASSERT_TRUE(a->begin());
        support::LogCapture logs;
        // Only one picture can be open at a time, so b is refused while a is drawing.
        EXPECT_FALSE(b->begin());
        a->end();
        b->end();  // no matching begin: nothing happens
        // A picture with no width isn't created.
        EXPECT_EQ(RenderTexture::create(0, 8), nullptr);
    }
    EffectsStage none(100, 100, RenderKind::None);
    RenderTexture* rt = RenderTexture::create(8, 8);
    ASSERT_NE(rt, nullptr);
    // Without a renderer the object is still made, but begin fails and the texture reads as
    // transparent.
    EXPECT_FALSE(rt->begin());
    rt->end();
    EXPECT_EQ(rt->getTexture()->getPixel(0, 0), kClear);
}

TEST(TexturePixels, ReadModifyAndMakeANewTexture) {
    support::TempDir dir;
    // A picture with a black, a dim and a bright pixel.
    const uint8_t src[] = {0, 0, 0, 255, 40, 10, 0, 255, 200, 250, 100, 255};
    ASSERT_TRUE(savePNG(dir.file("light.png"), src, 3, 1));
    Texture* loaded = TextureCache::getInstance()->addImage(dir.file("light.png"));
    ASSERT_NE(loaded, nullptr);
    std::vector<uint8_t> px = loaded->getPixels();
    ASSERT_EQ(px.size(), 12u);
    // Brightness becomes alpha: black turns transparent.
    for (size_t i = 0; i < px.size(); i += 4) px[i + 3] = std::max(px[i], std::max(px[i + 1], px[i + 2]));
    // The third pixel gets alpha max(200, 250, 100) = 250.
    Texture* light = Texture::createWithRGBA(px.data(), 3, 1);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->getPixel(0, 0), Color4B(0, 0, 0, 0));
    // The colour stays 40, 10, 0 beside alpha 40: createWithRGBA takes and returns straight alpha.
    EXPECT_EQ(light->getPixel(1, 0), Color4B(40, 10, 0, 40));
    EXPECT_EQ(light->getPixel(2, 0), Color4B(200, 250, 100, 250));
    EXPECT_EQ(loaded->getPixel(0, 0).a, 255);  // the original is untouched
    // The cache is shared, so the texture is taken out again.
    TextureCache::getInstance()->removeTexture(loaded);
}

TEST(RenderTexture, KeepsWorkingAfterANewRenderer) {
    RenderTexture* rt = nullptr;
    {
        EffectsStage first;
        rt = RenderTexture::create(16, 16);
        // Keeps the picture alive after the first stage is gone; the release at the end matches
        // it.
        rt->retain();
        ASSERT_TRUE(rt->begin());
        rt->end();
    }
    EffectsStage second;  // the renderer is made again: old targets are gone with it
    // begin has to set up a new target in the second renderer, although the picture was already
    // used with the first.
    ASSERT_TRUE(rt->begin());
    LayerColor::create(kRed, 16, 16)->visit();
    rt->end();
    EXPECT_EQ(rt->getTexture()->getPixel(8, 8), kRed);
    rt->release();
}
