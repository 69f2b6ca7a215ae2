#include "engine/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "PixelSpans.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {
unsigned g_generation = 0;

SDL_Color toSdl(const Color4F& c) {
    auto ch = [](float v) { return Uint8(std::lround(std::min(1.f, std::max(0.f, v)) * 255.f)); };
    return SDL_Color{ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

SDL_BlendMode toSdl(BlendFunc b) { return b == BlendFunc::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND; }

bool imageInit() {
    static bool done = false;
    if (!done) {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        done = true;
    }
    return true;
}
} // namespace

namespace {

// A quad's corners moved to the origin of its kept picture, untinted: the tint is applied when
// the kept picture is copied.
void toLocalUntinted(const SDL_Vertex* v, SDL_Vertex* local, int x, int y) {
    for (int i = 0; i < 4; ++i) {
        local[i] = v[i];
        local[i].position.x -= float(x);
        local[i].position.y -= float(y);
        local[i].color = SDL_Color{255, 255, 255, 255};
    }
}

// A probe's rows into, and compared with, the surface a probe renderer draws on.
void putRows(SDL_Surface* out, const uint32_t* rows, int w, int h) {
    SDL_LockSurface(out);
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(out->pixels) + size_t(y) * size_t(out->pitch), &rows[size_t(y) * w], size_t(w) * 4);
    SDL_UnlockSurface(out);
}

bool sameRows(SDL_Surface* out, const uint32_t* rows, int w, int h) {
    bool same = true;
    SDL_LockSurface(out);
    for (int y = 0; y < h && same; ++y)
        same = std::memcmp(static_cast<uint8_t*>(out->pixels) + size_t(y) * size_t(out->pitch), &rows[size_t(y) * w],
                           size_t(w) * 4) == 0;
    SDL_UnlockSurface(out);
    return same;
}

// Whether blending by hand gives the software renderer's own pixels: a probe of every alpha over
// a few backgrounds, blended by a renderer of its own, once per process.
bool handBlendMatches() {
    static const bool matches = [] {
        constexpr int w = 256, h = 4;
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* r = out ? SDL_CreateSoftwareRenderer(out) : nullptr;
        SDL_Texture* t = r ? SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h) : nullptr;
        bool same = false;
        if (t) {
            std::vector<uint32_t> src(size_t(w) * h), dst(size_t(w) * h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const uint32_t c = uint32_t(x * 37 + y * 91) & 0xFF;
                    src[size_t(y) * w + size_t(x)] = uint32_t(x) << 24 | c << 16 | (255 - c) << 8 | (c ^ 0x5A);
                    dst[size_t(y) * w + size_t(x)] = uint32_t(y * 85) << 24 | (255 - c) << 16 | (c ^ 0xA5) << 8 | c;
                }
            SDL_UpdateTexture(t, nullptr, src.data(), w * 4);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            putRows(out, dst.data(), w, h);
            SDL_RenderCopy(r, t, nullptr, nullptr);
            SDL_RenderFlush(r);
            PixelSpans::blendRow(dst.data(), src.data(), w * h);
            same = sameRows(out, dst.data(), w, h);
        }
        if (t) SDL_DestroyTexture(t);
        if (r) SDL_DestroyRenderer(r);
        if (out) SDL_FreeSurface(out);
        if (!same) log("Renderer: this SDL blends otherwise; every copy goes through it");
        return same;
    }();
    return matches;
}

// Whether a translucent quad drawn once unblended into a picture of its own and then blended by
// hand (PixelSpans::blendRowTinted) gives the pixels the renderer's triangles blend straight into
// the frame: a probe turned (plain and tinted) and one stretched upright (tinted) over a
// background, once per process.
bool triangleBlendMatches() {
    static const bool matches = [] {
        constexpr int tw = 32, th = 24, ow = 64, oh = 64, ox = 5, oy = 7;
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* r = out ? SDL_CreateSoftwareRenderer(out) : nullptr;
        SDL_Texture* t = r ? SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, tw, th) : nullptr;
        SDL_Texture* made = r ? SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, ow - ox, oh - oy) : nullptr;
        bool same = t && made;
        std::vector<uint32_t> src(size_t(tw) * th), back(size_t(ow) * oh), kept(size_t(ow - ox) * size_t(oh - oy));
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x) {
                const uint32_t c = uint32_t(x * 37 + y * 91) & 0xFF;
                src[size_t(y) * tw + size_t(x)] = uint32_t((x * 8 + y * 11) & 0xFF) << 24 | c << 16 | (255 - c) << 8 | (c ^ 0x5A);
            }
        for (size_t i = 0; i < back.size(); ++i) back[i] = uint32_t(i * 2654435761u) | 0x40000000u;
        if (same) SDL_UpdateTexture(t, nullptr, src.data(), tw * 4);
        const SDL_Color tints[3] = {{255, 255, 255, 255}, {200, 120, 250, 170}, {255, 210, 60, 200}};
        for (int k = 0; k < 3 && same; ++k) {
            // Turned by about 30 degrees about the picture's middle, relative to (ox, oy); the last
            // upright and stretched by 1.5.
            const float c = k < 2 ? 0.866f : 1.5f, sn = k < 2 ? 0.5f : 0.f, mx = 28, my = 27;
            const float cx[4] = {0, tw, tw, 0}, cy[4] = {0, 0, th, th}, u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
            SDL_Vertex local[4], placed[4];
            for (int i = 0; i < 4; ++i) {
                const float px = cx[i] - tw / 2.f, py = cy[i] - th / 2.f;
                local[i].position = k < 2 ? SDL_FPoint{mx + px * c - py * sn + 0.3f, my + px * sn + py * c + 0.6f}
                                          : SDL_FPoint{std::round(mx + px * c), std::round(my + py * c)};
                local[i].tex_coord = SDL_FPoint{u[i], v[i]};
                local[i].color = SDL_Color{255, 255, 255, 255};
                placed[i] = local[i];
                placed[i].position.x += ox;
                placed[i].position.y += oy;
                placed[i].color = tints[k];
            }
            static const int idx[6] = {0, 1, 2, 0, 2, 3};
            SDL_SetRenderTarget(r, made);
            SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
            SDL_RenderClear(r);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
            SDL_RenderGeometry(r, t, local, 4, idx, 6);
            same = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, kept.data(), (ow - ox) * 4) == 0;
            SDL_SetRenderTarget(r, nullptr);
            putRows(out, back.data(), ow, oh);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            std::vector<uint32_t> mine = back;
            const uint32_t tint = uint32_t(tints[k].a) << 24 | uint32_t(tints[k].r) << 16 | uint32_t(tints[k].g) << 8 | tints[k].b;
            if (k > 0) {
                // A tinted plain copy blends alike: one beside the quad, over the same background.
                SDL_SetTextureColorMod(t, tints[k].r, tints[k].g, tints[k].b);
                SDL_SetTextureAlphaMod(t, tints[k].a);
                SDL_Rect at{1, 1, tw, th};
                SDL_RenderCopy(r, t, nullptr, &at);
                SDL_RenderFlush(r);
                SDL_SetTextureColorMod(t, 255, 255, 255);
                SDL_SetTextureAlphaMod(t, 255);
                for (int y = 0; y < th; ++y) PixelSpans::blendRowTinted(&mine[size_t(y + 1) * ow + 1], &src[size_t(y) * tw], tw, tint);
            }
            SDL_RenderGeometry(r, t, placed, 4, idx, 6);
            SDL_RenderFlush(r);
            for (int y = oy; y < oh; ++y)
                PixelSpans::blendRowTinted(&mine[size_t(y) * ow + ox], &kept[size_t(y - oy) * size_t(ow - ox)], ow - ox, tint);
            same = same && sameRows(out, mine.data(), ow, oh);
        }
        if (made) SDL_DestroyTexture(made);
        if (t) SDL_DestroyTexture(t);
        if (r) SDL_DestroyRenderer(r);
        if (out) SDL_FreeSurface(out);
        if (!same) log("Renderer: this SDL blends turned pictures otherwise; the renderer draws them");
        return same;
    }();
    return matches;
}

// Whether the renderer's clear gives the pixel SDL_MapRGBA gives, and whether its triangles give
// the same pixels drawn through a few clips side by side as drawn once (turned both ways and
// stretched, plain, tinted and added, over a background): a turned quad across a promised cover is
// then drawn only around it. (Upright quads it copies, and a clip moves a copy's sampling.) Once
// per process.
bool bandsMatch() {
    static const bool matches = [] {
        constexpr int tw = 32, th = 24, ow = 64, oh = 64;
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* once = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* r = out ? SDL_CreateSoftwareRenderer(out) : nullptr;
        SDL_Texture* t = r ? SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, tw, th) : nullptr;
        bool same = t && once;
        if (same) {
            SDL_SetRenderDrawColor(r, 12, 34, 56, 78);
            SDL_RenderClear(r);
            SDL_RenderFlush(r);
            SDL_LockSurface(out);
            same = *static_cast<const uint32_t*>(out->pixels) == SDL_MapRGBA(out->format, 12, 34, 56, 78);
            SDL_UnlockSurface(out);
        }
        std::vector<uint32_t> src(size_t(tw) * th), back(size_t(ow) * oh);
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x) {
                const uint32_t c = uint32_t(x * 37 + y * 91) & 0xFF;
                src[size_t(y) * tw + size_t(x)] = uint32_t((x * 8 + y * 11) & 0xFF) << 24 | c << 16 | (255 - c) << 8 | (c ^ 0x5A);
            }
        for (size_t i = 0; i < back.size(); ++i) back[i] = uint32_t(i * 2654435761u) | 0x40000000u;
        if (same) SDL_UpdateTexture(t, nullptr, src.data(), tw * 4);
        // Around the rectangle 20..44 x 18..40, inside a clip of 2..62 x 3..60.
        const SDL_Rect bands[4] = {{2, 3, 60, 15}, {2, 40, 60, 20}, {2, 18, 18, 22}, {44, 18, 18, 22}};
        const SDL_Rect clip{2, 3, 60, 57};
        const SDL_Color tints[3] = {{255, 255, 255, 255}, {200, 120, 250, 170}, {255, 210, 60, 200}};
        for (int k = 0; k < 6 && same; ++k) {
            const float c = k % 2 ? 1.1f : 1.3f, sn = k % 2 ? -0.9f : 0.75f, mx = 31.3f, my = 29.6f;
            const float cx[4] = {0, tw, tw, 0}, cy[4] = {0, 0, th, th}, u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
            SDL_Vertex q[4];
            for (int i = 0; i < 4; ++i) {
                const float px = cx[i] - tw / 2.f, py = cy[i] - th / 2.f;
                q[i].position = SDL_FPoint{mx + px * c - py * sn, my + px * sn + py * c};
                q[i].tex_coord = SDL_FPoint{u[i], v[i]};
                q[i].color = tints[k % 3];
            }
            static const int idx[6] = {0, 1, 2, 0, 2, 3};
            SDL_SetTextureBlendMode(t, k < 3 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_ADD);
            for (int pass = 0; pass < 2 && same; ++pass) {
                putRows(out, back.data(), ow, oh);
                if (pass == 0) {
                    SDL_RenderSetClipRect(r, &clip);
                    SDL_RenderGeometry(r, t, q, 4, idx, 6);
                } else {
                    for (const SDL_Rect& b : bands) {
                        SDL_RenderSetClipRect(r, &b);
                        SDL_RenderGeometry(r, t, q, 4, idx, 6);
                    }
                }
                SDL_RenderSetClipRect(r, nullptr);
                SDL_RenderFlush(r);
                if (pass == 0) {
                    // Inside the rectangle the bands leave the background.
                    SDL_LockSurface(out);
                    SDL_LockSurface(once);
                    for (int y = 0; y < oh; ++y) {
                        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + size_t(y) * size_t(out->pitch));
                        for (int x = 0; x < ow; ++x)
                            if (x >= 20 && x < 44 && y >= 18 && y < 40) row[x] = back[size_t(y) * ow + size_t(x)];
                        std::memcpy(static_cast<uint8_t*>(once->pixels) + size_t(y) * size_t(once->pitch), row, size_t(ow) * 4);
                    }
                    SDL_UnlockSurface(once);
                    SDL_UnlockSurface(out);
                } else {
                    SDL_LockSurface(once);
                    std::vector<uint32_t> rows(size_t(ow) * oh);
                    for (int y = 0; y < oh; ++y)
                        std::memcpy(&rows[size_t(y) * ow], static_cast<uint8_t*>(once->pixels) + size_t(y) * size_t(once->pitch), size_t(ow) * 4);
                    SDL_UnlockSurface(once);
                    same = sameRows(out, rows.data(), ow, oh);
                }
            }
        }
        if (t) SDL_DestroyTexture(t);
        if (r) SDL_DestroyRenderer(r);
        if (once) SDL_FreeSurface(once);
        if (out) SDL_FreeSurface(out);
        if (!same) log("Renderer: this SDL clips its triangles otherwise; quads across a cover are drawn whole");
        return same;
    }();
    return matches;
}

