// What lies wholly under a window's opaque background is not drawn, and what lies across its edge
// only outside it: the frames must hold exactly the pixels drawn without that (every quad through
// the triangles), whether the cover is opaque, translucent, moving, partly off the frame, or
// promised and then not drawn.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "ControlsFixture.h"
#include "CreateHeld.h"
#include "LWindow.h"
#include "engine/ActionInterval.h"
#include "engine/Renderer.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

using controls_test::ControlsTest;
using engine::Color4B;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

// A window that says it has a background and never draws it.
class HollowWindow : public LWindow {
public:
    static HollowWindow* create() { return createHeld<HollowWindow>(); }
    void doVisit() override { engine::Node::visit(); }
};

engine::Texture* paint(int w, int h, const std::function<Color4B(int, int)>& f) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color4B c = f(x, y);
            uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a;
        }
    return engine::Texture::createWithRGBA(px.data(), w, h);
}

class WindowCover : public ControlsTest {
protected:
    // A nine-slice picture on disk: opaque, or with a translucent centre.
    std::string panel(bool opaqueCentre) {
        std::vector<uint8_t> px(30 * 30 * 4);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x) {
                uint8_t* p = &px[(size_t(y) * 30 + size_t(x)) * 4];
                const bool centre = x >= 10 && x < 20 && y >= 10 && y < 20;
                p[0] = uint8_t(40 + x * 5); p[1] = uint8_t(200 - y * 4); p[2] = 90;
                p[3] = centre && !opaqueCentre ? 180 : (x + y) % 7 == 0 && !centre ? 120 : 255;
            }
        const std::string path = dir_->file(opaqueCentre ? "opaque.png" : "clear.png");
        EXPECT_TRUE(engine::savePNG(path, px.data(), 30, 30));
        return path;
    }
};

} // namespace

TEST_F(WindowCover, FramesMatchTheDrawingWithoutCovers) {
    const std::string opaque = panel(true), clear = panel(false);
    engine::Texture* ramp = paint(60, 40, [](int x, int y) {
        return Color4B(uint8_t(x * 4), uint8_t(y * 6), uint8_t(255 - x * 4), uint8_t(x % 3 ? 30 + x * 3 : 255));
    });
    engine::Texture* solid = paint(50, 50, [](int x, int y) { return Color4B(uint8_t(x * 5), 120, uint8_t(y * 5), 255); });
    // Held through every case: the sprites that hold them go after each.
    for (engine::Texture* t : {ramp, solid}) {
        t->retain();
        keep(t);
    }
    struct Case {
        const char* name;
        bool opaqueBack;
        uint8_t opacity;
        Vec2 pos;
        bool hollow;       // promises a cover and draws none
        Vec2 movedTo;      // moves before the last frame when not (0, 0)
    };
    const Case cases[] = {
        {"opaque", true, 255, Vec2(300, 150), false, Vec2()},
        {"translucent centre", false, 255, Vec2(300, 150), false, Vec2()},
        {"faded", true, 200, Vec2(300, 150), false, Vec2()},
        {"partly off the frame", true, 255, Vec2(-80, -60), false, Vec2()},
        {"moving", true, 255, Vec2(300, 150), false, Vec2(330, 170)},
        {"promised, not drawn", true, 255, Vec2(300, 150), true, Vec2()},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> pixels[2];  // every frame's, one after another
        for (int copies = 0; copies < 2; ++copies) {
            engine::Renderer::current()->setDirectCopies(copies == 1);
            // Below: pictures wholly under the cover, across its edge and beside it.
            LWindow* under = keep(LWindow::create());
            under->setContentSize(Size(960, 540));
            manager()->addControl(under);
            const Vec2 spots[] = {Vec2(420, 260), Vec2(360, 200), Vec2(310, 170), Vec2(560, 330), Vec2(100, 100)};
            for (const Vec2& at : spots) {
                engine::Sprite* s = engine::Sprite::createWithTexture(ramp);
                s->setPosition(at);
                under->addChild(s);
                engine::Sprite* o = engine::Sprite::createWithTexture(solid);
                o->setPosition(at + Vec2(30, 10));
                o->setScale(1.5f);
                under->addChild(o);
                // Added (mirrored), and faded translucent, both scaled: blended by hand around the cover.
                engine::Sprite* added = engine::Sprite::createWithTexture(ramp);
                added->setPosition(at + Vec2(-10, 15));
                added->setScale(-1.5f, 1.5f);
                added->setBlendFunc(engine::BlendFunc::Additive);
                added->setOpacity(200);
                under->addChild(added);
                engine::Sprite* faded = engine::Sprite::createWithTexture(ramp);
                faded->setPosition(at + Vec2(10, -25));
                faded->setScale(1.25f);
                faded->setOpacity(150);
                under->addChild(faded);
                // Turned and tinted: drawn around the cover through clips of their own.
                engine::Sprite* turned = engine::Sprite::createWithTexture(ramp);
                turned->setPosition(at + Vec2(-20, 30));
                turned->setRotation(25);
                turned->setScale(1.3f);
                turned->setColor(engine::Color3B(220, 160, 90));
                turned->setOpacity(210);
                under->addChild(turned);
                engine::Sprite* glow = engine::Sprite::createWithTexture(ramp);
                glow->setPosition(at + Vec2(25, -30));
                glow->setRotation(-40);
                glow->setBlendFunc(engine::BlendFunc::Additive);
                under->addChild(glow);
            }
            // Above: a window whose inner window has the nine-slice background.
            LWindow* top = keep(c.hollow ? HollowWindow::create() : LWindow::create());
            top->setPosition(c.pos);
            top->setContentSize(Size(300, 200));
            LWindow* back = c.hollow ? HollowWindow::create() : LWindow::create();
            back->setContentSize(Size(280, 180));
            back->setPosition(Vec2(10, 10));
            back->setFileName9(c.opaqueBack ? opaque.c_str() : clear.c_str(), Rect(), Rect(10, 10, 10, 10));
            ASSERT_NE(back->getBackground9(), nullptr) << c.name;
            back->getBackground9()->setOpacity(c.opacity);
            top->addChild(back);
            engine::Sprite* onTop = engine::Sprite::createWithTexture(ramp);
            onTop->setPosition(Vec2(150, 100));
            top->addChild(onTop);
            manager()->addControl(top);
            for (int n = 0; n < 3; ++n) {
                if (n == 2 && c.movedTo != Vec2()) top->setPosition(c.movedTo);
                frame();
                std::vector<uint8_t> one;
                int w = 0, h = 0;
                ASSERT_TRUE(engine::Renderer::current()->readPixels(one, w, h));
                pixels[copies].insert(pixels[copies].end(), one.begin(), one.end());
            }
            manager()->delControl(top);
            manager()->delControl(under);
        }
        engine::Renderer::current()->setDirectCopies(true);
        ASSERT_EQ(pixels[0].size(), pixels[1].size());
        size_t differing = 0;
        for (size_t i = 0; i < pixels[0].size(); i += 4) differing += std::memcmp(&pixels[0][i], &pixels[1][i], 4) != 0;
        EXPECT_EQ(differing, 0u) << c.name;
    }
}

