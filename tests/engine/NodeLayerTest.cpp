/*
 * Checks that a layer receives touches and keys only between entering and leaving a running scene,
 * and how a colour layer derives its colour, opacity and size. A recording layer appends one
 * string per callback to a vector the test owns, so the calls and their order can be compared at
 * once. The headless director comes before any layer, since layers made without a size are
 * expected to match its 320x240, and a scene change is checked only after a step().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeadlessDirector.h"
#include "engine/Keypad.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/TouchDispatcher.h"

using namespace engine;

namespace {

class TouchLayer : public Layer {
public:
    static TouchLayer* make(std::vector<std::string>* trace) {
        TouchLayer* l = new TouchLayer();
        l->trace_ = trace;
        l->init();
        l->autorelease();
        return l;
    }
    bool ccTouchBegan(Touch* t) override {
        trace_->push_back("began " + std::to_string(int(t->getLocation().x)));
        // Accepts the touch, so the matching "ended" is expected to arrive here too.
        return true;
    }
    void ccTouchEnded(Touch*) override { trace_->push_back("ended"); }
    void keyBackClicked() override { trace_->push_back("back"); }
    void keyMenuClicked() override { trace_->push_back("menu"); }

private:
    std::vector<std::string>* trace_ = nullptr;
};

} // namespace

TEST(NodeLayer, TouchesAndKeysReachALayerOnlyWhileItRuns) {
    std::vector<std::string> trace;  // outlives the director's scene
    support::HeadlessDirector hd(320, 240, 0, 0, RenderKind::None);
    Scene* scene = Scene::create();
    TouchLayer* layer = TouchLayer::make(&trace);
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    scene->addChild(layer);
    EXPECT_EQ(layer->getContentSize(), Size(320, 240));

    TouchDispatcher* touches = TouchDispatcher::getInstance();
    KeypadDispatcher* keys = KeypadDispatcher::getInstance();
    touches->touchBegan(0, Vec2(5, 5));
    keys->dispatchBack();
    EXPECT_TRUE(trace.empty()) << "not running yet";
    // Closes touch 0 so that the same id can begin afresh once the layer runs.
    touches->touchEnded(0, Vec2(5, 5));

    hd.director()->runWithScene(scene);
    hd.step();
    EXPECT_TRUE(touches->hasDelegate(layer));
    EXPECT_EQ(touches->getPriority(layer), 0);
    touches->touchBegan(0, Vec2(10, 5));
    touches->touchEnded(0, Vec2(10, 5));
    keys->dispatchBack();
    keys->dispatchMenu();
    EXPECT_EQ(trace, (std::vector<std::string>{"began 10", "ended", "back", "menu"}));

    // The layer is registered by now, so the new priority has to reach the dispatcher's entry as
    // well.
    layer->setTouchPriority(-5);
    EXPECT_EQ(touches->getPriority(layer), -5);
    layer->setTouchEnabled(false);
    EXPECT_FALSE(touches->hasDelegate(layer));
    // Switched back on so that the missing delegate after the scene change is due to the layer's
    // exit and not to the earlier call.
    layer->setTouchEnabled(true);

    trace.clear();
    hd.director()->replaceScene(Scene::create());
    hd.step();
    EXPECT_FALSE(touches->hasDelegate(layer));
    EXPECT_FALSE(keys->hasDelegate(layer));
    touches->touchBegan(0, Vec2(20, 5));
    touches->touchEnded(0, Vec2(20, 5));
    keys->dispatchBack();
    EXPECT_TRUE(trace.empty());
}

TEST(NodeLayer, ColourLayerTakesColourAndOpacityFromItsColour) {
    support::HeadlessDirector hd(320, 240, 0, 0, RenderKind::None);
    LayerColor* l = LayerColor::create(Color4B(10, 20, 30, 40), 50, 60);
    EXPECT_EQ(l->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(l->getOpacity(), 40);
    EXPECT_EQ(l->getContentSize(), Size(50, 60));
    EXPECT_EQ(LayerColor::create(Color4B(1, 2, 3, 4))->getContentSize(), Size(320, 240)) << "full screen";
    hd.step();
}
