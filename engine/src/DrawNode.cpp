/*
 * Keeps a list of coloured polygons and lines and replays it through the renderer on each draw, in
 * the order added, so later shapes cover earlier ones. Shapes stay until cleared. The free
 * functions at the end skip the list and draw at once with the current renderer, untouched by any
 * node's opacity.
 */
#include "engine/DrawNode.h"

namespace engine {

DrawNode* DrawNode::create() {
    DrawNode* n = new DrawNode();
    n->init();
    n->autorelease();
    return n;
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& dest, const Color4F& color) {
    // Corners go round the edge from origin to dest; listing them crosswise would give a bow-tie.
    shapes_.push_back(Shape{Shape::Polygon, {origin, Vec2(dest.x, origin.y), dest, Vec2(origin.x, dest.y)}, color, 0});
}

void DrawNode::drawSolidPolygon(const std::vector<Vec2>& points, const Color4F& color) {
    // Fewer than three points enclose no area and are dropped.
    if (points.size() >= 3) shapes_.push_back(Shape{Shape::Polygon, points, color, 0});
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color, float width) {
    shapes_.push_back(Shape{Shape::Line, {from, to}, color, width});
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& dest, const Color4F& color) {
    // Four separate lines, each starting where the last one ended, and so four entries in the
    // list.
    drawLine(origin, Vec2(dest.x, origin.y), color);
    drawLine(Vec2(dest.x, origin.y), dest, color);
    drawLine(dest, Vec2(origin.x, dest.y), color);
    drawLine(Vec2(origin.x, dest.y), origin, color);
}

void DrawNode::clear() { shapes_.clear(); }

void DrawNode::draw() {
    Renderer* r = Renderer::current();
    if (!r->hasPixels()) return;
    float alpha = displayedOpacity_ / 255.f;
    for (const Shape& s : shapes_) {
        Color4F c = s.color;
        // Opacity scales a copy, so the stored colour survives for later frames: opacity 51 gives
        // 0.2, and a shape alpha of 0.5 is drawn at 0.1.
        c.a *= alpha;
        if (s.kind == Shape::Polygon) r->drawSolidPolygon(s.points.data(), s.points.size(), c, blend_);
        else r->drawLine(s.points[0], s.points[1], c, s.width);
    }
}

void drawSolidRect(const Vec2& origin, const Vec2& dest, const Color4F& color) {
    Renderer::current()->drawSolidRect(origin, dest, color);
}

void drawLine(const Vec2& from, const Vec2& to, const Color4F& color, float width) {
    Renderer::current()->drawLine(from, to, color, width);
}

void drawRect(const Vec2& origin, const Vec2& dest, const Color4F& color) {
    Renderer* r = Renderer::current();
    r->drawLine(origin, Vec2(dest.x, origin.y), color);
    r->drawLine(Vec2(dest.x, origin.y), dest, color);
    r->drawLine(dest, Vec2(origin.x, dest.y), color);
    r->drawLine(Vec2(origin.x, dest.y), origin, color);
}

} // namespace engine
