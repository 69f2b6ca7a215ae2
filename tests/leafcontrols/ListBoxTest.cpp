// The list box and the combo box: selection by touch, dragging, the drop-down's opening and
// closing, and removing items (indexes follow, tags are numbered again).
#include "LButton.h"
#include "LComboBox.h"
#include "LLabelTTF.h"
#include "LListBox.h"
#include "LeafFixture.h"
#include "LogCapture.h"
#include "engine/Label.h"

using namespace leaf_test;
using engine::Size;
using engine::Value;
using engine::ValueMap;
using engine::Vec2;

namespace {

// The list-local y of the middle of item i's band (its height plus the gap above it).
float itemMiddle(LListBox* list, int i) {
    float h = list->getItemLabel(0)->getContentSize().height;
    return list->getContentSize().height + list->getScrollOffset() - (i + 1) * (h + 5) + (h + 5) / 2;
}

}  // namespace

// A window at (100,100) holds a 200 x 200 list box at (50,50): its corner is at (150,150).
class ListBoxTest : public LeafTest {
protected:
    void SetUp() override {
        LeafTest::SetUp();
        window = addWindow(Vec2(100, 100), Size(600, 400));
        list = LListBox::create(rec_, &Recorder::onListSelect);
        rec_->names.push_back({list, "list"});
        list->setPosition(Vec2(50, 50));
        list->setContentSize(Size(200, 200));
        window->addChild(list);
        for (const char* t : {"alpha", "beta", "gamma"}) list->addItem(t);
        frame();
    }
    float screenY(int item) { return 150 + itemMiddle(list, item); }
    LWindow* window = nullptr;
    LListBox* list = nullptr;
};

TEST_F(ListBoxTest, ATapChoosesTheItemUnderTheFinger) {
    tap(200, screenY(1));
    EXPECT_EQ(rec_->events, std::vector<std::string>{"list:select 1"});
    EXPECT_EQ(list->getItemIndex(), 1);
    EXPECT_EQ(list->getPressedIndex(), -1);

    // A release outside chooses nothing; the pressed band stays until the next touch.
    rec_->events.clear();
    down(200, screenY(2));
    up(700, 500);
    EXPECT_TRUE(rec_->events.empty());
    EXPECT_EQ(list->getItemIndex(), 1);
    EXPECT_EQ(list->getPressedIndex(), 2);
}

TEST_F(ListBoxTest, DragMovesTheItemsAndAReleasePullsThemBack) {
    const float h = list->getItemLabel(0)->getContentSize().height;
    ASSERT_GT(h, 0);
    const float y0 = list->getItemLabel(0)->getPosition().y;
    const float at = screenY(2);
    down(200, at);
    move(200, at + 30);
    frame();
    EXPECT_EQ(list->getScrollOffset(), 30);
    EXPECT_EQ(list->getItemLabel(0)->getPosition().y, y0 + 30);
    // The three items fit the list: the offset goes back to 0. The items moved with the
    // finger, so item 2 is still under it and the release chooses it.
    up(200, at + 30);
    EXPECT_EQ(list->getScrollOffset(), 0);
    EXPECT_EQ(rec_->events, std::vector<std::string>{"list:select 2"});

    // With more items than fit, the offset stays within the overhang.
    for (int i = 0; i < 10; ++i) list->addItem("more");
    frame();
    const float stack = 13 * (h + 5);
    down(200, 160);
    move(200, 190);
    up(200, 190);
    EXPECT_EQ(list->getScrollOffset(), 30);
    down(200, 160);
    move(200, 160 + stack);  // far past the end
    up(200, 200);
    EXPECT_FLOAT_EQ(list->getScrollOffset(), stack - 200);
}

