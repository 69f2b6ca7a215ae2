/*
 * Maps a design coordinate space onto the frame with separate x and y scales. Both size setters
 * recompute the scales and pass them to the current Renderer, which must exist by then. The point
 * conversions use these same scales.
 */
#include "engine/View.h"

#include "engine/Renderer.h"

namespace engine {

void View::setFrameSize(float width, float height) {
    frameSize_ = Size(width, height);
    // Until a design size is set it follows the frame, so a non-empty frame gives scales of 1.
    if (!designSet_) designSize_ = frameSize_;
    updateScale();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) return;
    designSize_ = Size(width, height);
    designSet_ = true;
    policy_ = policy;
    updateScale();
}

void View::updateScale() {
    scaleX_ = designSize_.width > 0 ? frameSize_.width / designSize_.width : 1.f;
    scaleY_ = designSize_.height > 0 ? frameSize_.height / designSize_.height : 1.f;
    Renderer::current()->setDesignMapping(scaleX_, scaleY_);
}

Vec2 View::frameToDesign(const Vec2& p) const {
    // The y axis flips: a 960x640 frame over a 480x320 design turns (100, 40) into (50, 300).
    return Vec2(p.x / scaleX_, designSize_.height - p.y / scaleY_);
}

Vec2 View::designToFrame(const Vec2& p) const {
    return Vec2(p.x * scaleX_, (designSize_.height - p.y) * scaleY_);
}

void View::setScissorInPoints(float x, float y, float width, float height) {
    scissor_ = Rect(x, y, width, height);
    Renderer::current()->setBaseScissor(scissor_);
}

void View::setScissorEnabled(bool enabled) {
    // Disabling leaves scissor_ untouched, so enabling again reapplies the last rectangle.
    if (enabled) Renderer::current()->setBaseScissor(scissor_);
    else Renderer::current()->clearBaseScissor();
}

bool View::isScissorEnabled() const { return Renderer::current()->isBaseScissorEnabled(); }

Rect View::getScissorRect() const { return scissor_; }

} // namespace engine
