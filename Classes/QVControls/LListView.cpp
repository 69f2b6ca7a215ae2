/*
 * Scrolls a stack of equally thick rows, vertically or sideways, and shares touches between the
 * rows and itself. scrollPos_ is the one scroll state: drags and coasting change it and set
 * needsLayout_, and the next visit clamps it and repositions the rows. A touch is offered to the
 * rows first; the control that takes it is kept in pressed_ while the list becomes the last
 * selected control, so later moves scroll the list. The end of the touch reaches that control only
 * if dragged_ is still false. Handlers may remove rows or the list, so both are retained around
 * such calls.
 */
#include "LListView.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

#include "CreateHeld.h"
#include "LImage.h"
#include "LPlistReader.h"
#include "engine/Log.h"
#include "engine/Ref.h"

using engine::Vec2;

namespace {
// More columns than any list lays out across a screen.
constexpr int kMaxLayoutColumns = 256;
}  // namespace

LListView* LListView::create() {
    return createHeld<LListView>();
}

// Starts with one column record, so a row can take one sub-control before any columns are set up.
LListView::LListView() : columns_(1) {}

LListView::~LListView() {
    setPressed(nullptr);
    engine::safeRelease(checkedImage_);
    engine::safeRelease(uncheckedImage_);
}

// ---- rows -----------------------------------------------------------------------------------

void LListView::addChild(engine::Node* row) {
    if (row) addChild(row, row->getLocalZOrder(), row->getTag());
}

void LListView::addChild(engine::Node* row, int localZOrder) {
    if (row) addChild(row, localZOrder, row->getTag());
}

// The other overloads end here. A row that had no parent and was accepted is given the list's full
// breadth and itemHeight_ as its thickness, replacing any size it took from its picture.
void LListView::addChild(engine::Node* row, int localZOrder, int tag) {
    if (!row) return;
    engine::Node* before = row->getParent();
    LControl::addChild(row, localZOrder, tag);
    // A row that already had a parent, or was not taken, keeps its size.
    if (before || row->getParent() != this) return;
    const engine::Size size = getContentSize();
    row->setContentSize(vertical() ? engine::Size(size.width, itemHeight_) : engine::Size(itemHeight_, size.height));
    needsLayout_ = true;
}

void LListView::clean() {
    setPressed(nullptr);
    // Each row carries its creator's reference besides the list's; give both up.
    releaseChildren(this);
    needsLayout_ = true;
}

// Resets every record, so widths and alignments must be set afterwards, and pointers from an
// earlier getColumn no longer hold. With zero or less no column is left, and rows then refuse
// sub-controls.
void LListView::setColumnCount(int n) {
    columns_.assign(n > 0 ? static_cast<size_t>(n) : 0u, LISTCOLUMN());
}

LISTCOLUMN* LListView::getColumn(int index) {
    if (index < 0 || index >= getColumnCount()) return nullptr;
    return &columns_[static_cast<size_t>(index)];
}

