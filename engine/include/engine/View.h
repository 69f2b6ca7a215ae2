#pragma once
// The frame (window or surface, in pixels) and the design resolution the game lays out in.
// Exact fit: the design area fills the frame, x and y scaled independently. Design points
// have their origin at the lower left; frame pixels at the top left.
#include "engine/Types.h"

namespace engine {

enum class ResolutionPolicy { EXACT_FIT };

class View {
public:
    View() = default;

    // Frame size in pixels. The design resolution follows it until one is set.
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // Frame pixels per design point.
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // With exact fit the whole design area is visible.
    Size getVisibleSize() const { return designSize_; }
    Vec2 getVisibleOrigin() const { return Vec2(); }

    // A frame pixel position (origin top left) -> design point (origin bottom left), and back.
    Vec2 frameToDesign(const Vec2& framePoint) const;
    Vec2 designToFrame(const Vec2& designPoint) const;

    // Scissor in design points through the current renderer (the base clip, not nested).
    void setScissorInPoints(float x, float y, float width, float height);
    // Off switches the base clip off; on uses the last rectangle given.
    void setScissorEnabled(bool enabled);
    bool isScissorEnabled() const;
    Rect getScissorRect() const;

private:
    void updateScale();
    Size frameSize_{960, 540};
    Size designSize_{960, 540};
    bool designSet_ = false;
    ResolutionPolicy policy_ = ResolutionPolicy::EXACT_FIT;
    float scaleX_ = 1, scaleY_ = 1;
    Rect scissor_;
};

} // namespace engine