constexpr size_t kScaledEntries = 128;
constexpr size_t kTurnedEntries = 1024;  // turned pictures kept at once (each one quad's)
constexpr size_t kScaledBudget = size_t(48) << 20;  // bytes of kept pictures at most
} // namespace

struct Renderer::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    SDL_Surface* surface = nullptr;   // software output
    bool videoInited = false;
    Texture* target = nullptr;        // render target in use (retained)
    AffineTransform pixel;            // world (design) points -> output pixels
    int outHeight = 0;
    // What each begun target interrupted (the frame's or an outer target's drawing state).
    struct Saved {
        Texture* target;
        std::vector<AffineTransform> stack;
        std::vector<Rect> scissors;
        bool baseOn;
        Rect base;
        AffineTransform pixel;
        int outHeight;
    };
    std::vector<Saved> saved;

    // Upright pictures drawn at a size not their own, kept scaled: the software renderer then
    // copies them row by row instead of sampling them again every frame. A size seen in one
    // frame is made in the next that draws it too, so a picture that grows frame by frame (an
    // action) never fills this.
    struct Scaled {
        Texture* texture = nullptr;  // retained while the entry lives
        bool grey = false;
        bool stretched = false;      // made as the renderer stretches quads past the output's edge
        int mirror = 0;              // rasterised: 1 mirrored across, 2 upside down, 3 both
        SDL_Rect src{};
        int w = 0, h = 0;
        SDL_Texture* made = nullptr; // null while only seen
        unsigned lastFrame = 0;
        // The made picture's pixels (the frame's layout) and, per row, the columns between its
        // first and last pixel with any alpha: added pictures are mostly clear.
        std::vector<uint32_t> pixels;
        std::vector<uint16_t> rowFrom, rowTo;
        PixelSpans spans;  // the made picture for blending by hand, once asked for
    };
    std::vector<Scaled> scaled;
    // Turned quads kept the same way, each under its exact corners and texture coordinates
    // relative to its whole-pixel box (the rasteriser's pixels do not move with whole-pixel shifts).
    struct TurnedKey {
        Texture* texture;
        bool grey;
        float corner[16];  // x, y, u, v of each corner
        bool operator==(const TurnedKey& o) const {
            return texture == o.texture && grey == o.grey && std::memcmp(corner, o.corner, sizeof corner) == 0;
        }
    };
    struct TurnedHash {
        size_t operator()(const TurnedKey& k) const {
            size_t h = std::hash<const void*>()(k.texture) ^ size_t(k.grey);
            uint32_t bits[16];
            std::memcpy(bits, k.corner, sizeof bits);
            for (uint32_t b : bits) h = h * 1099511628211ull ^ b;
            return h;
        }
    };
    std::unordered_map<TurnedKey, Scaled, TurnedHash> turned;
    Scaled* findTurned(const TurnedKey& key, int w, int h);
    // A new entry, only seen so far (it holds the texture while it lives).
    Scaled noted(Texture* texture, bool grey, int w, int h) const {
        texture->retain();
        Scaled e;
        e.texture = texture;
        e.grey = grey;
        e.w = w;
        e.h = h;
        e.lastFrame = frame;
        return e;
    }
    // A found entry of that many bytes: used once made; made when it was seen in an earlier frame
    // and the budget holds; else null.
    Scaled* reuse(Scaled& e, size_t bytes) {
        const bool ready = e.made || !e.spans.empty();
        const bool seenBefore = e.lastFrame != frame || ready;
        e.lastFrame = frame;
        if (!ready && (!seenBefore || scaledBytes + bytes > kScaledBudget)) return nullptr;
        return &e;
    }
    // byHand: blended by hand only, as the triangles blend (translucent texels turned, or tinted).
    bool drawRasterised(Renderer& r, SDL_Texture* tex, Scaled& entry, const SDL_Vertex* local, BlendFunc blend,
                        SDL_Color color, int x, int y, bool byHand);
    Scaled* findScaled(const TexturedQuad& q, const SDL_Rect& src, int w, int h, bool stretched, int mirror);
    SDL_Texture* makeScaled(Renderer& r, Scaled* entry);
    void finishScaled(Renderer& r, Scaled* entry, SDL_Texture* made);
    bool readScaled(Renderer& r, Scaled& e);
    bool addScaled(Renderer& r, Scaled& e, int x, int y, SDL_Color col);
    // The columns [x0, x1) of frame row y that a promised cover leaves to draw: f(from, to) for
    // each run (none, one or two).
    template <class F>
    static void aroundCover(const Renderer& r, int y, int x0, int x1, F&& f) {
        if (r.isCovering() && y >= r.coverY0_ && y < r.coverY1_) {
            const int left = std::min(x1, r.coverX0_), right = std::max(x0, r.coverX1_);
            if (x0 < left) f(x0, left);
            if (right < x1) f(right, x1);
            return;
        }
        if (x0 < x1) f(x0, x1);
    }
    bool blendByHand(Renderer& r, Scaled& e, int x, int y, SDL_Color col);
    // The frame's surface when its pixels can be blended into by hand now; else null.
    SDL_Surface* handBlendTarget(const Renderer& r) const {
        if (r.getKind() != RenderKind::Software || target || !surface || SDL_MUSTLOCK(surface) ||
            surface->format->format != SDL_PIXELFORMAT_ARGB8888 || !handBlendMatches())
            return nullptr;
        return surface;
    }
    // Source-over of the region of the picture at (x, y) of the frame, by hand, inside the clip in
    // force; false when the frame cannot be reached so.
    bool blendSpans(const Renderer& r, const PixelSpans& spans, int x, int y, const PixelRect& src,
                    uint32_t tint = 0xFFFFFFFFu) {
        SDL_Surface* out = handBlendTarget(r);
        if (!out) return false;
        PixelRect clip{0, 0, out->w, out->h};
        if (SDL_RenderIsClipEnabled(sdl)) {
            SDL_Rect c;
            SDL_RenderGetClipRect(sdl, &c);
            SDL_Rect whole{0, 0, out->w, out->h};
            if (!SDL_IntersectRect(&whole, &c, &c)) return true;
            clip = PixelRect{c.x, c.y, c.w, c.h};
        }
        // What is queued draws first.
        SDL_RenderFlush(sdl);
        uint8_t* pixels = static_cast<uint8_t*>(out->pixels);
        if (!r.isCovering()) {
            touch(std::max(x, clip.x), std::max(y, clip.y), std::min(x + src.w, clip.x + clip.w), std::min(y + src.h, clip.y + clip.h));
            spans.blendInto(pixels, out->pitch, x, y, src, clip, tint);
            return true;
        }
        // Around the cover: the bands above and below it, then left and right of it.
        const int cx0 = r.coverX0_, cy0 = r.coverY0_, cx1 = r.coverX1_, cy1 = r.coverY1_;
        const PixelRect bands[4] = {{0, 0, out->w, cy0},
                                    {0, cy1, out->w, out->h - cy1},
                                    {0, cy0, cx0, cy1 - cy0},
                                    {cx1, cy0, out->w - cx1, cy1 - cy0}};
        for (const PixelRect& band : bands) {
            PixelRect c{std::max(clip.x, band.x), std::max(clip.y, band.y), 0, 0};
            c.w = std::min(clip.x + clip.w, band.x + band.w) - c.x;
            c.h = std::min(clip.y + clip.h, band.y + band.h) - c.y;
            if (c.w <= 0 || c.h <= 0) continue;
            touch(std::max(x, c.x), std::max(y, c.y), std::min(x + src.w, c.x + c.w), std::min(y + src.h, c.y + c.h));
            spans.blendInto(pixels, out->pitch, x, y, src, c, tint);
        }
        return true;
    }
    // The entry's made picture kept for blending by hand; false when it cannot be read.
    bool spansOf(Renderer& r, Scaled& e) {
        if (!e.spans.empty()) return true;
        if (!readScaled(r, e)) return false;
        e.spans.build(e.pixels.data(), e.w, e.h, e.w);
        scaledBytes += e.spans.bytes();
        // The spans hold the pixels: the read-back copy and the renderer's picture go (it is made
        // again should a tinted or faded draw need it).
        scaledBytes -= e.pixels.size() * 4;
        e.pixels = std::vector<uint32_t>();
        e.rowFrom.clear();
        e.rowTo.clear();
        if (e.made) {
            SDL_DestroyTexture(e.made);
            e.made = nullptr;
            scaledBytes -= size_t(e.w) * size_t(e.h) * 4;
        }
        return !e.spans.empty();
    }
    // The kept cover's drawing (see beginKeptCover): this frame's calls as recorded, those of the
    // frame whose pixels inside the cover are kept, and those pixels.
    struct Call {
        enum Kind : uint8_t { Quad, Polygon, Line, PushScissor, PopScissor, SetBase, ClearBase } kind = Quad;
        TexturedQuad quad;         // its texture retained while recorded, null once kept
        uint64_t textureId = 0;
        AffineTransform transform;
        Rect rect;                 // scissors
        Color4F color;
        BlendFunc blend = BlendFunc::Normal;
        float width = 0;
        uint32_t first = 0, count = 0;  // points of a polygon or line
    };
    std::vector<Call> recorded, kept;
    std::vector<Vec2> recordedPoints, keptPoints;
    bool recordKeepable = true;
    std::vector<Rect> recordScissors;  // the clips in force when the recording began
    bool recordBaseOn = false;
    Rect recordBase;
    AffineTransform recordPixel, keptPixel;  // design points to frame pixels, as it was then
    std::vector<Rect> keptScissors;
    bool keptBaseOn = false;
    Rect keptBase;
    std::vector<uint32_t> keptPixels;
    bool keptValid = false;
    int keptX0 = 0, keptY0 = 0, keptX1 = 0, keptY1 = 0, keptFrameW = 0, keptFrameH = 0;
    // The frame's pixels inside the kept cover are the kept ones, but for a run of columns per
    // row that something drew over since they were kept or put back.
    bool keptInFrame = false;
    std::vector<int> dirtyFrom, dirtyTo;  // per row of the cover, frame columns; empty when from >= to
    // The frame began without clearing the kept cover's pixels that nothing drew over (they are
    // still the kept ones): cleared as soon as anything draws there, or at the frame's end, unless
    // the kept cover comes again first.
    bool held = false;
    uint32_t heldClear = 0;
    uint32_t* frameRow(int y) const {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch));
    }
    // Whatever is about to draw into the frame's pixels [x0, x1) x [y0, y1).
    void touch(int x0, int y0, int x1, int y1) {
        if (target || !keptInFrame) return;
        x0 = std::max(x0, keptX0);
        x1 = std::min(x1, keptX1);
        y0 = std::max(y0, keptY0);
        y1 = std::min(y1, keptY1);
        if (x0 >= x1 || y0 >= y1) return;
        for (int y = y0; y < y1; ++y) {
            int& from = dirtyFrom[size_t(y - keptY0)];
            int& to = dirtyTo[size_t(y - keptY0)];
            const int nf = from < to ? std::min(from, x0) : x0, nt = from < to ? std::max(to, x1) : x1;
            if (held) {
                // The columns joining the run get the clear they missed.
                uint32_t* row = frameRow(y);
                if (from < to) {
                    std::fill(row + nf, row + from, heldClear);
                    std::fill(row + to, row + nt, heldClear);
                } else {
                    std::fill(row + nf, row + nt, heldClear);
                }
            }
            from = nf;
            to = nt;
        }
    }
    // The same for a box of float pixels, inside the clip in force.
    void touchBox(float minX, float minY, float maxX, float maxY) {
        if (target || !keptInFrame) return;
        SDL_Rect box{0, 0, 0, 0};
        if (!(minX > -1e6f && minY > -1e6f && maxX < 1e6f && maxY < 1e6f)) {
            box = SDL_Rect{0, 0, keptFrameW, keptFrameH};
        } else {
            box.x = int(std::floor(minX)) - 1;
            box.y = int(std::floor(minY)) - 1;
            box.w = int(std::ceil(maxX)) + 1 - box.x;
            box.h = int(std::ceil(maxY)) + 1 - box.y;
        }
        if (SDL_RenderIsClipEnabled(sdl)) {
            SDL_Rect c;
            SDL_RenderGetClipRect(sdl, &c);
            if (!SDL_IntersectRect(&box, &c, &box)) return;
        }
        touch(box.x, box.y, box.x + box.w, box.y + box.h);
    }
    // The clear the frame's start left out, done now: the cover's pixels are no longer the kept ones.
    void clearHeld() {
        held = false;
        keptInFrame = false;
        SDL_RenderFlush(sdl);
        for (int y = keptY0; y < keptY1; ++y) {
            uint32_t* row = frameRow(y);
            const int from = dirtyFrom[size_t(y - keptY0)], to = dirtyTo[size_t(y - keptY0)];
            if (from < to) {
                std::fill(row + keptX0, row + from, heldClear);
                std::fill(row + to, row + keptX1, heldClear);
            } else {
                std::fill(row + keptX0, row + keptX1, heldClear);
            }
        }
    }
    void cleanRows() {
        dirtyFrom.assign(size_t(keptY1 - keptY0), 0);
        dirtyTo.assign(size_t(keptY1 - keptY0), 0);
    }
    // A clip change while recording: held for the replay, and in force now for what asks.
    void recordClip(Call::Kind kind, const Rect& rect) {
        Call c;
        c.kind = kind;
        c.rect = rect;
        recorded.push_back(c);
    }
    void releaseRecorded() {
        for (Call& c : recorded)
            if (c.quad.texture) {
                c.quad.texture->release();
                c.quad.texture = nullptr;
            }
    }
    unsigned frame = 0;
    size_t scaledBytes = 0;
    void dropScaled(Scaled& e) {
        if (e.made) SDL_DestroyTexture(e.made);
        if (e.made) scaledBytes -= size_t(e.w) * size_t(e.h) * 4;
        scaledBytes -= e.pixels.size() * 4;
        e.pixels.clear();
        scaledBytes -= e.spans.bytes();
        e.spans = PixelSpans();
        e.made = nullptr;
        if (e.texture) e.texture->release();
        e.texture = nullptr;
    }
    void dropAllScaled() {
        for (Scaled& e : scaled) dropScaled(e);
        scaled.clear();
        for (auto& entry : turned) dropScaled(entry.second);
        turned.clear();
    }
    // Entries not drawn in the last frames go: one only seen after two, a made one after sixty
    // (two seconds; an animation's pictures come round again).
    static bool stale(const Scaled& e, unsigned now) {
        const bool made = e.made || !e.spans.empty() || !e.pixels.empty();
        return now - e.lastFrame > (made ? 60u : 2u);
    }
    void ageScaled() {
        for (size_t i = 0; i < scaled.size();) {
            if (stale(scaled[i], frame)) {
                dropScaled(scaled[i]);
                scaled[i] = std::move(scaled.back());
                scaled.pop_back();
            } else {
                ++i;
            }
        }
        for (auto it = turned.begin(); it != turned.end();) {
            if (stale(it->second, frame)) {
                dropScaled(it->second);
                it = turned.erase(it);
            } else {
                ++it;
            }
        }
    }
};


