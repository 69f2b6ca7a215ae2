#pragma once
// A named part of a texture: the rectangle in pixels (y downwards), whether the atlas stores it
// turned 90 degrees clockwise, and the trim offset and untrimmed size.
#include <string>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Texture;

class SpriteFrame : public Ref {
public:
    // A frame of an image file (through the texture cache); null when the file is missing.
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    // A frame of a texture (retained). rect is the part used, untrimmed and upright.
    static SpriteFrame* createWithTexture(Texture* texture, const Rect& rect);
    // With atlas data: rect is the frame's size as shown (before the atlas turned it),
    // offset the trimmed part's shift from the centre, originalSize the untrimmed size.
    static SpriteFrame* createWithTexture(Texture* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);
    ~SpriteFrame() override;

    Texture* getTexture() const { return texture_; }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }
    // A fresh frame with the same data (autoreleased).
    SpriteFrame* clone() const;

private:
    SpriteFrame() = default;
    Texture* texture_ = nullptr;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

} // namespace engine
