/*
 * Keeps retained text labels in items_ and does for them what a parent node would do for children:
 * it forwards enter, exit, update, colour and transform calls, and positions and draws them
 * itself. Changes to items, size or background set needsLayout_, and the next visit runs autoSize
 * before it draws. Drawing and hit testing both walk down from the top edge plus scrollOffset_, so
 * the two walks must stay in step. A touch sets pressedIndex_, moves shift scrollOffset_, and the
 * end of the touch turns the pressed index into the selected one and calls back.
 */
#include "LListBox.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "CreateHeld.h"
#include "LPlistReader.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Scale9Sprite.h"

using engine::Vec2;

namespace {
const engine::Color3B kDarkColor(192, 192, 192);
const float kGap = 5;
const engine::Color4F kBandColor(0.1f, 0.2f, 0.3f, 0.2f);
}  // namespace

LListBox* LListBox::create() {
    return createHeld<LListBox>();
}

// The zero anchor matters: visit takes getPosition() as the list's lower-left corner.
LListBox::LListBox() {
    items_.reserve(4);
    setContentSize(engine::Size(100, 100));
    setAnchorPoint(Vec2(0, 0));
}

// The list holds one reference to each label, taken in insertItem; a label still running is taken
// off stage before that reference goes.
LListBox::~LListBox() {
    for (engine::Label* item : items_) {
        if (item->isRunning()) item->onExit();
        item->release();
    }
    items_.clear();
    engine::safeRelease(background_);
}

bool LListBox::init() { return LControl::init(); }

// ---- items ----------------------------------------------------------------------------------

int LListBox::addItem(const char* text, void* data) { return insertItem(getCount(), text, data) + 1; }

// Returns -1 when no label can be made, which addItem passes on as 0. Otherwise the index is
// clamped, so with three items an index of 9 appends at 3.
int LListBox::insertItem(int index, const char* text, void*) {
    engine::Label* item = engine::Label::create(text ? text : "", "sans", 24);
    if (!item) return -1;
    index = std::max(0, std::min(index, getCount()));
    item->retain();
    item->setAnchorPoint(Vec2(0, 0));
    item->setColor(getColor());
    items_.insert(items_.begin() + index, item);
    // Indexes behind the new item move with their items.
    if (index < getCount() - 1) {
        // The count already includes the new item, so appending skips this step. Inserting at 1
        // while item 1 is selected makes the selection 2, which is the same label as before.
        if (selectedIndex_ >= index) ++selectedIndex_;
        if (pressedIndex_ >= index) ++pressedIndex_;
    }
    renumber();
    // An item added while the list is on stage has missed the list's own onEnter, so it is entered
    // here.
    if (isRunning()) {
        item->onEnter();
        item->onEnterTransitionDidFinish();
    }
    needsLayout_ = true;
    return index;
}

void LListBox::delItem(int index) {
    if (index < 0 || index >= getCount()) {
        engine::log("LListBox::delItem: no item %d of %d", index, getCount());
        return;
    }
    engine::Label* item = items_[static_cast<size_t>(index)];
    items_.erase(items_.begin() + index);
    if (item->isRunning()) item->onExit();
    item->release();
    // With item 2 removed, an index of 2 becomes -1, 3 becomes 2 and 1 stays.
    auto follow = [index](int& i) {
        if (i == index) i = -1;
        else if (i > index) --i;
    };
    follow(selectedIndex_);
    follow(pressedIndex_);
    renumber();
    needsLayout_ = true;
}

// Keeps each label's tag equal to its place in items_; needed after any insertion or removal in
// the middle.
void LListBox::renumber() {
    for (size_t i = 0; i < items_.size(); ++i) items_[i]->setTag(static_cast<int>(i));
}

void LListBox::clear() {
    // The labels are moved out first, so items_ is already empty while they exit and are released.
    std::vector<engine::Label*> old;
    old.swap(items_);
    for (engine::Label* item : old) {
        if (item->isRunning()) item->onExit();
        item->release();
    }
    needsLayout_ = true;
}

const char* LListBox::getItem(int index) const {
    engine::Label* item = getItemLabel(index);
    return item ? item->getString().c_str() : nullptr;
}

engine::Label* LListBox::getItemLabel(int index) const {
    if (index < 0 || index >= getCount()) return nullptr;
    return items_[static_cast<size_t>(index)];
}

// A null or empty text matches the first item, if there is one. An item shorter than the text
// cannot match, and the comparison is by exact bytes, so case counts.
int LListBox::indexOf(const char* text) const {
    const std::string wanted = text ? text : "";
    for (size_t i = 0; i < items_.size(); ++i) {
        const std::string& s = items_[i]->getString();
        if (s.compare(0, wanted.size(), wanted) == 0 && s.size() >= wanted.size()) return static_cast<int>(i);
    }
    return -1;
}

