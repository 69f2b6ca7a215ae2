// The list view: rows built from columns, layout and clamping, drag and coasting over frames,
// taps that reach a row's controls, and where the scroll bar's thumb is drawn.
#include <limits>

#include "LButton.h"
#include "LListItem.h"
#include "LListView.h"
#include "LeafFixture.h"
#include "LogCapture.h"
#include "Screenshot.h"

using namespace leaf_test;
using engine::Size;
using engine::Value;
using engine::ValueMap;
using engine::Vec2;

namespace {

// The caller owns the creation reference: a row that accepts the control takes it over, and after
// a refusal the test has to release it.
LControl* sized(float w, float h) {
    LControl* c = LControl::create();
    c->setContentSize(Size(w, h));
    return c;
}

}  // namespace

TEST_F(LeafTest, RowsTakeTheirSizeAndPlaceSubControlsByColumn) {
    // Worked for the vertical row and a 40 x 20 control: column 1 starts at 100 and centres it at
    // 100 + (150 - 40) / 2 = 155, y (80 - 20) / 2 = 30. Column 2 puts it at the right and top: 250
    // + 50 - 40 = 260, y 80 - 20 = 60.
    struct Row {
        const char* what;
        SCROLLORIENTATION orientation;
        Size list;
        float itemHeight;
        LISTCOLUMN cols[3];
        Size rowSize;
        Vec2 at[3];
    } rows[] = {
        {"vertical", SCROLL_VERTICAL, {400, 300}, 80,
         {{100, 0, 4}, {150, 1, 1}, {50, 2, 3}}, {400, 80},
         {{0, 0}, {155, 30}, {260, 60}}},
        // Columns stack from the row's top edge.
        {"horizontal", SCROLL_HORIZONTAL, {300, 400}, 120,
         {{100, 0, 4}, {150, 1, 1}, {50, 2, 3}}, {120, 400},
         {{0, 380}, {40, 345}, {80, 160}}},
    };
    for (const Row& r : rows) {
        LListView* list = keep(LListView::create());
        // Orientation, size, item height and columns all come before the first row, because a row
        // takes its size when it is added and a sub-control its place when it joins the row. No
        // resize() runs here to correct them later.
        list->setScrollOrientation(r.orientation);
        list->setContentSize(r.list);
        list->setItemHeight(r.itemHeight);
        list->setColumnCount(3);
        for (int i = 0; i < 3; ++i) *list->getColumn(i) = r.cols[i];
        // The left edge of a column is the sum of the widths before it, 100 + 150. An index past
        // the last column gives 0, and getColumn() gives null.
        EXPECT_EQ(list->getColumnLeft(2), 250) << r.what;
        EXPECT_EQ(list->getColumnLeft(3), 0) << r.what;
        EXPECT_EQ(list->getColumn(3), nullptr) << r.what;

        LListItem* row = LListItem::create();
        list->addChild(row);
        EXPECT_EQ(row->getContentSize(), r.rowSize) << r.what;
        LControl* subs[3];
        for (int i = 0; i < 3; ++i) {
            subs[i] = sized(40, 20);
            row->addSubitem(subs[i], i);
            EXPECT_EQ(subs[i]->getPosition(), r.at[i]) << r.what << " column " << i;
            EXPECT_EQ(row->getSubitem(i), subs[i]) << r.what;
        }
        EXPECT_EQ(subs[1]->getTag(), 1) << r.what;

        // Created inside the loop, after the valid additions, so each case counts only its own
        // refusal.
        support::LogCapture log;
        LControl* fourth = sized(10, 10);
        row->addSubitem(fourth, 3);
        EXPECT_EQ(row->getChildrenCount(), 3u) << r.what;
        EXPECT_EQ(log.countContaining("LListItem::addSubitem error. 子元素下标越界！"), 1u) << r.what;
        // The refused control was not taken over by the row, so its creation reference is still
        // the test's to drop.
        fourth->release();
    }

    support::LogCapture log;
    // This row has no list to supply columns, so even its first sub-control is refused and must be
    // released below.
    LListItem* loose = keep(LListItem::create());
    LControl* c = sized(10, 10);
    loose->addSubitem(c, 0);
    EXPECT_EQ(loose->getChildrenCount(), 0u);
    EXPECT_EQ(log.countContaining("LListItem::addSubitem error. 必须属于某个ListView"), 1u);
    c->release();
}