TEST_F(ListBoxTest, ItemsTextsAndLayout) {
    EXPECT_EQ(list->indexOf("gam"), 2);
    EXPECT_EQ(list->indexOf(""), 0);
    EXPECT_EQ(list->indexOf("alphabet"), -1);
    EXPECT_EQ(list->getItem(-1), nullptr);
    EXPECT_EQ(list->getItem(3), nullptr);
    EXPECT_STREQ(list->getItem(1), "beta");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list->getItemLabel(i)->getTag(), i);

    list->setItemIndex(7);  // stored as it is
    EXPECT_EQ(list->getItemIndex(), 7);

    const float h = list->getItemLabel(0)->getContentSize().height;
    list->setAutoSize(false, true);
    list->autoSize();
    EXPECT_EQ(list->getContentSize(), Size(200, 3 * h + 10));

    list->setScale(2);
    EXPECT_EQ(list->getItemLabel(2)->getScaleX(), 2);
    EXPECT_EQ(list->getItemLabel(2)->getScaleY(), 2);

    list->setColor(engine::Color3B(10, 20, 30));
    ValueMap back;
    back["fontcolor"] = Value("0");
    ValueMap sec;
    sec["back"] = Value(back);
    ValueMap dict;
    dict["l"] = Value(sec);
    list->readFromPlist(&dict, "l");
    EXPECT_EQ(list->getItemLabel(0)->getColor(), engine::Color3B(10, 20, 30));
    back["fontcolor"] = Value("255");  // 0xBBGGRR: red
    sec["back"] = Value(back);
    dict["l"] = Value(sec);
    list->readFromPlist(&dict, "l");
    EXPECT_EQ(list->getItemLabel(0)->getColor(), engine::Color3B(255, 0, 0));
}

TEST_F(ListBoxTest, DelItemRemovesTheItemAndIndexesFollow) {
    struct Case {
        int selected;
        int removed;
        int selectedAfter;
        std::vector<std::string> left;
    } cases[] = {
        {2, 0, 1, {"beta", "gamma"}},
        {1, 1, -1, {"alpha", "gamma"}},
        {0, 2, 0, {"alpha", "beta"}},
        {1, 3, 1, {"alpha", "beta", "gamma"}},   // no such item: logged, nothing changes
        {1, -1, 1, {"alpha", "beta", "gamma"}},
    };
    for (const Case& c : cases) {
        list->clear();
        for (const char* t : {"alpha", "beta", "gamma"}) list->addItem(t);
        list->setItemIndex(c.selected);
        support::LogCapture log;
        list->delItem(c.removed);
        EXPECT_EQ(list->getItemIndex(), c.selectedAfter) << c.removed;
        ASSERT_EQ(list->getCount(), static_cast<int>(c.left.size())) << c.removed;
        for (int i = 0; i < list->getCount(); ++i) {
            EXPECT_EQ(list->getItem(i), c.left[static_cast<size_t>(i)]) << c.removed;
            EXPECT_EQ(list->getItemLabel(i)->getTag(), i) << c.removed;
        }
        EXPECT_EQ(log.count(), c.left.size() == 3 ? 1u : 0u) << c.removed;
        EXPECT_TRUE(list->isNeedUpdate() || c.left.size() == 3);
    }
    // The pressed item follows too: press item 2, remove item 0, release on it.
    frame();
    list->addItem("delta");
    frame();
    rec_->events.clear();
    down(200, screenY(2));
    EXPECT_EQ(list->getPressedIndex(), 2);
    list->delItem(0);
    EXPECT_EQ(list->getPressedIndex(), 1);
    EXPECT_EQ(list->getItemLabel(1)->getTag(), 1);
    up(200, screenY(2));
    EXPECT_EQ(rec_->events, std::vector<std::string>{"list:select 1"});
    // Inserting in front moves the indexes the other way.
    list->setItemIndex(1);
    EXPECT_EQ(list->insertItem(0, "first"), 0);
    EXPECT_EQ(list->getItemIndex(), 2);
    EXPECT_STREQ(list->getItem(0), "first");
    EXPECT_EQ(list->getItemLabel(2)->getTag(), 2);
}

// A window at (100,100) holds the combo box at (50,300) (screen (150,400), 240 x 40, its drop
// button 60 x 40 at screen x 330..390) and another button at screen (500..560, 150..190).
class ComboBoxTest : public LeafTest {
protected:
    void SetUp() override {
        LeafTest::SetUp();
        window = addWindow(Vec2(100, 100), Size(600, 400));
        combo = LComboBox::create();
        rec_->names.push_back({combo, "combo"});
        combo->setOnSelect(rec_, &Recorder::onCombo);
        ValueMap button;
        button["filename"] = Value(solidImage("drop.png", 60, 40, engine::Color4B(0, 200, 0, 255)));
        ValueMap sec;
        sec["pos"] = Value("{50,300}");
        sec["button"] = Value(button);
        ValueMap dict;
        dict["combo"] = Value(sec);
        combo->readFromPlist(&dict, "combo");
        window->addChild(combo);
        other = LButton::create(rec_, &Recorder::onClick);
        other->setFileName(solidImage("other.png", 60, 40, engine::Color4B(0, 0, 200, 255)).c_str());
        other->setPosition(Vec2(400, 50));
        rec_->names.push_back({other, "other"});
        window->addChild(other);
        for (const char* t : {"one", "two", "three"}) combo->addItem(t);
        frame();
    }
    LListBox* list() const { return combo->getList(); }
    // Screen y of the middle of an item of the open list.
    float itemY(int i) { return 400 + list()->getPosition().y + itemMiddle(list(), i); }
    std::vector<std::string> take() {
        std::vector<std::string> e = rec_->events;
        rec_->events.clear();
        return e;
    }
    LWindow* window = nullptr;
    LComboBox* combo = nullptr;
    LButton* other = nullptr;
};

