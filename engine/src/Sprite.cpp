/*
 * Shows a texture, or a rectangle of one, optionally flipped, stored rotated or trimmed. The init
 * methods and setters all end in the three-argument setTextureRect(), which sets the rectangle,
 * rotation, offset and content size together; draw() then reads that state. The texture is
 * retained while it is in use and released when replaced or in the destructor. A file that can't
 * be loaded leaves the sprite showing a placeholder.
 */
#include "engine/Sprite.h"

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {
// Deletes the sprite and returns null when the init call reports failure; otherwise the caller
// receives an autoreleased sprite.
template <class F> Sprite* make(F initCall) {
    Sprite* s = new Sprite();
    if (!initCall(s)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}
} // namespace

Sprite* Sprite::create() {
    return make([](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& filename) {
    // A missing file still gives a sprite: it shows the placeholder.
    return make([&](Sprite* s) { s->initWithFile(filename); return true; });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    return make([&](Sprite* s) { s->initWithFile(filename, rect); return true; });
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    return make([&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    if (!texture) return nullptr;
    return make([&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    return make([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

Sprite::Sprite() { anchor_ = Vec2(0.5f, 0.5f); }

Sprite::~Sprite() { safeRelease(texture_); }

bool Sprite::init() {
    // Returns early if no texture is set; on a sprite already in use it drops the texture and
    // empties the rectangle.
    setTexture(nullptr);
    return true;
}

bool Sprite::initWithFile(const std::string& filename) {
    Texture* t = TextureCache::getInstance()->addImage(filename);
    if (t) return initWithTexture(t);
    initWithTexture(TextureCache::getInstance()->getPlaceholder(filename));
    return false;
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    Texture* t = TextureCache::getInstance()->addImage(filename);
    if (t) return initWithTexture(t, rect);
    Texture* ph = TextureCache::getInstance()->getPlaceholder(filename);
    // The placeholder takes the size that was asked for, so layout stays as planned: a 64 by 32
    // rectangle gives a 64 by 32 sprite. Without a usable size it takes its own.
    initWithTexture(ph, rect.size.width > 0 && rect.size.height > 0 ? rect : Rect(Vec2(), ph ? ph->getContentSize() : Size()));
    return false;
}

bool Sprite::initWithTexture(Texture* texture) {
    if (!texture) return false;
    return initWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    if (!texture) return false;
    // The reference is left alone for the same texture, but the rectangle below is applied either
    // way.
    if (texture != texture_) {
        texture->retain();
        safeRelease(texture_);
        texture_ = texture;
    }
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setTexture(Texture* texture) {
    // Setting the current texture again keeps the present rectangle; a different one resets it to
    // the full, unrotated picture.
    if (texture == texture_) return;
    safeRetain(texture);
    safeRelease(texture_);
    texture_ = texture;
    setTextureRect(texture ? Rect(Vec2(), texture->getContentSize()) : Rect());
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rotated_ = rotated;
    // Centres the trimmed picture in its untrimmed area: a 60 by 40 rectangle from a 100 by 80
    // original starts at (20, 20). Equal sizes give a zero offset.
    frameOffset_ = Vec2((untrimmedSize.width - rect.size.width) / 2, (untrimmedSize.height - rect.size.height) / 2);
    setContentSize(untrimmedSize);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    Texture* t = frame->getTexture();
    if (t != texture_) {
        safeRetain(t);
        safeRelease(texture_);
        texture_ = t;
    }
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
    // Must follow setTextureRect(), which overwrites frameOffset_. The frame's offset is relative
    // to the centred position: (5, -3) on top of (20, 20) gives (25, 17).
    frameOffset_ += frame->getOffset();
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

// Makes a new autoreleased frame from the current state, undoing the sum in setSpriteFrame(): (25,
// 17) less the centring (20, 20) gives back (5, -3). The current content size serves as the
// frame's original size.
SpriteFrame* Sprite::getSpriteFrame() const {
    if (!texture_) return nullptr;
    Size cs = contentSize_;
    Vec2 centred((cs.width - rect_.size.width) / 2, (cs.height - rect_.size.height) / 2);
    return SpriteFrame::createWithTexture(texture_, rect_, rotated_, frameOffset_ - centred, cs);
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    // Only texture and rectangle are compared; frames that differ just in offset, rotation or
    // original size count as the same.
    return frame && frame->getTexture() == texture_ && frame->getRect() == rect_;
}

bool Sprite::isPlaceholder() const { return texture_ && texture_->isPlaceholder(); }

void Sprite::draw() {
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
    // The picture is drawn at the size of its rectangle, so changing the content size alone
    // doesn't stretch it.
    Rect dest(frameOffset_, rect_.size);
    // A flip mirrors the position within the content size as well as the pixels: at x 25 and 60
    // wide in 100, the picture moves to 100 - 25 - 60 = 15.
    if (flipX_) dest.origin.x = contentSize_.width - dest.origin.x - dest.size.width;
    if (flipY_) dest.origin.y = contentSize_.height - dest.origin.y - dest.size.height;
    // The stand-in for a missing image is stretched over whatever area was asked for.
    Rect source = texture_->isPlaceholder() ? Rect(Vec2(), texture_->getContentSize()) : rect_;
    drawTexture(texture_, source, dest, flipX_, flipY_, rotated_ && !texture_->isPlaceholder());
}

} // namespace engine
