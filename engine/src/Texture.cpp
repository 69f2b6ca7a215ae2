/*
 * Keeps a picture as RGBA bytes in memory and makes SDL textures from them on demand. Files and
 * encoded data are decoded, converted by surfaceToRGBA and handed to createWithRGBA, which copies
 * the bytes; a render target skips this path and exists only in the renderer. getNative uploads at
 * first use and getSpans builds its run data at first use, with separate plain and grey versions.
 * generation_ ties the native handles to the renderer that made them, so handles from an older one
 * are forgotten and ordinary pictures are uploaded again from pixels_.
 */
#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstring>

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "PixelSpans.h"

namespace engine {

namespace {
// Converts any surface to RGBA bytes, rows from the top.
bool surfaceToRGBA(SDL_Surface* s, std::vector<uint8_t>& rgba, int& w, int& h) {
    // RGBA32 names the byte order R, G, B, A in memory on either endianness, which is what the
    // indexing by 0 to 3 elsewhere relies on.
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    if (!conv) return false;
    w = conv->w;
    h = conv->h;
    rgba.resize(size_t(w) * size_t(h) * 4);
    SDL_LockSurface(conv);
    // Copied row by row because a surface's pitch may be larger than w * 4, while rgba has no gaps
    // between rows.
    for (int y = 0; y < h; ++y)
        std::memcpy(rgba.data() + size_t(y) * size_t(w) * 4,
                    static_cast<uint8_t*>(conv->pixels) + size_t(y) * size_t(conv->pitch), size_t(w) * 4);
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
    return true;
}

// Copies the pixels into a new static texture, so rgba need only live during the call. The caller
// owns the result; null means that SDL could not create it.
SDL_Texture* upload(SDL_Renderer* r, const uint8_t* rgba, int w, int h) {
    // In the frame's own layout, so that the software renderer blends with its fast blitters.
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) {
        log("Texture: cannot upload %dx%d (%s)", w, h, SDL_GetError());
        return nullptr;
    }
    std::vector<uint8_t> argb(size_t(w) * size_t(h) * 4);
    // Reorders the bytes: ARGB8888 is defined as a packed 32-bit value, so its byte order depends
    // on the machine, unlike RGBA32.
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba, w * 4, SDL_PIXELFORMAT_ARGB8888, argb.data(), w * 4);
    SDL_UpdateTexture(t, nullptr, argb.data(), w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

// The grey copy: luminance in each colour channel, alpha kept.
std::vector<uint8_t> greyed(const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> g(rgba.size());
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        // The weights add up to 1, so the result stays within 0 to 255. Pure red gives 76.245,
        // which becomes 76 after adding 0.5 and truncating; white gives 255.5 and is held at 255.
        float l = 0.299f * rgba[i] + 0.587f * rgba[i + 1] + 0.114f * rgba[i + 2];
        uint8_t v = uint8_t(l + 0.5f > 255.f ? 255.f : l + 0.5f);
        g[i] = g[i + 1] = g[i + 2] = v;
        g[i + 3] = rgba[i + 3];
    }
    return g;
}
} // namespace

// Tells whether a rectangle lies inside the picture and has alpha 255 throughout. A fully opaque
// picture needs only the bounds test; for others the pixels are scanned once and the answer is
// remembered in opaqueRegions_. This relies on pixels_ not changing after creation.
bool Texture::isOpaqueIn(int x, int y, int w, int h) const {
    if (opaque_) return x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= width_ && y + h <= height_;
    if (pixels_.empty() || x < 0 || y < 0 || w <= 0 || h <= 0 || x > width_ - w || y > height_ - h) return false;
    // Only an exact match counts: 8x8 at 0,0 does not answer for 4x4 at 0,0, which gets its own
    // scan and entry.
    for (const OpaqueRegion& r : opaqueRegions_)
        if (r.x == x && r.y == y && r.w == w && r.h == h) return r.opaque;
    bool opaque = true;
    for (int row = y; row < y + h && opaque; ++row) {
        // Points at the alpha byte of the row's first pixel. With width 10, row 2 and x 3 that is
        // (20 + 3) * 4 + 3 = 95, and steps of 4 then go from alpha to alpha.
        const uint8_t* p = pixels_.data() + (size_t(row) * size_t(width_) + size_t(x)) * 4 + 3;
        for (int i = 0; i < w; ++i)
            if (p[size_t(i) * 4] != 255) {
                opaque = false;
                break;
            }
    }
    // A picture drawn in many pieces asks about a few regions; a flood of them starts over.
    if (opaqueRegions_.size() >= 256) opaqueRegions_.clear();
    opaqueRegions_.push_back(OpaqueRegion{x, y, w, h, opaque});
    return opaque;
}

