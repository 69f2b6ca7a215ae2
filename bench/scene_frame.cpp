// Headless frame cost: an empty scene (baseline) beside 500 sprites + 50 labels; and the cost of
// one parentless visit of a sprite (queued and drawn) beside a plain node's.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

using namespace engine;

namespace {

void setUp() {
    Director* d = Director::getInstance();
    if (d->getRunningScene() || d->getNextScene()) d->end();
    d->restart();
    d->initRenderer(RenderKind::Software, 960, 540);
    d->getView()->setDesignResolutionSize(960, 540, ResolutionPolicy::EXACT_FIT);
    d->setManualClock(true);
}

void tearDown() {
    Director::getInstance()->end();
    AutoreleasePool::getInstance()->clear();
}

void frame() {
    Director* d = Director::getInstance();
    d->advanceClock(1.0 / 30);
    d->drawFrame();
}

Texture* picture() {
    std::vector<uint8_t> px(32 * 32 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = uint8_t(i % 251);
        px[i + 1] = 120;
        px[i + 2] = 200;
        px[i + 3] = 255;
    }
    return Texture::createWithRGBA(px.data(), 32, 32);
}

void BM_EmptyFrame(benchmark::State& state) {
    setUp();
    Director::getInstance()->runWithScene(Scene::create());
    frame();
    for (auto _ : state) frame();
    tearDown();
}
BENCHMARK(BM_EmptyFrame);

void BM_Frame500Sprites50Labels(benchmark::State& state) {
    setUp();
    Scene* scene = Scene::create();
    Texture* tex = picture();
    for (int i = 0; i < 500; ++i) {
        Sprite* s = Sprite::createWithTexture(tex);
        s->setPosition(float(20 + (i * 37) % 920), float(20 + (i * 53) % 500));
        if (state.range(0)) s->setRotation(float(i % 360));
        scene->addChild(s, i % 5);
    }
    for (int i = 0; i < 50; ++i) {
        Label* l = Label::create("牛牛 " + std::to_string(i), "sans", 20);
        l->setPosition(float(60 + (i % 10) * 90), float(40 + (i / 10) * 100));
        scene->addChild(l, 10);
    }
    Director::getInstance()->runWithScene(scene);
    frame();
    for (auto _ : state) frame();
    tearDown();
}
// Arg 0: upright sprites (the usual UI case); 1: every sprite turned.
BENCHMARK(BM_Frame500Sprites50Labels)->Arg(0)->Arg(1);

// A node in no tree, visited in the current transform as windows and list rows do it.
void visitLoose(benchmark::State& state, Node* node) {
    Renderer* r = Director::getInstance()->getRenderer();
    r->beginFrame(Color4B(0, 0, 0, 255));
    for (auto _ : state) {
        node->visit();
        r->flush();  // the pixels too, not only the queued command
    }
    r->endFrame();
}

void BM_ParentlessVisitPlainNode(benchmark::State& state) {
    setUp();
    Node* n = Node::create();
    n->retain();
    n->setPosition(100, 100);
    visitLoose(state, n);
    n->release();
    tearDown();
}
BENCHMARK(BM_ParentlessVisitPlainNode);

void BM_ParentlessVisitSprite(benchmark::State& state) {
    setUp();
    Sprite* s = Sprite::createWithTexture(picture());
    s->retain();
    s->setPosition(100, 100);
    visitLoose(state, s);
    s->release();
    tearDown();
}
BENCHMARK(BM_ParentlessVisitSprite);

} // namespace