void LListBox::onItemSelect(int index) {
    // Stored before the call, so a callback that asks getItemIndex() sees the new choice.
    selectedIndex_ = index;
    selectCallback_(this, index);
}

// Has no range check of its own; the loops that call it stay below getCount().
float LListBox::itemHeight(int index) const { return items_[static_cast<size_t>(index)]->getContentSize().height; }

// ---- layout ---------------------------------------------------------------------------------

void LListBox::setAutoSize(bool width, bool height) {
    autoWidth_ = width;
    autoHeight_ = height;
    needsLayout_ = true;
}

void LListBox::autoSize() {
    needsLayout_ = false;
    // Starting one gap below zero leaves gaps between items only: three items 24 high give -5 + 3
    // * 29 = 82. An empty list ends at -5, which the automatic height turns into 1.
    float stack = -kGap, widest = 0;
    for (engine::Label* item : items_) {
        const engine::Size s = item->getContentSize();
        stack += s.height * item->getScaleY() + kGap;
        widest = std::max(widest, s.width * item->getScaleX());
    }
    if (autoWidth_ || autoHeight_) {
        const engine::Size now = getContentSize();
        float w = autoWidth_ ? (widest <= 0 ? 1 : widest) : now.width;
        float h = autoHeight_ ? (stack <= 0 ? 1 : stack) : now.height;
        setContentSize(engine::Size(w, h));
        // setContentSize marks the layout stale again when the size changes; without this reset
        // the list would be laid out a second time on the next visit.
        needsLayout_ = false;
    }
    if (background_) {
        const engine::Size s = getContentSize();
        // Ten points more in each direction leaves a border of 5 on every side, matching the
        // offset used in visit.
        background_->setPreferredSize(engine::Size(s.width + 10, s.height + 10));
    }
}

// Walks the same stack as visit, in list-local coordinates. In a list 100 high with items 24 high
// and no scrolling, item 0 covers y 71 to 100 and item 1 covers 42 to 71; a point on the shared
// edge goes to the upper item, which is tested first.
int LListBox::itemForPosition(const Vec2& local) const {
    if (items_.empty()) return -1;
    float b = getContentSize().height + scrollOffset_;
    for (int i = 0; i < getCount(); ++i) {
        const float h = itemHeight(i);
        b -= h + kGap;
        if (local.y >= b && local.y <= b + h + kGap) return i;
    }
    return -1;
}

void LListBox::setContentSize(const engine::Size& size) {
    // Stopping at an equal size keeps a repeated call from forcing another layout.
    if (size == getContentSize()) return;
    LControl::setContentSize(size);
    needsLayout_ = true;
}

void LListBox::setBackImage(const char* file, const engine::Rect& imageRect, const engine::Rect& capInsets) {
    // The sprite is made and retained once; later calls load the new picture into the same object.
    if (!background_) {
        background_ = engine::Scale9Sprite::create();
        if (!background_) return;
        background_->retain();
    }
    background_->initWithFile(file ? file : "", imageRect, capInsets);
    // Top-left anchor, because visit places the background by that corner.
    background_->setAnchorPoint(Vec2(0, 1));
    background_->setColor(getColor());
    // The next visit sizes it to the list.
    needsLayout_ = true;
}

// ---- drawing --------------------------------------------------------------------------------

void LListBox::visit() {
    if (!isVisible()) return;
    if (needsLayout_) autoSize();
    const Vec2 pos = getPosition();
    const engine::Size size = getContentSize();
    if (background_) {
        // Anchored at its top-left corner, 5 points out from the list's.
        Vec2 want(pos.x - 5, pos.y + size.height + 5);
        if (background_->getPosition() != want) background_->setPosition(want);
        background_->visit();
    }
    // Clipping takes a screen rectangle, hence the world position, while the items below are
    // placed in the parent's coordinates.
    setViewPort(getWorldPosition(), size);
    // A positive offset lifts the stack: items pushed above the top edge are still visited and are
    // cut off by the clip.
    float top = pos.y + size.height + scrollOffset_;
    for (int i = 0; i < getCount(); ++i) {
        engine::Label* item = items_[static_cast<size_t>(i)];
        const float h = itemHeight(i);
        top -= h + kGap;
        if (i == selectedIndex_ || i == pressedIndex_)
            engine::drawSolidRect(Vec2(pos.x, top), Vec2(pos.x + size.width, top + h), kBandColor);
        Vec2 want(pos.x, top);
        if (item->getPosition() != want) item->setPosition(want);
        item->visit();
        // Once an item's lower edge reaches the list's bottom, the items after it would lie wholly
        // below the list, so the walk stops.
        if (pos.y >= top) break;
    }
    setViewPort(Vec2(), engine::Size());
}