// Sums the widths of the columns before this one: widths 50, 80 and 60 give 130 for column 2.
int LListView::getColumnLeft(int index) const {
    if (index < 0 || index >= getColumnCount()) return 0;
    // Widths come from the layout: their sum is held wide and stops at what an int holds.
    int64_t left = 0;
    for (int i = 0; i < index; ++i) left += columns_[static_cast<size_t>(i)].Width;
    return static_cast<int>(std::clamp<int64_t>(left, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Moves the rows already present at the next layout but does not resize them; a row takes its
// thickness when it is added.
void LListView::setItemHeight(float height) {
    itemHeight_ = height;
    needsLayout_ = true;
}

void LListView::setScrollOrientation(SCROLLORIENTATION orientation) {
    orientation_ = orientation;
    needsLayout_ = true;
}

void LListView::setContentSize(const engine::Size& size) {
    needsLayout_ = true;
    LControl::setContentSize(size);
}

// ---- layout ---------------------------------------------------------------------------------

void LListView::clampScroll() {
    const float total = getCount() * itemHeight_;
    const float view = vertical() ? getContentSize().height : getContentSize().width;
    // Ten rows of 40 in a view of 300 may scroll up to 100. Five such rows give -100 here, which
    // the next line turns into 0; the order keeps short lists at their start.
    if (scrollPos_ > total - view) scrollPos_ = total - view;
    if (scrollPos_ < 0) scrollPos_ = 0;
}

void LListView::resize() {
    needsLayout_ = false;
    if (getCount() == 0) return;
    clampScroll();
    // Positions follow the child order, so the children have to be sorted before they are
    // numbered.
    sortAllChildren();
    const float h = getContentSize().height;
    const std::vector<engine::Node*>& rows = getChildren();
    // In a vertical list 300 high with rows of 40, row 0 sits at y 260 and row 1 at 220; a scroll
    // of 50 lifts them to 310 and 270, with row 0 above the view. A sideways list counts from the
    // left edge, and scrolling moves the rows left.
    for (size_t i = 0; i < rows.size(); ++i) {
        const float k = static_cast<float>(i);
        if (vertical())
            rows[i]->setPosition(Vec2(0, scrollPos_ + h - itemHeight_ - k * itemHeight_));
        else
            rows[i]->setPosition(Vec2(-scrollPos_ + k * itemHeight_, 0));
    }
}

void LListView::visit() {
    if (!isVisible()) return;
    // Coasting waits until the list is no longer the last selected control, because during a touch
    // doTouchMove moves the rows itself. A speed of 20 shifts the list by 20 and leaves 18 for the
    // next visit.
    if (velocity_ != 0 && getLastSelectControl() != this) {
        scrollPos_ += vertical() ? velocity_ : -velocity_;
        velocity_ = velocity_ * 9 / 10;
        needsLayout_ = true;
    }
    if (needsLayout_) resize();
    const engine::Size size = getContentSize();
    setViewPort(getWorldPosition(), size);
    LControl::visit();
    // Reset before the bar is drawn, since the bar starts at the list's right edge, where the
    // rows' clip ends.
    setViewPort(Vec2(), engine::Size());
    // The automatic bar shows during a touch the list holds and while the list coasts.
    const bool holding = getLastSelectControl() == this || velocity_ != 0;
    if (scrollBarStyle_ == SCROLLBAR_ALWAYS || (scrollBarStyle_ == SCROLLBAR_AUTO && holding)) {
        const Vec2 pos = getPosition();
        showScrollbar(Vec2(static_cast<float>(static_cast<int>(pos.x + size.width)), static_cast<float>(static_cast<int>(pos.y))),
                      static_cast<int>(size.height), static_cast<int>(getCount() * itemHeight_),
                      static_cast<int>(scrollPos_), static_cast<int>(size.height));
    }
}

// ---- touches --------------------------------------------------------------------------------

void LListView::setPressed(LControl* control) {
    if (control == pressed_) return;
    if (control) control->retain();
    engine::safeRelease(pressed_);
    pressed_ = control;
}

// Converts a list-local point to the held control's parent space, which is what a touch handler
// that subtracts its own position expects. With the list at world (100, 100), the control at world
// (120, 130) and position (5, 5), local (30, 40) becomes (15, 15), that is (10, 10) inside the
// control.
Vec2 LListView::toControlSpace(LControl* control, const Vec2& local) {
    return local + getWorldPosition() - control->getWorldPosition() + control->getPosition();
}

// Goes through the children from last to first, so the row drawn on top is asked first. Each row
// is retained because a handler may remove others; callers must pass the result to releaseRows and
// check the parent again before using a row.
std::vector<LControl*> LListView::touchableRows() {
    sortAllChildren();
    std::vector<LControl*> rows;
    const std::vector<engine::Node*>& kids = getChildren();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* row = dynamic_cast<LControl*>(*it);
        if (!row || !row->isVisible() || !row->isEnabled()) continue;
        row->retain();
        rows.push_back(row);
    }
    return rows;
}

namespace {
void releaseRows(std::vector<LControl*>& rows) {
    for (LControl* r : rows) r->release();
    rows.clear();
}
}  // namespace

bool LListView::onTouchBegan(const Vec2& point) {
    const Vec2 local = point - getPosition();
    if (!isEnabled() || !isInRange(local)) return false;
    touchOrigin_ = static_cast<int>(vertical() ? local.y : local.x);
    // Read before the rows see the touch, as their handlers may change it. If it is still the same
    // afterwards and the newly selected control is not part of it, it is told to close.
    LControl* needClose = getLastControl();
    setPressed(nullptr);

    std::vector<LControl*> rows = touchableRows();
    bool taken = false;
    for (LControl* row : rows) {
        if (row->getParent() != this || !row->onTouchBegan(local)) continue;
        taken = true;
        if (needClose && needClose == getLastControl() && !needClose->isSelfOrChild(getLastSelectControl()))
            needClose->onControlNeedClose(needClose);
        dragged_ = false;
        // The control the row chose keeps its pressed look; moves and the end come here.
        setPressed(getLastSelectControl());
        // Must follow setPressed, which reads the control the row has just made the last selected
        // one.
        setLastSelectControl(this);
        break;
    }
    releaseRows(rows);
    if (taken) return true;

    LControl* holder = getLastSelectControl();
    if (holder && holder != this) holder->unselect();
    setLastSelectControl(this);
    // select() sets touchOrigin_ back to -1, so the first move then records a start point without
    // scrolling.
    if (holder != this) select();
    dragged_ = false;
    doTouchBegan(local);
    beganCallback_(this, local);
    return true;
}

bool LListView::onTouchMove(const Vec2& point) {
    const Vec2 local = point - getPosition();
    // A finger outside the list neither scrolls it nor reaches its rows.
    if (!isInRange(local)) return false;
    if (pressed_) {
        // The held control's handler may drop the last outside reference to the list or to the
        // control, so both are kept alive until the list has finished its own work.
        retain();
        LControl* held = pressed_;
        held->retain();
        held->onTouchMove(toControlSpace(held, local));
        // The control loses its pressed look on a move but stays in pressed_, so a small movement
        // still ends as its click.
        held->unselect();
        held->release();
        setLastSelectControl(this);
        doTouchMove(local);
        release();
        return true;
    }
    std::vector<LControl*> rows = touchableRows();
    bool taken = false;
    for (LControl* row : rows) {
        if (row->getParent() != this || !row->onTouchMove(local)) continue;
        taken = true;
        break;
    }
    releaseRows(rows);
    // A row's handler may have made another control the last selected one; the list takes that
    // place back so it keeps receiving the scroll.
    LControl* holder = getLastSelectControl();
    if (holder != this) {
        if (holder) holder->unselect();
        setLastSelectControl(this);
        if (!taken) select();
    }
    doTouchMove(local);
    if (taken) {
        setPressed(nullptr);
    } else {
        movedCallback_(this, local);
    }
    return true;
}

void LListView::doTouchMove(const Vec2& local) {
    const float along = vertical() ? local.y : local.x;
    if (touchOrigin_ != -1) {
        // The distance since the last point doubles as the coasting speed after release.
        // Vertically, a finger moving up raises scrollPos_; sideways, a finger moving right lowers
        // it, so the rows follow the finger both ways.
        velocity_ = static_cast<int>(along - static_cast<float>(touchOrigin_));
        scrollPos_ += vertical() ? velocity_ : -velocity_;
    }
    touchOrigin_ = static_cast<int>(along);
    needsLayout_ = true;
    // A single move of more than one point makes the touch a drag: 100 to 101 can still click, 100
    // to 103 cannot.
    if (std::abs(velocity_) > 1) dragged_ = true;
}

bool LListView::onTouchEnd(const Vec2& point) {
    const Vec2 local = point - getPosition();
    if (!isInRange(local)) {
        // No click and no row; let go of the touch so the list coasts and its bar hides.
        if (pressed_ && !dragged_) pressed_->unselect();
        setPressed(nullptr);
        if (getLastSelectControl() == this) {
            unselect();
            setLastSelectControl(nullptr);
        }
        return false;
    }
    retain();
    bool done = false;
    if (!dragged_) {
        if (pressed_) {
            LControl* held = pressed_;
            held->retain();
            // Cleared before the handler runs, so a handler that empties the list or starts
            // something new finds no stale pressed control; the local reference keeps it alive.
            setPressed(nullptr);
            held->onTouchEnd(toControlSpace(held, local));
            held->release();
            done = true;
        } else {
            std::vector<LControl*> rows = touchableRows();
            for (LControl* row : rows) {
                if (row->getParent() != this || !row->onTouchEnd(local)) continue;
                const std::vector<engine::Node*>& kids = getChildren();
                // The index is looked up after the row's handler has run, so it reflects any
                // change of order; a row that removed itself leaves itemIndex_ unchanged.
                for (size_t i = 0; i < kids.size(); ++i)
                    if (kids[i] == row) itemIndex_ = static_cast<int>(i);
                done = true;
                break;
            }
            releaseRows(rows);
            if (done && isSelected()) unselect();
        }
    }
    // Reached after a drag or when nothing took the touch. Giving up the last selected control is
    // what lets visit start coasting, and it happens before the callback.
    if (!done) {
        setPressed(nullptr);
        unselect();
        setLastSelectControl(nullptr);
        doTouchEnd(local);
        endedCallback_(this, local);
    }
    release();
    return true;
}

void LListView::select() {
    touchOrigin_ = -1;
    LControl::select();
}

// The scroll is clamped at once, so code running right after the release sees a position within
// range.
void LListView::unselect() {
    if (getCount() > 0) clampScroll();
    needsLayout_ = true;
    LControl::unselect();
}

// ---- layout from the dictionary -------------------------------------------------------------

void LListView::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return;
    LControl::readFromPlist(dict, key);
    int itemHeight = LPlistReader::getInt(*section, "ItemHeight");
    // Zero keeps the present height.
    if (itemHeight != 0) setItemHeight(static_cast<float>(itemHeight));
    // A column count no list could show would only ask for memory: none are read then.
    const int columns = LPlistReader::getInt(*section, "columns");
    if (columns > kMaxLayoutColumns) {
        engine::log("LListView \"%s\": %d columns are more than %d; none read", key, columns, kMaxLayoutColumns);
        setColumnCount(0);
    } else {
        setColumnCount(columns);
    }
    // Stops at the first missing section or when the records run out, so the sections must be
    // numbered from column0 without gaps.
    for (int i = 0;; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "column%d", i);
        engine::ValueMap* col = getSectionByKey(section, name);
        LISTCOLUMN* record = getColumn(i);
        if (!col || !record) break;
        record->HorzAlign = LPlistReader::getInt(*col, "HorzAlign");
        record->VertAlign = LPlistReader::getInt(*col, "VertAlign");
        record->Width = LPlistReader::getInt(*col, "Width");
    }
    std::string checked = LPlistReader::getString(*section, "checkedfile");
    if (!checked.empty()) {
        checkedFile_ = checked;
        // The image object is made once and reloaded on later reads; the destructor releases it.
        if (!checkedImage_) checkedImage_ = LImage::create();
        if (checkedImage_) checkedImage_->loadImage(checked.c_str());
    }
    std::string unchecked = LPlistReader::getString(*section, "uncheckfile");
    if (!unchecked.empty()) {
        uncheckFile_ = unchecked;
        if (!uncheckedImage_) uncheckedImage_ = LImage::create();
        if (uncheckedImage_) uncheckedImage_->loadImage(unchecked.c_str());
    }
    std::string rowImage = LPlistReader::getString(*section, "itemImgName");
    if (!rowImage.empty()) itemImgName_ = rowImage;
    if (engine::ValueMap* bar = getSectionByKey(section, "ScrollBar")) {
        // The orientation decides the shape a row is given when added, so the dictionary should be
        // read before rows go in.
        setScrollOrientation(static_cast<SCROLLORIENTATION>(LPlistReader::getInt(*bar, "SCROLLORIENTATION")));
        setScrollbarStyle(static_cast<SCROLLBARSTYLE>(LPlistReader::getInt(*bar, "SCROLLBARSTYLE")));
    }
}
