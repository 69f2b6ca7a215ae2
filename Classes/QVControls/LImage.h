#pragma once
// The picture control: an image file (through the texture cache) or a sprite handed in, laid
// out in one of four modes: the control takes the picture's size (auto-size), the picture is
// stretched over the control, centred in it, or cropped to it from its top-left corner (the
// fill-bar mode). The sprite is not a child: the control draws it in its visit, in the
// parent's coordinates, before its own children, so the layout places it at the control's
// position and the transform setters copy their values onto it.
#include "LControl.h"
#include "engine/Renderer.h"

namespace engine {
class Sprite;
class Texture;
}

class LImage : public LControl {
public:
    static LImage* create();
    LImage();
    ~LImage() override;
    bool init() override;

    // ---- engine node (each also reaches the sprite, or marks the layout stale) ------------
    using LControl::setPosition;
    using LControl::setScale;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    void setPosition(const engine::Vec2& position) override;
    void setSkewX(float degrees) override;
    void setSkewY(float degrees) override;
    void setAnchorPoint(const engine::Vec2& anchor) override;
    void setContentSize(const engine::Size& size) override;
    void setRotation(float degrees) override;
    void setRotationX(float degrees) override;
    void setRotationY(float degrees) override;
    // Lays out when stale, draws the picture, then the control's own visit.
    void visit() override;
    void setOpacity(uint8_t opacity) override;
    void setColor(const engine::Color3B& color) override;

    // ---- control ---------------------------------------------------------------------------
    void dark(bool on) override;
    // Base keys, then "autosize", "center", "stretch" (any non-zero integer is on), "filename".
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    void setGrayScale(bool grey) override;
    bool isGrayScale() override;

    // ---- picture ---------------------------------------------------------------------------
    virtual void setBlendFunc(engine::BlendFunc blend);
    virtual void setFlipX(bool flip);
    virtual void setFlipY(bool flip);

    // Shows the image file; false when no picture could be made. An empty name keeps the
    // texture of the previous load (getTextureSize still reports it) but shows nothing.
    bool loadImage(const char* file);
    // Shows the sprite (retained, anchored at its centre); null removes the picture.
    void setSprite(engine::Sprite* sprite);
    engine::Sprite* getSprite() const { return sprite_; }

    // Layout flags. Switching stretch or centre on switches auto-size off.
    void setAutoSize(bool on);
    bool isAutoSize() const { return autoSize_; }
    void setStretch(bool on);
    bool isStretch() const { return stretch_; }
    void setCenter(bool on);
    bool isCenter() const { return center_; }
    // Lays the picture out now (normally done at the next visit).
    void adjustImage();
    bool isNeedLayout() const { return relayout_; }
    // The size of the last loaded texture; zero when that file did not load.
    engine::Size getTextureSize() const;

private:
    void takeSprite(engine::Sprite* sprite);

    bool autoSize_ = true;
    bool stretch_ = false;
    bool center_ = true;
    engine::Sprite* sprite_ = nullptr;
    bool relayout_ = false;
    // Retained, so a cache purge cannot leave it dangling.
    engine::Texture* texture_ = nullptr;
};
