// Touch routing through the window manager, nested windows and controls, recorded as a trace.
#include <algorithm>
#include <functional>

#include "ControlsFixture.h"
#include "LogCapture.h"
#include "engine/Keypad.h"
#include "engine/TouchDispatcher.h"

using namespace controls_test;
using engine::Size;
using engine::Vec2;

namespace {

// A delegate below the manager: it hears the touches the manager declines.
struct Probe : engine::TouchDelegate {
    int began = 0;
    Probe() { engine::TouchDispatcher::getInstance()->addDelegate(this, 100, false); }
    ~Probe() override { engine::TouchDispatcher::getInstance()->removeDelegate(this); }
    bool ccTouchBegan(engine::Touch*) override {
        ++began;
        return true;
    }
};

// W1 (100,100 400x300) holds panel P (50,50 200x200) with B (10,10 50x50) and, added later and
// overlapping it, C (30,30 50x50); W1 also holds D (300,50 50x50). W2 (400,300 200x200) is on top.
class TouchRoutingTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        w1 = addWindow("W1", Vec2(100, 100), Size(400, 300));
        p = addControl(w1, "P", Vec2(50, 50), Size(200, 200));
        b = addControl(p, "B", Vec2(10, 10), Size(50, 50));
        c = addControl(p, "C", Vec2(30, 30), Size(50, 50));
        d = addControl(w1, "D", Vec2(300, 50), Size(50, 50));
        w2 = addWindow("W2", Vec2(400, 300), Size(200, 200));
    }
    Trace tapTrace(float x, float y) {
        trace_.clear();
        tap(x, y);
        return trace_;
    }
    TraceWindow* w1 = nullptr;
    TraceWindow* w2 = nullptr;
    TraceControl *p = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
};

}  // namespace

