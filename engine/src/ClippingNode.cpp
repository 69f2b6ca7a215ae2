#include "engine/ClippingNode.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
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
    safeRelease(target_);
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

Texture* ClippingNode::targetOfSize(int width, int height) {
    unsigned generation = Renderer::current()->getGeneration();
    if (!target_ || target_->getPixelsWide() != width || target_->getPixelsHigh() != height ||
        targetGeneration_ != generation) {
        safeRelease(target_);
        target_ = Texture::createRenderTarget(width, height);
        safeRetain(target_);
        targetGeneration_ = generation;
    }
    return target_;
}

bool ClippingNode::drawLayer(Node* what, bool stencilPass, const AffineTransform& toPixels, int width, int height,
                             std::vector<uint8_t>& out) {
    Renderer* r = Renderer::current();
    Texture* target = targetOfSize(width, height);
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
    View* view = Director::getInstance()->getView();
    float sx = view->getScaleX(), sy = view->getScaleY();
    if (!(sx > 0 && sy > 0)) {
        Node::visit();
        return;
    }
    int frameW = r->getFrameWidth(), frameH = r->getFrameHeight();
    const AffineTransform parent = r->getTransform();
    const AffineTransform full = parent.concat(getNodeToParentTransform());
    AffineTransform toFrame = translateScale(0, 0, sx, sy).concat(full);

    // The frame pixels (origin lower left) that can show anything.
    int x0 = 0, y0 = 0, x1 = frameW, y1 = frameH;
    if (!inverted_) {
        Rect box = stencil_->getBoundingBox();
        const Vec2 corners[4] = {{box.getMinX(), box.getMinY()}, {box.getMaxX(), box.getMinY()},
                                 {box.getMaxX(), box.getMaxY()}, {box.getMinX(), box.getMaxY()}};
        float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
        for (const Vec2& c : corners) {
            Vec2 p = toFrame.apply(c);
            minX = std::min(minX, p.x); maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y); maxY = std::max(maxY, p.y);
        }
        if (!(minX < maxX && minY < maxY)) return;  // the stencil shows nothing
        x0 = std::max(x0, int(std::floor(minX)));
        y0 = std::max(y0, int(std::floor(minY)));
        x1 = std::min(x1, int(std::ceil(maxX)));
        y1 = std::min(y1, int(std::ceil(maxY)));
    }
    int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return;

    AffineTransform shift = translateScale(-float(x0), -float(y0), 1, 1);
    Borrowed maskBuffer(mask_), contentBuffer(content_);
    std::vector<uint8_t>& mask = maskBuffer.pixels;
    std::vector<uint8_t>& content = contentBuffer.pixels;
    if (!drawLayer(stencil_, true, shift.concat(toFrame), w, h, mask) ||
        !drawLayer(this, false, shift.concat(translateScale(0, 0, sx, sy).concat(parent)), w, h, content)) {
        static bool reported = false;
        if (!reported) {
            reported = true;
            log("ClippingNode: no render target here, drawing unclipped");
        }
        Node::visit();
        return;
    }

    // Keep the content where the mask lets it through. The content was drawn over transparent
    // black, so its colours are premultiplied: take the alpha back out.
    const float threshold = alphaThreshold_ >= 1 ? 0.f : alphaThreshold_ * 255.f;
    for (size_t i = 0; i + 3 < content.size(); i += 4) {
        bool through = float(mask[i + 3]) > threshold;
        if (through == inverted_) {
            content[i] = content[i + 1] = content[i + 2] = content[i + 3] = 0;
            continue;
        }
        unsigned a = content[i + 3];
        unsigned peak = std::max<unsigned>(content[i], std::max<unsigned>(content[i + 1], content[i + 2]));
        if (a < peak) a = peak;  // additive drawing leaves colour without alpha
        if (a == 0) continue;
        for (int k = 0; k < 3; ++k) content[i + k] = uint8_t(std::min(255u, (content[i + k] * 255u + a / 2) / a));
        content[i + 3] = uint8_t(a);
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