// Column widths are the layout's: a row's sub-control past columns as wide as an int goes
// stops at the widest left edge instead of overflowing the sum.
TEST_F(LeafTest, ColumnsWiderThanAnIntHoldsStopAtTheWidestLeftEdge) {
    LListView* list = keep(LListView::create());
    list->setContentSize(Size(400, 300));
    list->setItemHeight(80);
    list->setColumnCount(4);
    // The sum is limited only at the end, not at each step. The left edge of column 3 is
    // 2147483647 + 240 - 2147483648 = 239, whereas limiting along the way would give -1.
    const int widths[] = {std::numeric_limits<int>::max(), 240, std::numeric_limits<int>::min(), 0};
    for (int i = 0; i < 4; ++i) list->getColumn(i)->Width = widths[i];
    EXPECT_EQ(list->getColumnLeft(1), std::numeric_limits<int>::max());
    EXPECT_EQ(list->getColumnLeft(2), std::numeric_limits<int>::max());
    EXPECT_EQ(list->getColumnLeft(3), 239);
    LListItem* row = LListItem::create();
    list->addChild(row);
    LControl* subs[3];
    for (LControl*& sub : subs) {
        sub = sized(40, 20);
        // The column follows the order of adding, not the second argument: with 0 passed every
        // time, the third control still lands at the left edge of column 2.
        row->addSubitem(sub, 0);
    }
    EXPECT_EQ(subs[2]->getPosition().x, static_cast<float>(std::numeric_limits<int>::max()));
}

TEST_F(LeafTest, LayoutClampsTheScrollPositionAndWaitsForResize) {
    LListView* list = keep(LListView::create());
    // Five rows of 100 in a height of 300 leave an overhang of 200, the largest scroll position.
    // Rows hang from the top edge, so row 0 is at 300 - 100 = 200 and row 4 at 200 - 400 = -200.
    list->setContentSize(Size(200, 300));
    list->setItemHeight(100);
    std::vector<LListItem*> rows;
    for (int i = 0; i < 5; ++i) {
        rows.push_back(LListItem::create());
        list->addChild(rows.back());
    }
    EXPECT_EQ(rows[0]->getContentSize(), Size(200, 100));
    list->resize();
    EXPECT_EQ(rows[0]->getPosition(), Vec2(0, 200));
    EXPECT_EQ(rows[4]->getPosition(), Vec2(0, -200));

    list->setScrollPos(50);
    EXPECT_EQ(rows[0]->getPosition(), Vec2(0, 200));  // stored only
    list->resize();
    EXPECT_EQ(rows[0]->getPosition(), Vec2(0, 250));
    EXPECT_EQ(rows[1]->getPosition(), Vec2(0, 150));

    struct Row {
        float asked, held;
    } table[] = {{500, 200}, {-30, 0}, {200, 200}, {0, 0}};
    // The stored value is brought into 0 .. 200 by resize(), so it is read back only after that
    // call. Scrolling by some amount raises each row by the same amount.
    for (const Row& r : table) {
        list->setScrollPos(r.asked);
        list->resize();
        EXPECT_EQ(list->getScrollPos(), r.held) << r.asked;
        EXPECT_EQ(rows[0]->getPosition().y, 200 + r.held) << r.asked;
    }

    list->setItemIndex(3);
    list->setScrollPos(120);
    // clean() removes the rows but leaves the selected index and the scroll position as they were,
    // so for a while both may refer to rows that are gone.
    list->clean();
    EXPECT_EQ(list->getCount(), 0);
    EXPECT_EQ(list->itemIndex(), 3);
    EXPECT_EQ(list->getScrollPos(), 120);

    // Two rows in a 300-high list never scroll.
    for (int i = 0; i < 2; ++i) list->addChild(LListItem::create());
    // The content is now 200 high in a 300-high list, so the overhang is nothing and the 120 left
    // from before drops to 0.
    list->resize();
    EXPECT_EQ(list->getScrollPos(), 0);
}

