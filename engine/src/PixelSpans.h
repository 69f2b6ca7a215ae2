#pragma once
// A picture kept for blending by hand into the software frame: its pixels in the frame's layout
// (ARGB, rows from the top) and, per row, the runs that hold anything, each marked opaque (a
// plain copy) or mixed (blended pixel by pixel). Clear runs are skipped.
//
// The blending gives the software renderer's own source-over pixels exactly; Renderer checks
// that against the renderer once before using it (a different SDL could round differently).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

class PixelSpans {
public:
    // From ARGB pixels, rows from the top, `stride` pixels apart. Sizes up to 16384.
    void build(const uint32_t* argb, int width, int height, int stride);
    bool empty() const { return width_ == 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    size_t bytes() const { return pixels_.size() * 4 + runs_.size() * sizeof(Run) + rowStart_.size() * 4; }

    // Source-over of the region `src` of the picture with its top-left corner at (x, y) of the
    // destination (ARGB rows `pitch` bytes apart), only inside `clip`.
    // With a tint other than 0xFFFFFFFF (ARGB, alpha the opacity) every run goes through
    // blendRowTinted, as the renderer blends a tinted or faded copy.
    void blendInto(uint8_t* dst, int pitch, int x, int y, const PixelRect& src, const PixelRect& clip,
                   uint32_t tint = 0xFFFFFFFFu) const;

    // One pixel source-over as the software renderer blends straight alpha.
    static uint32_t blend(uint32_t s, uint32_t d) {
        const uint32_t a = s >> 24;
        if (a == 0) return d;
        if (a == 255) return s;
        const uint32_t ia = 255 - a;
        const uint32_t rb = (((s & 0xFF00FFu) * a >> 8) & 0xFF00FFu) + (((d & 0xFF00FFu) * ia >> 8) & 0xFF00FFu);
        // Alpha blends as a channel whose source is full.
        const uint32_t ag = ((((s >> 8) & 0xFFu) | 0xFF0000u) * a >> 8 & 0xFF00FFu) + (((d >> 8) & 0xFF00FFu) * ia >> 8 & 0xFF00FFu);
        return rb | ag << 8;
    }

    // blend() over n pixels: d[i] = blend(s[i], d[i]).
    static void blendRow(uint32_t* d, const uint32_t* s, int n);

    // Source-over as the software renderer's triangles blend, which rounds otherwise than its
    // copies: the tint (ARGB, alpha the opacity) scales the source, whose colour is then
    // premultiplied, each step divided by 255 exactly. d[i] = over(s[i] * tint, d[i]).
    static void blendRowTinted(uint32_t* d, const uint32_t* s, int n, uint32_t tint);

private:
    struct Run {
        uint16_t x;
        uint16_t length;  // top bit: opaque
    };
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;
    std::vector<Run> runs_;
    std::vector<uint32_t> rowStart_;  // height + 1 offsets into runs_
};

} // namespace engine
