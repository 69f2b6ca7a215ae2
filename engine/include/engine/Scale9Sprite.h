#pragma once
// A nine-slice sprite: the image rectangle is cut by the cap insets into corners (drawn at
// their own size), edges (stretched one way) and the centre (stretched both ways) so that it
// fills the preferred size (its content size). Anchor (0.5, 0.5).
//
// Image rectangle: the part of the image used, in pixels (y downwards); a zero rectangle
// means the whole image. Cap insets: the centre part, in pixels relative to the image
// rectangle's top-left corner; zero insets cut the image into thirds each way.
#include <string>

#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "engine/TexturedNode.h"

namespace engine {

class Scale9Sprite : public TexturedNode {
public:
    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& filename);
    static Scale9Sprite* create(const std::string& filename, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect());

    Scale9Sprite();
    ~Scale9Sprite() override;

    bool init() override;
    // A missing file shows the placeholder and returns false. The preferred size becomes the
    // image rectangle's size.
    bool initWithFile(const std::string& filename);
    bool initWithFile(const std::string& filename, const Rect& rect, const Rect& capInsets);
    bool initWithTexture(Texture* texture, const Rect& rect, const Rect& capInsets);
    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

    // The size drawn (same as the content size).
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return contentSize_; }
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return capInsets_; }
    // The image rectangle's size.
    Size getOriginalSize() const { return imageRect_.size; }
    const Rect& getImageRect() const { return imageRect_; }
    Texture* getTexture() const { return texture_; }
    bool isPlaceholder() const;

    void draw() override;
    // The centre piece's rectangle in local points when it draws opaque pixels whatever is under
    // it (opaque texels, full opacity, plain blending, upright in the picture); false otherwise.
    bool opaqueCentre(Rect& local) const;

protected:
    // The centre part used for drawing (zero insets give thirds).
    Rect effectiveInsets() const;

    Texture* texture_ = nullptr;
    Rect imageRect_;
    Rect capInsets_;
    bool rotated_ = false;
};

} // namespace engine