Texture::Texture() {
    // Pre-increment makes the first id 1, and the atomic counter keeps ids distinct when textures
    // are created on several threads.
    static std::atomic<uint64_t> last{0};
    id_ = ++last;
}

// rgba must hold width * height * 4 bytes without row padding; they are copied, so the caller may
// free them afterwards. The result has been through autorelease(), so a holder such as
// TextureCache retains it.
Texture* Texture::createWithRGBA(const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        log("Texture: bad pixel data %dx%d", width, height);
        return nullptr;
    }
    Texture* t = new Texture();
    t->width_ = width;
    t->height_ = height;
    t->pixels_.assign(rgba, rgba + size_t(width) * size_t(height) * 4);
    t->opaque_ = true;
    // Starts at the first alpha byte and stops at the first one that is not 255.
    for (size_t i = 3; i < t->pixels_.size() && t->opaque_; i += 4) t->opaque_ = t->pixels_[i] == 255;
    t->autorelease();
    return t;
}

Texture* Texture::createFromFile(const std::string& fullPath) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!loadImageRGBA(fullPath, rgba, w, h)) return nullptr;
    Texture* t = createWithRGBA(rgba.data(), w, h);
    // Null here means that the picture decoded but createWithRGBA refused its size, for example a
    // width above 16384.
    if (t) t->path_ = fullPath;
    return t;
}

Texture* Texture::createFromData(const void* data, size_t size) {
    // SDL_RWFromConstMem takes an int length, so larger sizes are refused before the cast below
    // could change them.
    if (!data || size == 0 || size > size_t(INT32_MAX)) {
        log("Texture: no image data");
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    // The 1 makes IMG_Load_RW close rw, also when decoding fails, so it must not be closed again
    // here.
    SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!s) {
        log("Texture: cannot decode image data (%s)", IMG_GetError());
        return nullptr;
    }
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    bool ok = surfaceToRGBA(s, rgba, w, h);
    SDL_FreeSurface(s);
    return ok ? createWithRGBA(rgba.data(), w, h) : nullptr;
}