Renderer::Renderer() : impl_(new Impl) {
    stack_.reserve(64);
    stack_.push_back(AffineTransform());
    scissors_.reserve(16);
    impl_->scaled.reserve(kScaledEntries);
}

Renderer::~Renderer() { shutdown(); }

Renderer* Renderer::current() { return Director::getInstance()->getRenderer(); }

void* Renderer::getNativeRenderer() const { return impl_->sdl; }

bool Renderer::init(RenderKind kind, int frameWidth, int frameHeight, const std::string& title) {
    shutdown();
    coversOff_ = false;
    frameWidth_ = std::max(1, frameWidth);
    frameHeight_ = std::max(1, frameHeight);
    generation_ = ++g_generation;
    kind_ = RenderKind::None;
    setDesignMapping(designScaleX_, designScaleY_);
    if (kind == RenderKind::None) return true;
    imageInit();
    if (kind == RenderKind::Window) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            log("Renderer: no video (%s); drawing offscreen", SDL_GetError());
        } else {
            impl_->videoInited = true;
            impl_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                             frameWidth_, frameHeight_, SDL_WINDOW_SHOWN);
            if (impl_->window) {
                impl_->sdl = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_TARGETTEXTURE);
                if (!impl_->sdl) impl_->sdl = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
            }
            if (!impl_->sdl) {
                log("Renderer: no window (%s); drawing offscreen", SDL_GetError());
                if (impl_->window) SDL_DestroyWindow(impl_->window);
                impl_->window = nullptr;
            } else {
                kind_ = RenderKind::Window;
            }
        }
    }
    if (!impl_->sdl) {
        impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, frameWidth_, frameHeight_, 32, SDL_PIXELFORMAT_ARGB8888);
        if (impl_->surface) impl_->sdl = SDL_CreateSoftwareRenderer(impl_->surface);
        if (!impl_->sdl) {
            log("Renderer: cannot create a software surface (%s)", SDL_GetError());
            shutdown();
            return false;
        }
        kind_ = RenderKind::Software;
    }
    SDL_SetRenderDrawBlendMode(impl_->sdl, SDL_BLENDMODE_BLEND);
    return true;
}

void Renderer::shutdown() {
    if (recording_) stopRecording();
    impl_->keptValid = false;
    impl_->keptInFrame = false;
    impl_->held = false;
    while (impl_->target) endRenderTarget();
    impl_->dropAllScaled();
    if (impl_->sdl) SDL_DestroyRenderer(impl_->sdl);  // frees every SDL texture made with it
    if (impl_->surface) SDL_FreeSurface(impl_->surface);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    if (impl_->videoInited) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    bool had = impl_->sdl != nullptr;
    impl_->sdl = nullptr;
    impl_->surface = nullptr;
    impl_->window = nullptr;
    impl_->videoInited = false;
    kind_ = RenderKind::None;
    if (had) generation_ = ++g_generation;
}

void Renderer::setDesignMapping(float scaleX, float scaleY) {
    designScaleX_ = scaleX;
    designScaleY_ = scaleY;
    if (impl_->target) return;
    impl_->pixel = AffineTransform();
    impl_->pixel.a = scaleX;
    impl_->pixel.d = -scaleY;
    impl_->pixel.ty = float(frameHeight_);
    impl_->outHeight = frameHeight_;
}