// ---- touches --------------------------------------------------------------------------------

void LListBox::select() {
    // -1 means no earlier touch point, so a move that follows without a touch start records its
    // position and scrolls nothing.
    lastTouchY_ = -1;
    LControl::select();
}

void LListBox::unselect() {
    float stack = 0;
    for (int i = 0; i < getCount(); ++i) stack += itemHeight(i) + kGap;
    // Space left empty under the last item. Ten items 24 high make a stack of 290; in a list 100
    // high with an offset of 250, 60 points are empty and the offset drops to 190.
    const float over = getContentSize().height + scrollOffset_ - stack;
    if (over > 0) scrollOffset_ -= over;
    // Has to come after the pull-back: a stack shorter than the list gives a negative offset
    // there, and this puts it back at the top.
    if (scrollOffset_ < 0) scrollOffset_ = 0;
    LControl::unselect();
}

void LListBox::doTouchBegan(const Vec2& local) {
    if (!isEnabled()) return;
    lastTouchY_ = local.y;
    pressedIndex_ = itemForPosition(local);
}

void LListBox::doTouchMove(const Vec2& local) {
    if (lastTouchY_ != -1) scrollOffset_ += local.y - lastTouchY_;
    lastTouchY_ = local.y;
    // Looked up after the scroll, so the band follows whichever item is now under the finger.
    pressedIndex_ = itemForPosition(local);
}

void LListBox::doTouchEnd(const Vec2&) {
    // A touch that ends on no item leaves the selection as it was and calls nobody.
    if (pressedIndex_ >= 0) onItemSelect(pressedIndex_);
    pressedIndex_ = -1;
}

// The labels are not children, so the base class does not enter them; the running check skips
// those already entered.
void LListBox::onEnter() {
    LControl::onEnter();
    for (engine::Label* item : items_)
        if (!item->isRunning()) item->onEnter();
}

void LListBox::onExit() {
    pressedIndex_ = -1;
    for (engine::Label* item : items_)
        if (item->isRunning()) item->onExit();
    LControl::onExit();
}

// ---- looks and transform --------------------------------------------------------------------

void LListBox::setColor(const engine::Color3B& color) {
    LControl::setColor(color);
    if (background_) background_->setColor(color);
    for (engine::Label* item : items_) item->setColor(color);
}

// While dark, the background takes the plain dark colour and the items a mix of it with color_.
// color_ is left untouched here, so switching off can restore from it.
void LListBox::dark(bool on) {
    LControl::dark(on);
    if (background_) background_->setColor(on ? kDarkColor : color_);
    for (engine::Label* item : items_) item->setColor(on ? MulCcc3(kDarkColor, color_) : color_);
}

void LListBox::doUpdate(float seconds) {
    for (engine::Label* item : items_) item->update(seconds);
}

void LListBox::setScaleX(float v) {
    LControl::setScaleX(v);
    for (engine::Label* item : items_) item->setScaleX(v);
}
void LListBox::setScaleY(float v) {
    LControl::setScaleY(v);
    for (engine::Label* item : items_) item->setScaleY(v);
}
void LListBox::setScale(float v) {
    LControl::setScale(v);
    for (engine::Label* item : items_) item->setScale(v);
}
void LListBox::setSkewX(float v) {
    LControl::setSkewX(v);
    for (engine::Label* item : items_) item->setSkewX(v);
}
void LListBox::setSkewY(float v) {
    LControl::setSkewY(v);
    for (engine::Label* item : items_) item->setSkewY(v);
}
void LListBox::setRotation(float v) {
    LControl::setRotation(v);
    for (engine::Label* item : items_) item->setRotation(v);
}

// ---- layout from the dictionary -------------------------------------------------------------

void LListBox::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return;
    LControl::readFromPlist(dict, key);
    engine::ValueMap* back = getSectionByKey(section, "back");
    if (!back) return;
    std::string file = LPlistReader::getString(*back, "filename");
    if (!file.empty())
        setBackImage(file.c_str(), LPlistReader::getRect(*back, "imgRect"), LPlistReader::getRect(*back, "inRect"));
    // Applied to the whole list, so background and items share the colour, and items inserted
    // later take it from getColor().
    int color = LPlistReader::getInt(*back, "fontcolor");
    if (color >= 1) setColor(intToCcc3b(color));
}