TEST_F(LeafTest, ReadsColumnsAndScrollBarFromTheLayout) {
    auto col = [](int w, int h, int v) {
        ValueMap m;
        m["Width"] = Value(std::to_string(w));
        m["HorzAlign"] = Value(std::to_string(h));
        m["VertAlign"] = Value(std::to_string(v));
        return Value(m);
    };
    ValueMap bar;
    bar["SCROLLORIENTATION"] = Value("1");
    ValueMap list1;
    list1["pos"] = Value("{10,20}");
    list1["size"] = Value("{300,200}");
    list1["ItemHeight"] = Value("60");
    list1["columns"] = Value("3");
    list1["column0"] = col(120, 1, 3);
    list1["column2"] = col(30, 2, 1);  // column1 is missing: reading stops there
    list1["ScrollBar"] = Value(bar);
    list1["itemImgName"] = Value("row.png");
    ValueMap list2;
    list2["size"] = Value("{100,100}");
    ValueMap dict;
    dict["list1"] = Value(list1);
    dict["list2"] = Value(list2);

    LListView* a = keep(LListView::create());
    a->readFromPlist(&dict, "list1");
    EXPECT_EQ(a->getPosition(), Vec2(10, 20));
    EXPECT_EQ(a->getItemHeight(), 60);
    ASSERT_EQ(a->getColumnCount(), 3);
    EXPECT_EQ(a->getColumn(0)->Width, 120);
    EXPECT_EQ(a->getColumn(0)->VertAlign, 3);
    // Column 2 still has its defaults, 100 wide with vertical alignment 4, although the layout
    // describes it: the gap at column1 ended the reading.
    EXPECT_EQ(a->getColumn(2)->Width, 100);
    EXPECT_EQ(a->getColumn(2)->VertAlign, 4);
    EXPECT_EQ(a->getScrollOrientation(), SCROLL_HORIZONTAL);
    EXPECT_EQ(a->getScrollbarStyle(), SCROLLBAR_NONE);  // the section lacks the style
    EXPECT_EQ(a->getItemImgName(), "row.png");

    LListView* b = keep(LListView::create());
    b->readFromPlist(&dict, "list2");
    // Compare the missing section at the end of this test: a section without "columns" sets the
    // count to 0, while no section at all leaves the initial single column.
    EXPECT_EQ(b->getColumnCount(), 0);  // no "columns": no column at all
    // A count past any list's columns is dropped, not allocated.
    list2["columns"] = Value("2147483647");
    dict["list2"] = Value(list2);
    b->readFromPlist(&dict, "list2");
    EXPECT_EQ(b->getColumnCount(), 0);
    // With no "ScrollBar" section the style is automatic; a section that merely lacks the style,
    // as in list1, gives none.
    EXPECT_EQ(b->getScrollbarStyle(), SCROLLBAR_AUTO);
    EXPECT_EQ(b->getItemHeight(), 100);

    LListView* c = keep(LListView::create());
    c->setPosition(Vec2(5, 5));
    c->readFromPlist(&dict, "missing");
    EXPECT_EQ(c->getPosition(), Vec2(5, 5));
    EXPECT_EQ(c->getColumnCount(), 1);
}