void Renderer::beginFrame(const Color4B& clear) {
    coverState_ = CoverState::None;
    stack_.resize(1);
    stack_[0] = AffineTransform();
    scissors_.clear();
    baseScissorOn_ = false;
    clipEmpty_ = false;
    if (!impl_->sdl) return;
    SDL_RenderSetClipRect(impl_->sdl, nullptr);
    Impl& k = *impl_;
    if (k.held) k.clearHeld();
    SDL_Surface* out = k.handBlendTarget(*this);
    // The kept cover's pixels, still in the frame, stay until something draws there: they are
    // most often put back unchanged.
    if (out && k.keptValid && k.keptInFrame && keptCovers_ && directCopies_ && !coversOff_ && k.keptFrameW == out->w &&
        k.keptFrameH == out->h && bandsMatch()) {
        SDL_RenderFlush(k.sdl);
        k.heldClear = SDL_MapRGBA(out->format, clear.r, clear.g, clear.b, clear.a);
        // What was drawn over them last frame is cleared too, and stays to be put back.
        for (int y = 0; y < out->h; ++y) {
            uint32_t* row = k.frameRow(y);
            if (y < k.keptY0 || y >= k.keptY1) {
                std::fill(row, row + out->w, k.heldClear);
                continue;
            }
            std::fill(row, row + k.keptX0, k.heldClear);
            std::fill(row + k.keptX1, row + out->w, k.heldClear);
            const int from = k.dirtyFrom[size_t(y - k.keptY0)], to = k.dirtyTo[size_t(y - k.keptY0)];
            if (from < to) std::fill(row + from, row + to, k.heldClear);
        }
        k.held = true;
        return;
    }
    k.keptInFrame = false;
    SDL_SetRenderDrawColor(impl_->sdl, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(impl_->sdl);
}

void Renderer::endFrame() {
    if (recording_) stopRecording();
    if (impl_->held) impl_->clearHeld();
    if (!impl_->sdl) {
        if (!pendingShot_.empty()) {
            log("Renderer: no pixels to write to %s", pendingShot_.c_str());
            pendingShot_.clear();
        }
        return;
    }
    if (!pendingShot_.empty()) {
        screenshot(pendingShot_);
        pendingShot_.clear();
    }
    if (kind_ == RenderKind::Window) SDL_RenderPresent(impl_->sdl);
    else SDL_RenderFlush(impl_->sdl);
    ++impl_->frame;
    impl_->ageScaled();
}

void Renderer::flush() {
    if (impl_->sdl) SDL_RenderFlush(impl_->sdl);
}

void Renderer::pushTransform(const AffineTransform& local) {
    AffineTransform t = stack_.back().concat(local);
    stack_.push_back(t);
}

void Renderer::popTransform() {
    if (stack_.size() > 1) stack_.pop_back();
    else log("Renderer: transform stack underflow");
}

// ---- drawing ---------------------------------------------------------------------------------

// The source rectangle as whole texels inside the texture; false when it is not.
static bool wholeSource(const TexturedQuad& q, SDL_Rect& src);

// The pixel rectangle lies wholly inside the frame and the clip in force: no edge cuts it.
static bool uncut(const Renderer& r, int x, int y, int w, int h) {
    if (x < 0 || y < 0 || x + w > r.getFrameWidth() || y + h > r.getFrameHeight()) return false;
    Rect clip;
    if (!r.getEffectiveScissor(clip)) return true;
    SDL_Rect c;
    SDL_RenderGetClipRect(static_cast<SDL_Renderer*>(r.getNativeRenderer()), &c);
    return x >= c.x && y >= c.y && x + w <= c.x + c.w && y + h <= c.y + c.h;
}

// Every texel the quad reads is fully opaque (the picture, or the region of it the quad shows).
static bool opaqueSource(const TexturedQuad& q) {
    if (q.texture->isOpaque()) return true;
    SDL_Rect src;
    return wholeSource(q, src) && q.texture->isOpaqueIn(src.x, src.y, src.w, src.h);
}

// The blending a copy needs: none for opaque texels drawn opaque over the frame (source over with
// full alpha gives the source itself, pixel for pixel, alpha included).
static SDL_BlendMode copyBlend(const TexturedQuad& q, SDL_Color col) {
    if (q.blend == BlendFunc::Normal && col.a == 255 && opaqueSource(q)) return SDL_BLENDMODE_NONE;
    return toSdl(q.blend);
}

// The source rectangle as whole texels inside the texture; false when it is not.
static bool wholeSource(const TexturedQuad& q, SDL_Rect& src) {
    const Rect& r = q.source;
    src = SDL_Rect{int(r.origin.x), int(r.origin.y), int(r.size.width), int(r.size.height)};
    return float(src.x) == r.origin.x && float(src.y) == r.origin.y && float(src.w) == r.size.width &&
           float(src.h) == r.size.height && src.w > 0 && src.h > 0 && src.x >= 0 && src.y >= 0 &&
           src.x + src.w <= q.texture->getPixelsWide() && src.y + src.h <= q.texture->getPixelsHigh();
}

// An upright, unmirrored quad drawn texel for pixel: a plain (possibly flipped) copy, which the software
// renderer blits many times faster than it rasterises two triangles, with the same pixels.
// False when the quad needs the triangles (stretched, or a source between texels). Turned and
// mirrored transforms never come here: the triangles sample those a texel apart from a copy.
template <class Touch>
static bool copyQuad(SDL_Renderer* sdl, SDL_Texture* tex, const TexturedQuad& q, SDL_Color col, float minX,
                     float minY, float maxX, float maxY, Touch&& touch) {
    SDL_Rect src;
    if (!wholeSource(q, src)) return false;
    SDL_FRect dst{minX, minY, maxX - minX, maxY - minY};
    if (dst.w != float(src.w) || dst.h != float(src.h)) return false;
    int flip = SDL_FLIP_NONE;
    if (q.flipX) flip |= SDL_FLIP_HORIZONTAL;
    if (q.flipY) flip |= SDL_FLIP_VERTICAL;
    SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(tex, col.a);
    SDL_SetTextureBlendMode(tex, copyBlend(q, col));
    touch();
    bool copied = (flip == SDL_FLIP_NONE ? SDL_RenderCopyF(sdl, tex, &src, &dst)
                                         : SDL_RenderCopyExF(sdl, tex, &src, &dst, 0, nullptr, SDL_RendererFlip(flip))) == 0;
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    return copied;
}

// An upright, unmirrored quad drawn at another size from a scaled copy kept for it, with the pixels
// the renderer's own scaling gives. It scales in one of two ways: a quad inside the output is
// sampled texel by texel while it blends (kept only for opaque pictures, whose blending changes
// nothing); a quad reaching past the output's edge is first stretched smoothly into a picture of
// its size, which then blends like a copy (kept for any picture). A quad cut by a clip inside the
// output is left to the renderer: the clip moves its sampling.
bool Renderer::copyScaled(void* nativeTexture, const TexturedQuad& q, const Color4B& color, float minX, float minY,
                          float maxX, float maxY) {
    SDL_Texture* tex = static_cast<SDL_Texture*>(nativeTexture);
    const SDL_Color col{color.r, color.g, color.b, color.a};
    // Kept for the software surface only: a window's renderer scales on its own terms.
    if (kind_ != RenderKind::Software || impl_->target || q.flipX || q.flipY) return false;
    SDL_Rect src;
    if (!wholeSource(q, src)) return false;
    const int x = int(minX), y = int(minY), w = int(maxX - minX), h = int(maxY - minY);
    if (w <= 0 || h <= 0 || (w == src.w && h == src.h)) return false;
    const bool stretched = x < 0 || y < 0 || x + w > frameWidth_ || y + h > frameHeight_;
    if (!stretched) {
        if (!opaqueSource(q)) return false;
        Rect clip;
        if (getEffectiveScissor(clip)) {
            SDL_Rect c;
            SDL_RenderGetClipRect(impl_->sdl, &c);
            if (x < c.x || y < c.y || x + w > c.x + c.w || y + h > c.y + c.h) return false;
        }
    }
    Impl::Scaled* entry = impl_->findScaled(q, src, w, h, stretched, 0);
    if (!entry) return false;
    const bool plain = q.blend == BlendFunc::Normal && col.r == 255 && col.g == 255 && col.b == 255 && col.a == 255;
    if (plain && !entry->spans.empty() && impl_->blendSpans(*this, entry->spans, x, y, PixelRect{0, 0, w, h})) return true;
    if (!entry->made) {
        SDL_Texture* made = impl_->makeScaled(*this, entry);
        if (!made) return false;
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        SDL_SetTextureBlendMode(tex, stretched ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_Rect whole{0, 0, w, h};
        SDL_RenderCopy(impl_->sdl, tex, &src, &whole);
        impl_->finishScaled(*this, entry, made);
    }
    if (q.blend == BlendFunc::Additive && impl_->addScaled(*this, *entry, x, y, col)) return true;
    if (plain && impl_->handBlendTarget(*this) && impl_->spansOf(*this, *entry) &&
        impl_->blendSpans(*this, entry->spans, x, y, PixelRect{0, 0, w, h}))
        return true;
    SDL_SetTextureColorMod(entry->made, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(entry->made, col.a);
    SDL_SetTextureBlendMode(entry->made, copyBlend(q, col));
    impl_->touchBox(float(x), float(y), float(x + w), float(y + h));
    SDL_FRect dst{float(x), float(y), float(w), float(h)};
    return SDL_RenderCopyF(impl_->sdl, entry->made, nullptr, &dst) == 0;
}

// An upright quad drawn texel for pixel with source-over, blended by hand: untinted, opaque runs
// are copied, clear ones skipped, the rest blended as the renderer blends; tinted or faded, every
// run is blended as the renderer blends such a copy.
bool Renderer::copySpans(const TexturedQuad& q, float minX, float minY, float maxX, float maxY, uint32_t tint) {
    SDL_Rect src;
    if (!impl_->handBlendTarget(*this) || !wholeSource(q, src)) return false;
    if (maxX - minX != float(src.w) || maxY - minY != float(src.h)) return false;
    if (tint != 0xFFFFFFFFu && !triangleBlendMatches()) return false;
    const PixelSpans* spans = q.texture->getSpans(q.grey);
    return spans && impl_->blendSpans(*this, *spans, int(minX), int(minY), PixelRect{src.x, src.y, src.w, src.h}, tint);
}

void Renderer::drawQuad(const TexturedQuad& q) {
    if (recording_) {
        if (!q.texture) return;
        Impl::Call c;
        c.kind = Impl::Call::Quad;
        c.quad = q;
        c.textureId = q.texture->getId();
        c.transform = stack_.back();
        q.texture->retain();
        // A render target's pixels change under the same call.
        if (q.texture->isRenderTarget()) impl_->recordKeepable = false;
        impl_->recorded.push_back(c);
        return;
    }
    if (!impl_->sdl || !q.texture || clipEmpty_) return;
    if (q.dest.size.width == 0 || q.dest.size.height == 0) return;
    int tw = q.texture->getPixelsWide(), th = q.texture->getPixelsHigh();
    if (tw <= 0 || th <= 0) return;
    AffineTransform m = impl_->pixel.concat(stack_.back());
    float x0 = q.dest.getMinX(), x1 = q.dest.getMaxX(), y0 = q.dest.getMinY(), y1 = q.dest.getMaxY();
    // Corners in order TL, TR, BR, BL; (s, t) are fractions across the picture, t downwards.
    const Vec2 local[4] = {{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
    const float st[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    SDL_Vertex v[4];
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    // Axis-aligned quads snap to whole pixels: neighbours (nine-slice pieces, tiles) then
    // share exact edges and the rasteriser leaves no seam between them.
    const bool snap = m.b == 0 && m.c == 0;
    for (int i = 0; i < 4; ++i) {
        Vec2 p = m.apply(local[i]);
        if (snap) p = Vec2(std::round(p.x), std::round(p.y));
        v[i].position = SDL_FPoint{p.x, p.y};
        minX = std::min(minX, p.x); maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y); maxY = std::max(maxY, p.y);
    }
    // Nothing of it on screen: skip before touching the texture.
    const float outW = float(impl_->target ? impl_->target->getPixelsWide() : frameWidth_);
    if (maxX < 0 || maxY < 0 || minX > outW || minY > float(impl_->outHeight)) return;
    if (coverState_ != CoverState::None && !impl_->target) {
        // Under a promised cover: drawn over later, whatever it draws now.
        if (coverState_ == CoverState::Skipping && minX >= float(coverX0_) && maxX <= float(coverX1_) &&
            minY >= float(coverY0_) && maxY <= float(coverY1_))
            return;
        // The promise kept: this quad's pixels do not depend on what is under them.
        if (coverState_ == CoverState::Fulfilling && snap && !q.rotated && q.blend == BlendFunc::Normal &&
            (q.grey || q.color.a == 255) && minX <= float(coverX0_) && maxX >= float(coverX1_) &&
            minY <= float(coverY0_) && maxY >= float(coverY1_) && opaqueSource(q)) {
            Rect clip;
            bool inside = !getEffectiveScissor(clip);
            if (!inside) {
                SDL_Rect c;
                SDL_RenderGetClipRect(impl_->sdl, &c);
                inside = c.x <= coverX0_ && c.y <= coverY0_ && c.x + c.w >= coverX1_ && c.y + c.h >= coverY1_;
            }
            if (inside) coverState_ = CoverState::Fulfilled;
        }
    }
    SDL_Texture* tex = static_cast<SDL_Texture*>(q.texture->getNative(this, q.grey));
    if (!tex) return;
    const Rect& r = q.source;
    SDL_Color col = q.grey ? SDL_Color{255, 255, 255, 255} : SDL_Color{q.color.r, q.color.g, q.color.b, q.color.a};
    const bool upright = snap && !q.rotated && m.a > 0 && m.d < 0;
    if (directCopies_ && upright && q.blend == BlendFunc::Normal && !q.flipX && !q.flipY &&
        copySpans(q, minX, minY, maxX, maxY, uint32_t(col.a) << 24 | uint32_t(col.r) << 16 | uint32_t(col.g) << 8 | col.b))
        return;
    if (directCopies_ && upright &&
        (copyQuad(impl_->sdl, tex, q, col, minX, minY, maxX, maxY, [&] { impl_->touchBox(minX, minY, maxX, maxY); }) ||
         copyScaled(tex, q, Color4B(col.r, col.g, col.b, col.a), minX, minY, maxX, maxY)))
        return;
    for (int i = 0; i < 4; ++i) {
        float s = st[i][0], t = st[i][1];
        if (q.flipX) s = 1 - s;
        if (q.flipY) t = 1 - t;
        float u, w;
        if (q.rotated) {
            // Stored turned clockwise: the picture's top edge runs down the region's right side.
            u = r.origin.x + (1 - t) * r.size.height;
            w = r.origin.y + s * r.size.width;
        } else {
            u = r.origin.x + s * r.size.width;
            w = r.origin.y + t * r.size.height;
        }
        // A rectangle reaching past the texture must not make the rasteriser read past it.
        v[i].tex_coord = SDL_FPoint{std::min(1.f, std::max(0.f, u / float(tw))), std::min(1.f, std::max(0.f, w / float(th)))};
        v[i].color = col;
    }
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    // Mirrored, or scaled with translucent texels, which the kept scaled copies leave alone.
    if (directCopies_ && snap && !q.rotated &&
        copyRasterised(tex, q, Color4B(col.r, col.g, col.b, col.a), v,
                       (m.a < 0 ? 1 : 0) | (m.d > 0 ? 2 : 0) | (q.flipX ? 4 : 0) | (q.flipY ? 8 : 0)))
        return;
    if (directCopies_ && !snap && copyTurned(tex, q, Color4B(col.r, col.g, col.b, col.a), v)) return;
    SDL_SetTextureBlendMode(tex, toSdl(q.blend));
    if (directCopies_ && !snap && isCovering() && !impl_->target && minX > -1e6f && minY > -1e6f && maxX < 1e6f && maxY < 1e6f &&
        maxX > float(coverX0_) && minX < float(coverX1_) && maxY > float(coverY0_) && minY < float(coverY1_) && bandsMatch()) {
        // Turned across a promised cover: only the bands around it, each through a clip of its own.
        SDL_Rect clip{0, 0, frameWidth_, frameHeight_}, set{0, 0, 0, 0};
        const bool clipped = SDL_RenderIsClipEnabled(impl_->sdl);
        if (clipped) {
            SDL_RenderGetClipRect(impl_->sdl, &set);
            SDL_Rect whole{0, 0, frameWidth_, frameHeight_};
            if (!SDL_IntersectRect(&whole, &set, &clip)) return;
        }
        const SDL_Rect bands[4] = {{0, 0, frameWidth_, coverY0_},
                                   {0, coverY1_, frameWidth_, frameHeight_ - coverY1_},
                                   {0, coverY0_, coverX0_, coverY1_ - coverY0_},
                                   {coverX1_, coverY0_, frameWidth_ - coverX1_, coverY1_ - coverY0_}};
        SDL_Rect box{int(std::floor(minX)) - 1, int(std::floor(minY)) - 1, 0, 0};
        box.w = int(std::ceil(maxX)) + 2 - box.x;
        box.h = int(std::ceil(maxY)) + 2 - box.y;
        for (const SDL_Rect& band : bands) {
            SDL_Rect b;
            if (!SDL_IntersectRect(&band, &clip, &b) || !SDL_IntersectRect(&b, &box, &b)) continue;
            impl_->touch(b.x, b.y, b.x + b.w, b.y + b.h);
            SDL_RenderSetClipRect(impl_->sdl, &b);
            SDL_RenderGeometry(impl_->sdl, tex, v, 4, idx, 6);
        }
        SDL_RenderSetClipRect(impl_->sdl, clipped ? &set : nullptr);
        return;
    }
    impl_->touchBox(minX, minY, maxX, maxY);
    SDL_RenderGeometry(impl_->sdl, tex, v, 4, idx, 6);
}

// A turned quad: its triangles are drawn once, unblended and untinted, into a picture of its
// whole-pixel box, and that picture is then copied with the quad's blending and tint, as for a
// mirrored quad. A quad that turns or moves by a fraction of a pixel every frame is never kept.
// Only opaque texels: the renderer blends a plain copy of translucent ones with other rounding
// than its triangles.
bool Renderer::copyTurned(void* nativeTexture, const TexturedQuad& q, const Color4B& color, void* vertices) {
    if (kind_ != RenderKind::Software || impl_->target) return false;
    // Translucent texels: source-over only, blended by hand as the triangles blend.
    const bool byHand = !opaqueSource(q);
    if (byHand && (q.blend != BlendFunc::Normal || !impl_->handBlendTarget(*this) || !triangleBlendMatches())) return false;
    SDL_Texture* tex = static_cast<SDL_Texture*>(nativeTexture);
    SDL_Vertex* v = static_cast<SDL_Vertex*>(vertices);
    float minX = v[0].position.x, minY = v[0].position.y, maxX = minX, maxY = minY;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, v[i].position.x); maxX = std::max(maxX, v[i].position.x);
        minY = std::min(minY, v[i].position.y); maxY = std::max(maxY, v[i].position.y);
    }
    // Far outside int range or broken: left to the renderer.
    if (!(minX > -1e6f && minY > -1e6f && maxX < 1e6f && maxY < 1e6f)) return false;
    const int x = int(std::floor(minX)), y = int(std::floor(minY));
    const int w = int(std::ceil(maxX)) - x, h = int(std::ceil(maxY)) - y;
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return false;
    // Cut by the frame's edge or a clip, the rasteriser's pixels along the cut differ from a copy's.
    if (!uncut(*this, x, y, w, h)) return false;
    Impl::TurnedKey key{};
    key.texture = q.texture;
    key.grey = q.grey;
    SDL_Vertex local[4];
    toLocalUntinted(v, local, x, y);
    for (int i = 0; i < 4; ++i) {
        key.corner[i * 4] = local[i].position.x;
        key.corner[i * 4 + 1] = local[i].position.y;
        key.corner[i * 4 + 2] = local[i].tex_coord.x;
        key.corner[i * 4 + 3] = local[i].tex_coord.y;
    }
    Impl::Scaled* entry = impl_->findTurned(key, w, h);
    return entry && impl_->drawRasterised(*this, tex, *entry, local, q.blend, SDL_Color{color.r, color.g, color.b, color.a}, x,
                                          y, byHand);
}

// The kept picture for the turned quad, or null, by the same rules as findScaled.
Renderer::Impl::Scaled* Renderer::Impl::findTurned(const TurnedKey& key, int w, int h) {
    const size_t bytes = size_t(w) * size_t(h) * 4;
    if (bytes > kScaledBudget / 4) return nullptr;
    auto it = turned.find(key);
    if (it != turned.end()) return reuse(it->second, bytes);
    if (turned.size() >= kTurnedEntries) return nullptr;
    turned.emplace(key, noted(key.texture, key.grey, w, h));
    return nullptr;
}

// A mirrored axis-aligned quad: the renderer rasterises its two triangles every frame, which costs
// many times a copy. The triangles are drawn once, unblended and untinted, into a picture of the
// quad's size (their sampling does not move with whole-pixel shifts), and that picture is then
// copied with the quad's blending and tint, which the renderer applies per pixel alike.
bool Renderer::copyRasterised(void* nativeTexture, const TexturedQuad& q, const Color4B& color, void* vertices,
                              int mirror) {
    if (kind_ != RenderKind::Software || impl_->target) return false;
    SDL_Texture* tex = static_cast<SDL_Texture*>(nativeTexture);
    SDL_Vertex* v = static_cast<SDL_Vertex*>(vertices);
    SDL_Rect src;
    if (!wholeSource(q, src)) return false;
    float minX = v[0].position.x, minY = v[0].position.y, maxX = minX, maxY = minY;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, v[i].position.x); maxX = std::max(maxX, v[i].position.x);
        minY = std::min(minY, v[i].position.y); maxY = std::max(maxY, v[i].position.y);
    }
    const int x = int(minX), y = int(minY), w = int(maxX - minX), h = int(maxY - minY);
    if (w <= 0 || h <= 0) return false;
    // Mirrored and flipped back, the triangles sample a texel apart from a kept picture's.
    if ((mirror & 3) != 0 && (q.flipX || q.flipY)) return false;
    if ((mirror & 3) == 0) {
        // Upright: only for what a plain copy cannot draw, and only where no edge cuts the
        // triangles (a cut moves the rasteriser's pixels along it).
        if (!impl_->handBlendTarget(*this) || (w == src.w && h == src.h && !q.flipX && !q.flipY)) return false;
        if (!uncut(*this, x, y, w, h)) return false;
    }
    // Upright and tinted or faded with translucent texels: blended by hand as the triangles blend.
    const bool plain = q.blend == BlendFunc::Normal && color.r == 255 && color.g == 255 && color.b == 255 && color.a == 255;
    const bool byHand = (mirror & 3) == 0 && !plain;
    if (byHand && (q.blend != BlendFunc::Normal || opaqueSource(q) || !triangleBlendMatches())) return false;
    Impl::Scaled* entry = impl_->findScaled(q, src, w, h, false, mirror);
    if (!entry) return false;
    SDL_Vertex local[4];
    toLocalUntinted(v, local, x, y);
    return impl_->drawRasterised(*this, tex, *entry, local, q.blend, SDL_Color{color.r, color.g, color.b, color.a}, x, y,
                                 byHand);
}

// Draws a quad from the entry's picture at (x, y), the picture made first from the quad's
// triangles (`local`: its corners relative to that point) when it is not yet.
bool Renderer::Impl::drawRasterised(Renderer& r, SDL_Texture* tex, Scaled& entry, const SDL_Vertex* local, BlendFunc blend,
                                    SDL_Color color, int x, int y, bool byHand) {
    const bool plain = blend == BlendFunc::Normal && color.r == 255 && color.g == 255 && color.b == 255 && color.a == 255;
    if (plain && !byHand && !entry.spans.empty() && blendSpans(r, entry.spans, x, y, PixelRect{0, 0, entry.w, entry.h}))
        return true;
    if (!entry.made && !(byHand && !entry.pixels.empty())) {
        SDL_Texture* made = makeScaled(r, &entry);
        if (!made) return false;
        static const int idx[6] = {0, 1, 2, 0, 2, 3};
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(sdl, tex, local, 4, idx, 6);
        finishScaled(r, &entry, made);
    }
    if (byHand) return blendByHand(r, entry, x, y, color);
    if (blend == BlendFunc::Additive && addScaled(r, entry, x, y, color)) return true;
    if (plain && handBlendTarget(r) && spansOf(r, entry) && blendSpans(r, entry.spans, x, y, PixelRect{0, 0, entry.w, entry.h}))
        return true;
    SDL_SetTextureColorMod(entry.made, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(entry.made, color.a);
    SDL_SetTextureBlendMode(entry.made, toSdl(blend));
    touchBox(float(x), float(y), float(x + entry.w), float(y + entry.h));
    SDL_FRect dst{float(x), float(y), float(entry.w), float(entry.h)};
    return SDL_RenderCopyF(sdl, entry.made, nullptr, &dst) == 0;
}

// The kept picture for the quad, or null (then the renderer draws it itself): one seen for the
// first time is only noted, and a full cache takes no more.
Renderer::Impl::Scaled* Renderer::Impl::findScaled(const TexturedQuad& q, const SDL_Rect& src, int w, int h, bool stretched,
                                             int mirror) {
    const size_t bytes = size_t(w) * size_t(h) * 4;
    if (bytes > kScaledBudget / 4) return nullptr;
    for (Scaled& e : scaled)
        if (e.texture == q.texture && e.grey == q.grey && e.stretched == stretched && e.mirror == mirror && e.w == w &&
            e.h == h && e.src.x == src.x && e.src.y == src.y && e.src.w == src.w && e.src.h == src.h)
            return reuse(e, bytes);
    if (scaled.size() >= kScaledEntries) return nullptr;
    Scaled e = noted(q.texture, q.grey, w, h);
    e.stretched = stretched;
    e.mirror = mirror;
    e.src = src;
    scaled.push_back(e);
    return nullptr;
}

// A cleared picture for the entry, drawn into from now on; null when none can be made.
SDL_Texture* Renderer::Impl::makeScaled(Renderer& r, Scaled* entry) {
    SDL_Texture* made = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, entry->w, entry->h);
    if (!made) return nullptr;
    if (SDL_SetRenderTarget(sdl, made) != 0) {
        SDL_DestroyTexture(made);
        SDL_SetRenderTarget(sdl, nullptr);
        r.applyClip();
        return nullptr;
    }
    SDL_RenderSetClipRect(sdl, nullptr);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
    SDL_RenderClear(sdl);
    return made;
}

// Back to the frame with the entry's picture made.
void Renderer::Impl::finishScaled(Renderer& r, Scaled* entry, SDL_Texture* made) {
    SDL_SetRenderTarget(sdl, nullptr);
    r.applyClip();
    entry->made = made;
    scaledBytes += size_t(entry->w) * size_t(entry->h) * 4;
}

// The made picture's pixels, read back once for adding it by hand; false when they cannot be.
bool Renderer::Impl::readScaled(Renderer& r, Scaled& e) {
    if (!e.pixels.empty()) return true;
    if (!e.made) return false;
    const int w = e.w, h = e.h;
    if (w > 65535 || scaledBytes + size_t(w) * size_t(h) * 4 > kScaledBudget) return false;
    if (SDL_SetRenderTarget(sdl, e.made) != 0) {
        SDL_SetRenderTarget(sdl, nullptr);
        r.applyClip();
        return false;
    }
    e.pixels.resize(size_t(w) * size_t(h));
    if (SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, e.pixels.data(), w * 4) != 0) e.pixels.clear();
    SDL_SetRenderTarget(sdl, nullptr);
    r.applyClip();
    if (e.pixels.empty()) return false;
    e.rowFrom.assign(size_t(h), uint16_t(w));
    e.rowTo.assign(size_t(h), 0);
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = e.pixels.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x)
            if (row[x] >> 24) {
                e.rowFrom[size_t(y)] = std::min(e.rowFrom[size_t(y)], uint16_t(x));
                e.rowTo[size_t(y)] = uint16_t(x + 1);
            }
    }
    scaledBytes += size_t(w) * size_t(h) * 4;
    return true;
}

