#pragma once
// A single-column list of one-line texts (the combo box's drop-down): a nine-slice background,
// a band under the selected item and under the item being pressed, drag scrolling and
// selection by tapping an item. The items are engine labels kept by the list (not children)
// and drawn in its visit, in the parent's coordinates, from the top down and clipped to the
// list's screen rectangle.
#include <vector>

#include "LControl.h"

namespace engine {
class Label;
class Scale9Sprite;
}

class LListBox : public LControl {
public:
    // The select callback gets (the list, the chosen index).
    template <class T>
    static LListBox* create(T* target, void (LNoDeduce<T>::type::*onSelect)(LControl*, int)) {
        LListBox* l = create();
        if (l) l->setOnSelect(target, onSelect);
        return l;
    }
    static LListBox* create();
    LListBox();
    ~LListBox() override;
    bool init() override;

    template <class T>
    void setOnSelect(T* target, void (LNoDeduce<T>::type::*onSelect)(LControl*, int)) {
        selectCallback_.set(target, onSelect);
    }

    // ---- engine node -----------------------------------------------------------------------
    using LControl::setScale;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    void setSkewX(float degrees) override;
    void setSkewY(float degrees) override;
    // A different size marks the layout stale; an equal one changes nothing.
    void setContentSize(const engine::Size& size) override;
    void setRotation(float degrees) override;
    void onEnter() override;
    void onExit() override;
    // Background, clipped items with their bands.
    void visit() override;
    void setColor(const engine::Color3B& color) override;

    // ---- control ---------------------------------------------------------------------------
    void select() override;
    // Every release: the offset is pulled back within the stack of items.
    void unselect() override;
    void doTouchBegan(const engine::Vec2& local) override;
    // Chooses the item under the finger.
    void doTouchEnd(const engine::Vec2& local) override;
    // The items follow the finger.
    void doTouchMove(const engine::Vec2& local) override;
    void doUpdate(float seconds) override;
    void dark(bool on) override;
    // Base keys, then the "back" section: "filename" with "imgRect" and "inRect", "fontcolor"
    // (0xBBGGRR, from 1 up).
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    // ---- items -----------------------------------------------------------------------------
    // Appends an item; returns the new count. data is not used.
    int addItem(const char* text, void* data = nullptr);
    // Puts an item at index (clamped to 0..count); returns where it landed.
    int insertItem(int index, const char* text, void* data = nullptr);
    // Removes every item; the selected index stays.
    void clear();
    // Removes one item: the selected and pressed indexes move with the items behind it (or
    // clear when they pointed at it) and the tags are numbered again. Bad indexes are logged.
    void delItem(int index);
    int getCount() const { return static_cast<int>(items_.size()); }
    // The item's text; null out of range.
    const char* getItem(int index) const;
    // The first item whose text begins with text; -1 when none.
    int indexOf(const char* text) const;
    engine::Label* getItemLabel(int index) const;

    // No range test and no callback.
    void setItemIndex(int index) { selectedIndex_ = index; }
    int getItemIndex() const { return selectedIndex_; }
    int getPressedIndex() const { return pressedIndex_; }
    // Stores the index and calls the select callback.
    void onItemSelect(int index);
    void setItemEnabled(int, bool) {}
    bool getItemEnabled(int) const { return true; }

    void setAutoSize(bool width, bool height);
    bool isNeedUpdate() const { return needsLayout_; }
    // Lays the list out now (auto width / height, background size).
    void autoSize();
    // The item at a list-local point (its band includes the gap above it), or -1.
    int itemForPosition(const engine::Vec2& local) const;
    float getScrollOffset() const { return scrollOffset_; }
    void setBackImage(const char* file, const engine::Rect& imageRect, const engine::Rect& capInsets);
    engine::Scale9Sprite* getBackground() const { return background_; }

private:
    float itemHeight(int index) const;
    void renumber();

    std::vector<engine::Label*> items_;
    engine::Scale9Sprite* background_ = nullptr;
    int selectedIndex_ = -1;
    LCallback<LControl*, int> selectCallback_;
    float scrollOffset_ = 0;
    float lastTouchY_ = -1;
    bool autoWidth_ = false;
    bool autoHeight_ = false;
    bool needsLayout_ = false;
    int pressedIndex_ = -1;
};