// A window at (100,100) holds a list at (50,50), 300 x 300, rows 50 high; so the list's
// lower-left corner is at (150,150) on screen. Each row has a 80 x 40 button in column 0.
class ListViewTouchTest : public LeafTest {
protected:
    // Twenty rows of 50 make 1000 of content in a page of 300, so scroll positions run from 0 to
    // 700. The closing frame() lays the rows out, which the touch positions below rely on.
    void SetUp() override {
        LeafTest::SetUp();
        window = addWindow(Vec2(100, 100), Size(500, 400));
        list = LListView::create();
        list->setPosition(Vec2(50, 50));
        list->setContentSize(Size(300, 300));
        list->setItemHeight(50);
        // Only the last of the callbacks is set, so "list:ended" is the one event the list itself
        // can record.
        list->setOnTouches(rec_, nullptr, nullptr, &Recorder::onEnded);
        rec_->names.push_back({list, "list"});
        window->addChild(list);
        std::string img = solidImage("btn.png", 80, 40, engine::Color4B(200, 0, 0, 255));
        for (int i = 0; i < 20; ++i) {
            LListItem* row = LListItem::create();
            list->addChild(row);
            LButton* b = LButton::create(rec_, &Recorder::onClick);
            b->setFileName(img.c_str());
            row->addSubitem(b, 0);
            rec_->names.push_back({b, "button" + std::to_string(i)});
            rec_->names.push_back({row, "row" + std::to_string(i)});
            buttons.push_back(b);
            rowsv.push_back(row);
        }
        frame();
    }
    // Row 0's y in the list while the list is scrolled by pos.
    static float row0(float pos) { return pos + 250; }
    LWindow* window = nullptr;
    LListView* list = nullptr;
    std::vector<LButton*> buttons;
    std::vector<LListItem*> rowsv;
};