// Adds the entry's picture into the frame at (x, y) as the renderer's own additive copy does,
// pixel for pixel, but only over the columns of each row that hold anything. False when the
// frame's pixels cannot be reached this way.
bool Renderer::Impl::addScaled(Renderer& r, Scaled& e, int x, int y, SDL_Color col) {
    if (!surface || surface->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(surface) || !readScaled(r, e))
        return false;
    SDL_Rect clip{0, 0, surface->w, surface->h};
    if (SDL_RenderIsClipEnabled(sdl)) {
        SDL_Rect c;
        SDL_RenderGetClipRect(sdl, &c);
        if (!SDL_IntersectRect(&clip, &c, &clip)) return true;
    }
    // What is queued draws first.
    SDL_RenderFlush(sdl);
    const uint32_t mr = col.r, mg = col.g, mb = col.b, ma = col.a;
    const int y0 = std::max(y, clip.y), y1 = std::min(y + e.h, clip.y + clip.h);
    for (int py = y0; py < y1; ++py) {
        const size_t row = size_t(py - y);
        // Clear columns add nothing; a promised cover's are drawn over later.
        aroundCover(r, py, std::max(x + e.rowFrom[row], clip.x), std::min(x + e.rowTo[row], clip.x + clip.w), [&](int x0, int x1) {
            touch(x0, py, x1, py + 1);
            const uint32_t* src = e.pixels.data() + row * size_t(e.w) + size_t(x0 - x);
            uint32_t* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + size_t(py) * size_t(surface->pitch)) + x0;
            // Without branches (a full tint or alpha leaves a value as it is, and a clear pixel adds
            // nothing): this runs about twice as fast as skipping.
            int i = 0;
            const int n = x1 - x0;
#if defined(__SSE2__)
            // Four pixels at a time, as 16-bit channels; x / 255 is (x + 1 + (x >> 8)) >> 8 below 65536.
            const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
            const __m128i tint = _mm_set_epi16(0, short(mr), short(mg), short(mb), 0, short(mr), short(mg), short(mb));
            const __m128i fade = _mm_set1_epi16(short(ma));
            auto div255 = [&](__m128i x) { return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8); };
            auto half = [&](__m128i sw) {
                __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sw, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
                a = div255(_mm_mullo_epi16(a, fade));
                return div255(_mm_mullo_epi16(div255(_mm_mullo_epi16(sw, tint)), a));
            };
            for (; i + 4 <= n; i += 4) {
                const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
                const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
                const __m128i add = _mm_packus_epi16(half(_mm_unpacklo_epi8(sv, zero)), half(_mm_unpackhi_epi8(sv, zero)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_adds_epu8(dv, add));
            }
#endif
            for (; i < n; ++i) {
                const uint32_t s = src[i], d = dst[i];
                const uint32_t a = (s >> 24) * ma / 255;
                const uint32_t cr = ((s >> 16) & 0xFF) * mr / 255 * a / 255;
                const uint32_t cg = ((s >> 8) & 0xFF) * mg / 255 * a / 255;
                const uint32_t cb = (s & 0xFF) * mb / 255 * a / 255;
                const uint32_t dr = std::min(255u, ((d >> 16) & 0xFF) + cr), dg = std::min(255u, ((d >> 8) & 0xFF) + cg),
                               db = std::min(255u, (d & 0xFF) + cb);
                dst[i] = (d & 0xFF000000u) | dr << 16 | dg << 8 | db;
            }
        });
    }
    return true;
}

