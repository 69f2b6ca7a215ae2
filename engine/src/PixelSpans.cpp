/*
 * Splits an ARGB picture into per-row runs and blends them into a frame, so clear stretches cost
 * next to nothing. build() copies the pixels and sorts each row into opaque and mixed runs;
 * blendInto() cuts the runs to the visible area and hands each piece to memcpy, blendRow() or
 * blendRowTinted(). The row routines do whole vector blocks first and leave the rest to a scalar
 * loop, so the paths must round identically or a pixel's colour would depend on its place in the
 * run.
 */
#include "PixelSpans.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define BULL_BLEND_AVX2 1
#endif

namespace engine {

namespace {
// Flag in the top bit of Run::length. It never clashes with a length because build() refuses
// widths above 16384 (0x4000): an opaque run of that full width is stored as 0xC000.
constexpr uint16_t kOpaque = 0x8000;
// Opaque or clear stretches shorter than this stay inside a mixed run: a run costs more than
// blending a few pixels.
constexpr int kMinRun = 8;

#if BULL_BLEND_AVX2
// The same as the four-pixel loop below, eight at a time; returns how many pixels it did.
__attribute__((target("avx2"))) inline __m256i blendHalfAvx2(__m256i sw, __m256i dw) {
    const __m256i full = _mm256_set1_epi16(255);
    // Puts 255 into the alpha channel of the source, so alpha follows the same formula as the
    // colours, as in blend(). With a = 128 over a destination alpha of 255 that gives 127 + 126 =
    // 253.
    const __m256i alphaLane = _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
    // Copies each pixel's alpha word (bytes 6-7 and 14-15 of each 128-bit lane) over all four of
    // its channels.
    const __m256i alphaPick = _mm256_set_epi8(15, 14, 15, 14, 15, 14, 15, 14, 7, 6, 7, 6, 7, 6, 7, 6, 15, 14, 15, 14, 15,
                                              14, 15, 14, 7, 6, 7, 6, 7, 6, 7, 6);
    const __m256i a = _mm256_shuffle_epi8(sw, alphaPick);
    const __m256i ia = _mm256_sub_epi16(full, a);
    sw = _mm256_or_si256(sw, alphaLane);
    // A product is at most 255 * 255 = 65025, so the low 16 bits hold all of it. The two shifts
    // must stay separate: for 255 over 255 at a = 128 they give 253, while one shift of the sum
    // would give 254.
    return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(sw, a), 8), _mm256_srli_epi16(_mm256_mullo_epi16(dw, ia), 8));
}

// Only this function and its helper are built for AVX2, so the caller must ask hasAvx2() first.
// The result is a multiple of 8, and the caller goes on from there.
__attribute__((target("avx2"))) int blendRowAvx2(uint32_t* d, const uint32_t* s, int n) {
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        // Unpacking and packing both work within 128-bit lanes, so the pixels come back in their
        // old order without a permute.
        const __m256i mixed =
            _mm256_packus_epi16(blendHalfAvx2(_mm256_unpacklo_epi8(sv, zero), _mm256_unpacklo_epi8(dv, zero)),
                                blendHalfAvx2(_mm256_unpackhi_epi8(sv, zero), _mm256_unpackhi_epi8(dv, zero)));
        const __m256i a = _mm256_srli_epi32(sv, 24);
        const __m256i clear = _mm256_cmpeq_epi32(a, zero);
        const __m256i opaque = _mm256_cmpeq_epi32(a, _mm256_set1_epi32(255));
        // The formula is not exact at the ends: at a = 0 a destination of 200 would become 200 *
        // 255 >> 8 = 199. Clear pixels therefore keep the destination and opaque ones take the
        // source unchanged.
        __m256i out = _mm256_blendv_epi8(mixed, dv, clear);
        out = _mm256_blendv_epi8(out, sv, opaque);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), out);
    }
    return i;
}

bool hasAvx2() {
    // The processor is asked once; later calls read the stored answer.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif
} // namespace