// The covering window's drawing kept from frame to frame: after each kind of change (a child
// moved, turned, recoloured, faded, hidden, given another picture, added, an action running, the
// window itself moved) the frames must hold the pixels of the window drawn afresh,
// and a frame with nothing changed must come from the kept one.
TEST_F(WindowCover, KeptDrawingMatchesTheDrawingAfresh) {
    const std::string opaque = panel(true);
    engine::Texture* ramp = paint(60, 40, [](int x, int y) {
        return Color4B(uint8_t(x * 4), uint8_t(y * 6), uint8_t(255 - x * 4), uint8_t(x % 3 ? 30 + x * 3 : 255));
    });
    engine::Texture* solid = paint(50, 50, [](int x, int y) { return Color4B(uint8_t(x * 5), 120, uint8_t(y * 5), 255); });
    engine::Texture* other = paint(50, 50, [](int x, int y) { return Color4B(200, uint8_t(x * 5), uint8_t(y * 3), 160); });
    // Held through both runs.
    for (engine::Texture* t : {ramp, solid, other}) {
        t->retain();
        keep(t);
    }
    engine::Renderer* r = engine::Renderer::current();
    struct Parts {
        LWindow* top;
        engine::Sprite* a;  // translucent
        engine::Sprite* b;  // opaque, scaled
    };
    // One step per frame: a change, or none (-).
    const char* steps[] = {"-", "-", "move", "-", "turn", "-", "colour", "fade", "-", "hide", "-", "show", "picture", "-",
                           "add", "-", "action", "action", "action", "-", "window", "-", "-",
                           "away", "back", "-", "-"};
    std::vector<uint8_t> pixels[2];
    std::vector<bool> kept;
    for (int keeping = 0; keeping < 2; ++keeping) {
        r->setKeptCovers(keeping == 1);
        LWindow* under = keep(LWindow::create());
        under->setContentSize(Size(960, 540));
        manager()->addControl(under);
        for (const Vec2& at : {Vec2(420, 260), Vec2(310, 170), Vec2(100, 100)}) {
            engine::Sprite* s = engine::Sprite::createWithTexture(ramp);
            s->setPosition(at);
            under->addChild(s);
        }
        // Across the cover's edge every frame: one turning, one added and growing (the
        // renderer's triangles draw both).
        engine::Sprite* turning = engine::Sprite::createWithTexture(ramp);
        turning->setPosition(Vec2(305, 250));
        under->addChild(turning);
        engine::Sprite* growing = engine::Sprite::createWithTexture(ramp);
        growing->setPosition(Vec2(600, 200));
        growing->setBlendFunc(engine::BlendFunc::Additive);
        growing->setOpacity(180);
        under->addChild(growing);
        // Over the cover on some frames.
        LWindow* above = keep(LWindow::create());
        above->setContentSize(Size(60, 40));
        above->setPosition(Vec2(400, 250));
        engine::Sprite* onAbove = engine::Sprite::createWithTexture(other);
        above->addChild(onAbove);
        Parts p{};
        p.top = keep(LWindow::create());
        p.top->setPosition(Vec2(300, 150));
        p.top->setContentSize(Size(300, 200));
        p.top->setFileName9(opaque.c_str(), Rect(), Rect(10, 10, 10, 10));
        p.a = engine::Sprite::createWithTexture(ramp);
        p.a->setPosition(Vec2(80, 60));
        p.top->addChild(p.a);
        p.b = engine::Sprite::createWithTexture(solid);
        p.b->setPosition(Vec2(200, 120));
        p.b->setScale(1.5f);
        p.top->addChild(p.b);
        // Across the window's edge: drawn partly outside the cover.
        engine::Sprite* edge = engine::Sprite::createWithTexture(ramp);
        edge->setPosition(Vec2(295, 20));
        p.top->addChild(edge);
        manager()->addControl(p.top);
        int n = 0;
        for (const char* step : steps) {
            const std::string s = step;
            ++n;
            turning->setRotation(float(n * 7));
            growing->setScale(1.f + float(n % 5) * 0.13f);
            if (n == 5) manager()->addControl(above);
            if (n == 9) manager()->delControl(above);
            if (s == "move") p.a->setPosition(Vec2(90, 70));
            if (s == "turn") p.b->setRotation(20);
            if (s == "colour") p.b->setColor(engine::Color3B(200, 90, 40));
            if (s == "fade") p.a->setOpacity(120);
            if (s == "hide") p.a->setVisible(false);
            if (s == "show") p.a->setVisible(true);
            if (s == "picture") p.b->setTexture(other);
            if (s == "add") {
                engine::Sprite* more = engine::Sprite::createWithTexture(other);
                more->setPosition(Vec2(150, 150));
                p.top->addChild(more);
            }
            if (s == "action" && p.a->getNumberOfRunningActions() == 0) p.a->runAction(engine::MoveBy::create(0.1f, Vec2(30, 0)));
            if (s == "window") p.top->setPosition(Vec2(320, 160));
            if (s == "away") p.top->setVisible(false);
            if (s == "back") p.top->setVisible(true);
            frame();
            if (keeping == 1) kept.push_back(r->wasCoverKept());
            std::vector<uint8_t> one;
            int w = 0, h = 0;
            ASSERT_TRUE(r->readPixels(one, w, h));
            pixels[keeping].insert(pixels[keeping].end(), one.begin(), one.end());
        }
        manager()->delControl(p.top);
        manager()->delControl(under);
    }
    r->setKeptCovers(true);
    ASSERT_EQ(pixels[0].size(), pixels[1].size());
    const size_t frameBytes = pixels[0].size() / (sizeof steps / sizeof *steps);
    for (size_t i = 0; i < sizeof steps / sizeof *steps; ++i) {
        size_t differing = 0;
        for (size_t j = i * frameBytes; j < (i + 1) * frameBytes; j += 4)
            differing += std::memcmp(&pixels[0][j], &pixels[1][j], 4) != 0;
        EXPECT_EQ(differing, 0u) << "frame " << i << " after " << steps[i];
    }
    // Kept when nothing changed since the frame before (the first frame has none to keep); a
    // running action changes every frame. A frame without the window keeps nothing, and the one
    // that brings it back may take the pixels kept before.
    for (size_t i = 0; i < kept.size(); ++i) {
        if (std::string(steps[i]) == "away" || std::string(steps[i]) == "back") continue;
        const bool unchanged = i > 0 && std::string(steps[i]) == "-" && std::string(steps[i - 1]) != "action";
        if (unchanged) {
            EXPECT_TRUE(kept[i]) << "frame " << i;
        }
        if (std::string(steps[i]) != "-") {
            EXPECT_FALSE(kept[i]) << "frame " << i << " after " << steps[i];
        }
    }
}