// Source-over of the entry's picture at (x, y), tinted, as the triangles blend it, over
// the columns of each row that hold anything. The renderer's own picture goes once read back:
// this is the only way the entry draws. False when the frame cannot be reached so.
bool Renderer::Impl::blendByHand(Renderer& r, Scaled& e, int x, int y, SDL_Color col) {
    SDL_Surface* out = handBlendTarget(r);
    if (!out || !readScaled(r, e)) return false;
    if (e.made) {
        SDL_DestroyTexture(e.made);
        e.made = nullptr;
        scaledBytes -= size_t(e.w) * size_t(e.h) * 4;
    }
    SDL_Rect clip{0, 0, out->w, out->h};
    if (SDL_RenderIsClipEnabled(sdl)) {
        SDL_Rect c;
        SDL_RenderGetClipRect(sdl, &c);
        if (!SDL_IntersectRect(&clip, &c, &clip)) return true;
    }
    // What is queued draws first.
    SDL_RenderFlush(sdl);
    const uint32_t tint = uint32_t(col.a) << 24 | uint32_t(col.r) << 16 | uint32_t(col.g) << 8 | col.b;
    const int y0 = std::max(y, clip.y), y1 = std::min(y + e.h, clip.y + clip.h);
    for (int py = y0; py < y1; ++py) {
        const size_t row = size_t(py - y);
        aroundCover(r, py, std::max(x + e.rowFrom[row], clip.x), std::min(x + e.rowTo[row], clip.x + clip.w),
                    [&](int x0, int x1) {
                        touch(x0, py, x1, py + 1);
                        uint32_t* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) +
                                                                    size_t(py) * size_t(out->pitch)) + x0;
                        PixelSpans::blendRowTinted(dst, e.pixels.data() + row * size_t(e.w) + size_t(x0 - x), x1 - x0, tint);
                    });
    }
    return true;
}

