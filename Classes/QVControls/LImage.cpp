/*
 * Keeps one sprite lined up with the control and redoes that layout lazily. Changes of position,
 * size or mode only raise relayout_, and the next visit() runs adjustImage(), while loadImage()
 * and setSprite() run it at once. takeSprite() is where a new sprite is stored, with one reference
 * held on it. Flips and the blend function live in the sprite alone, so they go with it when a
 * load or a crop replaces it.
 */
#include "LImage.h"

#include <algorithm>
#include <string>

#include "CreateHeld.h"
#include "LPlistReader.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

using engine::Vec2;

namespace {
const engine::Color3B kDarkColor(192, 192, 192);
}

LImage* LImage::create() {
    return createHeld<LImage>();
}

LImage::LImage() = default;

LImage::~LImage() {
    engine::safeRelease(sprite_);
    engine::safeRelease(texture_);
}

bool LImage::init() { return LControl::init(); }

// ---- picture --------------------------------------------------------------------------------

void LImage::takeSprite(engine::Sprite* sprite) {
    // Retained before the old one is released: handing in the sprite already held could otherwise
    // destroy it.
    if (sprite) sprite->retain();
    engine::safeRelease(sprite_);
    sprite_ = sprite;
    if (sprite_) sprite_->setAnchorPoint(Vec2(0.5f, 0.5f));
}

bool LImage::loadImage(const char* file) {
    // The old picture goes before the name is looked at, so an empty name or a failed load shows
    // nothing.
    engine::safeRelease(sprite_);
    if (!file || !*file) return false;
    engine::Texture* tex = engine::TextureCache::getInstance()->addImage(file);
    // Taking the new reference first keeps the texture alive when the same file is loaded again.
    if (tex) tex->retain();
    engine::safeRelease(texture_);
    texture_ = tex;
    if (texture_) takeSprite(engine::Sprite::createWithTexture(texture_, engine::Rect(Vec2(), texture_->getContentSize())));
    relayout_ = true;
    adjustImage();
    return sprite_ != nullptr;
}

void LImage::setSprite(engine::Sprite* sprite) {
    takeSprite(sprite);
    relayout_ = true;
    adjustImage();
}

engine::Size LImage::getTextureSize() const { return texture_ ? texture_->getContentSize() : engine::Size(); }

void LImage::setAutoSize(bool on) {
    autoSize_ = on;
    relayout_ = true;
}

void LImage::setStretch(bool on) {
    stretch_ = on;
    // adjustImage() tests auto-size first, so stretch would have no effect while it stayed on.
    // Switching stretch off does not bring auto-size back: the layout falls to centre, or to crop
    // if centre is off too.
    if (on) autoSize_ = false;
    relayout_ = true;
}

void LImage::setCenter(bool on) {
    center_ = on;
    if (on) autoSize_ = false;
    relayout_ = true;
}

// The flags are tried in the order auto-size, stretch, centre, and crop is what remains when all
// three are off. center_ starts out true, so cropping needs setCenter(false) as well as
// setAutoSize(false).
void LImage::adjustImage() {
    relayout_ = false;
    // A crop cut to nothing keeps its texture, so the picture comes back when the box grows.
    bool cropped = !autoSize_ && !stretch_ && !center_ && texture_;
    // Past this point sprite_ can be null only in crop mode, which is why the other three branches
    // use it without a test.
    if (!sprite_ && !cropped) return;
    const Vec2 pos = getPosition();
    if (autoSize_) {
        engine::Size size = sprite_->getContentSize();
        setContentSize(size);
        // setContentSize() has just marked the layout stale again; left so, every visit would
        // repeat it.
        relayout_ = false;
        sprite_->setScale(getScale());
        // The sprite is placed by its centre, half a picture away from the control's position: at
        // (10, 20), a picture of 100 by 40 goes to (60, 40).
        sprite_->setPosition(Vec2(pos.x + size.width / 2, pos.y + size.height / 2));
        return;
    }
    const engine::Size box = getContentSize();
    if (stretch_) {
        engine::Size own = sprite_->getContentSize();
        // A picture 50 wide in a box 200 wide gets factor 4, which a control scale of 0.5 then
        // brings to 2. A picture with no width or height gets 0 instead of a division by zero.
        float sx = own.width > 0 ? box.width / own.width : 0;
        float sy = own.height > 0 ? box.height / own.height : 0;
        sprite_->setScaleX(sx * getScaleX());
        sprite_->setScaleY(sy * getScaleY());
        sprite_->setPosition(Vec2(pos.x + box.width / 2, pos.y + box.height / 2));
        return;
    }
    if (sprite_) sprite_->setScale(getScale());
    if (center_) {
        sprite_->setPosition(Vec2(pos.x + box.width / 2, pos.y + box.height / 2));
        return;
    }
    // Crop: the top-left part of the texture that fits the control, mirrored top to bottom
    // as the fill bars' art expects. A handed-in sprite does not survive this.
    engine::safeRelease(sprite_);
    if (!texture_) return;
    engine::Size ts = texture_->getContentSize();
    float tw = std::min(ts.width, box.width), th = std::min(ts.height, box.height);
    if (tw <= 0 || th <= 0) return;
    takeSprite(engine::Sprite::createWithTexture(texture_, engine::Rect(0, 0, tw, th)));
    if (!sprite_) return;
    sprite_->setFlipY(true);
    // Keeps the piece against the upper edge when the texture is lower than the box. With the
    // control at (0, 0), a box 30 high and a texture 20 high, the centre is at y 20, so the piece
    // covers 10 to 30.
    sprite_->setPosition(Vec2(pos.x + tw / 2, pos.y + box.height - th / 2));
}

