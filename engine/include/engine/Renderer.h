#pragma once
// Drawing over SDL2's renderer. Three kinds:
// - Window:   an SDL window for interactive runs;
// - Software: an offscreen surface (headless runs and tests; screenshots show real pixels);
// - None:     no pixels at all; every draw call is a cheap no-op, transforms still work.
//
// Coordinates: draw calls take local points; the renderer keeps a stack of transforms from
// local points to world (design) points, and maps design points to frame pixels (exact fit,
// origin at the lower left) itself. Clip rectangles are in design points too.
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/Types.h"

namespace engine {

class Texture;

enum class RenderKind { None, Software, Window };

// How a drawn colour mixes with what is there.
enum class BlendFunc {
    Normal,    // source over, straight alpha
    Additive,  // destination + source x source alpha
};

// One textured rectangle.
struct TexturedQuad {
    Texture* texture = nullptr;
    Rect source;           // texture pixels, origin at the top left, y downwards
    Rect dest;             // local points, y upwards
    bool flipX = false;
    bool flipY = false;
    bool rotated = false;  // source is stored turned 90 degrees clockwise (atlas frames)
    Color4B color{255, 255, 255, 255};
    BlendFunc blend = BlendFunc::Normal;
    bool grey = false;     // draw the grey copy; colour is then ignored
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // (Re)creates the output: a window or offscreen surface of frameWidth x frameHeight
    // pixels, or nothing for None. A window that cannot open falls back to Software with a
    // log line. false (and None) when SDL fails entirely.
    bool init(RenderKind kind, int frameWidth, int frameHeight, const std::string& title = "");
    // Drops the output and every GPU copy of textures.
    void shutdown();
    RenderKind getKind() const { return kind_; }
    // True when draw calls produce pixels.
    bool hasPixels() const { return kind_ != RenderKind::None; }
    int getFrameWidth() const { return frameWidth_; }
    int getFrameHeight() const { return frameHeight_; }

    // Design size -> frame scale (exact fit). Set by the view.
    void setDesignMapping(float scaleX, float scaleY);

    // Frame start: clears to the colour, resets transforms and clips.
    void beginFrame(const Color4B& clear);
    // Frame end: shows the frame (window) or keeps it in the surface (software).
    void endFrame();
    // Carries out the draw calls queued so far (SDL batches them until a flush or present).
    void flush();

    // ---- transforms --------------------------------------------------------------------
    // Pushes current x local; pop restores. The base (empty stack) is identity.
    void pushTransform(const AffineTransform& local);
    void popTransform();
    const AffineTransform& getTransform() const { return stack_.back(); }
    // Replaces the current transform (top of the stack).
    void setTransform(const AffineTransform& t) { stack_.back() = t; }

    // ---- drawing -----------------------------------------------------------------------
    void drawQuad(const TexturedQuad& quad);
    // Upright quads go through plain copies (on by default): texel for pixel, or from a scaled
    // copy kept while a picture is drawn at the same size frame after frame. Off draws every quad
    // as two triangles, the pixels the copies must match.
    void setDirectCopies(bool on);
    // A filled axis-aligned rectangle in local points (turned by the current transform).
    void drawSolidRect(const Vec2& origin, const Vec2& dest, const Color4F& color,
                       BlendFunc blend = BlendFunc::Normal);
    // A filled convex polygon in local points.
    void drawSolidPolygon(const Vec2* points, size_t count, const Color4F& color,
                          BlendFunc blend = BlendFunc::Normal);
    // A line in local points, width in design points.
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color, float width = 1);

    // ---- clipping ----------------------------------------------------------------------
    // Nested clips: each push intersects with what is already in force; pop restores.
    void pushScissor(const Rect& designRect);
    void popScissor();
    // A single base clip under the stack (switched on/off, not nested).
    void setBaseScissor(const Rect& designRect);
    void clearBaseScissor();
    bool isBaseScissorEnabled() const { return baseScissorOn_; }
    const Rect& getBaseScissor() const { return baseScissor_; }
    // The clip in force in design points; false when nothing clips.
    bool getEffectiveScissor(Rect& out) const;

