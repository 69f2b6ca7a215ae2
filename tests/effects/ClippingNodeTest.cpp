#include <gtest/gtest.h>

#include "EffectsStage.h"
#include "engine/ActionInterval.h"
#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/Layer.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"

using namespace engine;
using effects_test::EffectsStage;
using effects_test::near;

namespace {

const Color4B kBlue(0, 0, 255, 255);
const Color4B kBlack(0, 0, 0, 255);

// A 20x20 white stencil: the left half opaque, the right half at alpha 100 (0.39).
Sprite* halfStencil() {
    std::vector<uint8_t> px(20 * 20 * 4, 255);
    for (int y = 0; y < 20; ++y)
        for (int x = 10; x < 20; ++x) px[size_t(y * 20 + x) * 4 + 3] = 100;
    Sprite* s = Sprite::createWithTexture(Texture::createWithRGBA(px.data(), 20, 20));
    s->setAnchorPoint(Vec2(0, 0));
    return s;
}

// A clipping node at (40, 40) whose content is blue over the whole frame.
ClippingNode* blueThroughStencil(EffectsStage& stage, Node* stencil) {
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setPosition(40, 40);
    LayerColor* blue = LayerColor::create(kBlue, 100, 100);
    blue->setPosition(-40, -40);
    clip->addChild(blue);
    stage.scene()->addChild(clip);
    return clip;
}

} // namespace

struct ClipCase {
    const char* name;
    float threshold;
    bool inverted;
    Color4B opaqueHalf, faintHalf, outside;
};
void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }

class ClippingPixels : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClippingPixels, MaskDecidesWhereChildrenShow) {
    const ClipCase& c = GetParam();
    EffectsStage stage;
    ClippingNode* clip = blueThroughStencil(stage, halfStencil());
    clip->setAlphaThreshold(c.threshold);
    clip->setInverted(c.inverted);
    stage.step(1);
    EXPECT_TRUE(near(stage.pixel(45, 50), c.opaqueHalf)) << "opaque half";
    EXPECT_TRUE(near(stage.pixel(55, 50), c.faintHalf)) << "faint half";
    EXPECT_TRUE(near(stage.pixel(30, 50), c.outside)) << "left of the stencil";
    EXPECT_TRUE(near(stage.pixel(50, 70), c.outside)) << "above the stencil";
    EXPECT_TRUE(near(stage.pixel(90, 10), c.outside)) << "far corner";
}

