/*
 * Draws one picture at any size by cutting it into a three by three grid: the corners keep their
 * size while there is room, and the edges and centre stretch. The init methods fix the texture,
 * the image rectangle, the insets and a content size equal to the image. effectiveInsets() turns
 * the stored insets into a usable centre, and both draw() and opaqueCentre() build on it, so their
 * placing must stay in step. The sprite holds one reference to its texture and gives it up in the
 * destructor.
 */
#include "engine/Scale9Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {
// Shared tail of the factories: an object whose init call fails is deleted and null comes back,
// otherwise it is handed out autoreleased, so a caller who wants to keep it must retain it.
template <class F> Scale9Sprite* make(F initCall) {
    Scale9Sprite* s = new Scale9Sprite();
    if (!initCall(s)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

// An all-zero rectangle stands for "not given". One with zero size but a non-zero origin counts as
// given.
bool isZero(const Rect& r) { return r.size.width == 0 && r.size.height == 0 && r.origin.x == 0 && r.origin.y == 0; }
} // namespace

Scale9Sprite* Scale9Sprite::create() {
    return make([](Scale9Sprite* s) { return s->init(); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& filename) {
    // The result of the init is dropped on purpose: false there means the placeholder is in use,
    // and the sprite is still wanted.
    return make([&](Scale9Sprite* s) { s->initWithFile(filename); return true; });
}

Scale9Sprite* Scale9Sprite::create(const std::string& filename, const Rect& rect, const Rect& capInsets) {
    return make([&](Scale9Sprite* s) { s->initWithFile(filename, rect, capInsets); return true; });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) return nullptr;
    return make([&](Scale9Sprite* s) { return s->initWithSpriteFrame(frame, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    // An unknown name yields a null frame, which createWithSpriteFrame() turns into a null sprite.
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name), capInsets);
}

Scale9Sprite::Scale9Sprite() { anchor_ = Vec2(0.5f, 0.5f); }

Scale9Sprite::~Scale9Sprite() { safeRelease(texture_); }

bool Scale9Sprite::init() { return true; }

bool Scale9Sprite::initWithFile(const std::string& filename) { return initWithFile(filename, Rect(), Rect()); }

bool Scale9Sprite::initWithFile(const std::string& filename, const Rect& rect, const Rect& capInsets) {
    Texture* t = TextureCache::getInstance()->addImage(filename);
    if (t) return initWithTexture(t, rect, capInsets);
    // The placeholder is shown whole with default insets, as the caller's rectangles were meant
    // for the absent picture. The return stays false so that callers can tell.
    initWithTexture(TextureCache::getInstance()->getPlaceholder(filename), Rect(), Rect());
    return false;
}

bool Scale9Sprite::initWithTexture(Texture* texture, const Rect& rect, const Rect& capInsets) {
    if (!texture) return false;
    // Retain comes before release: if the same texture is passed in again and this sprite holds
    // the last reference, the other order would destroy it.
    safeRetain(texture);
    safeRelease(texture_);
    texture_ = texture;
    // Plain textures are upright. initWithSpriteFrame() sets the flag after this call, so a
    // rotated frame must not set it earlier.
    rotated_ = false;
    Rect full(Vec2(), texture->getContentSize());
    imageRect_ = isZero(rect) ? full : rect;
    capInsets_ = capInsets;
    // Any earlier stretched size is lost here; callers set their size after the init.
    setContentSize(imageRect_.size);
    return true;
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame || !initWithTexture(frame->getTexture(), frame->getRect(), capInsets)) return false;
    rotated_ = frame->isRotated();
    return true;
}

void Scale9Sprite::setCapInsets(const Rect& insets) { capInsets_ = insets; }

bool Scale9Sprite::isPlaceholder() const { return texture_ && texture_->isPlaceholder(); }

// Gives the centre piece in image pixels, with y counted from the top edge. What lies outside it
// on each side is the cap.
Rect Scale9Sprite::effectiveInsets() const {
    float w = imageRect_.size.width, h = imageRect_.size.height;
    if (isZero(capInsets_)) {
        // Thirds, cut between whole texels where the picture has them: a cut inside a texel
        // leaves every piece to the rasteriser instead of a copy. Opposite corners stay alike.
        auto cut = [](float side) { return side >= 3 && side == std::floor(side) ? std::round(side / 3) : side / 3; };
        // An image of 100 by 50 gets caps of 33 and 17, leaving a centre of 34 by 16. Sides under
        // 3 keep exact thirds, since rounding a side of 2 would give two caps of 1 and no centre.
        const float cx = cut(w), cy = cut(h);
        return Rect(cx, cy, w - 2 * cx, h - 2 * cy);
    }
    // Keep the centre inside the image whatever the caller gave.
    float x = std::min(std::max(0.f, capInsets_.origin.x), w);
    float y = std::min(std::max(0.f, capInsets_.origin.y), h);
    // The size is limited by what the clamped origin leaves: with an image 30 wide, x 20 and width
    // 20 give a centre 10 wide and a right cap of 0.
    float cw = std::min(std::max(0.f, capInsets_.size.width), w - x);
    float ch = std::min(std::max(0.f, capInsets_.size.height), h - y);
    return Rect(x, y, cw, ch);
}

// Reports the area, in local points, that the centre piece covers with fully opaque pixels. The
// answer is false whenever that can't be established, and local is written only on success, so
// callers must check the result before reading it.
bool Scale9Sprite::opaqueCentre(Rect& local) const {
    if (!texture_ || rotated_ || texture_->isPlaceholder() || blend_ != BlendFunc::Normal ||
        (!grey_ && getDisplayedOpacity() != 255))
        return false;
    const float W = imageRect_.size.width, H = imageRect_.size.height;
    const float PW = contentSize_.width, PH = contentSize_.height;
    const Rect in = effectiveInsets();
    const float left = in.origin.x, right = W - in.getMaxX(), top = in.origin.y, bottom = H - in.getMaxY();
    // As draw() places the centre.
    const float kx = left + right > PW ? PW / (left + right) : 1.f;
    const float ky = top + bottom > PH ? PH / (top + bottom) : 1.f;
    // Insets count from the top but local y grows from the bottom, so the bottom cap gives the
    // lower edge and the top cap the upper one.
    const float x0 = left * kx, x1 = PW - right * kx, y0 = bottom * ky, y1 = PH - top * ky;
    if (in.size.width <= 0 || in.size.height <= 0 || x1 <= x0 || y1 <= y0) return false;
    const Rect src(imageRect_.origin.x + left, imageRect_.origin.y + top, in.size.width, in.size.height);
    // isOpaqueIn() is asked in whole pixels. A region with fractional edges is refused, because
    // the casts would otherwise test a slightly different area from the one drawn.
    if (src.origin.x != std::floor(src.origin.x) || src.origin.y != std::floor(src.origin.y) ||
        src.size.width != std::floor(src.size.width) || src.size.height != std::floor(src.size.height) ||
        !texture_->isOpaqueIn(int(src.origin.x), int(src.origin.y), int(src.size.width), int(src.size.height)))
        return false;
    local = Rect(x0, y0, x1 - x0, y1 - y0);
    return true;
}

// Cuts source and destination at matching lines and draws up to nine pieces, one per cell of the
// grid.
void Scale9Sprite::draw() {
    if (!texture_) return;
    float W = imageRect_.size.width, H = imageRect_.size.height;
    float PW = contentSize_.width, PH = contentSize_.height;
    if (W <= 0 || H <= 0 || PW <= 0 || PH <= 0) return;
    Rect in = effectiveInsets();
    float left = in.origin.x, right = W - in.getMaxX(), top = in.origin.y, bottom = H - in.getMaxY();
    // Caps shrink together when the size is smaller than both caps.
    float kx = left + right > PW ? PW / (left + right) : 1.f;
    float ky = top + bottom > PH ? PH / (top + bottom) : 1.f;
    // With caps of 20 and 20 and a width of 30 the factor is 0.75: each cap is drawn 15 wide and
    // the centre gets no width. Each axis has its own factor.
    float dl = left * kx, dr = right * kx, dt = top * ky, db = bottom * ky;
    // Source columns / rows in image pixels (rows from the top); destination columns / rows
    // in local points (rows from the bottom).
    const float sx[4] = {0, left, left + in.size.width, W};
    const float sy[4] = {0, top, top + in.size.height, H};
    const float dx[4] = {0, dl, PW - dr, PW};
    // These values fall from the top edge to 0, so row 0 is the top row in both arrays and a
    // height is the upper value minus the lower.
    const float dy[4] = {PH, PH - dt, db, 0};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            float sw = sx[col + 1] - sx[col], sh = sy[row + 1] - sy[row];
            float dw = dx[col + 1] - dx[col], dh = dy[row] - dy[row + 1];
            // A zero inset or fully squeezed centre leaves empty cells, which are skipped.
            if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) continue;
            Rect src;
            // For a picture 40 high, a top row 10 high starts at 40 - 0 - 10 = 30 across the
            // stored region. The size stays that of the upright piece, and the rotated flag goes
            // along to drawTexture().
            if (rotated_) {
                // The frame is stored turned clockwise: a piece at (px, py) of the upright
                // picture starts at (H - py - ph, px) of the stored region.
                src = Rect(imageRect_.origin.x + H - sy[row] - sh, imageRect_.origin.y + sx[col], sw, sh);
            } else {
                src = Rect(imageRect_.origin.x + sx[col], imageRect_.origin.y + sy[row], sw, sh);
            }
            drawTexture(texture_, src, Rect(dx[col], dy[row + 1], dw, dh), false, false, rotated_);
        }
    }
}

} // namespace engine
