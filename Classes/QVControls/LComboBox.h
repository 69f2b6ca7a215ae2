#pragma once
// A drop-down chooser: a label showing the current choice, a drop button at its right and a
// list box that opens under the control as a popup (the need-close control while open).
// Tapping the button or the label opens or closes the list, tapping an item chooses it; a
// touch taken by another control closes an open list. One select callback reports each of
// these; getOnComboType says which (1 opened, 0 closed without a choice, 2 item chosen).
#include "LControl.h"

class LButton;
class LLabelTTF;
class LListBox;

class LComboBox : public LControl {
public:
    static LComboBox* create();
    LComboBox();
    ~LComboBox() override;
    // Builds the label, the button and the list.
    bool init() override;

    template <class T>
    void setOnSelect(T* target, void (LNoDeduce<T>::type::*onSelect)(LControl*)) {
        selectCallback_.set(target, onSelect);
    }
    void setOnSelect(std::nullptr_t, std::nullptr_t) { selectCallback_.clear(); }
    int getOnComboType() const { return comboType_; }

    // ---- engine node (each reaches the button, the list and the label too) -----------------
    using LControl::setScale;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    void setSkewX(float degrees) override;
    void setSkewY(float degrees) override;
    void setRotation(float degrees) override;
    // Keeps the list's top edge on the combo box's bottom edge.
    void visit() override;

    // ---- control ---------------------------------------------------------------------------
    // Base keys, "button", "list", then "txtCurrent" for the label (sized to the combo box).
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    bool isGrayScale() override;

    // ---- items -----------------------------------------------------------------------------
    int addItem(const char* text);
    // Removes the item; the chosen index follows (and the label empties when it was chosen).
    void delItem(int index);
    void clearItems();
    const char* getItem(int index) const;
    int itemCount() const;
    int indexOf(const char* text) const;
    int itemIndex() const { return itemIndex_; }
    // Chooses an item without a callback; out of range gives -1 and an empty label.
    void setItemIndex(int index);
    void setItemEnabled(int index, bool enabled);
    bool getItemEnabled(int index) const;

    LButton* getDropButton() const { return button_; }
    LLabelTTF* getLabel() const { return label_; }
    LListBox* getList() const { return list_; }

    // Open / close (the click of the button and of the label).
    void onBtnDropClick(LControl* sender, const engine::Vec2& point);

private:
    void onListItemClick(LControl* sender, int index);
    void onListNeedClose(LControl* sender);

    // Children; the child list owns them.
    LButton* button_ = nullptr;
    LLabelTTF* label_ = nullptr;
    LListBox* list_ = nullptr;
    int itemIndex_ = -1;
    LCallback<LControl*> selectCallback_;
    int comboType_ = 0;
};
