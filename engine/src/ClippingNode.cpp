#include "engine/ClippingNode.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {
namespace {

AffineTransform translateScale(float tx, float ty, float sx, float sy) {
    AffineTransform t;
    t.a = sx; t.d = sy; t.tx = tx; t.ty = ty;
    return t;
}

// A buffer kept by the node, lent to one visit and handed back after it with its capacity:
// the frame-sized pixel reads then allocate nothing from frame to frame. A visit nested in
// the same node's visit finds the buffer out on loan and gets a fresh one.
struct Borrowed {
    explicit Borrowed(std::vector<uint8_t>& kept) : home(kept) { pixels.swap(home); }
    ~Borrowed() { pixels.swap(home); }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;

    std::vector<uint8_t>& home;
    std::vector<uint8_t> pixels;
};

} // namespace

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* c = new ClippingNode();
    c->init();
    c->setStencil(stencil);
    c->autorelease();
    return c;
}

ClippingNode::ClippingNode() = default;

ClippingNode::~ClippingNode() {
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    safeRelease(stencil_);
    safeRelease(maskTarget_);
    safeRelease(contentTarget_);
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_) return;
    safeRetain(stencil);
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    safeRelease(stencil_);
    stencil_ = stencil;
    if (stencil_ && running_) stencil_->onEnter();
}

void ClippingNode::setAlphaThreshold(float threshold) {
    if (!std::isfinite(threshold)) return;
    alphaThreshold_ = std::min(1.f, std::max(0.f, threshold));
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_ && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onExit() {
    Node::onExit();  // first: the stencil may also be a child
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
}

Texture* ClippingNode::targetOfSize(Texture*& slot, unsigned& generationOfSlot, int width, int height) {
    unsigned generation = Renderer::current()->getGeneration();
    if (!slot || slot->getPixelsWide() != width || slot->getPixelsHigh() != height || generationOfSlot != generation) {
        safeRelease(slot);
        slot = Texture::createRenderTarget(width, height);
        safeRetain(slot);
        generationOfSlot = generation;
    }
    return slot;
}

bool ClippingNode::drawLayer(Node* what, bool stencilPass, const AffineTransform& toPixels, int width, int height,
                             std::vector<uint8_t>& out) {
    Renderer* r = Renderer::current();
    Texture* target = stencilPass ? targetOfSize(maskTarget_, maskGeneration_, width, height)
                                  : targetOfSize(contentTarget_, contentGeneration_, width, height);
    if (!target || !r->beginRenderTarget(target, Color4B(0, 0, 0, 0))) return false;
    r->setTransform(toPixels);
    if (stencilPass) {
        uint8_t opacity = what->getOpacity();
        what->setOpacity(255);
        what->visit();
        what->setOpacity(opacity);
    } else {
        Node::visit();  // this node and its children, through this node's own transform
    }
    int w = 0, h = 0;
    bool ok = r->readPixels(out, w, h) && w == width && h == height;
    r->endRenderTarget();
    return ok;
}

void ClippingNode::visit() {
    if (!visible_) return;
    Renderer* r = Renderer::current();
    if (!stencil_ || !r->hasPixels()) {
        Node::visit();
        return;
    }
    // The output drawn into now: the frame, or a render target (a capture, another clip).
    float sx = r->getOutputScaleX(), sy = r->getOutputScaleY();
    int outW = r->getOutputWidth(), outH = r->getOutputHeight();
    if (!(sx > 0 && sy > 0) || outW <= 0 || outH <= 0) {
        Node::visit();
        return;
    }
    const AffineTransform parent = r->getTransform();
    const AffineTransform toOutput = translateScale(0, 0, sx, sy);
    const float threshold = alphaThreshold_ >= 1 ? 0.f : alphaThreshold_ * 255.f;

    Borrowed maskBuffer(mask_), contentBuffer(content_);
    std::vector<uint8_t>& mask = maskBuffer.pixels;
    std::vector<uint8_t>& content = contentBuffer.pixels;
    auto unclipped = [this] {
        static bool reported = false;
        if (!reported) {
            reported = true;
            log("ClippingNode: no render target here, drawing unclipped");
        }
        Node::visit();
    };
    // The mask is what the stencil's whole subtree draws (any node is a stencil), over the
    // whole output.
    if (!drawLayer(stencil_, true, toOutput.concat(parent.concat(getNodeToParentTransform())), outW, outH, mask)) {
        unclipped();
        return;
    }

    // The part of the output that can show anything, in rows from the top.
    int left = 0, right = outW, top = 0, bottom = outH;
    if (!inverted_) {
        left = outW;
        right = 0;
        top = outH;
        bottom = 0;
        for (int row = 0; row < outH; ++row) {
            const uint8_t* line = mask.data() + size_t(row) * size_t(outW) * 4;
            for (int col = 0; col < outW; ++col) {
                if (!(float(line[col * 4 + 3]) > threshold)) continue;
                left = std::min(left, col);
                right = std::max(right, col + 1);
                top = std::min(top, row);
                bottom = std::max(bottom, row + 1);
            }
        }
        if (left >= right || top >= bottom) return;  // the stencil shows nothing
    }
    const int w = right - left, h = bottom - top;
    const int x0 = left, y0 = outH - bottom;  // output pixels, origin lower left
    AffineTransform shift = translateScale(-float(x0), -float(y0), 1, 1);
    if (!drawLayer(this, false, shift.concat(toOutput.concat(parent)), w, h, content)) {
        unclipped();
        return;
    }

    // Keep the content where the mask lets it through. The content was drawn over transparent
    // black, so its colours are premultiplied: take the alpha back out.
    for (int row = 0; row < h; ++row) {
        const uint8_t* maskLine = mask.data() + (size_t(top + row) * size_t(outW) + size_t(left)) * 4;
        uint8_t* line = content.data() + size_t(row) * size_t(w) * 4;
        for (int col = 0; col < w; ++col) {
            uint8_t* px = line + col * 4;
            bool through = float(maskLine[col * 4 + 3]) > threshold;
            if (through == inverted_) {
                px[0] = px[1] = px[2] = px[3] = 0;
                continue;
            }
            unsigned a = px[3];
            unsigned peak = std::max<unsigned>(px[0], std::max<unsigned>(px[1], px[2]));
            if (a < peak) a = peak;  // additive drawing leaves colour without alpha
            if (a == 0) continue;
            for (int k = 0; k < 3; ++k) px[k] = uint8_t(std::min(255u, (px[k] * 255u + a / 2) / a));
            px[3] = uint8_t(a);
        }
    }
    Texture* picture = Texture::createWithRGBA(content.data(), w, h);
    if (!picture) return;
    TexturedQuad q;
    q.texture = picture;
    q.source = Rect(0, 0, float(w), float(h));
    q.dest = Rect(float(x0) / sx, float(y0) / sy, float(w) / sx, float(h) / sy);
    r->setTransform(AffineTransform());
    r->drawQuad(q);
    r->setTransform(parent);
}

} // namespace engine