TEST_F(TouchRoutingTest, TopMostFirstInLocalCoordinates) {
    Probe probe;
    struct Row {
        Vec2 at;
        Trace expected;
    } rows[] = {
        // Inside both B and C: C was added later, so it is on top.
        {{190, 190}, {"C:select", "C:began(10,10)", "C:unselect", "C:click(10,10)"}},
        {{165, 165}, {"B:select", "B:began(5,5)", "B:unselect", "B:click(5,5)"}},
        // The panel itself, where no child is.
        {{300, 300}, {"P:select", "P:began(150,150)", "P:unselect", "P:click(150,150)"}},
        {{420, 170}, {"D:select", "D:began(20,20)", "D:unselect", "D:click(20,20)"}},
        // The window itself.
        {{110, 110}, {"W1:began(10,10)", "W1:click(10,10)"}},
        // W2 overlaps W1 there and was added later.
        {{450, 350}, {"W2:began(50,50)", "W2:click(50,50)"}},
        // Nothing there: declined, the next delegate gets it.
        {{700, 520}, {}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(tapTrace(row.at.x, row.at.y), row.expected) << fmtPoint(row.at);
    }
    EXPECT_EQ(probe.began, 1);
    EXPECT_EQ(LControl::getLastSelectControl(), nullptr);
}

TEST_F(TouchRoutingTest, SkippedChildrenLetTheTouchFallThrough) {
    struct Row {
        const char* what;
        std::function<void()> setup;
        std::string first;
    } rows[] = {
        {"disabled child", [this] { c->setEnabled(false); }, "B:select"},
        {"hidden child", [this] { c->setVisible(false); }, "B:select"},
        {"child that can't touch", [this] { c->setCanTouch(false); }, "B:select"},
        // A parent that can't touch refuses even where its children would take it.
        {"parent that can't touch", [this] { p->setCanTouch(false); }, "W1:began(90,90)"},
        {"disabled parent", [this] { p->setEnabled(false); }, "W1:began(90,90)"},
        {"hidden window", [this] { w1->setVisible(false); }, ""},
        {"disabled window", [this] { w1->setEnabled(false); }, ""},
    };
    for (const Row& row : rows) {
        for (LControl* x : {(LControl*)c, (LControl*)p, (LControl*)w1}) {
            x->setEnabled(true);
            x->setVisible(true);
            x->setCanTouch(true);
        }
        row.setup();
        Trace t = tapTrace(190, 190);
        EXPECT_EQ(t.empty() ? "" : t.front(), row.first) << row.what;
    }
}

TEST_F(TouchRoutingTest, ReleaseInsideOutsideAndAnywhere) {
    trace_.clear();
    down(165, 165);
    move(400, 450);  // moves reach the holder wherever the finger is, in its local points
    up(400, 450);
    EXPECT_EQ(trace_, (Trace{"B:select", "B:began(5,5)", "B:move(240,290)", "B:unselect"}));

    b->setReleaseAnywhere(true);
    trace_.clear();
    down(165, 165);
    up(400, 450);
    EXPECT_EQ(trace_, (Trace{"B:select", "B:began(5,5)", "B:unselect", "B:click(240,290)"}));
}

TEST_F(TouchRoutingTest, HolderFlagsChangedDuringTheTouch) {
    // Disabled while held: the end still comes and a release inside is a click.
    trace_.clear();
    down(165, 165);
    b->setEnabled(false);
    up(165, 165);
    EXPECT_EQ(trace_.back(), "B:click(5,5)");
    b->setEnabled(true);

    // Can-touch off while held: the end is ignored and B stays the holder.
    trace_.clear();
    down(165, 165);
    b->setCanTouch(false);
    up(165, 165);
    EXPECT_EQ(trace_, (Trace{"B:select", "B:began(5,5)"}));
    EXPECT_EQ(LControl::getLastSelectControl(), b);
    // Until another control takes a touch.
    trace_.clear();
    tap(420, 170);
    EXPECT_EQ(trace_.front(), "B:unselect");
    EXPECT_EQ(trace_[1], "D:select");
}

TEST_F(TouchRoutingTest, HitTestDelegateReplacesTheRectangle) {
    struct Checker {
        void check(LControl*, const Vec2& local, bool* inside) { *inside = local.x >= 0 && local.x < 400; }
    } checker;
    b->setOnCheckInRange(&checker, &Checker::check);
    // (260,165) is 95 points right of B's 50-point width, still a hit through the delegate.
    EXPECT_EQ(tapTrace(260, 165).front(), "B:select");
    b->setOnCheckInRange(nullptr, nullptr);
    EXPECT_EQ(tapTrace(260, 165).front(), "P:select");
}

TEST_F(TouchRoutingTest, ModalWindowTakesEveryNewTouchAlone) {
    Probe probe;
    TraceWindow* m = addWindow("M", Vec2(600, 50), Size(200, 200));
    addControl(m, "M1", Vec2(10, 10), Size(40, 40));
    m->setVisible(false);
    m->showModal();
    EXPECT_EQ(LControl::getModalWindow(), m);

    // Outside the modal window: nobody else is asked, and the manager declines.
    EXPECT_EQ(tapTrace(450, 350), Trace{});
    EXPECT_EQ(probe.began, 1);
    EXPECT_EQ(tapTrace(615, 65), (Trace{"M1:select", "M1:began(5,5)", "M1:unselect", "M1:click(5,5)"}));
    EXPECT_EQ(tapTrace(700, 200), (Trace{"M:began(100,150)", "M:click(100,150)"}));

    // Hiding another window leaves the modal window; hiding it clears it.
    w2->setVisible(false);
    EXPECT_EQ(LControl::getModalWindow(), m);
    m->setVisible(false);
    EXPECT_EQ(LControl::getModalWindow(), nullptr);
    EXPECT_EQ(tapTrace(165, 165).front(), "B:select");
}

TEST_F(TouchRoutingTest, ModalShownAgainStaysModalAndANewOneReplacesIt) {
    w2->showModal();
    w2->showModal();
    EXPECT_EQ(LControl::getModalWindow(), w2);
    w1->showModal();
    EXPECT_EQ(LControl::getModalWindow(), w1);
    EXPECT_TRUE(w2->isVisible());
}

TEST_F(TouchRoutingTest, PopupClosesWhenAnotherControlOrWindowTakesTheTouch) {
    TraceControl* q = addControl(w1, "Q", Vec2(200, 200), Size(80, 80));
    addControl(q, "Q1", Vec2(10, 10), Size(20, 20));
    TraceWindow* m = addWindow("M", Vec2(700, 20), Size(100, 100));
    m->setVisible(false);
    struct Row {
        const char* what;
        Vec2 at;
        bool closes;
    } rows[] = {
        {"control inside the popup", {315, 315}, false},
        {"the popup itself", {350, 350}, false},
        {"empty space", {700, 520}, false},
        {"another control of the same window", {165, 165}, true},
        {"another window", {450, 350}, true},
        {"the window holding the popup", {110, 110}, true},
    };
    for (const Row& row : rows) {
        q->openAsPopup();
        Trace t = tapTrace(row.at.x, row.at.y);
        bool closed = std::find(t.begin(), t.end(), "Q:close") != t.end();
        EXPECT_EQ(closed, row.closes) << row.what;
        EXPECT_EQ(q->isVisible(), !row.closes) << row.what;
        EXPECT_EQ(LControl::getLastControl(), row.closes ? nullptr : q) << row.what;
    }
    // The modal window itself (not a child of it) taking the touch leaves the popup open.
    q->openAsPopup();
    m->showModal();
    Trace t = tapTrace(750, 70);
    EXPECT_EQ(t.front(), "M:began(50,50)");
    EXPECT_TRUE(q->isVisible());
    // The need-close callback runs when the base closes the popup.
    m->setVisible(false);
    struct Listener {
        int calls = 0;
        void onClose(LControl*) { ++calls; }
    } listener;
    LControl* plain = LControl::create();
    plain->setContentSize(Size(30, 30));
    plain->setPosition(Vec2(20, 200));
    w1->addChild(plain);
    plain->setOnNeedClose(&listener, &Listener::onClose);
    LControl::setNeedCloseControl(plain, false);
    tapTrace(165, 165);
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(LControl::getLastControl(), nullptr);
}

TEST_F(TouchRoutingTest, EditorClaimIsDeclinedOnce) {
    Probe probe;
    LControl::setEditorHandleTouch(true);
    EXPECT_EQ(tapTrace(165, 165), Trace{});
    EXPECT_EQ(probe.began, 1);
    EXPECT_FALSE(LControl::isEditorHandleTouch());
    EXPECT_EQ(tapTrace(165, 165).front(), "B:select");
}

TEST_F(TouchRoutingTest, ReorderingWindowsChangesWhoIsOnTop) {
    EXPECT_EQ(tapTrace(450, 350).front(), "W2:began(50,50)");
    manager()->delControl(w1);
    EXPECT_FALSE(manager()->hasControl(w1));
    manager()->addControl(w1);
    EXPECT_EQ(tapTrace(450, 350).front(), "W1:began(350,250)");
    manager()->sendToBack(w1);
    EXPECT_EQ(tapTrace(450, 350).front(), "W2:began(50,50)");
    manager()->bringToFront(w1);
    EXPECT_EQ(tapTrace(450, 350).front(), "W1:began(350,250)");
    EXPECT_EQ(manager()->getControls().size(), 2u);
}

// Both moves take the window out and put it back: one that was not listed is added.
TEST_F(TouchRoutingTest, MovingAWindowThatIsNotListedAddsIt) {
    manager()->delControl(w1);
    manager()->bringToFront(w1);
    ASSERT_EQ(manager()->getControls().size(), 2u);
    EXPECT_EQ(manager()->getControls().back(), w1);
    EXPECT_EQ(tapTrace(450, 350).front(), "W1:began(350,250)");

    manager()->delControl(w1);
    manager()->sendToBack(w1);
    ASSERT_EQ(manager()->getControls().size(), 2u);
    EXPECT_EQ(manager()->getControls().front(), w1);
    EXPECT_EQ(tapTrace(450, 350).front(), "W2:began(50,50)");
    EXPECT_EQ(w1->isRunning(), manager()->isRunning());

    support::LogCapture log;
    manager()->bringToFront(nullptr);
    manager()->sendToBack(nullptr);
    EXPECT_EQ(log.countContaining("Argument must be non-nil"), 2u);
    EXPECT_EQ(manager()->getControls().size(), 2u);
}

TEST_F(TouchRoutingTest, NullWindowIsRefused) {
    support::LogCapture log;
    manager()->addControl(nullptr);
    EXPECT_EQ(log.countContaining("Argument must be non-nil"), 1u);
    EXPECT_EQ(manager()->getControls().size(), 2u);
}

TEST_F(TouchRoutingTest, CancelDropsThePressWithoutAClick) {
    trace_.clear();
    down(165, 165);
    cancel(165, 165);
    EXPECT_EQ(trace_, (Trace{"B:select", "B:began(5,5)", "B:cancel"}));
    // It stays the holder until another control takes a touch.
    EXPECT_EQ(LControl::getLastSelectControl(), b);
}

TEST_F(TouchRoutingTest, HiddenManagerDeclines) {
    Probe probe;
    manager()->setVisible(false);
    EXPECT_EQ(tapTrace(165, 165), Trace{});
    EXPECT_EQ(probe.began, 1);
}

TEST_F(TouchRoutingTest, FloatingWindowFollowsTheFinger) {
    w2->setFloating(true);
    down(450, 350);
    move(460, 350);
    move(470, 352);
    move(480, 350);
    up(480, 350);
    EXPECT_EQ(w2->getPosition(), Vec2(430, 300));
    // Not floating: moves do not drag it.
    w2->setFloating(false);
    down(450, 350);
    move(480, 380);
    up(480, 380);
    EXPECT_EQ(w2->getPosition(), Vec2(430, 300));
    // A touch taken by a child does not drag the window.
    w1->setFloating(true);
    down(165, 165);
    move(200, 200);
    up(200, 200);
    EXPECT_EQ(w1->getPosition(), Vec2(100, 100));
}

TEST_F(TouchRoutingTest, BackAndMenuKeysPreferTheWindowHandler) {
    struct Keys {
        Trace* trace;
        std::string name;
        void back(LUIManager*) { trace->push_back(name + ":back"); }
        void menu(LUIManager*) { trace->push_back(name + ":menu"); }
    } sceneKeys{&trace_, "scene"}, boxKeys{&trace_, "box"};
    manager()->setOnKeypadClicked(&sceneKeys, &Keys::back, &Keys::menu);
    engine::KeypadDispatcher* keys = engine::KeypadDispatcher::getInstance();
    trace_.clear();
    keys->dispatchBack();
    keys->dispatchMenu();
    manager()->setOnKeypadInWindow(&boxKeys, &Keys::back, nullptr);
    keys->dispatchBack();
    keys->dispatchMenu();  // the window asked for back only
    manager()->setOnKeypadInWindow(nullptr, nullptr, nullptr);
    keys->dispatchBack();
    EXPECT_EQ(trace_, (Trace{"scene:back", "scene:menu", "box:back", "scene:menu", "scene:back"}));
}