    // ---- covers -------------------------------------------------------------------------
    // A promise that the frame's pixels inside the rectangle (design points, in the current
    // transform) are drawn over with opaque pixels later in this frame: until fulfilCover, quads
    // wholly inside it are skipped and hand-blended copies leave it out. fulfilCover starts the
    // drawing that keeps the promise: an opaque, upright, untranslucent quad over the whole
    // rectangle, unclipped, before endCover. endCover is false when none came; the frame then
    // misses pixels, covers stop for good and needsRedraw() says so once.
    void beginCover(const Rect& rect);
    void fulfilCover();
    bool endCover();
    bool isCovering() const { return coverState_ == CoverState::Skipping; }
    bool needsRedraw() {
        const bool again = redraw_;
        redraw_ = false;
        return again;
    }

    // ---- kept covers --------------------------------------------------------------------
    // The drawing of the window that keeps a promised cover (begun inside fulfilCover ..
    // endCover), kept from frame to frame: until endKeptCover its draw calls are recorded, not
    // drawn. The same calls as the last frame's (the same pictures, transforms, colours and clips)
    // give the same pixels inside the cover, which then come from that frame and only what lies
    // outside is drawn; other calls are all drawn and their pixels kept. Anything a recording
    // cannot hold (a render target, a render target's picture) draws what came so far and keeps
    // nothing that frame. Only for the software frame.
    void beginKeptCover();
    void endKeptCover();
    // On by default; off draws the window every frame (the pixels to compare with).
    void setKeptCovers(bool on);
    // Whether the last endKeptCover took the pixels inside the cover from the kept frame.
    bool wasCoverKept() const { return coverKept_; }

    // ---- render targets ----------------------------------------------------------------
    // Draws go into the target texture (made by Texture::createRenderTarget) until
    // endRenderTarget; the target's own space is its pixels, origin at the lower left, with
    // transforms reset. Targets nest: ending one goes back to the drawing it interrupted (an
    // outer target or the frame). false without pixels, or for a target already in use.
    bool beginRenderTarget(Texture* target, const Color4B& clear);
    void endRenderTarget();
    bool isInRenderTarget() const;
    // The output drawn into now (the frame, or the innermost target): its size in pixels and
    // its design-point-to-pixel scale.
    int getOutputWidth() const;
    int getOutputHeight() const;
    float getOutputScaleX() const;
    float getOutputScaleY() const;

    // ---- output ------------------------------------------------------------------------
    // The current frame's pixels (RGBA, rows from the top). false without pixels.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
    // Writes the current frame as a PNG. false (and a log line) on failure.
    bool screenshot(const std::string& path) const;
    // Writes the next frame as a PNG at endFrame, before it is shown (a window's pixels are
    // gone once presented). "" cancels.
    void setScreenshotOnPresent(const std::string& path) { pendingShot_ = path; }

    // Internal: the SDL renderer, for textures (opaque here so callers need no SDL headers).
    void* getNativeRenderer() const;
    // Internal: changes every time the output is recreated; textures compare it to know
    // whether their GPU copies are still valid.
    unsigned getGeneration() const { return generation_; }

    // The renderer the director draws with (never null).
    static Renderer* current();

private:
    struct Impl;
    void applyClip();
    // nativeTexture: the SDL texture of the quad (opaque here so callers need no SDL headers).
    bool copySpans(const TexturedQuad& q, float minX, float minY, float maxX, float maxY, uint32_t tint);
    bool copyRasterised(void* nativeTexture, const TexturedQuad& q, const Color4B& color, void* vertices, int mirror);
    bool copyTurned(void* nativeTexture, const TexturedQuad& q, const Color4B& color, void* vertices);
    void stopRecording();
    void replayRecorded(bool skipCover);
    bool copyScaled(void* nativeTexture, const TexturedQuad& q, const Color4B& color, float minX, float minY,
                    float maxX, float maxY);
    std::unique_ptr<Impl> impl_;
    RenderKind kind_ = RenderKind::None;
    int frameWidth_ = 0, frameHeight_ = 0;
    float designScaleX_ = 1, designScaleY_ = 1;
    std::vector<AffineTransform> stack_;
    std::vector<Rect> scissors_;
    Rect baseScissor_;
    bool baseScissorOn_ = false;
    unsigned generation_ = 0;
    std::string pendingShot_;
    bool clipEmpty_ = false;
    bool directCopies_ = true;
    enum class CoverState { None, Skipping, Fulfilling, Fulfilled };
    CoverState coverState_ = CoverState::None;
    int coverX0_ = 0, coverY0_ = 0, coverX1_ = 0, coverY1_ = 0;  // frame pixels, inclusive-exclusive
    bool coversOff_ = false;
    bool redraw_ = false;
    bool keptCovers_ = true;
    bool recording_ = false;
    bool coverKept_ = false;
};

} // namespace engine
