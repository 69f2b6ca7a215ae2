/*
 * Implements the scene tree: each node holds a position, size, colour and list of children, and is
 * drawn by a recursive visit. Setters mark the transform dirty, and it is recomputed when next
 * asked for; colour and opacity are instead pushed down to the children at once. A parent retains
 * its children and passes them the enter, exit and cleanup calls. Timers and actions live in the
 * Director's scheduler and action manager, keyed by node, and are paused while the node is outside
 * the running tree.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"

namespace engine {
namespace {
// Shared by the whole program and raised on every insertion or reorder, so no two siblings tie
// when sorted.
unsigned long long g_arrival = 0;
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;

// Multiplies two values seen as fractions of 255, rounding down. 255 leaves the other unchanged;
// 200 with 128 gives 25600 / 255 = 100.
uint8_t mul255(uint8_t a, uint8_t b) { return uint8_t((unsigned(a) * unsigned(b)) / 255u); }
Color3B mulColor(const Color3B& a, const Color3B& b) {
    return Color3B(mul255(a.r, b.r), mul255(a.g, b.g), mul255(a.b, b.b));
}
} // namespace

Node* Node::create() {
    Node* n = new Node();
    if (!n->init()) {
        delete n;
        return nullptr;
    }
    n->autorelease();
    return n;
}

Node::Node() = default;

Node::~Node() {
    // Children outlive nothing of ours: drop their parent pointer before releasing them.
    for (Node* c : children_) {
        // A child retained elsewhere outlives this node, so it is taken out of the running state
        // here and its timers and actions pause.
        if (c->running_) c->onExit();
        c->parent_ = nullptr;
        c->release();
    }
    children_.clear();
    // Timers of this node must never fire on a dead object.
    Director* d = Director::getInstance();
    if (d->getScheduler()) d->getScheduler()->unscheduleAllForTarget(this);
}

bool Node::init() { return true; }

// ---- transform -------------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    position_ = position;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchor_ = anchor;
    markTransformDirty();
}

// The offset from the node's origin in its own units: anchor 0.5 on a width of 100 gives 50. It
// does not look at ignoreAnchor_.
Vec2 Node::getAnchorPointInPoints() const {
    Size s = getContentSize();
    return Vec2(anchor_.x * s.width, anchor_.y * s.height);
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    markTransformDirty();
}

void Node::setScale(float scale) {
    scaleX_ = scaleY_ = scale;
    markTransformDirty();
}

void Node::setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX) {
    scaleX_ = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY) {
    scaleY_ = scaleY;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    rotationX_ = rotationY_ = degrees;
    markTransformDirty();
}

void Node::setRotationX(float degrees) {
    rotationX_ = degrees;
    markTransformDirty();
}

void Node::setRotationY(float degrees) {
    rotationY_ = degrees;
    markTransformDirty();
}

void Node::setSkewX(float degrees) {
    skewX_ = degrees;
    markTransformDirty();
}

void Node::setSkewY(float degrees) {
    skewY_ = degrees;
    markTransformDirty();
}

void Node::setVisible(bool visible) { visible_ = visible; }

// A const method that fills a cache, so anything changing a value used here must call
// markTransformDirty(), or the old matrix stays in use.
const AffineTransform& Node::getNodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    // parent = T(position) * R * S * K * T(-anchor); rotation is clockwise in a y-up space.
    Vec2 ap = ignoreAnchor_ ? Vec2() : getAnchorPointInPoints();
    // With a rotation of 90 and scale 1, a is 0 and b is -1: the x axis turns to point down, which
    // is clockwise.
    float rx = rotationX_ * kDegToRad, ry = rotationY_ * kDegToRad;
    // Columns of R*S: image of the x axis uses rotation Y, of the y axis rotation X.
    float a = std::cos(ry) * scaleX_, b = -std::sin(ry) * scaleX_;
    float c = std::sin(rx) * scaleY_, d = std::cos(rx) * scaleY_;
    AffineTransform rs;
    rs.a = a; rs.b = b; rs.c = c; rs.d = d;
    if (skewX_ != 0 || skewY_ != 0) {
        AffineTransform k;
        k.c = std::tan(skewX_ * kDegToRad);
        k.b = std::tan(skewY_ * kDegToRad);
        rs = rs.concat(k);
    }
    AffineTransform t = rs;
    // Subtracting the transformed anchor makes the anchor point land exactly on position_. With
    // position x 100, anchor offset 20 and scale 2, tx is 100 - 40 = 60, and the anchor maps to 2
    // * 20 + 60 = 100.
    Vec2 off = rs.apply(ap);
    t.tx = position_.x - off.x;
    t.ty = position_.y - off.y;
    transform_ = t;
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverted(); }

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor goes on the outside of what has been built so far, so a point passes through
    // the nearest parent first and the root last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// Measures from the anchor point instead of the origin: on a 100 by 40 node with anchor 0.5, 0.5,
// node point (60, 20) becomes (10, 0).
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

// The result is in the parent's space. All four corners are needed because rotation can make any
// of them the extreme: a 100 by 50 node turned by 90 at the origin with anchor 0 gives x 0, y
// -100, width 50, height 100.
Rect Node::getBoundingBox() const {
    Size s = getContentSize();
    const AffineTransform& t = getNodeToParentTransform();
    Vec2 p[4] = {t.apply(Vec2(0, 0)), t.apply(Vec2(s.width, 0)), t.apply(Vec2(0, s.height)),
                 t.apply(Vec2(s.width, s.height))};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, p[i].x);
        maxX = std::max(maxX, p[i].x);
        minY = std::min(minY, p[i].y);
        maxY = std::max(maxY, p[i].y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// ---- colour ----------------------------------------------------------------------------------

void Node::setColor(const Color3B& color) {
    // The node's own colour is kept apart from the displayed one, so a change of parent colour can
    // be applied anew without losing precision step by step.
    realColor_ = color;
    Color3B parentColor = Color3B::WHITE;
    if (parent_ && parent_->cascadeColor_) parentColor = parent_->displayedColor_;
    updateDisplayedColor(parentColor);
}

void Node::setOpacity(uint8_t opacity) {
    realOpacity_ = opacity;
    uint8_t parentOpacity = 255;
    if (parent_ && parent_->cascadeOpacity_) parentOpacity = parent_->displayedOpacity_;
    updateDisplayedOpacity(parentOpacity);
}

// The recursion stops at a node that does not cascade; its children keep what they show.
void Node::updateDisplayedColor(const Color3B& parentColor) {
    displayedColor_ = mulColor(realColor_, parentColor);
    if (cascadeColor_)
        for (Node* c : children_) c->updateDisplayedColor(displayedColor_);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    displayedOpacity_ = mul255(realOpacity_, parentOpacity);
    if (cascadeOpacity_)
        for (Node* c : children_) c->updateDisplayedOpacity(displayedOpacity_);
}

void Node::propagateDisplayed() {
    for (Node* c : children_) {
        c->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::WHITE);
        c->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : uint8_t(255));
    }
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (cascadeColor_ == enabled) return;
    cascadeColor_ = enabled;
    // White is the neutral factor, so switching the cascade off returns the children to their own
    // colours.
    for (Node* c : children_) c->updateDisplayedColor(enabled ? displayedColor_ : Color3B::WHITE);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (cascadeOpacity_ == enabled) return;
    cascadeOpacity_ = enabled;
    for (Node* c : children_) c->updateDisplayedOpacity(enabled ? displayedOpacity_ : uint8_t(255));
}

// ---- tree ------------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    if (child) addChild(child, child->localZOrder_, child->tag_);
}

void Node::addChild(Node* child, int localZOrder) {
    if (child) addChild(child, localZOrder, child->tag_);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        log("Node::addChild: null child");
        return;
    }
    // A child must be removed from its old parent first; it is refused here, not moved.
    if (child->parent_) {
        log("Node::addChild: child already has a parent");
        return;
    }
    // A node under itself would make every visit and walk up the tree endless.
    for (const Node* n = this; n; n = n->parent_) {
        if (n == child) {
            log("Node::addChild: a node cannot be its own descendant");
            return;
        }
    }
    // This reference is the tree's own; detachChild(), removeAllChildrenWithCleanup() or the
    // destructor gives it back.
    child->retain();
    child->tag_ = tag;
    insertChild(child, localZOrder);
    // Set before the enter hooks below, so that they can already reach the parent.
    child->parent_ = this;
    child->markTransformDirty();
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::WHITE);
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : uint8_t(255));
    // Under a parent that is not running, the child enters later together with it.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Appends without sorting; the dirty flag makes the next visit() put the list in order, so many
// insertions cost one sort.
void Node::insertChild(Node* child, int z) {
    childrenDirty_ = true;
    child->localZOrder_ = z;
    child->orderOfArrival_ = ++g_arrival;
    children_.push_back(child);
}

void Node::detachChild(size_t index, bool cleanup) {
    Node* child = children_[index];
    // The exit hooks and cleanup run while parent_ is still set and the child is still retained.
    if (running_ && child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    child->markTransformDirty();
    children_.erase(children_.begin() + long(index));
    // Comes last because it may destroy the child.
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(size_t(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* c = getChildByTag(tag);
    if (c) removeChild(c, cleanup);
    else log("Node::removeChildByTag: no child with tag %d", tag);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Take the list first: exit hooks may touch the tree.
    std::vector<Node*> old;
    // children_ is empty from here on, so a child that a hook adds lands in the new list and is
    // not removed by this loop.
    old.swap(children_);
    for (Node* c : old) {
        if (running_ && c->running_) {
            c->onExitTransitionDidStart();
            c->onExit();
        }
        if (cleanup) c->cleanup();
        c->parent_ = nullptr;
        c->markTransformDirty();
        c->release();
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent's reference may have been the last one, so the caller must not use the node
    // afterwards unless it holds its own.
    if (parent_) parent_->removeChild(this, cleanup);
}

// Looks at direct children only. If several share a tag, the first in the current list order wins,
// and sorting can change that order.
Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    childrenDirty_ = true;
    // A fresh arrival number puts the child behind its siblings of equal z, even if its own z is
    // unchanged.
    child->orderOfArrival_ = ++g_arrival;
    child->localZOrder_ = localZOrder;
}

// Without a parent the value is just stored, and addChild(child) uses it later.
void Node::setLocalZOrder(int z) {
    if (parent_) parent_->reorderChild(this, z);
    else localZOrder_ = z;
}

void Node::sortAllChildren() {
    if (!childrenDirty_) return;
    // Insertion sort: stable, in place and fast for the nearly sorted lists we have.
    for (size_t i = 1; i < children_.size(); ++i) {
        Node* n = children_[i];
        size_t j = i;
        while (j > 0) {
            Node* p = children_[j - 1];
            // Ordered by z, then by arrival. For z values 0, 2, 1 the last node shifts the 2 one
            // place right and settles between them.
            bool after = p->localZOrder_ > n->localZOrder_ ||
                         (p->localZOrder_ == n->localZOrder_ && p->orderOfArrival_ > n->orderOfArrival_);
            if (!after) break;
            children_[j] = p;
            --j;
        }
        children_[j] = n;
    }
    childrenDirty_ = false;
}

// ---- life cycle ------------------------------------------------------------------------------

void Node::onEnter() {
    running_ = true;
    // Index loop: a child's hook may add children.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->onEnter();
    // Starts the timers and actions that were added while the node was not running, or paused by
    // onExit().
    resume();
}

void Node::onEnterTransitionDidFinish() {
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->onExitTransitionDidStart();
}

// Timers and actions are only paused, so a node that enters again carries on where it stopped;
// cleanup() is what drops them.
void Node::onExit() {
    pause();
    running_ = false;
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->onExit();
}

void Node::cleanup() {
    stopAllActions();
    Director* d = Director::getInstance();
    if (d->getScheduler()) d->getScheduler()->unscheduleAllForTarget(this);
    updateScheduled_ = false;
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->cleanup();
}

// ---- drawing ---------------------------------------------------------------------------------

void Node::visit() {
    if (!visible_) return;
    Renderer* r = Renderer::current();
    r->pushTransform(getNodeToParentTransform());
    // Must come before the loops: the first one stops at the first z >= 0, which is right only for
    // a sorted list.
    sortAllChildren();
    size_t i = 0;
    // Index loops: a visit may add or remove children of this node.
    for (; i < children_.size(); ++i) {
        Node* c = children_[i];
        if (c->localZOrder_ >= 0) break;
        c->visit();
    }
    draw();
    for (; i < children_.size(); ++i) children_[i]->visit();
    // Balances the push above, so that siblings visited next start from the parent's transform
    // again.
    r->popTransform();
}

void Node::draw() {}

// ---- actions and updates ---------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    ActionManager* am = Director::getInstance()->getActionManager();
    if (!action || !am) return action;
    // The last argument is true for a node outside the running tree; resume() in onEnter() then
    // sets the action going.
    am->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    ActionManager* am = Director::getInstance()->getActionManager();
    if (am) am->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    ActionManager* am = Director::getInstance()->getActionManager();
    if (am && action) am->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    ActionManager* am = Director::getInstance()->getActionManager();
    if (am) am->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    ActionManager* am = Director::getInstance()->getActionManager();
    return am ? am->getActionByTag(tag, this) : nullptr;
}

size_t Node::getNumberOfRunningActions() const {
    ActionManager* am = Director::getInstance()->getActionManager();
    return am ? am->getNumberOfRunningActionsInTarget(this) : 0;
}

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    Scheduler* s = Director::getInstance()->getScheduler();
    if (!s) return;
    // The callback captures the raw pointer, which is why the destructor has to unschedule
    // everything for this node.
    s->scheduleUpdate(this, priority, !running_, [this](float dt) { update(dt); });
    updateScheduled_ = true;
}

void Node::unscheduleUpdate() {
    Scheduler* s = Director::getInstance()->getScheduler();
    if (s) s->unscheduleUpdate(this);
}

void Node::update(float) {}

// Affects this node alone; onExit() reaches the subtree by calling each child's own onExit().
void Node::pause() {
    Director* d = Director::getInstance();
    if (d->getScheduler()) d->getScheduler()->pauseTarget(this);
    if (d->getActionManager()) d->getActionManager()->pauseTarget(this);
}

void Node::resume() {
    Director* d = Director::getInstance();
    if (d->getScheduler()) d->getScheduler()->resumeTarget(this);
    if (d->getActionManager()) d->getActionManager()->resumeTarget(this);
}

} // namespace engine
