// Real pixels: a demo window from a layout plist with buttons and check boxes, rendered
// headless and driven by a scripted touch sequence; window backgrounds, the shared scroll bar
// and clipping.
#include <functional>
#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "DemoWindow.h"
#include "Screenshot.h"
#include "engine/Plist.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"

using namespace controls_test;
using engine::Color4B;
using engine::Size;
using engine::Value;
using engine::ValueMap;
using engine::Vec2;

namespace {

const Color4B kBlack(0, 0, 0, 255);

class DemoScreenshotTest : public ControlsTest {
protected:
    // Draws a frame, saves it and reads it back.
    support::PngImage shot(const std::string& name) {
        frame();
        return support::shoot(*director_, dir_->file(name));
    }
    // A pixel at a design point (origin lower left).
    ::testing::AssertionResult at(const support::PngImage& img, float x, float y, const Color4B& c) {
        return support::pixelNear(img, int(x), int(540 - y), c, 10);
    }
};

struct VisitHook {
    std::function<void(LWindow*)> body;
    void onVisit(LWindow* w) { body(w); }
};

}  // namespace

TEST_F(DemoScreenshotTest, DemoWindowRendersAndScriptedTouchesGiveTheClicks) {
    auto text = [](const char* s) { return Value(s); };
    ValueMap okSec = {{"pos", text("{40,30}")},
                      {"filename", Value(solidImage("ok.png", 120, 50, {0, 200, 0, 255}))},
                      {"filedown", Value(solidImage("ok_down.png", 120, 50, {0, 90, 0, 255}))}};
    ValueMap cancelSec = {{"pos", text("{200,30}")}, {"filename", Value(solidImage("cancel.png", 100, 40, {200, 0, 0, 255}))}};
    std::string upFile = solidImage("up.png", 40, 40, {128, 128, 128, 255});
    std::string downFile = solidImage("down.png", 40, 40, {0, 0, 220, 255});
    ValueMap soundSec = {{"pos", text("{40,150}")}, {"upfile", Value(upFile)}, {"downfile", Value(downFile)}};
    ValueMap musicSec = {{"pos", text("{120,150}")}, {"upfile", Value(upFile)}, {"downfile", Value(downFile)}};
    ValueMap demo = {{"pos", text("{100,100}")},
                     {"filename", Value(solidImage("bg.png", 500, 300, {40, 40, 40, 255}))},
                     {"btnOK", Value(okSec)},
                     {"btnCancel", Value(cancelSec)},
                     {"chkSound", Value(soundSec)},
                     {"chkMusic", Value(musicSec)}};
    std::string layoutPath = dir_->file("iphone.plist");
    ASSERT_TRUE(engine::writePlistXml(Value(ValueMap{{"wDemo", Value(demo)}}), layoutPath));
    ValueMap layout = engine::loadPlistDictionary(layoutPath);

    DemoWindow* w = keep(DemoWindow::create(&layout, scene_));
    manager()->addControl(w);
    EXPECT_EQ(w->getContentSize(), Size(500, 300));

    support::PngImage img = shot("demo.png");
    EXPECT_TRUE(at(img, 50, 50, kBlack));                       // outside the window
    EXPECT_TRUE(at(img, 500, 350, {40, 40, 40, 255}));          // background
    EXPECT_TRUE(at(img, 200, 155, {0, 200, 0, 255}));           // OK
    EXPECT_TRUE(at(img, 350, 150, {200, 0, 0, 255}));           // Cancel
    EXPECT_TRUE(at(img, 160, 270, {128, 128, 128, 255}));       // sound, unchecked
    EXPECT_TRUE(at(img, 240, 270, {128, 128, 128, 255}));       // music, unchecked

    // Press OK: the pressed image shows.
    this->down(200, 155);
    img = shot("ok_pressed.png");
    EXPECT_TRUE(at(img, 200, 155, {0, 90, 0, 255}));
    up(200, 155);
    // Sound: tap, now checked.
    tap(160, 270);
    // Cancel pressed: darkened to 192/255 of its colour, then released outside: no click.
    this->down(350, 150);
    img = shot("cancel_pressed.png");
    EXPECT_TRUE(at(img, 350, 150, {150, 0, 0, 255}));
    up(700, 450);
    // Music: tap, then a release outside after a second press leaves it checked.
    tap(240, 270);
    this->down(240, 270);
    up(20, 20);
    // A tap on the background makes no click.
    tap(500, 350);

    EXPECT_EQ(w->clicks, (std::vector<std::string>{"btnOK", "chkSound:1", "chkMusic:1"}));
    img = shot("after.png");
    EXPECT_TRUE(at(img, 200, 155, {0, 200, 0, 255}));
    EXPECT_TRUE(at(img, 350, 150, {200, 0, 0, 255}));
    EXPECT_TRUE(at(img, 160, 270, {0, 0, 220, 255}));
    EXPECT_TRUE(at(img, 240, 270, {0, 0, 220, 255}));

    // Disabled: drawn grey (0.299 R + 0.587 G + 0.114 B).
    w->btnCancel->setEnabled(false);
    img = shot("disabled.png");
    EXPECT_TRUE(at(img, 350, 150, {60, 60, 60, 255}));
    // Hidden: nothing of it is drawn.
    w->setVisible(false);
    img = shot("hidden.png");
    EXPECT_TRUE(at(img, 200, 155, kBlack));
    EXPECT_TRUE(at(img, 500, 350, kBlack));
}

