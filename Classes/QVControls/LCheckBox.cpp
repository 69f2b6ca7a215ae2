/*
 * Keeps two images and shows the one that belongs to the checked state, so a click only has to
 * flip a flag. Press, release and cancel all go through setDown(), which tints the shown image and
 * also applies the radio rule. That rule clears checked siblings through setChecked(), so their
 * callbacks do not run.
 */
#include "LCheckBox.h"

#include <typeinfo>
#include <vector>

#include "CreateHeld.h"
#include "LPlistReader.h"
#include "engine/Sprite.h"

namespace {
const engine::Color3B kPressedColor(192, 192, 192);

// An empty, retained sprite for a slot that has no file yet; it is released in the same way as a
// loaded image.
engine::Sprite* emptyImage() {
    engine::Sprite* s = engine::Sprite::create();
    s->setAnchorPoint(engine::Vec2(0, 0));
    s->retain();
    return s;
}
}  // namespace

LCheckBox* LCheckBox::create() {
    return createHeld<LCheckBox>();
}

LCheckBox::LCheckBox() : imageUp_(emptyImage()), imageDown_(emptyImage()) {}

LCheckBox::~LCheckBox() {
    engine::safeRelease(imageUp_);
    engine::safeRelease(imageDown_);
}

bool LCheckBox::setImage(engine::Sprite*& slot, const char* file) {
    // The old image is released first, so the slot ends up null if no sprite can be made. That is
    // why the other methods test both pointers.
    engine::safeRelease(slot);
    bool loaded = false;
    slot = createImage(file, &loaded, getContentSize());
    if (!slot) return false;
    slot->setColor(color_);
    slot->setGrayScale(!isEnabled());
    if (loaded) setContentSize(slot->getContentSize());
    return loaded;
}

bool LCheckBox::setUpFileName(const char* file) { return setImage(imageUp_, file); }

bool LCheckBox::setDownFileName(const char* file) { return setImage(imageDown_, file); }

void LCheckBox::setChecked(bool checked) {
    checked_ = checked;
    // Refreshes the grey look of both images.
    setEnabled(isEnabled());
}

void LCheckBox::doTouchEnd(const engine::Vec2&) {
    playClickSound();
    setChecked(!checked_);
}

void LCheckBox::select() {
    LControl::select();
    setDown(true);
}

void LCheckBox::unselect() {
    LControl::unselect();
    setDown(false);
}

void LCheckBox::doTouchCanceled() { setDown(false); }

void LCheckBox::setDown(bool down) {
    pressed_ = down;
    if (engine::Sprite* img = currentImage()) img->setColor(down ? kPressedColor : engine::Color3B(255, 255, 255));
    if (!checked_ || !radio_ || !getParent()) return;
    // A copy of the list, so the loop stays valid even if changing a sibling alters the parent's
    // children.
    std::vector<engine::Node*> siblings = getParent()->getChildren();
    for (engine::Node* n : siblings) {
        // The exact type test also makes the static_cast below valid. With A checked, pressing a
        // checked sibling B unchecks A and skips B itself.
        if (n == this || typeid(*n) != typeid(LCheckBox)) continue;
        auto* box = static_cast<LCheckBox*>(n);
        if (box->isChecked()) box->setChecked(false);
    }
}

void LCheckBox::dark(bool on) {
    LControl::dark(on);
    if (engine::Sprite* img = currentImage()) img->setColor(on ? kPressedColor : color_);
}

void LCheckBox::setColor(const engine::Color3B& color) {
    LControl::setColor(color);
    if (imageUp_) imageUp_->setColor(color);
    if (imageDown_) imageDown_->setColor(color);
}

void LCheckBox::setEnabled(bool enabled) {
    // Both images are greyed, not just the shown one, so the look stays right when the checked
    // state changes.
    if (imageUp_) imageUp_->setGrayScale(!enabled);
    if (imageDown_) imageDown_->setGrayScale(!enabled);
    LControl::setEnabled(enabled);
}

void LCheckBox::setGrayScale(bool grey) {
    // A disabled box stays grey even when grey is turned off.
    if (imageUp_) imageUp_->setGrayScale(grey || !isEnabled());
    if (imageDown_) imageDown_->setGrayScale(grey || !isEnabled());
    LControl::setGrayScale(grey);
}

bool LCheckBox::isGrayScale() {
    // The setters give both images the same grey state, so the first one present can answer for
    // the box.
    if (imageUp_) return imageUp_->isGrayScale();
    if (imageDown_) return imageDown_->isGrayScale();
    return false;
}

void LCheckBox::doDraw() {
    if (engine::Sprite* img = currentImage()) img->visit();
}

void LCheckBox::doUpdate(float seconds) {
    if (imageUp_) imageUp_->update(seconds);
    if (imageDown_) imageDown_->update(seconds);
}

void LCheckBox::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return;
    LControl::readFromPlist(dict, key);
    std::string up = LPlistReader::getString(*section, "upfile");
    // A missing or empty name keeps the slot's present image.
    if (!up.empty()) setUpFileName(up.c_str());
    std::string down = LPlistReader::getString(*section, "downfile");
    if (!down.empty()) setDownFileName(down.c_str());
}
