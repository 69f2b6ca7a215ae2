/*
 * Packs the rectangles, flips and the node's displayed colour, opacity, blend and grey setting
 * into one quad for the current renderer, drawing nothing without a texture or when hasPixels() is
 * false.
 */
#include "engine/TexturedNode.h"

#include "engine/Texture.h"

namespace engine {

void TexturedNode::drawTexture(Texture* texture, const Rect& source, const Rect& dest, bool flipX,
                               bool flipY, bool rotated) const {
    if (!texture) return;
    Renderer* r = Renderer::current();
    if (!r->hasPixels()) return;
    TexturedQuad q;
    q.texture = texture;
    q.source = source;
    q.dest = dest;
    q.flipX = flipX;
    q.flipY = flipY;
    q.rotated = rotated;
    q.color = Color4B(displayedColor_, displayedOpacity_);
    q.blend = blend_;
    q.grey = grey_;
    r->drawQuad(q);
}

} // namespace engine
