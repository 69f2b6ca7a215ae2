#pragma once
// Base of every node that draws a texture (sprites, nine-slice sprites, labels): the blend
// function and the grey switch. With grey on, the node draws the grey copy of its texture
// (grey = 0.299 R + 0.587 G + 0.114 B, alpha from the texture) and ignores its colour and
// opacity.
#include "engine/Node.h"
#include "engine/Renderer.h"

namespace engine {

class Texture;

class TexturedNode : public Node {
public:
    virtual void setGrayScale(bool grey) { grey_ = grey; }
    virtual bool isGrayScale() const { return grey_; }
    virtual void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc getBlendFunc() const { return blend_; }

protected:
    // Draws a part of the texture (pixels, y downwards) onto a local rectangle with this
    // node's displayed colour and opacity, blend function and grey switch. A null texture
    // draws nothing.
    void drawTexture(Texture* texture, const Rect& source, const Rect& dest, bool flipX = false,
                     bool flipY = false, bool rotated = false) const;

    bool grey_ = false;
    BlendFunc blend_ = BlendFunc::Normal;
};

} // namespace engine
