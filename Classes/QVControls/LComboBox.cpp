/*
 * Joins a button, a label and a list into one chooser and keeps the open state, the chosen index
 * and the caption in step. A click on the button or the label toggles the list and registers it as
 * the need-close control; an item click or LControl's touch routing then hides it. Each of these
 * paths stores the new state before the select callback runs, so the handler can read it. The
 * methods use the three parts without null checks, so init() must have succeeded first.
 */
#include "LComboBox.h"

#include "CreateHeld.h"
#include "LButton.h"
#include "LLabelTTF.h"
#include "LListBox.h"
#include "engine/Label.h"

using engine::Vec2;

LComboBox* LComboBox::create() {
    return createHeld<LComboBox>();
}

LComboBox::LComboBox() = default;

// The base destructor gives up the parts' creation references with the children.
LComboBox::~LComboBox() = default;

bool LComboBox::init() {
    if (!LControl::init()) return false;
    itemIndex_ = -1;
    selectCallback_.clear();
    button_ = LButton::create(this, &LComboBox::onBtnDropClick);
    label_ = LLabelTTF::create();
    list_ = LListBox::create(this, &LComboBox::onListItemClick);
    if (!button_ || !label_ || !list_) {
        // The parts are not children yet, so the base destructor would not reach them and their
        // references are given up here.
        engine::safeRelease(button_);
        engine::safeRelease(label_);
        engine::safeRelease(list_);
        return false;
    }
    label_->setOnTouches(this, nullptr, nullptr, &LComboBox::onBtnDropClick);
    label_->setCanTouch(true);

    list_->setPosition(Vec2(0, -10));
    list_->setAnchorPoint(Vec2(0, 0));
    list_->setVisible(false);
    list_->setContentSize(engine::Size(240, 200));
    list_->setAutoSize(false, true);
    list_->setOnNeedClose(this, &LComboBox::onListNeedClose);

    // The list has the highest order, so it is drawn over the other two and asked first for a
    // touch.
    addChild(label_, 0);
    addChild(button_, 1);
    addChild(list_, 2);
    label_->setPosition(Vec2(0, 0));
    label_->setAnchorPoint(Vec2(0, 0));
    button_->setPosition(Vec2(180, 0));
    // The open list lies below y = 0, outside this box. It still gets touches because onTouchBegan
    // asks the children before testing its own range.
    setContentSize(engine::Size(240, 40));
    comboType_ = 0;
    return true;
}

// ---- drawing --------------------------------------------------------------------------------

void LComboBox::visit() {
    if (list_->isNeedUpdate()) list_->autoSize();
    // The height is read after autoSize(), as it decides the position: a list 200 high goes to y =
    // -200, which puts its top edge at 0.
    Vec2 want(0, -list_->getContentSize().height);
    if (list_->getPosition() != want) list_->setPosition(want);
    LControl::visit();
}

// ---- open, close, choose --------------------------------------------------------------------

void LComboBox::onBtnDropClick(LControl*, const Vec2&) {
    const bool was = list_->isVisible();
    list_->setVisible(!was);
    // Opening registers the list; closing clears the registration only if it is still the list's.
    setNeedCloseControl(list_, !list_->isVisible());
    comboType_ = was ? 0 : 1;
    selectCallback_(this);
}

void LComboBox::onListItemClick(LControl*, int index) {
    itemIndex_ = index;
    label_->setCaption(list_->getItem(index), false);
    list_->setVisible(false);
    comboType_ = 2;
    selectCallback_(this);
}

void LComboBox::onListNeedClose(LControl*) {
    // Their own click toggles the list.
    LControl* holder = getLastSelectControl();
    // The button or label took this touch. Hiding the list now would make the click that follows
    // open it again.
    if (holder == button_ || holder == label_) return;
    list_->setVisible(false);
    if (comboType_ != 0) {
        comboType_ = 0;
        selectCallback_(this);
    }
}

// ---- items ----------------------------------------------------------------------------------

int LComboBox::addItem(const char* text) { return list_->addItem(text, nullptr); }

void LComboBox::delItem(int index) {
    // Counted before the removal: with 3 items, deleting index 2 must still pass the range test
    // below.
    const int count = list_->getCount();
    list_->delItem(index);
    if (index < 0 || index >= count) return;
    if (itemIndex_ == index) {
        itemIndex_ = -1;
        label_->setCaption("", false);
    } else if (itemIndex_ > index) {
        // Items after the removed one move down, so a chosen index of 4 becomes 3 when item 1
        // goes.
        --itemIndex_;
    }
}

void LComboBox::clearItems() {
    list_->clear();
    itemIndex_ = -1;
    label_->setCaption("", false);
}

const char* LComboBox::getItem(int index) const { return list_->getItem(index); }
int LComboBox::itemCount() const { return list_->getCount(); }
int LComboBox::indexOf(const char* text) const { return list_->indexOf(text); }

void LComboBox::setItemIndex(int index) {
    if (index < 0 || index >= list_->getCount()) index = -1;
    itemIndex_ = index;
    list_->setItemIndex(index);
    label_->setCaption(index >= 0 ? list_->getItem(index) : "", false);
}

void LComboBox::setItemEnabled(int index, bool enabled) { list_->setItemEnabled(index, enabled); }
bool LComboBox::getItemEnabled(int index) const { return list_->getItemEnabled(index); }

// setGrayScale reaches the control children, and the button's state answers for them all.
bool LComboBox::isGrayScale() { return button_->isGrayScale(); }

// ---- transform ------------------------------------------------------------------------------

void LComboBox::setScaleX(float v) {
    // The setters in this group give the parts the same value as the control, replacing a part's
    // own.
    LControl::setScaleX(v);
    button_->setScaleX(v);
    list_->setScaleX(v);
    label_->setScaleX(v);
}
void LComboBox::setScaleY(float v) {
    LControl::setScaleY(v);
    button_->setScaleY(v);
    list_->setScaleY(v);
    label_->setScaleY(v);
}
void LComboBox::setScale(float v) {
    LControl::setScale(v);
    button_->setScale(v);
    list_->setScale(v);
    label_->setScale(v);
}
void LComboBox::setSkewX(float v) {
    LControl::setSkewX(v);
    button_->setSkewX(v);
    list_->setSkewX(v);
    label_->setSkewX(v);
}
void LComboBox::setSkewY(float v) {
    LControl::setSkewY(v);
    button_->setSkewY(v);
    list_->setSkewY(v);
    label_->setSkewY(v);
}
void LComboBox::setRotation(float v) {
    LControl::setRotation(v);
    button_->setRotation(v);
    list_->setRotation(v);
    label_->setRotation(v);
}

// ---- layout ---------------------------------------------------------------------------------

void LComboBox::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return;
    LControl::readFromPlist(dict, key);
    button_->readFromPlist(section, "button");
    list_->readFromPlist(section, "list");
    // Read after the base call, so a "size" in the section is already applied; without one the
    // current size is used.
    const engine::Size box = engine::Node::getContentSize();
    label_->setContentSize(box);
    label_->setDimensions(box);
    label_->setAlignment(ALIGNMENT_LEFT);
    // Comes last so that a size given for the label is not overwritten by the box.
    label_->readFromPlist(section, "txtCurrent");
}