void Renderer::drawSolidPolygon(const Vec2* points, size_t count, const Color4F& color, BlendFunc blend) {
    if (recording_) {
        if (count < 3) return;
        Impl::Call c;
        c.kind = Impl::Call::Polygon;
        c.transform = stack_.back();
        c.color = color;
        c.blend = blend;
        c.first = uint32_t(impl_->recordedPoints.size());
        c.count = uint32_t(count);
        impl_->recordedPoints.insert(impl_->recordedPoints.end(), points, points + count);
        impl_->recorded.push_back(c);
        return;
    }
    if (!impl_->sdl || count < 3 || clipEmpty_) return;
    AffineTransform m = impl_->pixel.concat(stack_.back());
    SDL_Color col = toSdl(color);
    // Small polygons stay on the stack; a fan covers any convex shape.
    SDL_Vertex local[16];
    std::vector<SDL_Vertex> heap;
    SDL_Vertex* v = local;
    if (count > 16) {
        heap.resize(count);
        v = heap.data();
    }
    for (size_t i = 0; i < count; ++i) {
        Vec2 p = m.apply(points[i]);
        if (m.b == 0 && m.c == 0) p = Vec2(std::round(p.x), std::round(p.y));
        v[i].position = SDL_FPoint{p.x, p.y};
        v[i].color = col;
        v[i].tex_coord = SDL_FPoint{0, 0};
    }
    std::vector<int> heapIdx;
    int localIdx[3 * 14];
    int* idx = localIdx;
    size_t tris = count - 2;
    if (tris > 14) {
        heapIdx.resize(tris * 3);
        idx = heapIdx.data();
    }
    for (size_t i = 0; i < tris; ++i) {
        idx[i * 3] = 0;
        idx[i * 3 + 1] = int(i + 1);
        idx[i * 3 + 2] = int(i + 2);
    }
    float minX = v[0].position.x, minY = v[0].position.y, maxX = minX, maxY = minY;
    for (size_t i = 1; i < count; ++i) {
        minX = std::min(minX, v[i].position.x); maxX = std::max(maxX, v[i].position.x);
        minY = std::min(minY, v[i].position.y); maxY = std::max(maxY, v[i].position.y);
    }
    impl_->touchBox(minX, minY, maxX, maxY);
    SDL_SetRenderDrawBlendMode(impl_->sdl, toSdl(blend));
    SDL_RenderGeometry(impl_->sdl, nullptr, v, int(count), idx, int(tris * 3));
}

void Renderer::drawSolidRect(const Vec2& origin, const Vec2& dest, const Color4F& color, BlendFunc blend) {
    Vec2 p[4] = {origin, Vec2(dest.x, origin.y), dest, Vec2(origin.x, dest.y)};
    drawSolidPolygon(p, 4, color, blend);
}

