#pragma once
// A container that clips its children to its rectangle and keeps an x and a y offset that a
// drag changes (along the axes switched on) and a release pulls back within the children's
// extent. The offsets reach the rest of the library through getLeft/getTop, which give the
// world positions of the box's descendants; the children are drawn and touched with them.
#include "LControl.h"

class LScrollBox : public LControl {
public:
    static LScrollBox* create();
    LScrollBox();
    ~LScrollBox() override;

    // Clipped children, moved by the position and the offsets.
    void visit() override;

    void select() override;
    // Pulls the offsets back along the axes that drag.
    void unselect() override;
    // Children are offered the touch in their own (offset) coordinates.
    bool onTouchBegan(const engine::Vec2& point) override;
    void doTouchBegan(const engine::Vec2& local) override;
    void doTouchEnd(const engine::Vec2&) override {}
    void doTouchMove(const engine::Vec2& local) override;
    // Position plus the offsets.
    float getLeft() override;
    float getTop() override;

    // Both off by default: a new box ignores drags.
    void setDragEnabled(bool x, bool y) {
        dragX_ = x;
        dragY_ = y;
    }
    // Room kept free above and to the right of the children when pulling back.
    void setMargins(float top, float right) {
        topMargin_ = top;
        rightMargin_ = right;
    }
    float getOffsetX() const { return xOffset_; }
    float getOffsetY() const { return yOffset_; }

private:
    bool dragX_ = false;
    bool dragY_ = false;
    float yOffset_ = 0;
    float xOffset_ = 0;
    float topMargin_ = 0;
    float rightMargin_ = 0;
    engine::Vec2 lastTouch_{-1, -1};
};
