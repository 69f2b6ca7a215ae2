/*
 * Checks the node tree: drawing order, parent links and reference counts, enter and exit calls,
 * actions and updates on running nodes, and cascaded colour. Recording nodes write each life-cycle
 * call, draw and update into a vector owned by the test, which then compares the lines in order.
 * Tests that need frames drive a headless director with step(), and a scene handed to it starts
 * only at the next step. The others call visit() or the setters directly and leave their
 * autoreleased nodes to the pool, which is cleared after the run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HeadlessDirector.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"

using namespace engine;

namespace {

// Records life-cycle calls and draws into a shared trace.
class Traced : public Node {
public:
    Traced(std::vector<std::string>* trace, std::string name) : trace_(trace), name_(std::move(name)) {}
    static Traced* make(std::vector<std::string>* trace, const std::string& name) {
        Traced* t = new Traced(trace, name);
        t->autorelease();
        return t;
    }
    void onEnter() override {
        // Recorded before the base call, which passes the event on to the children, so a parent's
        // line precedes those of its subtree.
        trace_->push_back("enter " + name_);
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        trace_->push_back("finish " + name_);
        Node::onEnterTransitionDidFinish();
    }
    void onExit() override {
        trace_->push_back("exit " + name_);
        Node::onExit();
    }
    void draw() override { trace_->push_back("draw " + name_); }
    void update(float dt) override {
        trace_->push_back("update " + name_);
        lastDt = dt;
    }
    // Stays -1 until the first update, so a missing call cannot pass for a frame with delta 0.
    float lastDt = -1;

private:
    std::vector<std::string>* trace_;
    std::string name_;
};

// Gives the children's tags as text, in the order the parent holds them.
std::vector<std::string> names(const Node* parent) {
    std::vector<std::string> v;
    for (Node* c : parent->getChildren()) v.push_back(std::to_string(c->getTag()));
    return v;
}

// Objects autoreleased by tests that step no frames go at the end of the run.
class DrainPool : public ::testing::Environment {
public:
    void TearDown() override { AutoreleasePool::getInstance()->clear(); }
};
// Registered during static initialisation, since the environment must be known before the tests
// run. The test framework takes ownership and deletes it.
const auto* const kDrain = ::testing::AddGlobalTestEnvironment(new DrainPool);

} // namespace

TEST(NodeTree, ChildrenDrawInZOrderWithArrivalOrderForTies) {
    std::vector<std::string> trace;
    Node* root = Traced::make(&trace, "root");
    root->addChild(Traced::make(&trace, "a"), 1);
    root->addChild(Traced::make(&trace, "b"), -1);
    root->addChild(Traced::make(&trace, "c"), 1);
    root->addChild(Traced::make(&trace, "d"), 0);
    root->addChild(Traced::make(&trace, "e"), -1);
    // Children with negative z draw before the parent's own draw(), the others after it: b and e
    // at -1, root, d at 0, then a and c at 1.
    root->visit();
    EXPECT_EQ(trace, (std::vector<std::string>{"draw b", "draw e", "draw root", "draw d", "draw a", "draw c"}));

    // Re-ordering to the same z makes the child the latest arrival of its equals.
    trace.clear();
    // The index counts in drawing order; in arrival order 3 would be "d".
    root->reorderChild(root->getChildren()[3], 1);  // "a" (children sorted: b e d a c)
    root->visit();
    EXPECT_EQ(trace, (std::vector<std::string>{"draw b", "draw e", "draw root", "draw d", "draw c", "draw a"}));
}

TEST(NodeTree, InvisibleNodesDrawNothingBeneathThem) {
    std::vector<std::string> trace;
    Node* root = Traced::make(&trace, "root");
    Node* mid = Traced::make(&trace, "mid");
    root->addChild(mid);
    mid->addChild(Traced::make(&trace, "leaf"));
    mid->setVisible(false);
    root->visit();
    EXPECT_EQ(trace, (std::vector<std::string>{"draw root"}));
}

TEST(NodeTree, TagsAddRemoveAndReparent) {
    Node* root = Node::create();
    for (int i = 0; i < 4; ++i) root->addChild(Node::create(), 0, i);
    EXPECT_EQ(root->getChildByTag(2)->getTag(), 2);
    EXPECT_EQ(root->getChildByTag(9), nullptr);
    Node* two = root->getChildByTag(2);
    // Keeps the node alive after its parent lets go, so that it can still be asked for its parent.
    two->retain();
    root->removeChildByTag(2);
    EXPECT_EQ(two->getParent(), nullptr);
    EXPECT_EQ(names(root), (std::vector<std::string>{"0", "1", "3"}));
    // A child that has a parent is refused elsewhere; once removed it can move.
    Node* other = Node::create();
    Node* one = root->getChildByTag(1);
    other->addChild(one);
    EXPECT_EQ(one->getParent(), root);
    one->removeFromParent();
    // No frame has run since create(), so the autorelease pool still holds the node between its
    // two parents.
    other->addChild(one);
    EXPECT_EQ(one->getParent(), other);
    // A node cannot go under itself, directly or through its children.
    Node* top = Node::create();
    Node* below = Node::create();
    top->addChild(below);
    // Accepting this would close a loop: the two nodes would keep each other alive and a walk down
    // the tree would not end.
    below->addChild(top);
    top->addChild(top);
    EXPECT_EQ(top->getParent(), nullptr);
    EXPECT_EQ(below->getChildrenCount(), 0u);
    root->removeAllChildren();
    EXPECT_EQ(root->getChildrenCount(), 0u);
    two->release();
}

TEST(NodeTree, ParentHoldsOneReferencePerChild) {
    Node* child = new Node();
    {
        Node* parent = new Node();
        parent->addChild(child);
        // One reference from new and one from the parent; only the first is left once the parent
        // is gone.
        EXPECT_EQ(child->getReferenceCount(), 2u);
        parent->release();  // destroys the parent, which lets go of the child
    }
    EXPECT_EQ(child->getReferenceCount(), 1u);
    EXPECT_EQ(child->getParent(), nullptr);
    child->release();
}

TEST(NodeTree, EnterAndExitReachTheSubtreeInOrder) {
    std::vector<std::string> trace;  // outlives the director's scene
    support::HeadlessDirector hd(320, 240, 0, 0, RenderKind::None);
    Scene* scene = Scene::create();
    Node* parent = Traced::make(&trace, "parent");
    parent->addChild(Traced::make(&trace, "child"));
    scene->addChild(parent);
    hd.director()->runWithScene(scene);
    EXPECT_TRUE(trace.empty()) << "the scene starts at the next frame";
    hd.step();
    // The whole subtree enters before the first "finish" call, and drawing comes after both.
    EXPECT_EQ(trace, (std::vector<std::string>{"enter parent", "enter child", "finish parent", "finish child",
                                               "draw parent", "draw child"}));
    EXPECT_TRUE(parent->isRunning());
    trace.clear();
    // Added to a running tree: enters at once.
    parent->addChild(Traced::make(&trace, "late"));
    EXPECT_EQ(trace, (std::vector<std::string>{"enter late", "finish late"}));
    trace.clear();
    // The parent's reference goes with the removal, so this one is needed to call isRunning()
    // afterwards.
    parent->retain();
    parent->removeFromParent();
    EXPECT_EQ(trace, (std::vector<std::string>{"exit parent", "exit child", "exit late"}));
    EXPECT_FALSE(parent->isRunning());
    parent->release();
}

TEST(NodeTree, RemovalWithoutCleanupKeepsActionsForLater) {
    support::HeadlessDirector hd(320, 240, 0, 0, RenderKind::None);
    Scene* scene = Scene::create();
    hd.director()->runWithScene(scene);
    // Starts the scene first, so that the nodes added below enter at once and their actions
    // advance.
    hd.step();
    Node* kept = Node::create();
    Node* cleaned = Node::create();
    scene->addChild(kept);
    scene->addChild(cleaned);
    kept->runAction(MoveBy::create(1.f, Vec2(30, 0)));
    cleaned->runAction(MoveBy::create(1.f, Vec2(30, 0)));
    hd.step(3);  // 0.1 s
    kept->retain();
    cleaned->retain();
    // Without cleanup the action stays with the node, paused and still counted; with cleanup it is
    // dropped.
    scene->removeChild(kept, false);
    scene->removeChild(cleaned, true);
    EXPECT_EQ(kept->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(cleaned->getNumberOfRunningActions(), 0u);
    float x = kept->getPositionX();
    hd.step(3);  // off the tree: paused
    EXPECT_FLOAT_EQ(kept->getPositionX(), x);
    scene->addChild(kept);
    // Thirty frames of 1/30 s are one second, more than the move has left, so it ends at exactly
    // 30 and does not start over.
    hd.step(30);
    EXPECT_FLOAT_EQ(kept->getPositionX(), 30.f);
    kept->release();
    cleaned->release();
}

TEST(NodeTree, ParentlessNodeRunsItsActionsOnceMadeRunning) {
    support::HeadlessDirector hd(320, 240, 0, 0, RenderKind::None);
    hd.director()->runWithScene(Scene::create());
    Node* loose = new Node();
    loose->runAction(MoveTo::create(0.5f, Vec2(50, 0)));
    hd.step(5);
    EXPECT_FLOAT_EQ(loose->getPositionX(), 0.f) << "not running yet: the action waits";
    // With no parent or scene to pass the event down, the test has to call it; only then does time
    // count for the action.
    loose->onEnter();
    hd.step(30);
    EXPECT_FLOAT_EQ(loose->getPositionX(), 50.f);
    // Nobody else will stop this node, so the test undoes onEnter() itself and drops the actions
    // before giving up its reference.
    loose->onExit();
    loose->cleanup();
    loose->release();
}

TEST(NodeTree, UpdateRunsWhileRunningWithTheFrameDelta) {
    std::vector<std::string> trace;  // outlives the director's scene
    support::HeadlessDirector hd(320, 240, 0, 0, RenderKind::None);
    Scene* scene = Scene::create();
    Traced* t = Traced::make(&trace, "t");
    t->scheduleUpdate();  // before entering: waits
    scene->addChild(t);
    hd.director()->runWithScene(scene);
    hd.step();      // first frame: delta 0
    // A delta unlike the usual one shows that update() is given the frame's own time.
    hd.setDelta(0.25f);
    hd.step();
    EXPECT_FLOAT_EQ(t->lastDt, 0.25f);
    trace.clear();
    t->unscheduleUpdate();
    hd.step();
    // Counts only the update lines, because the node is still in the scene and goes on recording
    // its draws.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "update t"), 0);
}

TEST(NodeColor, CascadeOnlyWhereAsked) {
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 0, 0));
    EXPECT_EQ(child->getDisplayedOpacity(), 255) << "no cascade by default";
    // The switch belongs to the node that hands its values down: it affects the parent's children,
    // and going further needs the child's own switch.
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 0));
    EXPECT_EQ(child->getOpacity(), 255) << "own value unchanged";
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255) << "the child does not cascade";
    child->setCascadeOpacityEnabled(true);
    child->setOpacity(128);
    // The displayed values multiply down the tree: 128 * 128 / 255 is about 64.25, stored as 64.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
    // A child added later takes the cascaded values at once.
    Node* late = Node::create();
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 128);
    EXPECT_EQ(late->getDisplayedColor(), Color3B(255, 0, 0));
    parent->setCascadeOpacityEnabled(false);
    // Switching the cascade off must refresh the children as well, back to their own 255.
    EXPECT_EQ(late->getDisplayedOpacity(), 255);
}
