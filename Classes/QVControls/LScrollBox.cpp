/*
 * Shows its children through a window that can be dragged. Two offsets are the shared state: visit
 * draws the children shifted by them, onTouchBegan subtracts them before offering a touch to the
 * children, and doTouchMove changes them. A touch that no child takes selects the box itself, and
 * unselect later brings the content back within bounds.
 */
#include "LScrollBox.h"

#include <algorithm>
#include <vector>

#include "CreateHeld.h"
#include "engine/Renderer.h"

using engine::Vec2;

LScrollBox* LScrollBox::create() {
    return createHeld<LScrollBox>();
}

LScrollBox::LScrollBox() = default;
LScrollBox::~LScrollBox() = default;

float LScrollBox::getLeft() { return getPosition().x + xOffset_; }
float LScrollBox::getTop() { return getPosition().y + yOffset_; }

void LScrollBox::visit() {
    if (!isVisible()) return;
    setViewPort(getWorldPosition(), getContentSize());
    engine::AffineTransform shift;
    shift.tx = getLeft();
    shift.ty = getTop();
    engine::Renderer* r = engine::Renderer::current();
    r->pushTransform(shift);
    sortAllChildren();
    // By index, as the node's own visit does: a child's visit may add or remove children.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->visit();
    r->popTransform();
    setViewPort(Vec2(), engine::Size());
}

bool LScrollBox::onTouchBegan(const Vec2& point) {
    if (!isCanTouch()) return false;
    // The children are drawn shifted by the offsets: route them the shifted point.
    const Vec2 inner = point - Vec2(xOffset_, yOffset_);
    // Read before the children see the touch, since a child that takes it may change the last
    // control.
    LControl* needClose = getLastControl();
    sortAllChildren();
    // A copy with each entry held, because a child's touch handler may remove its siblings; the
    // parent test below skips those that have left. The walk runs backwards, so the child drawn
    // last is asked first.
    std::vector<engine::Node*> kids = getChildren();
    for (engine::Node* n : kids) n->retain();
    bool taken = false;
    for (auto it = kids.rbegin(); it != kids.rend() && !taken; ++it) {
        auto* child = dynamic_cast<LControl*>(*it);
        if (!child || !child->isVisible() || !child->isEnabled() || child->getParent() != this) continue;
        taken = child->onTouchBegan(inner - getPosition());
    }
    for (engine::Node* n : kids) n->release();
    if (taken) {
        if (needClose && needClose == getLastControl() && needClose != this &&
            !needClose->isSelfOrChild(getLastSelectControl()))
            needClose->onControlNeedClose(needClose);
        return true;
    }
    const Vec2 local = point - getPosition();
    if (!isInRange(local)) return false;
    if (LControl* held = getLastSelectControl()) held->unselect();
    setLastSelectControl(this);
    select();
    doTouchBegan(local);
    beganCallback_(this, local);
    return true;
}

void LScrollBox::select() {
    // Marks that there is no earlier point, so a move without a recorded start shifts nothing.
    // That is why select has to run before doTouchBegan.
    lastTouch_ = Vec2(-1, -1);
    LControl::select();
}

void LScrollBox::doTouchBegan(const Vec2& local) {
    if (isEnabled()) lastTouch_ = local;
}

void LScrollBox::doTouchMove(const Vec2& local) {
    if (dragX_ && lastTouch_.x != -1) xOffset_ += local.x - lastTouch_.x;
    if (dragY_ && lastTouch_.y != -1) yOffset_ += local.y - lastTouch_.y;
    lastTouch_ = local;
}

void LScrollBox::unselect() {
    float right = 0, top = 0;
    for (engine::Node* child : getChildren()) {
        if (!child->isVisible()) continue;
        right = std::max(right, child->getPosition().x + child->getContentSize().width);
        top = std::max(top, child->getPosition().y + child->getContentSize().height);
    }
    const engine::Size size = getContentSize();
    // A box that does not drag along an axis keeps its content where it was put.
    if (dragX_) {
        if (xOffset_ > 0) xOffset_ = 0;
        if (xOffset_ + right < size.width - rightMargin_) xOffset_ = size.width - rightMargin_ - right;
    }
    if (dragY_) {
        if (yOffset_ > 0) yOffset_ = 0;
        // With height 200, top margin 10 and children reaching 500, the offset ends between -310
        // and 0. Children reaching only 100 get offset 90: this test comes last, so short content
        // rests against the upper margin.
        if (yOffset_ + top < size.height - topMargin_) yOffset_ = size.height - topMargin_ - top;
    }
    LControl::unselect();
}