void Renderer::drawLine(const Vec2& from, const Vec2& to, const Color4F& color, float width) {
    if (recording_) {
        Impl::Call c;
        c.kind = Impl::Call::Line;
        c.transform = stack_.back();
        c.color = color;
        c.width = width;
        c.first = uint32_t(impl_->recordedPoints.size());
        c.count = 2;
        impl_->recordedPoints.push_back(from);
        impl_->recordedPoints.push_back(to);
        impl_->recorded.push_back(c);
        return;
    }
    if (!impl_->sdl || clipEmpty_) return;
    AffineTransform m = impl_->pixel.concat(stack_.back());
    Vec2 a = m.apply(from), b = m.apply(to);
    float dx = b.x - a.x, dy = b.y - a.y;
    float len = std::sqrt(dx * dx + dy * dy);
    if (len < 1e-4f) return;
    // Width in pixels, at least one so thin lines never vanish.
    float scale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    float half = std::max(1.f, width * scale) / 2;
    float nx = -dy / len * half, ny = dx / len * half;
    SDL_Color col = toSdl(color);
    SDL_Vertex v[4];
    const float px[4][2] = {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
    for (int i = 0; i < 4; ++i) {
        v[i].position = SDL_FPoint{px[i][0], px[i][1]};
        v[i].color = col;
        v[i].tex_coord = SDL_FPoint{0, 0};
    }
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    impl_->touchBox(std::min({v[0].position.x, v[1].position.x, v[2].position.x, v[3].position.x}),
                    std::min({v[0].position.y, v[1].position.y, v[2].position.y, v[3].position.y}),
                    std::max({v[0].position.x, v[1].position.x, v[2].position.x, v[3].position.x}),
                    std::max({v[0].position.y, v[1].position.y, v[2].position.y, v[3].position.y}));
    SDL_SetRenderDrawBlendMode(impl_->sdl, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(impl_->sdl, nullptr, v, 4, idx, 6);
}

// ---- clipping --------------------------------------------------------------------------------

static bool intersect(const Rect& a, const Rect& b, Rect& out) {
    float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
    float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
    if (x1 <= x0 || y1 <= y0) {
        out = Rect(x0, y0, 0, 0);
        return false;
    }
    out = Rect(x0, y0, x1 - x0, y1 - y0);
    return true;
}

bool Renderer::getEffectiveScissor(Rect& out) const {
    bool any = false;
    Rect r;
    if (baseScissorOn_) {
        r = baseScissor_;
        any = true;
    }
    for (const Rect& s : scissors_) {
        if (!any) {
            r = s;
            any = true;
        } else {
            intersect(r, s, r);
        }
    }
    if (any) out = r;
    return any;
}

void Renderer::applyClip() {
    Rect r;
    bool on = getEffectiveScissor(r);
    clipEmpty_ = on && (r.size.width <= 0 || r.size.height <= 0);
    if (!impl_->sdl) return;
    if (!on) {
        SDL_RenderSetClipRect(impl_->sdl, nullptr);
        return;
    }
    // Design points -> output pixels (y flips), rounded outwards.
    Vec2 a = impl_->pixel.apply(Vec2(r.getMinX(), r.getMinY()));
    Vec2 b = impl_->pixel.apply(Vec2(r.getMaxX(), r.getMaxY()));
    // Keep huge or broken rectangles inside int range before rounding.
    auto clampTo = [](float v, float hi) { return std::isnan(v) ? 0.f : std::min(std::max(v, -1.f), hi + 1.f); };
    float outW = float(impl_->target ? impl_->target->getPixelsWide() : frameWidth_), outH = float(impl_->outHeight);
    a = Vec2(clampTo(a.x, outW), clampTo(a.y, outH));
    b = Vec2(clampTo(b.x, outW), clampTo(b.y, outH));
    int x0 = int(std::floor(std::min(a.x, b.x) + 0.001f)), x1 = int(std::ceil(std::max(a.x, b.x) - 0.001f));
    int y0 = int(std::floor(std::min(a.y, b.y) + 0.001f)), y1 = int(std::ceil(std::max(a.y, b.y) - 0.001f));
    if (x1 <= x0 || y1 <= y0) {
        clipEmpty_ = true;
        return;
    }
    SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(impl_->sdl, &rect);
}

void Renderer::pushScissor(const Rect& designRect) {
    if (recording_) impl_->recordClip(Impl::Call::PushScissor, designRect);
    scissors_.push_back(designRect);
    applyClip();
}

void Renderer::popScissor() {
    if (scissors_.empty()) {
        log("Renderer: scissor stack underflow");
        return;
    }
    if (recording_) impl_->recordClip(Impl::Call::PopScissor, Rect());
    scissors_.pop_back();
    applyClip();
}

void Renderer::setBaseScissor(const Rect& designRect) {
    if (recording_) impl_->recordClip(Impl::Call::SetBase, designRect);
    baseScissor_ = designRect;
    baseScissorOn_ = true;
    applyClip();
}

void Renderer::clearBaseScissor() {
    if (recording_) impl_->recordClip(Impl::Call::ClearBase, Rect());
    baseScissorOn_ = false;
    applyClip();
}

// ---- covers ----------------------------------------------------------------------------------

void Renderer::beginCover(const Rect& rect) {
    if (recording_) stopRecording();
    coverState_ = CoverState::None;
    // Without direct copies every quad is drawn, the pixels to compare with.
    if (coversOff_ || !directCopies_ || !impl_->sdl || impl_->target) return;
    const AffineTransform m = impl_->pixel.concat(stack_.back());
    if (m.b != 0 || m.c != 0) return;
    const Vec2 a = m.apply(Vec2(rect.getMinX(), rect.getMinY())), b = m.apply(Vec2(rect.getMaxX(), rect.getMaxY()));
    if (!(std::fabs(a.x) < 1e6f && std::fabs(a.y) < 1e6f && std::fabs(b.x) < 1e6f && std::fabs(b.y) < 1e6f)) return;
    // Only pixels wholly inside.
    coverX0_ = std::max(0, int(std::ceil(std::min(a.x, b.x))));
    coverY0_ = std::max(0, int(std::ceil(std::min(a.y, b.y))));
    coverX1_ = std::min(frameWidth_, int(std::floor(std::max(a.x, b.x))));
    coverY1_ = std::min(frameHeight_, int(std::floor(std::max(a.y, b.y))));
    if (coverX1_ > coverX0_ && coverY1_ > coverY0_) coverState_ = CoverState::Skipping;
}

void Renderer::fulfilCover() {
    if (recording_) stopRecording();
    if (coverState_ == CoverState::Skipping) coverState_ = CoverState::Fulfilling;
}

bool Renderer::endCover() {
    if (recording_) stopRecording();
    const bool broken = coverState_ == CoverState::Skipping || coverState_ == CoverState::Fulfilling;
    coverState_ = CoverState::None;
    if (!broken) return true;
    log("Renderer: a window promised to cover %d,%d .. %d,%d and did not; drawn again without covers", coverX0_,
        coverY0_, coverX1_, coverY1_);
    coversOff_ = true;
    redraw_ = true;
    return false;
}

// ---- kept covers -----------------------------------------------------------------------------

namespace {
bool sameTransform(const AffineTransform& x, const AffineTransform& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}
} // namespace

void Renderer::setDirectCopies(bool on) {
    if (recording_) stopRecording();
    directCopies_ = on;
}

void Renderer::setKeptCovers(bool on) {
    if (recording_) stopRecording();
    keptCovers_ = on;
    impl_->keptValid = false;
}

void Renderer::beginKeptCover() {
    if (recording_ || !keptCovers_ || coverState_ != CoverState::Fulfilling || !impl_->handBlendTarget(*this)) return;
    recording_ = true;
    Impl& k = *impl_;
    k.recordKeepable = true;
    k.recorded.clear();
    k.recordedPoints.clear();
    k.recordScissors = scissors_;
    k.recordBaseOn = baseScissorOn_;
    k.recordBase = baseScissor_;
    k.recordPixel = k.pixel;
}

// Draws what was recorded, from the clips in force when it began; skipCover leaves out what lies
// wholly inside the cover (its pixels come from the kept frame).
void Renderer::replayRecorded(bool skipCover) {
    Impl& k = *impl_;
    scissors_ = k.recordScissors;
    baseScissorOn_ = k.recordBaseOn;
    baseScissor_ = k.recordBase;
    applyClip();
    const CoverState state = coverState_;
    if (skipCover) coverState_ = CoverState::Skipping;
    const AffineTransform top = stack_.back();
    for (const Impl::Call& c : k.recorded) {
        switch (c.kind) {
        case Impl::Call::Quad:
            stack_.back() = c.transform;
            drawQuad(c.quad);
            break;
        case Impl::Call::Polygon:
            stack_.back() = c.transform;
            drawSolidPolygon(&k.recordedPoints[c.first], c.count, c.color, c.blend);
            break;
        case Impl::Call::Line:
            stack_.back() = c.transform;
            drawLine(k.recordedPoints[c.first], k.recordedPoints[c.first + 1], c.color, c.width);
            break;
        case Impl::Call::PushScissor: pushScissor(c.rect); break;
        case Impl::Call::PopScissor: popScissor(); break;
        case Impl::Call::SetBase: setBaseScissor(c.rect); break;
        case Impl::Call::ClearBase: clearBaseScissor(); break;
        }
    }
    stack_.back() = top;
    if (skipCover) coverState_ = state;
    k.releaseRecorded();
}

// What cannot be recorded comes: what was is drawn now, and this frame keeps nothing.
void Renderer::stopRecording() {
    recording_ = false;
    impl_->keptValid = false;
    replayRecorded(false);
}

void Renderer::endKeptCover() {
    coverKept_ = false;
    if (!recording_) return;
    recording_ = false;
    Impl& k = *impl_;
    SDL_Surface* out = k.handBlendTarget(*this);
    bool same = out && k.keptValid && k.recordKeepable && coverState_ == CoverState::Fulfilling && k.keptX0 == coverX0_ &&
                k.keptY0 == coverY0_ && k.keptX1 == coverX1_ && k.keptY1 == coverY1_ && k.keptFrameW == out->w &&
                k.keptFrameH == out->h && k.kept.size() == k.recorded.size() && k.keptPoints == k.recordedPoints &&
                k.recordScissors == k.keptScissors && k.recordBaseOn == k.keptBaseOn && k.recordBase == k.keptBase &&
                sameTransform(k.recordPixel, k.keptPixel);
    for (size_t i = 0; same && i < k.recorded.size(); ++i) {
        const Impl::Call &a = k.recorded[i], &b = k.kept[i];
        same = a.kind == b.kind && a.textureId == b.textureId && sameTransform(a.transform, b.transform) &&
               a.rect == b.rect && a.color == b.color && a.blend == b.blend && a.width == b.width && a.first == b.first &&
               a.count == b.count;
        if (same && a.kind == Impl::Call::Quad) {
            const TexturedQuad &p = a.quad, &q = b.quad;
            same = p.source == q.source && p.dest == q.dest && p.flipX == q.flipX && p.flipY == q.flipY &&
                   p.rotated == q.rotated && p.color == q.color && p.blend == q.blend && p.grey == q.grey;
        }
    }
    const int x0 = coverX0_, y0 = coverY0_, w = coverX1_ - coverX0_, h = coverY1_ - coverY0_;
    if (same) {
        // Outside the cover as drawn; inside, the kept frame's pixels over whatever came.
        replayRecorded(true);
        SDL_RenderFlush(k.sdl);
        // Still in the frame but where something drew over them.
        for (int y = 0; y < h; ++y) {
            int from = x0, to = x0 + w;
            if (k.keptInFrame) {
                from = k.dirtyFrom[size_t(y)];
                to = k.dirtyTo[size_t(y)];
            }
            if (from < to)
                std::memcpy(k.frameRow(y0 + y) + from, &k.keptPixels[size_t(y) * size_t(w) + size_t(from - x0)], size_t(to - from) * 4);
        }
        k.cleanRows();
        k.held = false;
        k.keptInFrame = true;
        coverState_ = CoverState::Fulfilled;
        coverKept_ = true;
        return;
    }
    k.keptValid = false;
    replayRecorded(false);
    // Only a kept promise makes the pixels inside the cover the window's own.
    if (!out || !k.recordKeepable || coverState_ != CoverState::Fulfilled) return;
    // The clear left out over the rectangle about to change.
    if (k.held) k.clearHeld();
    SDL_RenderFlush(k.sdl);
    k.keptPixels.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(&k.keptPixels[size_t(y) * size_t(w)],
                    static_cast<const uint8_t*>(out->pixels) + size_t(y0 + y) * size_t(out->pitch) + size_t(x0) * 4,
                    size_t(w) * 4);
    k.keptX0 = coverX0_;
    k.keptY0 = coverY0_;
    k.keptX1 = coverX1_;
    k.keptY1 = coverY1_;
    k.keptFrameW = out->w;
    k.keptFrameH = out->h;
    k.keptPixel = k.recordPixel;
    k.keptScissors = k.recordScissors;
    k.keptBaseOn = k.recordBaseOn;
    k.keptBase = k.recordBase;
    std::swap(k.kept, k.recorded);
    std::swap(k.keptPoints, k.recordedPoints);
    k.keptValid = true;
    k.cleanRows();
    k.keptInFrame = true;
}

// ---- render targets --------------------------------------------------------------------------

bool Renderer::beginRenderTarget(Texture* target, const Color4B& clear) {
    if (recording_) stopRecording();
    if (!impl_->sdl || !target || !target->isRenderTarget()) return false;
    // A target cannot draw into itself.
    if (target == impl_->target) return false;
    for (const Impl::Saved& outer : impl_->saved)
        if (outer.target == target) return false;
    SDL_Texture* tex = static_cast<SDL_Texture*>(target->getNative(this, false));
    if (!tex || SDL_SetRenderTarget(impl_->sdl, tex) != 0) {
        log("Renderer: cannot draw into a texture (%s)", SDL_GetError());
        if (impl_->target) SDL_SetRenderTarget(impl_->sdl, static_cast<SDL_Texture*>(impl_->target->getNative(this, false)));
        return false;
    }
    target->retain();
    impl_->saved.push_back(Impl::Saved{impl_->target, stack_, scissors_, baseScissorOn_, baseScissor_, impl_->pixel,
                                       impl_->outHeight});
    impl_->target = target;
    stack_.assign(1, AffineTransform());
    scissors_.clear();
    baseScissorOn_ = false;
    clipEmpty_ = false;
    impl_->pixel = AffineTransform();
    impl_->pixel.d = -1;
    impl_->pixel.ty = float(target->getPixelsHigh());
    impl_->outHeight = target->getPixelsHigh();
    SDL_RenderSetClipRect(impl_->sdl, nullptr);
    SDL_SetRenderDrawColor(impl_->sdl, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(impl_->sdl);
    return true;
}

void Renderer::endRenderTarget() {
    if (!impl_->target || impl_->saved.empty()) return;
    Impl::Saved outer = std::move(impl_->saved.back());
    impl_->saved.pop_back();
    if (impl_->sdl) {
        SDL_Texture* back = outer.target ? static_cast<SDL_Texture*>(outer.target->getNative(this, false)) : nullptr;
        SDL_SetRenderTarget(impl_->sdl, back);
    }
    stack_ = std::move(outer.stack);
    scissors_ = std::move(outer.scissors);
    baseScissorOn_ = outer.baseOn;
    baseScissor_ = outer.base;
    impl_->pixel = outer.pixel;
    impl_->outHeight = outer.outHeight;
    Texture* t = impl_->target;
    impl_->target = outer.target;
    applyClip();
    t->release();
}

bool Renderer::isInRenderTarget() const { return impl_->target != nullptr; }

int Renderer::getOutputWidth() const { return impl_->target ? impl_->target->getPixelsWide() : frameWidth_; }

int Renderer::getOutputHeight() const { return impl_->outHeight; }

float Renderer::getOutputScaleX() const { return impl_->pixel.a; }

float Renderer::getOutputScaleY() const { return -impl_->pixel.d; }

// ---- output ----------------------------------------------------------------------------------

bool Renderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    if (!impl_->sdl) return false;
    if (impl_->held && !impl_->target) impl_->clearHeld();
    int w = impl_->target ? impl_->target->getPixelsWide() : frameWidth_;
    int h = impl_->target ? impl_->target->getPixelsHigh() : frameHeight_;
    rgba.resize(size_t(w) * size_t(h) * 4);
    if (SDL_RenderReadPixels(impl_->sdl, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) != 0) {
        log("Renderer: cannot read pixels (%s)", SDL_GetError());
        return false;
    }
    width = w;
    height = h;
    return true;
}

bool Renderer::screenshot(const std::string& path) const {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!readPixels(rgba, w, h)) {
        log("Renderer: no pixels to write to %s", path.c_str());
        return false;
    }
    // The frame is opaque on screen whatever alpha the drawing left behind.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return savePNG(path, rgba.data(), w, h);
}

} // namespace engine
