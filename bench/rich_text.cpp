// Laying out one long line of mixed Chinese and Latin text (no line breaks in it) in a rich-text
// control, beside the baseline of a plain label of the same text. Args: characters in the line,
// the control's width in points (100000: a few very long lines).
#include <benchmark/benchmark.h>

#include <string>

#include "LRichText.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"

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

// n characters: Chinese, Latin letters and punctuation taking turns.
std::string longLine(int64_t n) {
    static const char* const pieces[] = {"牛", "牛", "a", "W", "和", "i", "，", "中", "x", "文"};
    std::string text;
    for (int64_t i = 0; i < n; ++i) text += pieces[i % 10];
    return text;
}

void BM_RichTextLongLine(benchmark::State& state) {
    setUp();
    const std::string text = longLine(state.range(0));
    LRichText* r = LRichText::create();
    r->setContentSize(Size(static_cast<float>(state.range(1)), 300));
    for (auto _ : state) {
        r->setCaption(text);
        benchmark::DoNotOptimize(r->getTextHeight());
    }
    state.counters["lines"] = static_cast<double>(r->getLines().size());
    r->release();
    tearDown();
}
BENCHMARK(BM_RichTextLongLine)->Args({1000, 400})->Args({8000, 400})->Args({8000, 900})->Args({8000, 100000})->Unit(benchmark::kMillisecond);

// Baseline: one plain label of the same text (measured once, no wrapping).
void BM_LabelSameText(benchmark::State& state) {
    setUp();
    const std::string text = longLine(state.range(0));
    for (auto _ : state) {
        Label* l = Label::create(text, "sans", 24);
        benchmark::DoNotOptimize(l->getContentSize());
        AutoreleasePool::getInstance()->clear();
    }
    tearDown();
}
BENCHMARK(BM_LabelSameText)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

} // namespace
