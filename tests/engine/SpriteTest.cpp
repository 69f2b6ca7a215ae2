/*
 * Makes small images in code and checks what textures, sprites, frames, nine-part sprites and
 * animations report about them. Pixel bytes go either straight into a texture or through a PNG and
 * a plist into the frame cache, from which a sprite is drawn headlessly and read back from a
 * screenshot. The caches are singletons that outlive a test, so several tests remove what they
 * added or compare counts before and after. Several also empty the autorelease pool at their end,
 * after the last use of the raw pointers they obtained.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "HeadlessDirector.h"
#include "LogCapture.h"
#include "Screenshot.h"
#include "TempDir.h"
#include "engine/Animation.h"
#include "engine/Layer.h"
#include "engine/Plist.h"
#include "engine/Scale9Sprite.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/Value.h"

using namespace engine;

namespace {

// Builds a tightly packed RGBA buffer, row 0 first, by asking f for the color at each position.
// Neither w nor h may be negative, because the conversion to size_t would turn it into a huge
// size.
std::vector<uint8_t> pixels(int w, int h, const std::function<Color4B(int, int)>& f) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color4B c = f(x, y);
            // Four bytes per pixel and no padding between rows: in an image 48 wide, pixel (40, 3)
            // starts at (3 * 48 + 40) * 4 = 736.
            uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a;
        }
    return px;
}

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255);

// Builds the dictionary for one atlas frame, with the geometry as brace-delimited text. The size
// inside frame is the upright one even for a rotated entry: "b.png" says 32x16 while it fills an
// area 16 wide and 32 high.
Value frameEntry(const char* frame, bool rotated, const char* offset, const char* source) {
    ValueMap m;
    m["frame"] = Value(frame);
    m["rotated"] = Value(rotated);
    m["offset"] = Value(offset);
    m["sourceSize"] = Value(source);
    return Value(m);
}

// An atlas: "a.png" red 32x32 on the left; "b.png" 32x16 stored turned clockwise in the
// 16x32 region at x 32 (its top-left quarter green, the rest blue); "c.png" trimmed;
// "out.png" outside the image.
void writeAtlas(const support::TempDir& dir) {
    std::vector<uint8_t> px = pixels(48, 32, [](int x, int y) {
        if (x < 32) return kRed;
        // Turning the picture clockwise moves its top-left quarter to the top right of the stored
        // area. Upright pixel (0, 0) lands at (15, 0) of that area, which is x 47 in the atlas,
        // hence green for x from 40 up in the upper 16 rows.
        return (x >= 40 && y < 16) ? kGreen : kBlue;
    });
    ASSERT_TRUE(savePNG(dir.file("atlas.png"), px.data(), 48, 32));
    ValueMap frames;
    frames["a.png"] = frameEntry("{{0,0},{32,32}}", false, "{0,0}", "{32,32}");
    frames["b.png"] = frameEntry("{{32,0},{32,16}}", true, "{0,0}", "{32,16}");
    // A 10x10 cut-out of a picture that was 30x20 before trimming; the offset places the cut-out
    // within that larger area.
    frames["c.png"] = frameEntry("{{0,0},{10,10}}", false, "{3,-2}", "{30,20}");
    // The frame would reach x = 40 + 20 = 60, but the image is 48 wide.
    frames["out.png"] = frameEntry("{{40,0},{20,20}}", false, "{0,0}", "{20,20}");
    ValueMap meta;
    meta["format"] = Value(2);
    meta["textureFileName"] = Value("atlas.png");
    ValueMap root;
    root["frames"] = Value(frames);
    root["metadata"] = Value(meta);
    ASSERT_TRUE(writePlistXml(Value(root), dir.file("atlas.plist")));
}

} // namespace

TEST(Sprite, SizesFollowTextureRectAndFrame) {
    std::vector<uint8_t> px = pixels(40, 30, [](int, int) { return kRed; });
    Texture* t = Texture::createWithRGBA(px.data(), 40, 30);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 40);
    EXPECT_EQ(t->getPixelsHigh(), 30);

    Sprite* whole = Sprite::createWithTexture(t);
    EXPECT_EQ(whole->getContentSize(), Size(40, 30));
    EXPECT_EQ(whole->getAnchorPoint(), Vec2(0.5f, 0.5f));
    Sprite* part = Sprite::createWithTexture(t, Rect(5, 5, 10, 20));
    EXPECT_EQ(part->getContentSize(), Size(10, 20));
    part->setTextureRect(Rect(0, 0, 4, 4));
    EXPECT_EQ(part->getContentSize(), Size(4, 4));

    Sprite* empty = Sprite::create();
    EXPECT_EQ(empty->getTexture(), nullptr);
    EXPECT_EQ(empty->getContentSize(), Size());
    empty->setTexture(t);
    EXPECT_EQ(empty->getContentSize(), Size(40, 30));
    EXPECT_FALSE(empty->isGrayScale());
    EXPECT_EQ(empty->getBlendFunc(), BlendFunc::Normal);

    // The frame carries the rectangle set just above, (0, 0, 4, 4). The other sprite shares the
    // texture but not the rectangle, so it does not count as displaying this frame until it is
    // given it.
    SpriteFrame* f = part->getSpriteFrame();
    EXPECT_TRUE(part->isFrameDisplayed(f));
    EXPECT_FALSE(whole->isFrameDisplayed(f));
    whole->setSpriteFrame(f);
    EXPECT_TRUE(whole->isFrameDisplayed(f));
    EXPECT_EQ(whole->getContentSize(), Size(4, 4));

    // A null source yields no sprite, unlike create() without arguments, which yields an empty
    // one.
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    AutoreleasePool::getInstance()->clear();
}

TEST(Sprite, MissingImageShowsPlaceholderAndIsLoggedOnce) {
    // The capture has to exist before the first load, because the message is expected once and
    // later requests for the same path stay silent.
    support::LogCapture logs;
    Sprite* a = Sprite::create("nowhere/missing-one.png");
    Sprite* b = Sprite::create("nowhere/missing-one.png", Rect(0, 0, 100, 50));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(a->isPlaceholder());
    EXPECT_GT(a->getContentSize().width, 0.f);
    EXPECT_EQ(b->getContentSize(), Size(100, 50)) << "the asked-for area is kept";
    // The cache itself reports the failure as null; the placeholder is something the sprites show
    // in its place.
    EXPECT_EQ(TextureCache::getInstance()->addImage("nowhere/missing-one.png"), nullptr);
    EXPECT_EQ(logs.countContaining("missing-one.png"), 1u);
    Scale9Sprite* nine = Scale9Sprite::create("nowhere/missing-one.png");
    ASSERT_NE(nine, nullptr);
    EXPECT_TRUE(nine->isPlaceholder());
    EXPECT_EQ(logs.countContaining("missing-one.png"), 1u);
    AutoreleasePool::getInstance()->clear();
}

TEST(TextureCache, LoadsOnceAndKeepsPixels) {
    support::TempDir dir;
    // The color encodes the position, so swapped axes or flipped rows would show up: pixel (3, 2)
    // must read 3 * 30 = 90 and 2 * 60 = 120. The largest values, 210 and 180, still fit a byte.
    std::vector<uint8_t> px = pixels(8, 4, [](int x, int y) { return Color4B(uint8_t(x * 30), uint8_t(y * 60), 7, 255); });
    ASSERT_TRUE(savePNG(dir.file("p.png"), px.data(), 8, 4));
    TextureCache* cache = TextureCache::getInstance();
    Texture* t = cache->addImage(dir.file("p.png"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(cache->addImage(dir.file("p.png")), t);
    EXPECT_EQ(t->getPixelsWide(), 8);
    EXPECT_EQ(t->getPixelsHigh(), 4);
    EXPECT_EQ(t->getPixel(3, 2), Color4B(90, 120, 7, 255));
    // Columns run from 0 to 7, so x = 8 is the first one past the edge and reads as transparent
    // black.
    EXPECT_EQ(t->getPixel(8, 0), Color4B(0, 0, 0, 0)) << "outside";
    EXPECT_EQ(cache->getTextureForKey(dir.file("p.png")), t);
    cache->removeTextureForKey(dir.file("p.png"));
    // This lookup reports what is cached and does not load the file again, although the file is
    // still on disk.
    EXPECT_EQ(cache->getTextureForKey(dir.file("p.png")), nullptr);
    // A file that is not an image is refused, not drawn from garbage.
    ASSERT_TRUE(dir.write("bad.png", "not a png at all"));
    support::LogCapture logs;
    EXPECT_EQ(cache->addImage(dir.file("bad.png")), nullptr);
    EXPECT_GE(logs.count(), 1u);
    AutoreleasePool::getInstance()->clear();
}

TEST(SpriteFrameCache, LoadsAtlasFramesIncludingTurnedAndTrimmed) {
    support::TempDir dir;
    support::HeadlessDirector hd(100, 100);
    writeAtlas(dir);
    support::LogCapture logs;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile(dir.file("atlas.plist")));
    EXPECT_EQ(logs.countContaining("out.png"), 1u) << "a frame outside its image is dropped";
    EXPECT_EQ(cache->getSpriteFrameByName("out.png"), nullptr);

    SpriteFrame* b = cache->getSpriteFrameByName("b.png");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isRotated());
    Sprite* turned = Sprite::createWithSpriteFrameName("b.png");
    ASSERT_NE(turned, nullptr);
    // Size is reported upright, 32x16, not as the 16x32 area in the atlas.
    EXPECT_EQ(turned->getContentSize(), Size(32, 16));
    Sprite* trimmed = Sprite::createWithSpriteFrameName("c.png");
    // A trimmed frame reports the size before trimming, 30x20, and not the 10x10 that is stored.
    EXPECT_EQ(trimmed->getContentSize(), Size(30, 20));

    Scene* scene = Scene::create();
    // Black behind the sprite matches neither green nor blue, so a sprite that was not drawn
    // cannot pass the pixel checks.
    scene->addChild(LayerColor::create(Color4B(0, 0, 0, 255)), -1);
    turned->setPosition(50, 50);  // covers 34..66, 42..58
    scene->addChild(turned);
    hd.director()->runWithScene(scene);
    hd.step();
    ASSERT_TRUE(hd.screenshot(dir.file("shot.png")));
    support::PngImage img;
    ASSERT_TRUE(img.load(dir.file("shot.png")));
    // Upright again: the green quarter is top-left. Rows count from the top (y 54 -> row 46).
    EXPECT_TRUE(support::pixelNear(img, 38, 46, kGreen));
    // One sample to the right of the green quarter and one below it: together they tell the
    // upright picture from a mirrored or wrongly turned one.
    EXPECT_TRUE(support::pixelNear(img, 60, 46, kBlue));
    EXPECT_TRUE(support::pixelNear(img, 38, 54, kBlue));

    cache->removeSpriteFramesFromFile(dir.file("atlas.plist"));
    EXPECT_EQ(cache->getSpriteFrameByName("a.png"), nullptr);
}

TEST(SpriteFrameCache, BrokenOrMissingAtlasLoadsNothing) {
    support::TempDir dir;
    support::LogCapture logs;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // Other tests may have left frames in the shared cache, so the check is that the count does
    // not change, not that it is zero.
    size_t before = cache->getSpriteFrameCount();
    EXPECT_FALSE(cache->addSpriteFramesWithFile(dir.file("none.plist")));
    ASSERT_TRUE(dir.write("broken.plist", "<plist><dict><key>frames</key>"));
    EXPECT_FALSE(cache->addSpriteFramesWithFile(dir.file("broken.plist")));
    // The plist is well formed here and names a frame, but its image does not exist. The load must
    // fail as a whole and not register "x.png".
    ASSERT_TRUE(dir.write("noimage.plist",
                          "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
                          "<key>x.png</key><dict><key>frame</key><string>{{0,0},{2,2}}</string></dict>"
                          "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                          "<key>textureFileName</key><string>gone.png</string></dict></dict></plist>"));
    EXPECT_FALSE(cache->addSpriteFramesWithFile(dir.file("noimage.plist")));
    EXPECT_EQ(cache->getSpriteFrameCount(), before);
    // Three loads fail above, and each is expected to leave at least one message.
    EXPECT_GE(logs.count(), 3u);
}

TEST(Scale9Sprite, ZeroRectMeansWholeImage) {
    std::vector<uint8_t> px = pixels(30, 24, [](int, int) { return kRed; });
    Texture* t = Texture::createWithRGBA(px.data(), 30, 24);
    Scale9Sprite* whole = Scale9Sprite::create();
    // The empty first rectangle selects the full 30x24 texture; the second sprite below passes a
    // real one and gets 15x12.
    ASSERT_TRUE(whole->initWithTexture(t, Rect(), Rect()));
    EXPECT_EQ(whole->getOriginalSize(), Size(30, 24));
    EXPECT_EQ(whole->getPreferredSize(), Size(30, 24));
    Scale9Sprite* part = Scale9Sprite::create();
    ASSERT_TRUE(part->initWithTexture(t, Rect(0, 0, 15, 12), Rect()));
    EXPECT_EQ(part->getOriginalSize(), Size(15, 12));
    part->setPreferredSize(Size(100, 40));
    EXPECT_EQ(part->getContentSize(), Size(100, 40));
    AutoreleasePool::getInstance()->clear();
}

TEST(Animation, HoldsFramesDelayAndLoops) {
    std::vector<uint8_t> px = pixels(4, 4, [](int, int) { return kRed; });
    Texture* t = Texture::createWithRGBA(px.data(), 4, 4);
    SpriteFrame* f1 = SpriteFrame::createWithTexture(t, Rect(0, 0, 2, 2));
    SpriteFrame* f2 = SpriteFrame::createWithTexture(t, Rect(2, 2, 2, 2));
    Animation* a = Animation::create({f1, f2}, 0.25f, 3);
    a->addSpriteFrameWithTexture(t, Rect(0, 2, 2, 2));
    EXPECT_EQ(a->getFrames().size(), 3u);
    // Three frames at 0.25 give 0.75. The duration covers one pass: with the 3 loops counted in it
    // would be 2.25.
    EXPECT_FLOAT_EQ(a->getDuration(), 0.75f);
    EXPECT_EQ(a->getLoops(), 3u);
    EXPECT_FALSE(a->addSpriteFrameWithFile("nowhere/frame.png"));
    AnimationCache::getInstance()->addAnimation(a, "walk");
    EXPECT_EQ(AnimationCache::getInstance()->getAnimation("walk"), a);
    AnimationCache::getInstance()->removeAnimation("walk");
    EXPECT_EQ(AnimationCache::getInstance()->getAnimation("walk"), nullptr);
    AutoreleasePool::getInstance()->clear();
}