void LImage::visit() {
    if (!isVisible()) return;
    if (relayout_) adjustImage();
    if (sprite_) sprite_->visit();
    LControl::visit();
}

// ---- transform ------------------------------------------------------------------------------

void LImage::setPosition(const Vec2& position) {
    LControl::setPosition(position);
    relayout_ = true;
}

void LImage::setContentSize(const engine::Size& size) {
    LControl::setContentSize(size);
    relayout_ = true;
}

void LImage::setScaleX(float v) {
    LControl::setScaleX(v);
    if (sprite_) sprite_->setScaleX(v);
}
void LImage::setScaleY(float v) {
    LControl::setScaleY(v);
    if (sprite_) sprite_->setScaleY(v);
}
void LImage::setScale(float v) {
    LControl::setScale(v);
    if (sprite_) sprite_->setScale(v);
}
void LImage::setSkewX(float v) {
    LControl::setSkewX(v);
    if (sprite_) sprite_->setSkewX(v);
}
void LImage::setSkewY(float v) {
    LControl::setSkewY(v);
    if (sprite_) sprite_->setSkewY(v);
}
void LImage::setAnchorPoint(const Vec2& v) {
    LControl::setAnchorPoint(v);
    if (sprite_) sprite_->setAnchorPoint(v);
}
void LImage::setRotation(float v) {
    LControl::setRotation(v);
    if (sprite_) sprite_->setRotation(v);
}
void LImage::setRotationX(float v) {
    LControl::setRotationX(v);
    if (sprite_) sprite_->setRotationX(v);
}
void LImage::setRotationY(float v) {
    LControl::setRotationY(v);
    if (sprite_) sprite_->setRotationY(v);
}

// ---- looks ----------------------------------------------------------------------------------

void LImage::setOpacity(uint8_t opacity) {
    LControl::setOpacity(opacity);
    if (sprite_) sprite_->setOpacity(opacity);
}

void LImage::setColor(const engine::Color3B& color) {
    if (sprite_) sprite_->setColor(color);
    LControl::setColor(color);
}

void LImage::dark(bool on) {
    LControl::dark(on);
    // The grey replaces the sprite's colour instead of mixing with it; switching back takes the
    // colour from the control.
    if (sprite_) sprite_->setColor(on ? kDarkColor : getColor());
}

void LImage::setGrayScale(bool grey) {
    if (sprite_) sprite_->setGrayScale(grey);
    LControl::setGrayScale(grey);
}

// Asks the sprite, so the answer is false while there is none, whatever was set before.
bool LImage::isGrayScale() { return sprite_ ? sprite_->isGrayScale() : false; }

void LImage::setBlendFunc(engine::BlendFunc blend) {
    if (sprite_) sprite_->setBlendFunc(blend);
}

void LImage::setFlipX(bool flip) {
    if (sprite_) sprite_->setFlipX(flip);
}

void LImage::setFlipY(bool flip) {
    if (sprite_) sprite_->setFlipY(flip);
}

// ---- layout ---------------------------------------------------------------------------------

void LImage::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    // Without its section the control stays as it was, base keys included.
    if (!section) return;
    LControl::readFromPlist(dict, key);
    if (LPlistReader::has(*section, "autosize")) setAutoSize(LPlistReader::getInt(*section, "autosize") != 0);
    if (LPlistReader::has(*section, "center")) setCenter(LPlistReader::getInt(*section, "center") != 0);
    // Read last of the three, and the later flags win: "autosize" 1 with "stretch" 1 ends up
    // stretched. With both "center" and "stretch" on, adjustImage() picks stretch.
    if (LPlistReader::has(*section, "stretch")) setStretch(LPlistReader::getInt(*section, "stretch") != 0);
    std::string file = LPlistReader::getString(*section, "filename");
    // Loaded after the flags are set, because loadImage() lays the picture out at once and would
    // otherwise use the old mode.
    if (!file.empty()) loadImage(file.c_str());
}
