#pragma once
// The scrolling list: rows (LListItem) of one height laid out from the top down (or from the
// left in a horizontal list), scrolled by dragging with coasting after release, clipped to the
// list's rectangle, with an optional scroll bar. Each row holds one sub-control per column,
// placed by the column records. Taps go to the sub-controls' own callbacks; once the finger
// moves the list keeps the touch, so a drag scrolls instead of clicking.
#include <string>
#include <vector>

#include "LControl.h"

class LImage;

// One column: its extent (width in a vertical list, height in a horizontal one) and where a
// sub-control sits in it (HorzAlign 0 left, 1 centre, 2 right; VertAlign 1 middle, 3 top,
// others bottom).
struct LISTCOLUMN {
    int Width = 100;
    int HorzAlign = 0;
    int VertAlign = 4;
};

// When the scroll bar shows: 1 always, 2 while the list holds the touch or coasts, others
// never. A plain integer (the rich-text control declares the same alias).
using SCROLLBARSTYLE = int;
enum : int { SCROLLBAR_NONE = 0, SCROLLBAR_ALWAYS = 1, SCROLLBAR_AUTO = 2 };
// 0 rows top-down; any other value rows left to right.
using SCROLLORIENTATION = int;
enum : int { SCROLL_VERTICAL = 0, SCROLL_HORIZONTAL = 1 };

class LListView : public LControl {
public:
    static LListView* create();
    LListView();
    ~LListView() override;

    // ---- engine node -----------------------------------------------------------------------
    void setContentSize(const engine::Size& size) override;
    // A row takes the size (list width, item height), or (item height, list height) when
    // horizontal. Adding hands the row's creation reference to the list.
    using LControl::addChild;
    void addChild(engine::Node* row) override;
    void addChild(engine::Node* row, int localZOrder) override;
    void addChild(engine::Node* row, int localZOrder, int tag) override;
    // Coasting, layout, clipped rows, scroll bar.
    void visit() override;

    // ---- control ---------------------------------------------------------------------------
    void select() override;
    // Clamps the scroll position.
    void unselect() override;
    bool onTouchBegan(const engine::Vec2& point) override;
    bool onTouchEnd(const engine::Vec2& point) override;
    bool onTouchMove(const engine::Vec2& point) override;
    // The content follows the finger; a step of 2 points or more makes the touch a drag.
    void doTouchMove(const engine::Vec2& local) override;
    // Base keys, "ItemHeight", "columns", "column%d", "checkedfile", "uncheckfile",
    // "itemImgName", "ScrollBar".
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    // ---- rows and columns ------------------------------------------------------------------
    int getCount() const { return static_cast<int>(getChildrenCount()); }
    // Removes every row; the item index and scroll position stay.
    void clean();
    // n default columns; below 1 leaves none.
    void setColumnCount(int n);
    int getColumnCount() const { return static_cast<int>(columns_.size()); }
    // The record (changeable), or null.
    LISTCOLUMN* getColumn(int index);
    // The sum of the widths before the column; 0 past the last.
    int getColumnLeft(int index) const;
    void setItemHeight(float height);
    float getItemHeight() const { return itemHeight_; }
    // Only stored: rows move at the next layout.
    void setScrollPos(float pos) { scrollPos_ = pos; }
    float getScrollPos() const { return scrollPos_; }
    // Lays the rows out now (clamping the scroll position).
    void resize();
    bool isNeedLayout() const { return needsLayout_; }
    void setScrollOrientation(SCROLLORIENTATION orientation);
    SCROLLORIENTATION getScrollOrientation() const { return orientation_; }
    void setScrollbarStyle(SCROLLBARSTYLE style) { scrollBarStyle_ = style; }
    SCROLLBARSTYLE getScrollbarStyle() const { return scrollBarStyle_; }
    // No callback, no range test.
    void setItemIndex(int index) { itemIndex_ = index; }
    int itemIndex() const { return itemIndex_; }
    std::string getItemImgName() const { return itemImgName_; }
    void setShowCheckBox(bool show) { showCheckBox_ = show; }
    bool isShowCheckBox() const { return showCheckBox_; }
    // The last step of the finger, which drives the coasting.
    int getVelocity() const { return velocity_; }
    bool isDragged() const { return dragged_; }
    LControl* getPressedControl() const { return pressed_; }

private:
    bool vertical() const { return orientation_ == SCROLL_VERTICAL; }
    void clampScroll();
    void setPressed(LControl* control);
    // The point for a sub-control's onTouch* (its parent's coordinates) from a list-local one.
    engine::Vec2 toControlSpace(LControl* control, const engine::Vec2& local);
    // Rows from the top-most down that are visible, enabled controls (retained; release after).
    std::vector<LControl*> touchableRows();

    std::vector<LISTCOLUMN> columns_;
    float itemHeight_ = 100;
    bool needsLayout_ = false;
    float scrollPos_ = 0;
    int touchOrigin_ = -1;
    bool dragged_ = false;
    // Retained while held.
    LControl* pressed_ = nullptr;
    int velocity_ = 0;
    int itemIndex_ = -1;
    bool showCheckBox_ = false;
    std::string uncheckFile_;
    std::string checkedFile_;
    LImage* checkedImage_ = nullptr;
    LImage* uncheckedImage_ = nullptr;
    SCROLLBARSTYLE scrollBarStyle_ = SCROLLBAR_AUTO;
    SCROLLORIENTATION orientation_ = SCROLL_VERTICAL;
    std::string itemImgName_;
};
