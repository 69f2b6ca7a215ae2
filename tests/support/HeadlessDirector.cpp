/*
 * Brings the shared director to a known state on construction and again on destruction, so one
 * test's scene, renderer or clock mode does not carry over to the next. Between the two, step and
 * stepBy drive it by hand.
 */
#include "HeadlessDirector.h"

#include "engine/Ref.h"

namespace support {

HeadlessDirector::HeadlessDirector(int frameWidth, int frameHeight, float designWidth, float designHeight,
                                   engine::RenderKind kind) {
    engine::Director* d = director();
    // A scene left by an earlier test goes first (that drains the pool, so do it only then).
    if (d->getRunningScene() || d->getNextScene()) d->end();
    d->restart();
    d->initRenderer(kind, frameWidth, frameHeight);
    float dw = designWidth > 0 ? designWidth : float(frameWidth);
    float dh = designHeight > 0 ? designHeight : float(frameHeight);
    d->getView()->setDesignResolutionSize(dw, dh, engine::ResolutionPolicy::EXACT_FIT);
    d->setManualClock(true);
}

HeadlessDirector::~HeadlessDirector() {
    engine::Director* d = director();
    d->end();
    d->restart();
    d->setManualClock(false);
    d->getRenderer()->init(engine::RenderKind::None, 960, 540);
    // The pool is emptied last, after the scene has ended and the renderer has been replaced.
    engine::AutoreleasePool::getInstance()->clear();
}

void HeadlessDirector::step(int frames) { stepBy(delta_, frames); }

void HeadlessDirector::stepBy(float seconds, int frames) {
    engine::Director* d = director();
    for (int i = 0; i < frames; ++i) {
        // Time moves before the draw, so the frame sees the new time.
        d->advanceClock(seconds);
        d->drawFrame();
    }
}

} // namespace support
