/*
 * Turns each accepted draw call into one shape record appended to a list, so the list keeps
 * drawing order; creation also assigns the position-colour shader program.
 */
#include "engine/2d/DrawNode.h"

#include "engine/base/MakeAutoreleased.h"
#include "engine/renderer/ShaderCache.h"

namespace engine {

DrawNode* DrawNode::create()
{
    DrawNode* d = autoreleased(new DrawNode());
    d->setShaderProgram(ShaderCache::getInstance()->getProgram(ShaderCache::SHADER_POSITION_COLOR));
    return d;
}

void DrawNode::drawDot(const Vec2& pos, float radius, const Color4F& color)
{
    Shape s{Kind::Dot, {pos}, radius, color, 0, Color4F()};
    m_shapes.push_back(s);
}

void DrawNode::drawPolygon(const Vec2* verts, int count, const Color4F& fill, float borderWidth, const Color4F& border)
{
    // A null array or a count of 0 or less records nothing.
    if (!verts || count <= 0) return;
    Shape s{Kind::Polygon, std::vector<Vec2>(verts, verts + count), 0, fill, borderWidth, border};
    m_shapes.push_back(s);
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color)
{
    Shape s{Kind::Segment, {from, to}, radius, color, 0, Color4F()};
    m_shapes.push_back(s);
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color)
{
    // The colour goes to the border, with the fill left at its default. From (0,0) to (4,3) the
    // corners are (0,0), (4,0), (4,3), (0,3), going round the edge.
    Shape s{Kind::RectOutline,
            {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)},
            0,
            Color4F(),
            1,
            color};
    m_shapes.push_back(s);
}

} // namespace engine
