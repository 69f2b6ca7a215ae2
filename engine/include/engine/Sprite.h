#pragma once
// A textured rectangle: a whole texture, a rectangle of it (pixels, origin at the top left,
// y downwards) or a sprite frame. Anchor (0.5, 0.5); content size is the rectangle's size
// (the frame's untrimmed size for frames). Flips mirror the picture inside its rectangle.
//
// A missing image file gives a sprite that draws a labelled placeholder (isPlaceholder()
// is true); the texture cache logs the missing name once. Sprite::create() with no arguments
// gives an empty sprite that draws nothing until it gets a texture or frame.
#include <string>

#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "engine/TexturedNode.h"

namespace engine {

class Sprite : public TexturedNode {
public:
    static Sprite* create();
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    // null texture gives null.
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    // null frame gives null.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // A frame of the sprite-frame cache; null when the name is unknown.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    Sprite();
    ~Sprite() override;

    bool init() override;
    // Loads the file through the texture cache; a missing file shows the placeholder and
    // returns false.
    bool initWithFile(const std::string& filename);
    bool initWithFile(const std::string& filename, const Rect& rect);
    bool initWithTexture(Texture* texture);
    bool initWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // Sets the texture (retained) and shows all of it; null makes the sprite empty.
    virtual void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_; }
    // The part shown, in texture pixels (y downwards); content size follows.
    virtual void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }

    // Shows a frame: its texture, rectangle, offset and untrimmed size.
    virtual void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    // The frame now shown (a new autoreleased frame built from the texture and rectangle).
    SpriteFrame* getSpriteFrame() const;
    // Whether the sprite now shows that frame's texture and rectangle.
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    // True when the sprite shows the stand-in for a missing image.
    bool isPlaceholder() const;

    void draw() override;

protected:
    Texture* texture_ = nullptr;
    Rect rect_;
    bool rotated_ = false;
    Vec2 frameOffset_;  // trimmed part's offset from the untrimmed centre
    bool flipX_ = false, flipY_ = false;
};

} // namespace engine
