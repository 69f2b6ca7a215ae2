/*
 * Draws a row's background and places its sub-controls by the columns of the list that holds it.
 * The background sprite is retained by the row but is not a child, so visit moves and draws it
 * before the children. A row must be added to its list before addSubitem is called, since the
 * column records and the row's final size come from there.
 */
#include "LListItem.h"

#include "CreateHeld.h"
#include "LListView.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

using engine::Vec2;

// A picture that fails to load does not fail the call: the row comes back without a background.
LListItem* LListItem::create(const char* file) {
    LListItem* r = createHeld<LListItem>();
    if (!r) return nullptr;
    if (file) r->loadImage(file);
    return r;
}

LListItem::LListItem() = default;

LListItem::~LListItem() {
    clean();
    engine::safeRelease(background_);
}

bool LListItem::loadImage(const char* file) {
    // The old picture goes first, so a null or empty name simply removes the background.
    engine::safeRelease(background_);
    if (!file || !*file) return false;
    engine::Texture* tex = engine::TextureCache::getInstance()->addImage(file);
    engine::Sprite* s = tex ? engine::Sprite::createWithTexture(tex) : nullptr;
    if (!s) return false;
    // With a zero anchor the sprite's position is its lower-left corner, which lets visit copy the
    // row's position unchanged.
    s->setAnchorPoint(Vec2(0, 0));
    s->retain();
    background_ = s;
    setContentSize(background_->getContentSize());
    return true;
}

void LListItem::resetImgSize(const engine::Size& size) {
    if (!background_) return;
    const engine::Size own = background_->getContentSize();
    // An empty picture has nothing to scale and would divide by zero.
    if (own.width <= 0 || own.height <= 0) return;
    background_->setScaleX(size.width / own.width * background_->getScaleX());
    background_->setScaleY(size.height / own.height * background_->getScaleY());
}

void LListItem::visit() {
    if (!isVisible()) return;
    if (background_) {
        if (background_->getPosition() != getPosition()) background_->setPosition(getPosition());
        background_->visit();
    }
    LControl::visit();
}

void LListItem::addSubitem(LControl* control, int z) {
    if (!control) return;
    auto* list = dynamic_cast<LListView*>(getParent());
    if (!list) {
        engine::log("LListItem::addSubitem error. 必须属于某个ListView");
        return;
    }
    // The number of children already present picks the column, so controls must be added in column
    // order; the first goes to column 0.
    const int column = static_cast<int>(getChildrenCount());
    LISTCOLUMN* record = list->getColumn(column);
    if (!record) {
        engine::log("LListItem::addSubitem error. 子元素下标越界！");
        return;
    }
    addChild(control, z, z);
    const engine::Size cs = control->getContentSize();
    const engine::Size rs = getContentSize();
    const float left = static_cast<float>(list->getColumnLeft(column));
    const float width = static_cast<float>(record->Width);
    float x = 0, y = 0;
    if (list->getScrollOrientation() == SCROLL_VERTICAL) {
        // In a column starting at 100 and 80 wide, a control 30 wide lands at x 100, at 125 when
        // centred (1) or at 150 when right-aligned (2). Vertically, 1 centres it in the row, 3
        // puts it at the top and other values leave it at the bottom.
        x = left;
        if (record->HorzAlign == 1) x += (width - cs.width) / 2;
        else if (record->HorzAlign == 2) x += width - cs.width;
        if (record->VertAlign == 1) y = (rs.height - cs.height) / 2;
        else if (record->VertAlign == 3) y = rs.height - cs.height;
    } else {
        // In a sideways list the columns run down from the row's top edge: with a row 200 high, a
        // column start of 50 and a control 20 high, y begins at 130.
        y = rs.height - left - cs.height;
        if (record->HorzAlign == 1) x = (rs.width - cs.width) / 2;
        else if (record->HorzAlign == 2) x = rs.width - cs.width;
        if (record->VertAlign == 1) y += (width - cs.height) / 2;
        else if (record->VertAlign == 3) y += width - cs.height;
    }
    control->setPosition(Vec2(x, y));
}

// Also null when the child at that place is not an LControl.
LControl* LListItem::getSubitem(int index) const {
    const std::vector<engine::Node*>& kids = getChildren();
    if (index < 0 || index >= static_cast<int>(kids.size())) return nullptr;
    return dynamic_cast<LControl*>(kids[static_cast<size_t>(index)]);
}

void LListItem::clean() {
    releaseChildren(this);
}