INSTANTIATE_TEST_SUITE_P(
    Effects, ClippingPixels,
    ::testing::Values(
        // Threshold 1: every drawn pixel of the stencil lets the content through.
        ClipCase{"anyAlpha", 1.0f, false, kBlue, kBlue, kBlack},
        // 100/255 is at or below 0.5: the faint half stays shut.
        ClipCase{"halfThreshold", 0.5f, false, kBlue, kBlack, kBlack},
        // 100/255 is above 0.2.
        ClipCase{"lowThreshold", 0.2f, false, kBlue, kBlue, kBlack},
        ClipCase{"inverted", 0.5f, true, kBlack, kBlue, kBlue},
        ClipCase{"invertedAnyAlpha", 1.0f, true, kBlack, kBlack, kBlue}),
    [](const ::testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

TEST(ClippingNode, StencilOpacityDoesNotChangeTheShape) {
    EffectsStage stage;
    Sprite* stencil = halfStencil();
    ClippingNode* clip = blueThroughStencil(stage, stencil);
    clip->setAlphaThreshold(0.5f);
    stencil->setOpacity(0);
    stage.step(1);
    EXPECT_TRUE(near(stage.pixel(45, 50), kBlue));
    EXPECT_TRUE(near(stage.pixel(55, 50), kBlack));
    EXPECT_EQ(stencil->getOpacity(), 0);
}

TEST(ClippingNode, FollowsNodeAndStencilTransforms) {
    EffectsStage stage;
    Sprite* stencil = halfStencil();
    ClippingNode* clip = blueThroughStencil(stage, stencil);
    stencil->setPosition(20, 0);  // now covers x 60..80 of the frame
    clip->setScale(1.0f);
    stage.step(1);
    EXPECT_TRUE(near(stage.pixel(45, 50), kBlack));
    EXPECT_TRUE(near(stage.pixel(65, 50), kBlue));
    EXPECT_TRUE(near(stage.pixel(75, 50), kBlue));
    EXPECT_TRUE(near(stage.pixel(85, 50), kBlack));

    clip->setPosition(10, 10);  // stencil at x 30..50, y 10..30
    stage.step(1);
    EXPECT_TRUE(near(stage.pixel(35, 20), kBlue));
    EXPECT_TRUE(near(stage.pixel(65, 50), kBlack));
}

TEST(ClippingNode, ShapeFollowsStencilSizeFromFrameToFrame) {
    // The clipped area changes size between frames (the pixel buffers are kept in between).
    EffectsStage stage;
    Sprite* stencil = halfStencil();
    ClippingNode* clip = blueThroughStencil(stage, stencil);
    clip->setAlphaThreshold(0.5f);  // the opaque half only: x 40..50 at scale 1
    struct Case {
        float scale;
        int insideX, outsideX;
    };
    const Case cases[] = {{2.0f, 55, 65}, {1.0f, 45, 55}, {1.5f, 50, 60}, {0.5f, 42, 46}};
    for (const Case& c : cases) {
        stencil->setScale(c.scale);
        stage.step(1);
        EXPECT_TRUE(near(stage.pixel(c.insideX, 42), kBlue)) << "scale " << c.scale;
        EXPECT_TRUE(near(stage.pixel(c.outsideX, 42), kBlack)) << "scale " << c.scale;
        EXPECT_TRUE(near(stage.pixel(30, 42), kBlack)) << "scale " << c.scale;
    }
}

TEST(ClippingNode, ContentKeepsItsOwnColoursAndTranslucency) {
    EffectsStage stage;
    ClippingNode* clip = ClippingNode::create(halfStencil());
    clip->setPosition(40, 40);
    // Half-transparent red over a green background: the blend must survive the mask.
    LayerColor* back = LayerColor::create(Color4B(0, 255, 0, 255), 100, 100);
    stage.scene()->addChild(back);
    LayerColor* red = LayerColor::create(Color4B(255, 0, 0, 128), 100, 100);
    red->setPosition(-40, -40);
    clip->addChild(red);
    stage.scene()->addChild(clip);
    stage.step(1);
    EXPECT_TRUE(near(stage.pixel(45, 50), Color4B(128, 127, 0, 255), 10));
    EXPECT_TRUE(near(stage.pixel(30, 50), Color4B(0, 255, 0, 255)));
}

TEST(ClippingNode, WithoutStencilOrPixelsChildrenDrawPlainly) {
    EffectsStage stage;
    blueThroughStencil(stage, nullptr);
    stage.step(1);
    EXPECT_TRUE(near(stage.pixel(10, 10), kBlue));
    EXPECT_TRUE(near(stage.pixel(90, 90), kBlue));
}

TEST(ClippingNode, StencilRunsWithTheNode) {
    EffectsStage stage;
    Sprite* stencil = halfStencil();
    ClippingNode* clip = ClippingNode::create(stencil);
    EXPECT_FALSE(stencil->isRunning());
    stage.scene()->addChild(clip);
    EXPECT_TRUE(stencil->isRunning());
    Sprite* other = halfStencil();
    clip->setStencil(other);
    EXPECT_FALSE(stencil->isRunning());
    EXPECT_TRUE(other->isRunning());
    clip->removeFromParent();
    EXPECT_FALSE(other->isRunning());
}

TEST(ClippingNode, ScaledFrameClipsInDesignPoints) {
    // 200x100 frame pixels for a 100x100 design: x doubles, y stays.
    EffectsStage stage(200, 100, RenderKind::Software, 100, 100);
    ClippingNode* clip = blueThroughStencil(stage, halfStencil());
    clip->setAlphaThreshold(0.5f);
    stage.step(1);
    EXPECT_TRUE(near(stage.pixel(90, 50), kBlue));    // design x 45
    EXPECT_TRUE(near(stage.pixel(110, 50), kBlack));  // design x 55: faint half
    EXPECT_TRUE(near(stage.pixel(70, 50), kBlack));   // design x 35
    EXPECT_TRUE(near(stage.pixel(90, 65), kBlack));   // design y 65
}

TEST(ClippingNode, LightSweepShowsOnlyInsideTheShape) {
    EffectsStage stage;
    // A shine (a red bar 4 wide) sweeping right across a 20x20 shape whose left half is solid.
    Sprite* shape = halfStencil();
    ClippingNode* clip = ClippingNode::create(shape);
    clip->setPosition(40, 40);
    clip->setAlphaThreshold(0.5f);
    LayerColor* spark = LayerColor::create(Color4B(255, 0, 0, 255), 4, 20);
    spark->setPosition(-4, 0);
    clip->addChild(spark);
    // The shape drawn as well, under the spark, and still the stencil.
    clip->addChild(shape, -1);
    stage.scene()->addChild(clip);
    spark->runAction(MoveBy::create(1.0f, Vec2(28, 0)));

    stage.step(15, 1.0 / 60);  // 0.25 s: the bar at x 3..7 of the shape
    EXPECT_TRUE(near(stage.pixel(45, 50), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(near(stage.pixel(41, 50), Color4B(255, 255, 255, 255)));  // the shape itself
    EXPECT_TRUE(near(stage.pixel(55, 50), Color4B(0, 0, 0, 255)));        // faint half: shut
    stage.step(30, 1.0 / 60);  // 0.75 s: the bar at x 17..21, over the faint half only
    EXPECT_TRUE(near(stage.pixel(58, 50), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(near(stage.pixel(45, 50), Color4B(255, 255, 255, 255)));

    clip->retain();
    clip->removeFromParent();
    EXPECT_FALSE(shape->isRunning());
    EXPECT_FALSE(spark->isRunning());
    clip->release();
}

// Any node is a stencil: the mask is what its subtree draws, whatever its own size says.
struct StencilCase {
    const char* name;
    Node* (*make)();
};
void PrintTo(const StencilCase& c, std::ostream* os) { *os << c.name; }

class AnyNodeStencil : public ::testing::TestWithParam<StencilCase> {};

// Each stencil lets the content through over (10..30, 5..25) of the clipping node only.
TEST_P(AnyNodeStencil, ClipsToWhatTheStencilDraws) {
    EffectsStage stage;
    blueThroughStencil(stage, GetParam().make());
    stage.step(1);
    EXPECT_TRUE(near(stage.pixel(55, 55), kBlue)) << "inside";
    EXPECT_TRUE(near(stage.pixel(45, 55), kBlack)) << "left";
    EXPECT_TRUE(near(stage.pixel(75, 55), kBlack)) << "right";
    EXPECT_TRUE(near(stage.pixel(55, 42), kBlack)) << "below";
    EXPECT_TRUE(near(stage.pixel(55, 68), kBlack)) << "above";
}

INSTANTIATE_TEST_SUITE_P(
    Effects, AnyNodeStencil,
    ::testing::Values(
        StencilCase{"nodeHoldingSprites",
                    [] {
                        // A plain node (no size of its own) holding two 10x20 sprites side by side.
                        Node* holder = Node::create();
                        for (float x : {10.f, 20.f}) {
                            std::vector<uint8_t> px(10 * 20 * 4, 255);
                            Sprite* s = Sprite::createWithTexture(Texture::createWithRGBA(px.data(), 10, 20));
                            s->setAnchorPoint(Vec2(0, 0));
                            s->setPosition(x, 5);
                            holder->addChild(s);
                        }
                        return holder;
                    }},
        StencilCase{"drawNodeRectangle",
                    [] {
                        DrawNode* d = DrawNode::create();
                        d->drawSolidRect(Vec2(10, 5), Vec2(30, 25), Color4F(1, 1, 1, 1));
                        return static_cast<Node*>(d);
                    }}),
    [](const ::testing::TestParamInfo<StencilCase>& info) { return std::string(info.param.name); });

// A capture of a scene holding a clipping node shows the clipped shape, not the whole content,
// whatever the frame's scale (the capture is one pixel per design point).
class ClipInCapture : public ::testing::TestWithParam<int> {};

TEST_P(ClipInCapture, ClipsInsideARenderTextureToo) {
    EffectsStage stage(GetParam(), 100, RenderKind::Software, 100, 100);
    blueThroughStencil(stage, halfStencil())->setAlphaThreshold(0.5f);
    stage.step(1);
    RenderTexture* rt = RenderTexture::create(100, 100);
    ASSERT_TRUE(rt->begin());
    stage.scene()->visit();
    rt->end();
    Texture* tex = rt->getTexture();
    // Rows from the top: design y 50 is row 49.
    EXPECT_TRUE(near(tex->getPixel(45, 49), kBlue)) << "opaque half";
    EXPECT_EQ(tex->getPixel(55, 49).a, 0) << "faint half";
    EXPECT_EQ(tex->getPixel(30, 49).a, 0) << "left of the stencil";
    EXPECT_EQ(tex->getPixel(90, 89).a, 0) << "far corner";
}

INSTANTIATE_TEST_SUITE_P(Effects, ClipInCapture, ::testing::Values(100, 200),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "frame" + std::to_string(info.param) + "x100";
                         });

TEST(ClippingNode, ClipsInsideAnotherClippingNode) {
    EffectsStage stage;
    // The outer clip lets through x 40..60 of the frame; the inner one, its child, 50..70.
    Node* outerStencil = DrawNode::create();
    static_cast<DrawNode*>(outerStencil)->drawSolidRect(Vec2(0, 0), Vec2(20, 20), Color4F(1, 1, 1, 1));
    ClippingNode* outer = ClippingNode::create(outerStencil);
    outer->setPosition(40, 40);
    DrawNode* innerStencil = DrawNode::create();
    innerStencil->drawSolidRect(Vec2(10, 0), Vec2(30, 20), Color4F(1, 1, 1, 1));
    ClippingNode* inner = ClippingNode::create(innerStencil);
    LayerColor* blue = LayerColor::create(kBlue, 100, 100);
    blue->setPosition(-40, -40);
    inner->addChild(blue);
    outer->addChild(inner);
    stage.scene()->addChild(outer);
    stage.step(1);
    EXPECT_TRUE(near(stage.pixel(55, 50), kBlue)) << "in both";
    EXPECT_TRUE(near(stage.pixel(45, 50), kBlack)) << "outer only";
    EXPECT_TRUE(near(stage.pixel(65, 50), kBlack)) << "inner only";
}
