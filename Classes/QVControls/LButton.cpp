/*
 * Draws up to two images of its own and turns a touch into a pressed look. Setting either image,
 * by file or by texture, ends in takeImage(), which takes over one reference and fits the button's
 * size. select(), unselect() and a cancelled touch go through setDown(), which records the press
 * and, while enabled, darkens the normal image. doDraw() then chooses the image from that recorded
 * state.
 */
#include "LButton.h"

#include "CreateHeld.h"
#include "LPlistReader.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace {
const engine::Color3B kPressedColor(192, 192, 192);

// Returns a sprite already retained for the caller, or null. A placeholder texture still gives a
// sprite to draw, but loaded stays false, so its size is not taken over.
engine::Sprite* spriteOfTexture(engine::Texture* texture, const engine::Rect* rect, bool* loaded) {
    *loaded = false;
    if (!texture) return nullptr;
    engine::Sprite* s = rect ? engine::Sprite::createWithTexture(texture, *rect) : engine::Sprite::createWithTexture(texture);
    if (!s) return nullptr;
    s->setAnchorPoint(engine::Vec2(0, 0));
    s->retain();
    *loaded = !texture->isPlaceholder();
    return s;
}
}  // namespace

LButton* LButton::create() {
    return createHeld<LButton>();
}

LButton::LButton() = default;

LButton::~LButton() {
    engine::safeRelease(image_);
    engine::safeRelease(imageDown_);
}

// ---- images ---------------------------------------------------------------------------------

bool LButton::takeImage(engine::Sprite* sprite, bool loaded, bool down) {
    if (sprite) sprite->setColor(color_);
    if (!down) {
        // The old image goes even when the new one is null, so a failed load can leave the button
        // without a picture.
        engine::safeRelease(image_);
        image_ = sprite;
        imageLoaded_ = sprite && loaded;
        if (image_) image_->setGrayScale(!isEnabled());
        if (imageLoaded_) setContentSize(image_->getContentSize());
    } else {
        engine::safeRelease(imageDown_);
        imageDown_ = sprite;
        // The normal image decides the size in either order. With a normal image of 100x40 and a
        // pressed one of 90x36, loading the pressed one second changes nothing; loading it first
        // gives 90x36, then 100x40.
        if (imageDown_ && loaded && !imageLoaded_) setContentSize(imageDown_->getContentSize());
    }
    return sprite && loaded;
}

bool LButton::takeFile(const char* file, bool down) {
    bool loaded = false;
    engine::Sprite* s = createImage(file, &loaded, getContentSize());
    return takeImage(s, loaded, down);
}

bool LButton::takeTexture(engine::Texture* texture, const engine::Rect* rect, bool down) {
    bool loaded = false;
    engine::Sprite* s = spriteOfTexture(texture, rect, &loaded);
    return takeImage(s, loaded, down);
}

bool LButton::setFileName(const char* file) { return takeFile(file, false); }

bool LButton::setFileWithTexture(engine::Texture* texture) { return takeTexture(texture, nullptr, false); }

bool LButton::setFileWithTexture(engine::Texture* texture, const engine::Rect& rect) {
    return takeTexture(texture, &rect, false);
}

bool LButton::setDownFileName(const char* file) { return takeFile(file, true); }

bool LButton::setDownFileWithTexture(engine::Texture* texture) { return takeTexture(texture, nullptr, true); }

bool LButton::setDownFileWithTexture(engine::Texture* texture, const engine::Rect& rect) {
    return takeTexture(texture, &rect, true);
}

// ---- pressing and looks ---------------------------------------------------------------------

void LButton::select() {
    LControl::select();
    setDown(true);
}

void LButton::unselect() {
    LControl::unselect();
    setDown(false);
}

void LButton::doTouchCanceled() { setDown(false); }

void LButton::setDown(bool down) {
    pressed_ = down;
    // A disabled button still records the press but does not darken.
    if (isEnabled()) dark(down);
}

void LButton::dark(bool on) {
    LControl::dark(on);
    // Only the normal image is darkened, and it goes back to the button's own colour, not to
    // white. A pressed image keeps its colour.
    if (image_) image_->setColor(on ? kPressedColor : color_);
}

void LButton::setColor(const engine::Color3B& color) {
    LControl::setColor(color);
    if (image_) image_->setColor(color);
    if (imageDown_) imageDown_->setColor(color);
}

void LButton::setEnabled(bool enabled) {
    LControl::setEnabled(enabled);
    if (image_) image_->setGrayScale(!enabled);
}

void LButton::setGrayScale(bool grey) {
    // Turning grey off does not bring colour back to a disabled button.
    if (image_) image_->setGrayScale(grey || !isEnabled());
    LControl::setGrayScale(grey);
}

bool LButton::isGrayScale() { return image_ ? image_->isGrayScale() : false; }

void LButton::doDraw() {
    if (pressed_ && imageDown_) {
        // Drawn first, so the normal image lies under the pressed one. Without a pressed image the
        // normal one is drawn in both states.
        if (drawBoth_ && image_) image_->visit();
        imageDown_->visit();
    } else if (image_) {
        image_->visit();
    }
}

void LButton::doUpdate(float seconds) {
    if (image_) image_->update(seconds);
}

void LButton::doTouchEnd(const engine::Vec2&) {
    if (playClickSound_) playClickSound();
}

// ---- layout ---------------------------------------------------------------------------------

void LButton::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return;
    LControl::readFromPlist(dict, key);
    std::string file = LPlistReader::getString(*section, "filename");
    // A missing or empty name leaves the present image in place.
    if (!file.empty()) setFileName(file.c_str());
    std::string down = LPlistReader::getString(*section, "filedown");
    if (!down.empty()) setDownFileName(down.c_str());
    // The key can only switch this on; its absence keeps an earlier setDrawBoth().
    if (LPlistReader::getFlag(*section, "drawImgAndImgDown")) drawBoth_ = true;
}
