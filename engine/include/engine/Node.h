#pragma once
// The scene-graph node: a transform (position, anchor, size, scale, rotation, skew), colour and
// opacity, an ordered list of children, life-cycle hooks, actions and a per-frame update.
//
// Ownership: a parent holds one reference to each child. Children are drawn in z order; equal
// z keeps the order of arrival (a later child draws on top).
//
// Drawing: visit() draws the node and its children in the renderer's current transform, so a
// node can be visited from inside another node's visit without being in the tree. A node that
// is not in the tree becomes "running" (its actions and update tick) by calling onEnter() on it
// and stops with onExit().
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Action;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // A plain empty node (autoreleased).
    static Node* create();
    Node();
    ~Node() override;
    // Set-up after construction; true on success.
    virtual bool init();

    // ---- transform -------------------------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    // Anchor in 0..1 of the content size: the point that sits at the position and that
    // rotation and scale turn around. Nodes start at (0, 0); sprites at (0.5, 0.5).
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    // The anchor in points (anchor x content size).
    Vec2 getAnchorPointInPoints() const;
    // When set, the anchor does not shift the node: its lower-left corner sits at the position
    // (scenes and layers). Rotation and scale then turn around the lower-left corner.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(const Size& size);
    virtual Size getContentSize() const { return contentSize_; }

    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // scale x (meaningful when x and y are equal).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Degrees, clockwise. setRotation sets both axes; X and Y turn the axes separately.
    virtual void setRotation(float degrees);
    virtual void setRotationX(float degrees);
    virtual void setRotationY(float degrees);
    float getRotation() const { return rotationX_; }
    float getRotationX() const { return rotationX_; }
    float getRotationY() const { return rotationY_; }

    // Degrees: skew x slants vertical lines, skew y slants horizontal lines.
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    float getSkewX() const { return skewX_; }
    float getSkewY() const { return skewY_; }

    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return visible_; }

    // ---- colour and opacity ------------------------------------------------------------------
    // The node's own colour and opacity. What is drawn is the displayed value: the own value
    // times the parent's displayed value when the parent cascades, else the own value.
    virtual void setColor(const Color3B& color);
    virtual Color3B getColor() const { return realColor_; }
    virtual void setOpacity(uint8_t opacity);
    virtual uint8_t getOpacity() const { return realOpacity_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    // Whether the colour is premultiplied by opacity when drawn; our textures are not
    // premultiplied, so the flag is only stored.
    virtual void setOpacityModifyRGB(bool value) { opacityModifyRGB_ = value; }
    virtual bool isOpacityModifyRGB() const { return opacityModifyRGB_; }
    // Cascading passes this node's displayed colour / opacity down to its children. Off by default.
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    // Recomputes the displayed value from the parent's and passes it on when cascading.
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);

    // ---- tree ------------------------------------------------------------------------------
    // Adds a child (retained) with the child's current z order, or the given one, and tag.
    // A child that already has a parent is refused with a log line.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    // Removes a child (released). With cleanup its actions and update are stopped for good.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);

    // First child with the tag, or null.
    Node* getChildByTag(int tag) const;
    // Children in drawing order once sorted (sorting happens at the next visit or sortAllChildren).
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // Sets the parent pointer only (no retain, no list change); the tree code uses it.
    void setParent(Node* parent) { parent_ = parent; markTransformDirty(); }

    // New z order for a child; it also becomes the latest arrival among its equals.
    virtual void reorderChild(Node* child, int localZOrder);
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    // Orders children by z, then arrival (stable). Cheap when nothing changed.
    void sortAllChildren();

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    // ---- life cycle ------------------------------------------------------------------------
    // Called when the node joins a running tree (or is made running by hand); children follow.
    virtual void onEnter();
    // Called after onEnter once the scene is shown.
    virtual void onEnterTransitionDidFinish();
    // Called before onExit when the scene starts to go away.
    virtual void onExitTransitionDidStart();
    // Called when the node leaves the running tree; actions and update pause.
    virtual void onExit();
    // Stops actions and scheduled calls of this node and its children for good.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // ---- drawing ---------------------------------------------------------------------------
    // Draws this node and its children (negative z first, then draw(), then the rest) in the
    // renderer's current transform times this node's transform. Invisible nodes draw nothing.
    virtual void visit();
    // Draws this node alone, in its own coordinates. Empty for a plain node.
    virtual void draw();

    // ---- actions and updates ---------------------------------------------------------------
    // Runs an action on this node through the director's action manager; returns it.
    // The action starts paused when the node is not running.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Calls update(dt) every frame through the director's scheduler (lower priority first).
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    // Per-frame hook; empty here.
    virtual void update(float dt);
    // Pauses / resumes this node's actions and scheduled calls (not the children's).
    void pause();
    void resume();

    // ---- transforms and hit tests ----------------------------------------------------------
    // Local coordinates -> parent coordinates.
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    // Local -> world (the root's parent space, design points for a scene) and back.
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, with node points measured from the anchor.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // The content rectangle in parent coordinates (axis-aligned box of the transformed rect).
    Rect getBoundingBox() const;

protected:
    void markTransformDirty() { transformDirty_ = true; }
    // The children's displayed colour / opacity refresh after a change here.
    void propagateDisplayed();
    void insertChild(Node* child, int z);
    void detachChild(size_t index, bool cleanup);

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotationX_ = 0, rotationY_ = 0;
    float skewX_ = 0, skewY_ = 0;
    bool visible_ = true;
    bool ignoreAnchor_ = false;

    Color3B realColor_{255, 255, 255};
    Color3B displayedColor_{255, 255, 255};
    uint8_t realOpacity_ = 255;
    uint8_t displayedOpacity_ = 255;
    bool cascadeColor_ = false;
    bool cascadeOpacity_ = false;
    bool opacityModifyRGB_ = false;

    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    int localZOrder_ = 0;
    unsigned long long orderOfArrival_ = 0;
    bool childrenDirty_ = false;
    int tag_ = INVALID_TAG;
    void* userData_ = nullptr;
    bool running_ = false;
    bool updateScheduled_ = false;

    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;
};

} // namespace engine
