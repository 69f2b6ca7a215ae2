#pragma once
// Solid rectangles and lines: kept by a DrawNode and drawn at each visit, or drawn at once in
// the renderer's current transform with the free functions (for nodes that draw in visit).
#include <vector>

#include "engine/Node.h"
#include "engine/Renderer.h"

namespace engine {

class DrawNode : public Node {
public:
    static DrawNode* create();

    // A filled rectangle between two corners, local points.
    void drawSolidRect(const Vec2& origin, const Vec2& dest, const Color4F& color);
    // A filled convex polygon.
    void drawSolidPolygon(const std::vector<Vec2>& points, const Color4F& color);
    // A line, width in points.
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color, float width = 1);
    // An outlined rectangle.
    void drawRect(const Vec2& origin, const Vec2& dest, const Color4F& color);
    // Forgets everything drawn so far.
    void clear();
    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc getBlendFunc() const { return blend_; }

    void draw() override;

private:
    struct Shape {
        enum Kind { Polygon, Line } kind;
        std::vector<Vec2> points;
        Color4F color;
        float width;
    };
    std::vector<Shape> shapes_;
    BlendFunc blend_ = BlendFunc::Normal;
};

// Immediate drawing in the renderer's current transform, for nodes that draw inside their own
// visit; the colour is used as given (no node opacity applies).
void drawSolidRect(const Vec2& origin, const Vec2& dest, const Color4F& color);
void drawLine(const Vec2& from, const Vec2& to, const Color4F& color, float width = 1);
void drawRect(const Vec2& origin, const Vec2& dest, const Color4F& color);

} // namespace engine