// Each stage resumes at i where the one before stopped: with AVX2, 15 pixels go as 8, then 4, then
// 3 single ones.
void PixelSpans::blendRow(uint32_t* d, const uint32_t* s, int n) {
    int i = 0;
#if BULL_BLEND_AVX2
    if (n >= 8 && hasAvx2()) i = blendRowAvx2(d, s, n);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i alphaLane = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);  // alpha blends as a full source
    const __m128i all = _mm_set1_epi32(-1);
    // One half (two pixels as 16-bit channels): the source times its alpha plus the destination
    // times the rest, each shifted down on its own as the renderer does.
    auto half = [&](__m128i sw, __m128i dw) {
        __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sw, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        __m128i ia = _mm_sub_epi16(full, a);
        sw = _mm_or_si128(sw, alphaLane);
        return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sw, a), 8), _mm_srli_epi16(_mm_mullo_epi16(dw, ia), 8));
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i mixed = _mm_packus_epi16(half(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero)),
                                               half(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero)));
        const __m128i a = _mm_srli_epi32(sv, 24);
        const __m128i clear = _mm_cmpeq_epi32(a, zero);
        const __m128i opaque = _mm_cmpeq_epi32(a, _mm_set1_epi32(255));
        // SSE2 has no byte blend, so three masks pick the result. Exactly one of clear, opaque and
        // other is set for a pixel, which lets the masked parts be joined with OR.
        const __m128i other = _mm_xor_si128(_mm_or_si128(clear, opaque), all);
        const __m128i out = _mm_or_si128(_mm_or_si128(_mm_and_si128(clear, dv), _mm_and_si128(opaque, sv)),
                                         _mm_and_si128(other, mixed));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
    }
#endif
    for (; i < n; ++i) d[i] = blend(s[i], d[i]);
}

// Opacity is applied to alpha before the colour is premultiplied by it. Opaque red 200 with tint
// alpha 128 gives sa = 128 and 200 * 128 / 255 = 100; over red 100 the destination adds 127 * 100
// / 255 = 49, which makes 149.
void PixelSpans::blendRowTinted(uint32_t* d, const uint32_t* s, int n, uint32_t tint) {
    const uint32_t ta = tint >> 24, tr = (tint >> 16) & 0xFF, tg = (tint >> 8) & 0xFF, tb = tint & 0xFF;
    const bool untinted = (tint & 0xFFFFFFu) == 0xFFFFFFu;
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time as 16-bit channels; x / 255 is (x + 1 + (x >> 8)) >> 8 below 65536.
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), full = _mm_set1_epi16(255);
    const __m128i mod = _mm_set_epi16(short(ta), short(tr), short(tg), short(tb), short(ta), short(tr), short(tg), short(tb));
    const __m128i alphaLane = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    // The largest product stays within 16 bits here too: 65025 + 1 + 254 = 65280, which shifts
    // down to 255.
    auto div255 = [&](__m128i x) { return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8); };
    auto half = [&](__m128i sw, __m128i dw) {
        sw = div255(_mm_mullo_epi16(sw, mod));  // tint and opacity
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sw, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        // Colour premultiplied (alpha stays), then the destination's share added.
        const __m128i pre = _mm_or_si128(_mm_andnot_si128(alphaLane, div255(_mm_mullo_epi16(sw, a))), _mm_and_si128(alphaLane, sw));
        return _mm_add_epi16(pre, div255(_mm_mullo_epi16(dw, _mm_sub_epi16(full, a))));
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        // Only saves work. A clear pixel in a block that is blended still keeps its destination,
        // since d * 255 / 255 is d, so no masks are needed as in blendRow().
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(sv, 24), zero)) == 0xFFFF) continue;  // all clear
        const __m128i out = _mm_packus_epi16(half(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero)),
                                             half(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
    }
#endif
    for (; i < n; ++i) {
        uint32_t sa = s[i] >> 24, sr = (s[i] >> 16) & 0xFF, sg = (s[i] >> 8) & 0xFF, sb = s[i] & 0xFF;
        if (!untinted) {
            sr = sr * tr / 255;
            sg = sg * tg / 255;
            sb = sb * tb / 255;
        }
        sa = sa * ta / 255;
        sr = sr * sa / 255;
        sg = sg * sa / 255;
        sb = sb * sa / 255;
        // The source share is at most sa and the destination share at most 255 - sa, so no channel
        // passes 255 and spills into its neighbour when they are packed.
        const uint32_t dd = d[i], ia = 255 - sa;
        const uint32_t da = sa + ia * (dd >> 24) / 255, dr = sr + ia * ((dd >> 16) & 0xFF) / 255,
                       dg = sg + ia * ((dd >> 8) & 0xFF) / 255, db = sb + ia * (dd & 0xFF) / 255;
        d[i] = da << 24 | dr << 16 | dg << 8 | db;
    }
}