TEST_F(DemoScreenshotTest, NineSliceBackgroundFollowsTheWindow) {
    LWindow* w = keep(LWindow::create());
    w->setPosition(Vec2(100, 50));
    w->setContentSize(Size(300, 200));
    w->setFileName9(solidImage("nine.png", 30, 30, {255, 255, 255, 255}).c_str(), engine::Rect(), engine::Rect());
    manager()->addControl(w);
    support::PngImage img = shot("nine.png");
    ASSERT_NE(w->getBackground9(), nullptr);
    EXPECT_EQ(w->getBackground9()->getContentSize(), Size(310, 210));
    // Its top-left corner is 5 points left of and above the window's: (95, 255).
    EXPECT_EQ(w->getBackground9()->getPosition(), Vec2(95, 255));
    EXPECT_TRUE(at(img, 96, 253, {255, 255, 255, 255}));
    EXPECT_TRUE(at(img, 93, 253, kBlack));
    EXPECT_TRUE(at(img, 96, 257, kBlack));
    EXPECT_TRUE(at(img, 403, 47, {255, 255, 255, 255}));
    EXPECT_TRUE(at(img, 407, 47, kBlack));
}

TEST_F(DemoScreenshotTest, FitScreenAndDarkAndVisitCallback) {
    LWindow::setFitScreenRate(1.0f, 4.0f / 3.0f);
    LWindow* fit = keep(LWindow::create());
    fit->setFitScreen(true);
    ASSERT_TRUE(fit->setFileName(solidImage("full.png", 960, 540, {0, 0, 90, 255}).c_str()));
    EXPECT_NEAR(fit->getContentSize().width, 960, 0.01);
    EXPECT_NEAR(fit->getContentSize().height, 720, 0.01);
    fit->setFitScreen(false);
    EXPECT_FLOAT_EQ(fit->getBackground()->getScaleY(), 1.0f);
    LWindow::setFitScreenRate(1.0f, 1.0f);

    // dark() on the modal window changes nothing, not even its children.
    LWindow* modal = keep(LWindow::create());
    LButton* b = LButton::create();
    b->setFileName(solidImage("b.png", 20, 20, {0, 255, 0, 255}).c_str());
    modal->addChild(b);
    modal->showModal();
    modal->dark(true);
    EXPECT_EQ(b->getImage()->getColor(), engine::Color3B(255, 255, 255));
    LControl::setModalWindow(nullptr);
    modal->dark(true);
    EXPECT_EQ(b->getImage()->getColor(), engine::Color3B(192, 192, 192));

    // An on-visit callback that does not call doVisit draws nothing of the window.
    LWindow* w = keep(LWindow::create());
    w->setPosition(Vec2(100, 100));
    ASSERT_TRUE(w->setFileName(solidImage("bg.png", 100, 100, {255, 0, 0, 255}).c_str()));
    manager()->addControl(w);
    VisitHook hook{[](LWindow*) {}};
    w->setOnVisit(&hook, &VisitHook::onVisit);
    support::PngImage img = shot("novisit.png");
    EXPECT_TRUE(at(img, 150, 150, kBlack));
    hook.body = [](LWindow* win) { win->doVisit(); };
    img = shot("visit.png");
    EXPECT_TRUE(at(img, 150, 150, {255, 0, 0, 255}));
}

TEST_F(DemoScreenshotTest, ScrollBarAndViewPort) {
    // Left half the track (red), right half the thumb (blue); caps of 10, a 2-pixel middle.
    std::vector<uint8_t> px(10 * 22 * 4, 255);
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 10; ++x) {
            uint8_t* p = px.data() + (y * 10 + x) * 4;
            p[0] = x < 5 ? 255 : 0;
            p[1] = 0;
            p[2] = x < 5 ? 0 : 255;
        }
    std::string bar = dir_->file("bar.png");
    ASSERT_TRUE(engine::savePNG(bar, px.data(), 10, 22));
    LControl::setScrollbarFile(bar.c_str());
    ASSERT_TRUE(LControl::hasScrollbar());

    LWindow* w = keep(LWindow::create());
    w->setPosition(Vec2(100, 100));
    w->setContentSize(Size(300, 200));
    ASSERT_TRUE(w->setFileName(solidImage("bg.png", 300, 200, {0, 255, 0, 255}).c_str()));
    manager()->addControl(w);
    int pageLen = 100;
    bool clip = false;
    VisitHook hook{[&](LWindow* win) {
        if (clip) LControl::setViewPort(Vec2(100, 100), Size(150, 200));
        win->doVisit();
        if (clip) LControl::setViewPort(Vec2(), Size());
        win->showScrollbar(Vec2(700, 100), 200, 400, 0, pageLen);
    }};
    w->setOnVisit(&hook, &VisitHook::onVisit);

    support::PngImage img = shot("bar.png");
    // Thumb 50 long at the top (offset 0): 250..300; the track below it.
    EXPECT_TRUE(at(img, 702, 295, {0, 0, 255, 255}));
    EXPECT_TRUE(at(img, 702, 270, {0, 0, 255, 255}));
    EXPECT_TRUE(at(img, 702, 252, {0, 0, 255, 255}));
    EXPECT_TRUE(at(img, 702, 240, {255, 0, 0, 255}));
    EXPECT_TRUE(at(img, 702, 105, {255, 0, 0, 255}));
    EXPECT_TRUE(at(img, 702, 95, kBlack));
    EXPECT_TRUE(at(img, 707, 200, kBlack));

    // A page as long as the content draws nothing at all.
    pageLen = 400;
    img = shot("bar_full.png");
    EXPECT_TRUE(at(img, 702, 150, kBlack));
    EXPECT_TRUE(at(img, 702, 295, kBlack));

    // The view port clips what is drawn inside it.
    clip = true;
    img = shot("clip.png");
    EXPECT_TRUE(at(img, 200, 200, {0, 255, 0, 255}));
    EXPECT_TRUE(at(img, 300, 200, kBlack));
    LControl::setScrollbarFile("");
    EXPECT_FALSE(LControl::hasScrollbar());
}

