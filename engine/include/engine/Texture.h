#pragma once
// An image in memory (RGBA, straight alpha) with its GPU copies made on first draw.
// Sizes are in pixels; one pixel is one design point.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class PixelSpans;
class Renderer;

class Texture : public Ref {
public:
    // From RGBA pixels, rows from the top (copied). Autoreleased; null on bad size.
    static Texture* createWithRGBA(const uint8_t* rgba, int width, int height);
    // From an image file (PNG, JPEG, ... through SDL2_image) at a full path. Autoreleased;
    // null (and a log line) when it cannot be read.
    static Texture* createFromFile(const std::string& fullPath);
    // From encoded image bytes in memory. Autoreleased; null on failure.
    static Texture* createFromData(const void* data, size_t size);
    // An empty texture that a renderer can draw into (see Renderer::beginRenderTarget).
    // Needs a renderer with pixels; null otherwise. Autoreleased.
    static Texture* createRenderTarget(int width, int height);

    ~Texture() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // The size in points (same as pixels).
    Size getContentSize() const { return Size(float(width_), float(height_)); }

    // The pixels (RGBA, rows from the top); empty for render targets.
    const std::vector<uint8_t>& getPixels() const { return pixels_; }
    // One pixel (rows from the top); transparent black outside.
    Color4B getPixel(int x, int y) const;

    // The file it came from ("" when made from memory).
    const std::string& getPath() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }
    // True for the stand-in drawn where an image is missing.
    bool isPlaceholder() const { return placeholder_; }
    void setPlaceholder(bool value) { placeholder_ = value; }
    bool isRenderTarget() const { return renderTarget_; }
    // Never the same for two textures of one process (a picture's pixels never change, so a
    // drawing kept between frames can tell its pictures by it even where an address comes again).
    uint64_t getId() const { return id_; }
    // Every pixel fully opaque (known when the pixels are set; false for render targets).
    bool isOpaque() const { return opaque_; }
    // Every pixel of the rectangle (pixels, rows from the top) fully opaque: a region of a picture
    // with clear edges (a frame's inside, a nine-slice's middle) needs no blending either. false
    // for a rectangle not inside the picture. The answer for a region is kept.
    bool isOpaqueIn(int x, int y, int w, int h) const;

    // Internal: the SDL texture for the renderer (grey copy when asked), made on first use.
    // null without pixels.
    void* getNative(Renderer* renderer, bool grey);
    // Internal: the pixels (or the grey copy's) kept for blending by hand into the software
    // frame, made on first use. null without pixels.
    const PixelSpans* getSpans(bool grey) const;

private:
    Texture();
    void dropNative();

    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    std::string path_;
    bool placeholder_ = false;
    bool renderTarget_ = false;
    bool opaque_ = false;
    struct OpaqueRegion {
        int x, y, w, h;
        bool opaque;
    };
    mutable std::vector<OpaqueRegion> opaqueRegions_;
    void* native_ = nullptr;
    void* nativeGrey_ = nullptr;
    mutable std::unique_ptr<PixelSpans> spans_[2];  // plain, grey
    unsigned generation_ = 0;
    uint64_t id_ = 0;
};

// Writes RGBA pixels (rows from the top) as a PNG file. false and a log line on failure.
bool savePNG(const std::string& path, const uint8_t* rgba, int width, int height);
// Reads an image file into RGBA pixels. false and a log line on failure.
bool loadImageRGBA(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height);

} // namespace engine