// Makes a texture that the renderer can draw into. It has no pixels_, so getPixel returns
// transparent black, getSpans returns null, and its contents cannot be restored once the renderer
// is gone.
Texture* Texture::createRenderTarget(int width, int height) {
    Renderer* r = Renderer::current();
    SDL_Renderer* sdl = static_cast<SDL_Renderer*>(r->getNativeRenderer());
    if (!sdl || width <= 0 || height <= 0) return nullptr;
    SDL_Texture* native = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!native) {
        log("Texture: cannot make a render target (%s)", SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(native, SDL_BLENDMODE_BLEND);
    Texture* t = new Texture();
    t->width_ = width;
    t->height_ = height;
    t->renderTarget_ = true;
    t->native_ = native;
    // Must be stamped here: otherwise the first getNative could take the fresh handle for one of
    // an older renderer and drop it.
    t->generation_ = r->getGeneration();
    t->autorelease();
    return t;
}

Texture::~Texture() { dropNative(); }

// Destroys the handles only while their renderer still exists, since SDL frees a renderer's
// textures with it and a second destroy would touch freed memory. Both pointers are cleared in
// either case.
void Texture::dropNative() {
    // A renderer that went away took its textures with it.
    if (generation_ == Renderer::current()->getGeneration()) {
        if (native_) SDL_DestroyTexture(static_cast<SDL_Texture*>(native_));
        if (nativeGrey_) SDL_DestroyTexture(static_cast<SDL_Texture*>(nativeGrey_));
    }
    native_ = nullptr;
    nativeGrey_ = nullptr;
}

Color4B Texture::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return Color4B(0, 0, 0, 0);
    const uint8_t* p = pixels_.data() + (size_t(y) * size_t(width_) + size_t(x)) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

// Returns the SDL texture for this renderer, uploading at first use. A failed upload leaves the
// handle null, so the next call tries again.
void* Texture::getNative(Renderer* renderer, bool grey) {
    SDL_Renderer* sdl = static_cast<SDL_Renderer*>(renderer->getNativeRenderer());
    if (!sdl) return nullptr;
    // The old handles are only forgotten, not destroyed, because they went away with their
    // renderer. The new generation is stored before uploading so that the next call keeps the new
    // handle.
    if (generation_ != renderer->getGeneration()) {
        native_ = nullptr;
        nativeGrey_ = nullptr;
        generation_ = renderer->getGeneration();
        if (renderTarget_) return nullptr;  // its pixels lived in the old renderer
    }
    // The grey flag has no effect on a render target, as there are no bytes in memory to convert.
    if (renderTarget_) return native_;
    if (!grey) {
        if (!native_) native_ = upload(sdl, pixels_.data(), width_, height_);
        return native_;
    }
    // The temporary grey bytes live until the end of this statement, long enough for upload to
    // copy them.
    if (!nativeGrey_) nativeGrey_ = upload(sdl, greyed(pixels_).data(), width_, height_);
    return nativeGrey_;
}

// Slot 0 holds the plain spans and slot 1 the grey ones. An empty result is kept too, so null is
// returned on later calls without building again. The texture owns the returned object.
const PixelSpans* Texture::getSpans(bool grey) const {
    if (pixels_.empty()) return nullptr;
    std::unique_ptr<PixelSpans>& spans = spans_[grey ? 1 : 0];
    if (!spans) {
        // Declared outside the if because rgba below may refer to it until the conversion is done.
        std::vector<uint8_t> g;
        if (grey) g = greyed(pixels_);
        const std::vector<uint8_t>& rgba = grey ? g : pixels_;
        std::vector<uint32_t> argb(size_t(width_) * size_t(height_));
        SDL_ConvertPixels(width_, height_, SDL_PIXELFORMAT_RGBA32, rgba.data(), width_ * 4, SDL_PIXELFORMAT_ARGB8888,
                          argb.data(), width_ * 4);
        spans.reset(new PixelSpans());
        spans->build(argb.data(), width_, height_, width_);
    }
    return spans->empty() ? nullptr : spans.get();
}

bool savePNG(const std::string& path, const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) {
        log("savePNG: nothing to write to %s", path.c_str());
        return false;
    }
    // The surface borrows the caller's bytes, which must be packed at width * 4 per row; freeing
    // the surface leaves them alone. The const_cast is there because SDL takes a non-const
    // pointer.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32,
                                                        width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        log("savePNG: %s", SDL_GetError());
        return false;
    }
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        log("savePNG: cannot write %s (%s)", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

// Decodes a file into packed RGBA. The outputs are written only on success; an empty path goes
// straight to the failure branch.
bool loadImageRGBA(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height) {
    SDL_Surface* s = path.empty() ? nullptr : IMG_Load(path.c_str());
    if (!s) {
        log("Image: cannot read %s (%s)", path.c_str(), IMG_GetError());
        return false;
    }
    bool ok = surfaceToRGBA(s, rgba, width, height);
    SDL_FreeSurface(s);
    if (!ok) log("Image: cannot convert %s", path.c_str());
    return ok;
}

} // namespace engine
