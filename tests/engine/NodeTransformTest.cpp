/*
 * Checks how position, anchor, scale, rotation and skew combine when points are mapped between a
 * node and the world. Most cases are data: a list of setups is built into a parent-to-child chain,
 * and the last node converts a point whose expected place was worked out by hand. The hit tests
 * reuse the same chains, while the remaining tests use a single node on the stack for
 * anchor-relative points, bounding boxes and the refresh of the cached transform.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/Node.h"

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

// Builds a node chain; the last node is the one under test. The root is returned too so the
// chain stays alive (the root holds the rest).
struct Chain {
    // Owns the one reference left from new; leaf is only borrowed and equals root when the chain
    // has a single node.
    Node* root = nullptr;
    Node* leaf = nullptr;
    ~Chain() { if (root) root->release(); }
};

struct NodeSetup {
    Vec2 position;
    Vec2 anchor;
    Size size{40, 20};
    float scaleX = 1, scaleY = 1, rotation = 0, skewX = 0, skewY = 0;
    bool ignoreAnchor = false;
};

// The caller gets the reference from new and must release it or leave it to a Chain.
Node* makeNode(const NodeSetup& s) {
    Node* n = new Node();
    n->setContentSize(s.size);
    n->setPosition(s.position);
    n->setAnchorPoint(s.anchor);
    n->setScaleX(s.scaleX);
    n->setScaleY(s.scaleY);
    if (s.rotation != 0) n->setRotation(s.rotation);
    n->setSkewX(s.skewX);
    n->setSkewY(s.skewY);
    n->setIgnoreAnchorPointForPosition(s.ignoreAnchor);
    return n;
}

// Setups run from root to leaf. An empty list leaves both pointers null, which the Chain
// destructor allows for.
void build(Chain& c, const std::vector<NodeSetup>& setups) {
    Node* parent = nullptr;
    for (const NodeSetup& s : setups) {
        Node* n = makeNode(s);
        if (!parent) {
            c.root = n;
        } else {
            parent->addChild(n);
            // The parent took its own reference in addChild, so dropping ours makes it the sole
            // owner and releasing the root frees the whole chain.
            n->release();
        }
        parent = n;
    }
    c.leaf = parent;
}

NodeSetup at(float x, float y) {
    NodeSetup s;
    s.position = Vec2(x, y);
    return s;
}

struct Case {
    const char* name;
    std::vector<NodeSetup> chain;
    Vec2 local;
    Vec2 world;
};

std::vector<Case> cases() {
    std::vector<Case> v;
    v.push_back({"plain", {at(100, 50)}, {0, 0}, {100, 50}});
    v.push_back({"plain far corner", {at(100, 50)}, {40, 20}, {140, 70}});
    {
        NodeSetup s = at(100, 50);
        s.anchor = Vec2(0.5f, 0.5f);
        // The anchor is the node's point (20,10) and sits at (100,50), so the corner lands at
        // (100-20, 50-10) = (80,40).
        v.push_back({"centre anchor", {s}, {0, 0}, {80, 40}});
        v.push_back({"centre anchor centre", {s}, {20, 10}, {100, 50}});
        s.scaleX = s.scaleY = 2;
        // The corner is (-20,-10) from the anchor; doubled that is (-40,-20), giving (60,30).
        v.push_back({"scale turns around anchor", {s}, {0, 0}, {60, 30}});
        v.push_back({"scale far corner", {s}, {40, 20}, {140, 70}});
    }
    {
        NodeSetup s = at(100, 50);
        s.scaleX = 3;
        s.scaleY = 0.5f;
        v.push_back({"separate scales", {s}, {10, 10}, {130, 55}});
    }
    {
        NodeSetup s = at(100, 50);
        s.rotation = 90;  // clockwise: the x axis points down
        v.push_back({"rotate 90 x axis", {s}, {10, 0}, {100, 40}});
        v.push_back({"rotate 90 y axis", {s}, {0, 10}, {110, 50}});
        s.anchor = Vec2(0.5f, 0.5f);
        v.push_back({"rotate around centre", {s}, {20, 10}, {100, 50}});
        // A clockwise quarter turn takes an offset (x,y) to (y,-x): (-20,-10) becomes (-10,20),
        // hence (90,70).
        v.push_back({"rotate around centre corner", {s}, {0, 0}, {90, 70}});
    }
    {
        NodeSetup s = at(0, 0);
        s.skewX = 45;
        // At 45 degrees the tangent is 1, so x grows by the full y: (0,10) moves to (10,10).
        v.push_back({"skew x slants verticals", {s}, {0, 10}, {10, 10}});
        NodeSetup t = at(0, 0);
        t.skewY = 45;
        v.push_back({"skew y slants horizontals", {t}, {10, 0}, {10, 10}});
    }
    {
        NodeSetup s = at(100, 50);
        s.anchor = Vec2(0.5f, 0.5f);
        s.ignoreAnchor = true;
        // Position now places the corner itself, so the result is (100,50) where the same anchor
        // gave (80,40) before.
        v.push_back({"ignored anchor", {s}, {0, 0}, {100, 50}});
    }
    {
        NodeSetup p = at(200, 100);
        p.scaleX = p.scaleY = 2;
        // The child's offset is scaled too: (10+5, 10+0) doubled is (30,20), added to (200,100).
        v.push_back({"parent scaled", {p, at(10, 10)}, {5, 0}, {230, 120}});
        NodeSetup r = at(200, 100);
        r.rotation = 90;
        v.push_back({"parent rotated", {r, at(10, 0)}, {0, 0}, {200, 90}});
        NodeSetup child = at(10, 0);
        child.anchor = Vec2(0.5f, 0.5f);
        child.scaleX = child.scaleY = 0.5f;
        // child local (20,10) is its anchor -> sits at (10,0) in the parent -> (200,90) in the world.
        v.push_back({"rotated parent, anchored scaled child", {r, child}, {20, 10}, {200, 90}});
        // From the leaf up: (1,1)+(1,1) = (2,2), doubled and moved by (200,100) gives (204,104),
        // then the root adds (10,10).
        v.push_back({"three levels", {at(10, 10), p, at(1, 1)}, {1, 1}, {214, 114}});
    }
    return v;
}

// Sines and cosines of the turned cases are not exact in float, so results are compared with a
// tolerance.
constexpr float kEps = 1e-3f;

} // namespace

TEST(NodeTransform, LocalAndWorldPointsMapBothWays) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Chain chain;
        build(chain, c.chain);
        Vec2 w = chain.leaf->convertToWorldSpace(c.local);
        EXPECT_NEAR(w.x, c.world.x, kEps);
        EXPECT_NEAR(w.y, c.world.y, kEps);
        // Starts from the expected world point, not from w, so the inverse mapping is checked on
        // its own.
        Vec2 l = chain.leaf->convertToNodeSpace(c.world);
        EXPECT_NEAR(l.x, c.local.x, kEps);
        EXPECT_NEAR(l.y, c.local.y, kEps);
    }
}

TEST(NodeTransform, AnchorRelativeConversions) {
    Node n;
    n.setContentSize(Size(40, 20));
    n.setAnchorPoint(Vec2(0.5f, 0.5f));
    n.setPosition(100, 50);
    // AR points are measured from the anchor, so (0,0) is the node's position itself.
    Vec2 w = n.convertToWorldSpaceAR(Vec2(0, 0));
    EXPECT_NEAR(w.x, 100, kEps);
    EXPECT_NEAR(w.y, 50, kEps);
    Vec2 l = n.convertToNodeSpaceAR(Vec2(110, 55));
    EXPECT_NEAR(l.x, 10, kEps);
    EXPECT_NEAR(l.y, 5, kEps);
}

TEST(NodeTransform, HitTestsThroughWorldToNode) {
    struct Hit {
        const char* name;
        std::vector<NodeSetup> chain;
        Vec2 world;
        bool inside;
    };
    NodeSetup rotated = at(100, 100);
    rotated.rotation = 90;  // 40x20 turned clockwise covers x 100..120, y 60..100
    NodeSetup scaledParent = at(0, 0);
    scaledParent.scaleX = scaledParent.scaleY = 2;
    NodeSetup centred = at(100, 100);
    centred.anchor = Vec2(0.5f, 0.5f);
    // The far edge belongs to the box: (140,120) is local (40,20). Under the doubled parent the
    // child covers x 20..100 and y 20..60, so (95,55) maps to (37.5,17.5), inside, and (101,61) to
    // (40.5,20.5), outside.
    const std::vector<Hit> hits = {
        {"inside plain", {at(100, 100)}, {120, 110}, true},
        {"edge counts", {at(100, 100)}, {140, 120}, true},
        {"right of plain", {at(100, 100)}, {141, 110}, false},
        {"below plain", {at(100, 100)}, {110, 99}, false},
        {"rotated inside", {rotated}, {110, 70}, true},
        {"rotated: unrotated box misses", {rotated}, {130, 110}, false},
        {"scaled parent doubles the box", {scaledParent, at(10, 10)}, {95, 55}, true},
        {"scaled parent outside", {scaledParent, at(10, 10)}, {101, 61}, false},
        {"centred anchor left half", {centred}, {81, 91}, true},
        {"centred anchor beyond", {centred}, {121, 100}, false},
    };
    for (const Hit& h : hits) {
        SCOPED_TRACE(h.name);
        Chain chain;
        build(chain, h.chain);
        // With the point in node space the box is always the plain 0..width by 0..height, whatever
        // turns or scales lie above it.
        Vec2 l = chain.leaf->convertToNodeSpace(h.world);
        Size s = chain.leaf->getContentSize();
        EXPECT_EQ(Rect(0, 0, s.width, s.height).containsPoint(l), h.inside);
    }
}

TEST(NodeTransform, BoundingBoxIsInParentSpaceAndCoversTurnedRect) {
    Node n;
    n.setContentSize(Size(40, 20));
    n.setPosition(100, 100);
    n.setAnchorPoint(Vec2(0.5f, 0.5f));
    n.setScale(2);
    Rect b = n.getBoundingBox();
    EXPECT_NEAR(b.origin.x, 60, kEps);
    EXPECT_NEAR(b.origin.y, 80, kEps);
    EXPECT_NEAR(b.size.width, 80, kEps);
    EXPECT_NEAR(b.size.height, 40, kEps);
    // The 80x40 box around (100,100) becomes 40x80 about the same centre, so its origin moves from
    // (60,80) to (80,60).
    n.setRotation(90);
    b = n.getBoundingBox();
    EXPECT_NEAR(b.origin.x, 80, kEps);
    EXPECT_NEAR(b.origin.y, 60, kEps);
    EXPECT_NEAR(b.size.width, 40, kEps);
    EXPECT_NEAR(b.size.height, 80, kEps);
}

TEST(NodeTransform, ChangesAfterFirstUseAreSeen) {
    // The cached transform must follow every setter.
    Node n;
    n.setContentSize(Size(10, 10));
    EXPECT_NEAR(n.convertToWorldSpace(Vec2(0, 0)).x, 0, kEps);
    // The changes add up, so their order matters: x of local (1,1) goes 1, 6, 7, -13, -33, 43. The
    // size change shows only because the anchor before it is no longer at x 0.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"position", [&] { n.setPosition(5, 0); }},
        {"scale", [&] { n.setScale(2); }},
        {"anchor", [&] { n.setAnchorPoint(Vec2(1, 0)); }},
        {"size", [&] { n.setContentSize(Size(20, 10)); }},
        {"rotation", [&] { n.setRotation(180); }},
    };
    float last = n.convertToWorldSpace(Vec2(1, 1)).x;
    for (const auto& c : changes) {
        SCOPED_TRACE(c.first);
        c.second();
        float now = n.convertToWorldSpace(Vec2(1, 1)).x;
        EXPECT_NE(now, last);
        last = now;
    }
}
