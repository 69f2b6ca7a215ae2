#pragma once
// Clips its children to the shape of a stencil node: children show only where the stencil
// draws pixels whose alpha is above the alpha threshold (or, inverted, only where it does not).
// The default threshold 1 means any pixel the stencil draws (alpha above 0) counts.
//
// The stencil is held (retained), not a child, and drawn in this node's coordinates without
// being seen; any node is a stencil (a sprite, a node holding sprites, a drawn shape): the mask
// is what its whole subtree draws. Its opacity is taken as full while it is drawn as a stencil,
// so fading it does not change the shape. Works on every renderer with pixels: stencil and
// children are drawn into render targets and combined on the CPU, in the frame or inside
// another render target (a render texture, another clipping node) alike.
#include <cstdint>
#include <vector>

#include "engine/Node.h"

namespace engine {

class Texture;

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    // null stencil allowed: the children are then drawn unclipped.
    static ClippingNode* create(Node* stencil);
    ClippingNode();
    ~ClippingNode() override;

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_; }
    // 0..1.
    void setAlphaThreshold(float threshold);
    float getAlphaThreshold() const { return alphaThreshold_; }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }

    // The stencil shares this node's life cycle so its actions run.
    void onEnter() override;
    void onExit() override;
    void visit() override;

private:
    bool drawLayer(Node* what, bool stencilPass, const AffineTransform& toPixels, int width, int height,
                   std::vector<uint8_t>& out);
    Texture* targetOfSize(Texture*& slot, unsigned& generationOfSlot, int width, int height);

    Node* stencil_ = nullptr;
    float alphaThreshold_ = 1;
    bool inverted_ = false;
    // Reused between frames while the size and the renderer hold.
    Texture* maskTarget_ = nullptr;
    unsigned maskGeneration_ = 0;
    Texture* contentTarget_ = nullptr;
    unsigned contentGeneration_ = 0;
    // Pixel buffers of the last clipped visit, kept for the next.
    std::vector<uint8_t> mask_, content_;
};

} // namespace engine