TEST_F(ListViewTouchTest, DragFollowsTheFingerThenCoastsToAStop) {
    // Down on row 2 (list-local y 150..200), away from its button.
    down(300, 320);
    // The steps are 10, 20 and 20 points upwards from 320, and the content follows one to one:
    // positions 10, 30 and 50.
    struct Step {
        float y;
        float pos;
    } steps[] = {{330, 10}, {350, 30}, {370, 50}};
    for (const Step& s : steps) {
        move(300, s.y);
        frame();
        EXPECT_EQ(list->getScrollPos(), s.pos) << s.y;
        EXPECT_EQ(rowsv[0]->getPosition().y, row0(s.pos)) << s.y;
    }
    EXPECT_TRUE(list->isDragged());
    // While the finger stays down nothing coasts.
    frame(3);
    EXPECT_EQ(list->getScrollPos(), 50);

    up(300, 370);
    EXPECT_EQ(rec_->events, std::vector<std::string>{"list:ended"});
    // The first coasting step equals the last finger step, 20, even after the three idle frames.
    // Each following one fits nine tenths of the step before, cut to a whole number: 16 gives
    // 14.4, so 14. Together they add 135 to the 50 already dragged.
    const int coast[] = {20, 18, 16, 14, 12, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    float pos = 50;
    for (int step : coast) {
        frame();
        pos += step;
        EXPECT_EQ(list->getScrollPos(), pos) << step;
        EXPECT_EQ(rowsv[0]->getPosition().y, row0(pos)) << step;
    }
    EXPECT_EQ(pos, 185);
    EXPECT_EQ(list->getVelocity(), 0);
    frame(3);
    EXPECT_EQ(list->getScrollPos(), 185);
}

TEST_F(ListViewTouchTest, CoastingStopsAtTheEnd) {
    // This starts 100 short of the end, and the drag of 50 brings it to 650.
    list->setScrollPos(600);
    list->resize();
    down(300, 320);
    move(300, 330);
    move(300, 350);
    move(300, 370);
    up(300, 370);
    EXPECT_EQ(list->getScrollPos(), 650);
    frame(3);  // 650 + 20 + 18 + 16 passes the end (700)
    EXPECT_EQ(list->getScrollPos(), 700);
    // Row 19 sits at 250 + 700 - 19 * 50 = 0, so the last row rests on the list's bottom edge.
    EXPECT_EQ(rowsv[19]->getPosition().y, 0);
    // More frames than a whole coast from 20 needs; neither an overshoot nor a bounce may show up.
    frame(20);
    EXPECT_EQ(list->getScrollPos(), 700);
    EXPECT_EQ(list->getVelocity(), 0);
}

TEST_F(ListViewTouchTest, TapsReachTheRowControlsAndDragsDoNot) {
    // Row 2 spans list y 150..200; its button 0..80 x 150..190 in the list, (150..230,
    // 300..340) on screen.
    struct Case {
        // Each step is judged by itself, not the total: three steps of 1 scroll the list by 3 and
        // still click, while a single step of 2 takes the touch from the button, and the list
        // reports the end instead.
        const char* what;
        std::vector<float> moves;  // finger y after each step
        std::vector<std::string> events;
        float pos;
    } cases[] = {
        {"tap", {}, {"button2:click"}, 0},
        {"1-point steps are no drag", {321, 322, 323}, {"button2:click"}, 3},
        {"a 2-point step is a drag", {322}, {"list:ended"}, 2},
    };
    for (const Case& c : cases) {
        // Each case needs row 2's button back under the finger at y 320, whatever the case before
        // scrolled.
        list->setScrollPos(0);
        list->resize();
        rec_->events.clear();
        down(190, 320);
        EXPECT_TRUE(buttons[2]->isDown()) << c.what;
        for (float y : c.moves) move(190, y);
        up(190, c.moves.empty() ? 320 : c.moves.back());
        EXPECT_EQ(rec_->events, c.events) << c.what;
        EXPECT_EQ(list->getScrollPos(), c.pos) << c.what;
        EXPECT_FALSE(buttons[2]->isDown()) << c.what;
        // Touching a button in a row does not select the row, and after the release no control may
        // stay held, whichever of the two got the touch.
        EXPECT_EQ(list->itemIndex(), -1) << c.what;
        EXPECT_EQ(LControl::getLastSelectControl(), nullptr) << c.what;
        // Lets the coasting of a dragged case run out, so it cannot move the list during the next
        // one.
        frame(20);
    }
}

TEST_F(ListViewTouchTest, AReleaseOutsideTheListClicksNothingAndLetsGo) {
    down(190, 320);
    move(190, 330);
    move(700, 330);  // outside: ignored
    up(700, 330);
    EXPECT_TRUE(rec_->events.empty());
    EXPECT_EQ(LControl::getLastSelectControl(), nullptr);
    frame();
    // The drag gave 10, and the first coasting frame repeats that last accepted step. Coasting
    // runs only with the finger up, so this also shows that a release outside ends the hold.
    EXPECT_EQ(list->getScrollPos(), 20);  // coasting resumed: 10 + 10
}

TEST_F(ListViewTouchTest, ScrollBarThumbStandsForTheScrollPosition) {
    // The three colours differ strongly, so a sample tells track, thumb and bare background apart;
    // black is what shows where no bar is drawn.
    const engine::Color4B track(0, 0, 255, 255), thumb(255, 255, 0, 255), black(0, 0, 0, 255);
    // 10 x 22: pieces 5 wide, caps 10 high, a 2-pixel middle.
    LControl::setScrollbarFile(twoColumnImage("bar.png", 10, 22, track, thumb).c_str());
    ASSERT_TRUE(LControl::hasScrollbar());
    // Content 1000, page 300: the thumb is 90 long and has 210 to travel; the bar stands at
    // x 450..455 from y 150 to 450.
    struct Case {
        // The thumb is 300 * 300 / 1000 = 90 long. At 350 of 700 it has gone half of its 210 down
        // from the top at 450, so it spans 450 - 105 = 345 down to 255.
        const char* what;
        SCROLLBARSTYLE style;
        float pos;
        float thumbFrom, thumbTo;  // screen y; nothing drawn when equal
    } cases[] = {
        {"top", SCROLLBAR_ALWAYS, 0, 360, 450},
        {"middle", SCROLLBAR_ALWAYS, 350, 255, 345},
        {"end", SCROLLBAR_ALWAYS, 700, 150, 240},
        {"auto, idle", SCROLLBAR_AUTO, 350, 0, 0},
        {"never", SCROLLBAR_NONE, 350, 0, 0},
    };
    for (const Case& c : cases) {
        list->setScrollbarStyle(c.style);
        list->setScrollPos(c.pos);
        list->resize();
        frame();
        std::string shot = dir_->file(std::string("bar-") + c.what + ".png");
        ASSERT_TRUE(director_->screenshot(shot));
        support::PngImage img;
        ASSERT_TRUE(img.load(shot));
        // Starting at 157 in steps of 10 keeps every sample at least 2 units away from the thumb's
        // edges in the table, so edge blending cannot upset the colours.
        for (float y = 157; y < 450; y += 10) {
            engine::Color4B want = c.thumbFrom == c.thumbTo             ? black
                                   : (y > c.thumbFrom && y < c.thumbTo) ? thumb
                                                                        : track;
            EXPECT_TRUE(support::colorNear(img.atDesign(452, y, 960, 540), want, 8))
                << c.what << " y " << y << ": " << support::describe(img.atDesign(452, y, 960, 540));
        }
    }
    // Style 2 shows the bar while the list holds the touch.
    list->setScrollbarStyle(SCROLLBAR_AUTO);
    down(300, 320);
    frame();
    std::string shot = dir_->file("bar-held.png");
    ASSERT_TRUE(director_->screenshot(shot));
    support::PngImage img;
    ASSERT_TRUE(img.load(shot));
    // The scroll position is still 350 from the last case, so the thumb covers 255 .. 345 and y
    // 300 lies on it.
    EXPECT_TRUE(support::colorNear(img.atDesign(452, 300, 960, 540), thumb, 8));
    up(300, 320);

    // ... and while it coasts after a flick, not after it stops.
    auto barShown = [&](const char* name) {
        // Anything but black at y 430 counts as shown, be it track or thumb, so the answer does
        // not depend on how far the list has coasted.
        std::string path = dir_->file(name);
        EXPECT_TRUE(director_->screenshot(path));
        support::PngImage png;
        EXPECT_TRUE(png.load(path));
        return !support::colorNear(png.atDesign(452, 430, 960, 540), black, 8);
    };
    down(300, 320);
    move(300, 330);
    move(300, 350);
    up(300, 350);
    frame();
    EXPECT_NE(list->getVelocity(), 0);
    EXPECT_TRUE(barShown("bar-coast.png"));
    // The last finger step was 20, and a coast from 20 takes 15 frames, so 20 more are enough for
    // it to end.
    frame(20);
    EXPECT_EQ(list->getVelocity(), 0);
    EXPECT_FALSE(barShown("bar-still.png"));
}

TEST_F(LeafTest, HorizontalListFollowsTheFingerSideways) {
    LWindow* w = addWindow(Vec2(100, 100), Size(500, 300));
    LListView* list = LListView::create();
    list->setScrollOrientation(SCROLL_HORIZONTAL);
    list->setPosition(Vec2(0, 0));
    list->setContentSize(Size(300, 200));
    // In a horizontal list the item height is the row's extent along the scroll direction: rows
    // become 100 wide and take the list's full height of 200.
    list->setItemHeight(100);
    w->addChild(list);
    std::vector<LListItem*> rows;
    for (int i = 0; i < 10; ++i) {
        rows.push_back(LListItem::create());
        list->addChild(rows.back());
    }
    frame();
    EXPECT_EQ(rows[1]->getPosition(), Vec2(100, 0));
    EXPECT_EQ(rows[1]->getContentSize(), Size(100, 200));
    // The finger goes left: the content goes left with it.
    down(300, 200);
    // The steps of 10 and 30 to the left add up to a scroll position of 40, so row 1 moves from x
    // 100 to 60. Leftward movement raises the position here, as upward movement does in a vertical
    // list.
    move(290, 200);
    move(260, 200);
    frame();
    EXPECT_EQ(list->getScrollPos(), 40);
    EXPECT_EQ(rows[1]->getPosition(), Vec2(60, 0));
    // Right, past the start: held at 0.
    move(400, 200);
    // The finger went 140 to the right, which would take the position from 40 to -100; it is held
    // at the start.
    frame();
    EXPECT_EQ(list->getScrollPos(), 0);
    up(400, 200);
    // The last step pointed past the start, so coasting after the release must not carry the
    // position below 0 either.
    frame(30);
    EXPECT_EQ(list->getScrollPos(), 0);
}