TEST_F(DemoScreenshotTest, DrawBothPutsTheNormalImageUnderThePressedOne) {
    LWindow* w = keep(LWindow::create());
    w->setPosition(Vec2(100, 100));
    w->setContentSize(Size(300, 200));
    manager()->addControl(w);
    LButton* b = LButton::create();
    b->setFileName(solidImage("n.png", 120, 50, {0, 200, 0, 255}).c_str());
    b->setDownFileName(solidImage("d.png", 60, 50, {0, 0, 250, 255}).c_str());
    b->setPosition(Vec2(10, 10));
    w->addChild(b);
    struct Row {
        bool both;
        Color4B right;
    } rows[] = {
        {true, {0, 150, 0, 255}},  // the normal image, darkened while pressed
        {false, kBlack},
    };
    for (const Row& row : rows) {
        b->setDrawBoth(row.both);
        down(120, 130);
        support::PngImage img = shot("both.png");
        EXPECT_TRUE(at(img, 130, 130, {0, 0, 250, 255})) << row.both;
        EXPECT_TRUE(at(img, 200, 130, row.right)) << row.both;
        up(120, 130);
    }
}

TEST(ColourHelpers, IntToColourAndProduct) {
    EXPECT_EQ(intToCcc3b(0x0000FF), engine::Color3B(255, 0, 0));
    EXPECT_EQ(intToCcc3b(0x123456), engine::Color3B(0x56, 0x34, 0x12));
    EXPECT_EQ(intToCcc3b(-1), engine::Color3B(255, 255, 255));
    const engine::Color3B c(200, 100, 7);
    EXPECT_EQ(MulCcc3(c, engine::Color3B(255, 255, 255)), c);
    EXPECT_EQ(MulCcc3(c, engine::Color3B(0, 0, 0)), engine::Color3B(0, 0, 0));
    EXPECT_EQ(MulCcc3(c, engine::Color3B(128, 128, 128)), engine::Color3B(100, 50, 3));
}

TEST(ControlBase, VisibilityColourAndCreation) {
    LControl* c = LControl::create();
    EXPECT_EQ(c->getReferenceCount(), 2u);  // the pool's and the caller's
    EXPECT_EQ(c->getOpacity(), 0);
    EXPECT_EQ(c->getColor(), engine::Color3B(255, 255, 255));
    EXPECT_EQ(c->getAnchorPoint(), Vec2(0, 0));
    struct Seen {
        std::vector<bool> calls;
        void onVisible(LControl*, bool v) { calls.push_back(v); }
    } seen;
    c->setOnVisible(&seen, &Seen::onVisible);
    c->setVisible(true);
    c->setVisible(false);
    c->setVisible(false);
    c->setVisible(true);
    EXPECT_EQ(seen.calls, (std::vector<bool>{false, true}));

    // Colour and opacity cascade to every child; the node's own drawn colour is untouched.
    engine::Sprite* s = engine::Sprite::create();  // a plain node: the child list holds it
    c->addChild(s);
    c->setColor(engine::Color3B(1, 2, 3));
    c->setOpacity(77);
    EXPECT_EQ(s->getColor(), engine::Color3B(1, 2, 3));
    EXPECT_EQ(s->getOpacity(), 77);
    EXPECT_EQ(c->getDisplayedColor(), engine::Color3B(255, 255, 255));

    LControl* child = LControl::create();
    child->setPosition(Vec2(10, 20));
    c->setPosition(Vec2(100, 200));
    c->addChild(child);
    EXPECT_EQ(child->getWorldPosition(), Vec2(110, 220));
    EXPECT_TRUE(c->isSelfOrChild(child));
    EXPECT_TRUE(c->isSelfOrChild(c));
    EXPECT_FALSE(child->isSelfOrChild(c));
    engine::AutoreleasePool::getInstance()->clear();
    c->release();
}
