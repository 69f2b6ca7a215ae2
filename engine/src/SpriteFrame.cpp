/*
 * Describes a region of a texture together with its rotation, trim offset and untrimmed size. All
 * creation ends in the longest createWithTexture(), which retains the texture for the life of the
 * frame and returns the frame autoreleased.
 */
#include "engine/SpriteFrame.h"

#include "engine/Texture.h"
#include "engine/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
    Texture* t = TextureCache::getInstance()->addImage(filename);
    // Unlike a sprite, a frame gets no placeholder: a file that fails to load gives null.
    return t ? createWithTexture(t, rect) : nullptr;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    if (!texture) return nullptr;
    SpriteFrame* f = new SpriteFrame();
    f->texture_ = texture;
    texture->retain();
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->offset_ = offset;
    f->originalSize_ = originalSize;
    f->autorelease();
    return f;
}

SpriteFrame::~SpriteFrame() { safeRelease(texture_); }

SpriteFrame* SpriteFrame::clone() const {
    // The copy is a separate frame that shares the texture and holds its own reference to it.
    return createWithTexture(texture_, rect_, rotated_, offset_, originalSize_);
}

} // namespace engine
