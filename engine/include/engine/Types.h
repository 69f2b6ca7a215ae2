/*
 * Value types that own nothing and share no mutable state, so copies are independent. Vec2 and
 * Size make up Rect, while AffineTransform carries Vec2 points between coordinate spaces: concat
 * chains two transforms and inverted leads back. Byte colours convert one way, into the float
 * form. Equality compares components exactly, so floats reached by different arithmetic may
 * differ.
 */
#pragma once
// Plain geometry and colour values shared by the whole engine layer.
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    Vec2() = default;
    Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }
};
using Point = Vec2;

struct Size {
    float width = 0, height = 0;
    Size() = default;
    Size(float w, float h) : width(w), height(h) {}
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
};

struct Rect {
    Vec2 origin;
    Size size;
    Rect() = default;
    Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}
    float getMinX() const { return origin.x; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMidY() const { return origin.y + size.height / 2; }
    // Inclusive of the lower and upper edges.
    bool containsPoint(const Vec2& p) const {
        // With both edges included, a zero-size rectangle still contains its origin, and a point
        // on the border shared by two neighbours is in both. A negative width or height contains
        // nothing.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    bool intersectsRect(const Rect& r) const {
        // Tests for a gap on either axis and negates it. The strict comparisons make touching
        // count: x ranges 0..10 and 10..15 intersect.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() ||
                 getMaxY() < r.getMinY() || r.getMaxY() < getMinY());
    }
    bool equals(const Rect& r) const { return origin == r.origin && size == r.size; }
    bool operator==(const Rect& r) const { return equals(r); }
};

struct Color3B {
    uint8_t r = 0, g = 0, b = 0;
    Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }
    // Only declared here, because the struct is incomplete inside its own body; the definitions
    // belong in one source file.
    static const Color3B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, GRAY;
};

struct Color4B {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    Color4B(const Color3B& c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Colour with float components 0..1 (primitive drawing takes these).
struct Color4F {
    float r = 0, g = 0, b = 0, a = 0;
    Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Not explicit, so a Color4B can be passed where a Color4F is expected; 255 becomes 1.
    Color4F(const Color4B& c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
    // Only the colour is scaled; a_ must already be in 0..1.
    Color4F(const Color3B& c, float a_) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(a_) {}
    bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static AffineTransform identity() { return {}; }
    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this applied after `inner`: result(p) = this(inner(p)).
    AffineTransform concat(const AffineTransform& inner) const {
        AffineTransform r;
        r.a = a * inner.a + c * inner.b;
        r.b = b * inner.a + d * inner.b;
        r.c = a * inner.c + c * inner.d;
        r.d = b * inner.c + d * inner.d;
        // The inner offset passes through this linear part before this offset is added. With a =
        // 2, tx = 10 and inner tx = 5 the result is 20; swapping the two transforms gives 15.
        r.tx = a * inner.tx + c * inner.ty + tx;
        r.ty = b * inner.tx + d * inner.ty + ty;
        return r;
    }
    AffineTransform inverted() const {
        float det = a * d - b * c;
        // A transform that flattens the plane, such as one with a zero scale, has no inverse.
        // Identity is returned instead, with no signal to the caller.
        if (det == 0) return {};
        AffineTransform r;
        r.a = d / det; r.b = -b / det; r.c = -c / det; r.d = a / det;
        // The offset is undone through the inverse linear part: a = d = 2, tx = 10 gives tx = -5,
        // so 22 maps back to 6.
        r.tx = (c * ty - d * tx) / det;
        r.ty = (b * tx - a * ty) / det;
        return r;
    }
};

} // namespace engine