// The old picture is dropped before the arguments are checked, so refused input leaves empty()
// true. The pixels are copied, and argb is not needed afterwards.
void PixelSpans::build(const uint32_t* argb, int width, int height, int stride) {
    width_ = height_ = 0;
    pixels_.clear();
    runs_.clear();
    rowStart_.clear();
    if (!argb || width <= 0 || height <= 0 || width > 16384 || height > 16384) return;
    width_ = width;
    height_ = height;
    pixels_.resize(size_t(width) * size_t(height));
    rowStart_.reserve(size_t(height) + 1);
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = argb + size_t(y) * size_t(stride);
        // Rows are stored without the padding of stride, which is why blendInto() steps by width_.
        std::memcpy(pixels_.data() + size_t(y) * size_t(width), row, size_t(width) * 4);
        rowStart_.push_back(uint32_t(runs_.size()));
        int mixedFrom = -1, mixedTo = -1;  // the mixed run being gathered
        // mixedTo lies just past the last pixel that was not clear, so short clear stretches are
        // kept between such pixels but trimmed from the end of a run.
        auto closeMixed = [&] {
            if (mixedFrom >= 0) runs_.push_back(Run{uint16_t(mixedFrom), uint16_t(mixedTo - mixedFrom)});
            mixedFrom = -1;
        };
        // Take 2 translucent pixels, 3 clear, 4 opaque, 10 clear and 20 opaque. The first three
        // stretches form one mixed run at 0 of length 9, the 10 clear pixels close it and store
        // nothing, and the last becomes an opaque run at 19 of length 20.
        for (int x = 0; x < width;) {
            const uint32_t a = row[x] >> 24;
            int end = x + 1;
            if (a == 0 || a == 255)
                while (end < width && (row[end] >> 24) == a) ++end;
            if ((a == 0 || a == 255) && end - x >= kMinRun) {
                closeMixed();
                if (a == 255) runs_.push_back(Run{uint16_t(x), uint16_t((end - x) | kOpaque)});
            } else if (a != 0) {
                if (mixedFrom < 0) mixedFrom = x;
                mixedTo = end;
            }
            x = end;
        }
        closeMixed();
    }
    // The extra offset gives the last row an end, so blendInto() can read entry sy + 1 for every
    // row.
    rowStart_.push_back(uint32_t(runs_.size()));
}

// Nothing here knows the size of the destination, so clip must lie inside it. Parts of src outside
// the picture draw nothing: rows are checked against height_, and columns are bounded by the runs.
void PixelSpans::blendInto(uint8_t* dst, int pitch, int x, int y, const PixelRect& src, const PixelRect& clip,
                           uint32_t tint) const {
    // The destination rectangle, cut by the clip; then the source columns and rows it shows.
    const int x0 = std::max(x, clip.x), x1 = std::min(x + src.w, clip.x + clip.w);
    const int y0 = std::max(y, clip.y), y1 = std::min(y + src.h, clip.y + clip.h);
    if (x0 >= x1 || y0 >= y1) return;
    // With x = 10, src.x = 4 and a clip starting at 15, x0 is 15 and the first source column is 4
    // + 5 = 9.
    const int sx0 = src.x + (x0 - x), sx1 = src.x + (x1 - x);
    for (int py = y0; py < y1; ++py) {
        const int sy = src.y + (py - y);
        if (sy < 0 || sy >= height_) continue;
        const uint32_t* srow = pixels_.data() + size_t(sy) * size_t(width_);
        uint32_t* drow = reinterpret_cast<uint32_t*>(dst + size_t(py) * size_t(pitch)) + x0;  // column sx0
        for (uint32_t r = rowStart_[size_t(sy)], end = rowStart_[size_t(sy) + 1]; r < end; ++r) {
            const Run run = runs_[r];
            const int from = std::max(int(run.x), sx0), to = std::min(int(run.x) + (run.length & ~kOpaque), sx1);
            if (from >= to) {
                // Runs are stored from left to right, so one that starts beyond the right edge
                // ends the row, while one that ends before the left edge is only passed over.
                if (run.x >= sx1) break;
                continue;
            }
            // Tested before the opaque flag, because a tint changes opaque pixels too and a plain
            // copy would lose it.
            if (tint != 0xFFFFFFFFu) {
                blendRowTinted(drow + (from - sx0), srow + from, to - from, tint);
            } else if (run.length & kOpaque) {
                std::memcpy(drow + (from - sx0), srow + from, size_t(to - from) * 4);
            } else {
                blendRow(drow + (from - sx0), srow + from, to - from);
            }
        }
    }
}

} // namespace engine
