/*
 * Fills pixel buffers in code, turns them into textures and lays out a handful of nodes that each
 * exercise one part of the drawing engine. Positions are fractions of the window size the Director
 * reports, read once while building, so the window size must be set before createTestScene runs
 * and a later change moves nothing. The caller gets an unstarted scene and has to hand it to the
 * Director itself.
 */
#include "TestScene.h"

#include <vector>

#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Renderer.h"
#include "engine/Scale9Sprite.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

using namespace engine;

namespace {
// Clips its children to its own rectangle (in world points).
class ClipBox : public Node {
public:
    static ClipBox* create(const Size& size) {
        ClipBox* b = new ClipBox();
        b->setContentSize(size);
        b->autorelease();
        return b;
    }
    // getBoundingBox is in the parent's space, so the origin is converted to world points before
    // it can serve as a scissor. The size is taken over unchanged, which presumes ancestors that
    // neither scale nor rotate.
    void visit() override {
        if (!isVisible()) return;
        Rect r = getBoundingBox();
        if (getParent()) {
            Vec2 o = getParent()->convertToWorldSpace(r.origin);
            r.origin = o;
        }
        Renderer* ren = Renderer::current();
        // Push and pop must stay paired around Node::visit; a return between them would leave the
        // clip on for nodes drawn later.
        ren->pushScissor(r);
        Node::visit();
        ren->popScissor();
    }
};

// A framed panel picture: border, corner marks and a flat centre, so the slices show.
Texture* panelTexture() {
    const int n = 48;
    std::vector<uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            uint8_t* p = &px[(y * n + x) * 4];
            // Splits the 48 pixels into bands of 16, so the centre is 16 to 31 on both axes and
            // matches the Rect(16, 16, 16, 16) given to the panel. Rim pixels are edge pixels too,
            // hence rim is tested first below.
            bool edge = x < 16 || y < 16 || x >= 32 || y >= 32;
            bool rim = x < 3 || y < 3 || x >= n - 3 || y >= n - 3;
            p[0] = rim ? 250 : edge ? 40 : 30;
            p[1] = rim ? 200 : edge ? 90 : 60;
            p[2] = rim ? 60 : edge ? 160 : 110;
            p[3] = 255;
        }
    return Texture::createWithRGBA(px.data(), n, n);
}

Texture* solidTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::vector<uint8_t> px(32 * 32 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = a;
    }
    return Texture::createWithRGBA(px.data(), 32, 32);
}
} // namespace

Scene* createTestScene() {
    Scene* scene = Scene::create();
    Size win = Director::getInstance()->getWinSize();
    scene->addChild(LayerColor::create(Color4B(20, 24, 32, 255)), -10);

    Scale9Sprite* panel = Scale9Sprite::create();
    panel->initWithTexture(panelTexture(), Rect(), Rect(16, 16, 16, 16));
    panel->setPreferredSize(Size(win.width * 0.8f, win.height * 0.7f));
    panel->setPosition(win.width / 2, win.height / 2);
    scene->addChild(panel);

    Sprite* missing = Sprite::create("images/not-here.png");
    missing->setPosition(win.width * 0.2f, win.height * 0.6f);
    missing->setScale(1.5f);
    missing->runAction(RepeatForever::create(RotateBy::create(4.f, 360.f)));
    scene->addChild(missing);

    Label* title = Label::create("牛牛 · 引擎测试", "sans", 40);
    title->setPosition(win.width / 2, win.height * 0.75f);
    title->setColor(Color3B(255, 230, 160));
    scene->addChild(title);

    ClipBox* clip = ClipBox::create(Size(200, 80));
    clip->setPosition(win.width * 0.55f, win.height * 0.45f);
    scene->addChild(clip);
    // 32 by 32 pixels scaled by 12 and 5 come to 384 by 160, more than the 200 by 80 box, so
    // clipping has something to cut.
    Sprite* wide = Sprite::createWithTexture(solidTexture(60, 200, 90, 255));
    wide->setScaleX(12.f);
    wide->setScaleY(5.f);
    wide->setPosition(100, 40);
    clip->addChild(wide);

    for (int i = 0; i < 2; ++i) {
        // Each square is 32 * 3 = 96 wide and the second sits 50 further right, so they overlap by
        // 46 and the additive blend shows there.
        Sprite* glow = Sprite::createWithTexture(solidTexture(200, 60, 40, 160));
        glow->setBlendFunc(BlendFunc::Additive);
        glow->setScale(3.f);
        glow->setPosition(win.width * 0.25f + float(i) * 50.f, win.height * 0.3f);
        scene->addChild(glow);
    }
    return scene;
}
