/*
 * Keeps a growing list of shape records: the draw methods append, clear() empties it, and
 * getShapes() lets a reader walk it in drawing order. Drawing again adds to what is there, so a
 * changing picture needs clear() first.
 */
#pragma once
// Draws dots, polygons and outlines. Headless: keeps the list of what was drawn.

#include "engine/renderer/ShaderHolder.h"
#include "engine/2d/Node.h"
#include "engine/renderer/BlendFunc.h"

#include <vector>

namespace engine {

class DrawNode : public Node, public ShaderHolder {
public:
    enum class Kind { Dot, Polygon, Segment, RectOutline };
    // One layout serves all kinds; a field that a kind has no use for holds 0 or the default
    // colour.
    struct Shape {
        Kind kind;
        std::vector<Vec2> vertices; // a dot's centre; a polygon's corners; a segment's ends
        float radius = 0;           // dot radius, segment width
        Color4F fill;
        float borderWidth = 0;
        Color4F border;
    };

    static DrawNode* create();

    void drawDot(const Vec2& pos, float radius, const Color4F& color);
    void drawPolygon(const Vec2* verts, int count, const Color4F& fill, float borderWidth, const Color4F& border);
    // An empty vector passes a count of 0 and adds no shape.
    void drawPolygon(const std::vector<Vec2>& verts, const Color4F& fill, float borderWidth, const Color4F& border)
    {
        drawPolygon(verts.data(), static_cast<int>(verts.size()), fill, borderWidth, border);
    }
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void clear() { m_shapes.clear(); }

    // Refers to the live list, so the next draw or clear can invalidate references to its shapes.
    const std::vector<Shape>& getShapes() const { return m_shapes; }
    void setBlendFunc(const BlendFunc& f) { m_blend = f; }
    const BlendFunc& getBlendFunc() const { return m_blend; }

protected:
    DrawNode() = default;

private:
    std::vector<Shape> m_shapes;
    BlendFunc m_blend;
};

} // namespace engine