TEST_F(ComboBoxTest, OpensClosesAndChoosesByTouch) {
    using V = std::vector<std::string>;
    tap(360, 420);  // the drop button
    EXPECT_EQ(take(), V{"combo:combo 1"});
    EXPECT_TRUE(list()->isVisible());
    EXPECT_EQ(LControl::getLastControl(), list());
    tap(360, 420);
    EXPECT_EQ(take(), V{"combo:combo 0"});
    EXPECT_FALSE(list()->isVisible());
    EXPECT_EQ(LControl::getLastControl(), nullptr);

    tap(200, 420);  // the label does the same
    EXPECT_EQ(take(), V{"combo:combo 1"});
    EXPECT_TRUE(list()->isVisible());

    frame();
    // The list hangs from the combo box's bottom edge, as high as its items.
    const float h = list()->getItemLabel(0)->getContentSize().height;
    EXPECT_EQ(list()->getContentSize().height, 3 * h + 10);
    EXPECT_EQ(list()->getPosition(), Vec2(0, -(3 * h + 10)));

    tap(200, itemY(1));
    EXPECT_EQ(take(), V{"combo:combo 2"});
    EXPECT_STREQ(combo->getLabel()->getCaption(), "two");
    EXPECT_EQ(combo->itemIndex(), 1);
    EXPECT_FALSE(list()->isVisible());

    // The list is still the popup: the next touch another control takes reports a close.
    tap(530, 170);
    EXPECT_EQ(take(), (V{"combo:combo 0", "other:click"}));
    tap(530, 170);
    EXPECT_EQ(take(), V{"other:click"});
}

TEST_F(ComboBoxTest, OutsideTouchesCloseOnlyWhenAnotherControlTakesThem) {
    using V = std::vector<std::string>;
    tap(360, 420);
    take();
    frame();
    tap(900, 520);  // nothing takes it
    EXPECT_TRUE(list()->isVisible());
    EXPECT_TRUE(take().empty());

    // A drag on the list is not an outside touch; its release chooses the item under it.
    down(200, itemY(0));
    move(200, itemY(0) - 1);
    EXPECT_TRUE(list()->isVisible());
    up(200, itemY(0) - 1);
    EXPECT_EQ(take(), V{"combo:combo 2"});
    EXPECT_STREQ(combo->getLabel()->getCaption(), "one");

    tap(360, 420);
    take();
    tap(530, 170);
    EXPECT_EQ(take(), (V{"combo:combo 0", "other:click"}));
    EXPECT_FALSE(list()->isVisible());
}

TEST_F(ComboBoxTest, SetItemIndexAndDelItem) {
    combo->setItemIndex(5);
    EXPECT_EQ(combo->itemIndex(), -1);
    EXPECT_STREQ(combo->getLabel()->getCaption(), "");
    combo->setItemIndex(2);
    EXPECT_STREQ(combo->getLabel()->getCaption(), "three");
    EXPECT_TRUE(rec_->events.empty());

    combo->delItem(0);
    EXPECT_EQ(combo->itemIndex(), 1);
    EXPECT_EQ(list()->getItemIndex(), 1);
    EXPECT_STREQ(combo->getItem(1), "three");
    EXPECT_STREQ(combo->getLabel()->getCaption(), "three");
    combo->delItem(1);
    EXPECT_EQ(combo->itemIndex(), -1);
    EXPECT_STREQ(combo->getLabel()->getCaption(), "");
    EXPECT_EQ(combo->itemCount(), 1);

    combo->clearItems();
    EXPECT_EQ(combo->itemCount(), 0);
    EXPECT_EQ(combo->itemIndex(), -1);
}
