/*
 * Lets a scene be drawn into an offscreen picture, which is then shown through a sprite or written
 * as PNG or JPEG. A successful begin() clears a target texture and redirects the current renderer
 * into it; end() reads the pixels back, restores straight alpha and hands the sprite a new
 * texture. Showing and saving both work from that texture, so new drawing appears only after
 * end(), and nothing carries over from one begin() to the next.
 */
#include "engine/RenderTexture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace engine {
namespace {

// At this limit one RGBA copy takes 8192 * 8192 * 4 bytes, 256 MiB, and both end() and saving make
// such copies.
constexpr int kMaxSide = 8192;

bool saveJPEG(const std::string& path, const uint8_t* rgba, int width, int height) {
    // The surface borrows the caller's pixels, so they must outlive it, and freeing it leaves them
    // alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32, width * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        log("RenderTexture: %s", SDL_GetError());
        return false;
    }
    int rc = IMG_SaveJPG(s, path.c_str(), 90);
    SDL_FreeSurface(s);
    if (rc != 0) {
        log("RenderTexture: cannot write %s (%s)", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

} // namespace

RenderTexture* RenderTexture::create(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        log("RenderTexture: bad size %dx%d", width, height);
        return nullptr;
    }
    auto* rt = new RenderTexture();
    rt->initWithSize(width, height);
    // The pool drops its reference at a later clear(), so a caller that keeps the picture must
    // retain it.
    rt->autorelease();
    return rt;
}

RenderTexture::RenderTexture() = default;

RenderTexture::~RenderTexture() {
    // An unfinished drawing would leave the renderer redirected, and end() still needs the sprite,
    // so this comes before the releases.
    if (drawing_) end();
    safeRelease(target_);
    safeRelease(sprite_);
}

bool RenderTexture::initWithSize(int width, int height) {
    init();
    width_ = width;
    height_ = height;
    setContentSize(Size(float(width), float(height)));
    // Zeroed pixels make the sprite fully transparent until the first end().
    std::vector<uint8_t> clear(size_t(width) * size_t(height) * 4, 0);
    sprite_ = Sprite::createWithTexture(Texture::createWithRGBA(clear.data(), width, height));
    safeRetain(sprite_);
    return sprite_ != nullptr;
}

Texture* RenderTexture::getTexture() const { return sprite_ ? sprite_->getTexture() : nullptr; }

bool RenderTexture::begin() { return beginWithClear(Color4B(0, 0, 0, 0)); }

bool RenderTexture::beginWithClear(const Color4B& color) {
    // A second begin() fails and leaves the drawing in progress untouched.
    if (drawing_) return false;
    Renderer* r = Renderer::current();
    if (!r->hasPixels()) return false;
    if (r->isInRenderTarget()) {
        log("RenderTexture: cannot draw into the picture inside another one");
        return false;
    }
    // A target's pixels live in the renderer that made it: make a new one after a new renderer.
    if (!target_ || targetGeneration_ != r->getGeneration()) {
        safeRelease(target_);
        target_ = Texture::createRenderTarget(width_, height_);
        safeRetain(target_);
        targetGeneration_ = r->getGeneration();
        if (!target_) return false;
    }
    // The target holds premultiplied colours (what drawing over transparent leaves), so the
    // clear colour goes in premultiplied too: end() takes the alpha back out of every pixel.
    auto premultiplied = [&color](uint8_t v) { return uint8_t((unsigned(v) * color.a + 127u) / 255u); };
    Color4B clear(premultiplied(color.r), premultiplied(color.g), premultiplied(color.b), color.a);
    if (!r->beginRenderTarget(target_, clear)) {
        log("RenderTexture: cannot draw into the picture now");
        return false;
    }
    drawing_ = true;
    return true;
}

void RenderTexture::end() {
    if (!drawing_) return;
    drawing_ = false;
    Renderer* r = Renderer::current();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // Read before endRenderTarget(), because readPixels() takes whichever target is current.
    bool ok = r->readPixels(rgba, w, h) && w == width_ && h == height_;
    r->endRenderTarget();
    // On failure the sprite keeps its earlier picture.
    if (!ok) {
        log("RenderTexture: cannot read the picture back");
        return;
    }
    // Drawing over transparent black leaves premultiplied colours: take the alpha back out.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        // Zero alpha would divide by zero, and full alpha changes nothing.
        if (a == 0 || a == 255) continue;
        for (int k = 0; k < 3; ++k) {
            // Adding a / 2 rounds to nearest: with a = 128, a stored 100 gives (25500 + 64) / 128
            // = 199. Additive drawing can push a colour above its alpha, so 130 would give 259 and
            // is capped at 255.
            unsigned v = (rgba[i + k] * 255u + a / 2) / a;
            rgba[i + k] = uint8_t(v > 255 ? 255 : v);
        }
    }
    Texture* picture = Texture::createWithRGBA(rgba.data(), w, h);
    if (picture) sprite_->setTexture(picture);
}

bool RenderTexture::save(const std::string& fileName, ImageFormat format) const {
    // Separators and dot names could lead out of the writable folder, so "a/b.png" is refused.
    if (fileName.empty() || fileName.find('/') != std::string::npos || fileName.find('\\') != std::string::npos ||
        fileName == "." || fileName == "..") {
        log("RenderTexture: refusing file name \"%s\"", fileName.c_str());
        return false;
    }
    return saveToPath(FileUtils::getInstance()->getWritablePath() + fileName, format);
}

bool RenderTexture::saveToPath(const std::string& path, ImageFormat format) const {
    Texture* tex = getTexture();
    if (!tex || tex->getPixels().empty()) return false;
    // A copy, since the JPEG branch overwrites alpha and the sprite still shows the original.
    std::vector<uint8_t> rgba = tex->getPixels();
    // Written beside the target and renamed, so a reader never sees half a file.
    std::string temp = path + ".part";
    bool ok;
    if (format == ImageFormat::JPEG) {
        // JPEG stores no alpha, so half-transparent red (255, 0, 0, 128) is written as solid red.
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
        ok = saveJPEG(temp, rgba.data(), width_, height_);
    } else {
        ok = savePNG(temp, rgba.data(), width_, height_);
    }
    if (!ok) {
        std::remove(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        log("RenderTexture: cannot write %s", path.c_str());
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

void RenderTexture::draw() {
    if (!sprite_) return;
    sprite_->setPosition(Vec2(float(width_) / 2, float(height_) / 2));
    // Colour and opacity are passed on before each visit; set after it, they would show one draw
    // late.
    sprite_->setColor(getDisplayedColor());
    sprite_->setOpacity(getDisplayedOpacity());
    sprite_->visit();
}

} // namespace engine
