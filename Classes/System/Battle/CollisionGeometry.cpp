/*
 * Answers whether two shapes touch and where two segments cross, from plain coordinates and
 * without keeping any state. The polygon tests look for one axis on which the two projections
 * leave a gap: edgeNormal supplies axes, the project functions turn each shape into a range, and
 * apart compares the ranges. Projections fill in any notch of a polygon, so these tests are exact
 * for convex polygons only. The point test counts edge crossings instead, and the remaining tests
 * compare distances or bounds directly.
 */
#include "System/Battle/CollisionGeometry.h"

#include <cmath>

namespace {

struct Projection {
    float min;
    float max;
};

// Reads vertex 0 unconditionally, so callers must have passed the polygon through hasVertices
// first.
Projection projectPolygon(const PolygonT& p, const engine::Vec2& axis)
{
    float first = axis.dot(p.vertices[0]);
    Projection out{first, first};
    for (int i = 1; i < p.vertexCount; ++i) {
        float d = axis.dot(p.vertices[i]);
        if (d < out.min) out.min = d;
        if (d > out.max) out.max = d;
    }
    return out;
}

Projection projectCircle(const CircleT& c, const engine::Vec2& axis)
{
    float center = axis.dot(c.center);
    float length = static_cast<float>(std::sqrt(static_cast<double>(axis.x * axis.x + axis.y * axis.y)));
    // The centre's dot product is scaled by the axis length, so the radius must be too: axis (3,
    // 4) and radius 2 give an extent of 10. A zero axis, from a centre lying on a vertex, gives 0
    // for both shapes and separates nothing.
    float extent = length * c.r;
    return Projection{center - extent, center + extent};
}

bool apart(const Projection& a, const Projection& b)
{
    return projectionGap(a.min, a.max, b.min, b.max) > 0.0f;
}

// The perpendicular (-dy, dx) of edge k (vertex k-1 to vertex k).
engine::Vec2 edgeNormal(const PolygonT& p, int k)
{
    // Edge 0 closes the outline: it asks for vertex -1, which vertexAt has to take as the last
    // vertex.
    const engine::Vec2& from = p.vertexAt(k - 1);
    const engine::Vec2& to = p.vertexAt(k);
    return engine::Vec2(-(to.y - from.y), to.x - from.x);
}

bool hasVertices(const PolygonT& p)
{
    return p.vertexCount > 0 && p.vertices;
}

bool separatedOnEdgesOf(const PolygonT& edges, const PolygonT& p, const PolygonT& q)
{
    for (int k = 0; k < edges.vertexCount; ++k) {
        engine::Vec2 axis = edgeNormal(edges, k);
        if (apart(projectPolygon(p, axis), projectPolygon(q, axis))) return true;
    }
    return false;
}

} // namespace

float projectionGap(float min1, float max1, float min2, float max2)
{
    // Ranges 0..4 and 6..9 give 6 - 4 = 2, a gap; 0..4 and 3..9 give -1, an overlap.
    return min1 < min2 ? min2 - max1 : min1 - max2;
}

bool segmentCrossing(const engine::Vec2& p, const engine::Vec2& q, const engine::Vec2& a, const engine::Vec2& b,
                     engine::Vec2& at)
{
    const engine::Vec2 r = q - p, s = b - a, pa = a - p;
    const float denom = r.x * s.y - r.y * s.x;
    // The cross product is zero for parallel directions and for a segment of no length; leaving
    // here also avoids the division by zero.
    if (denom == 0.0f) return false;
    // p + r t = a + s u, with both parameters in [0, 1].
    const float t = (pa.x * s.y - pa.y * s.x) / denom;
    const float u = (pa.x * r.y - pa.y * r.x) / denom;
    if (t < 0.0f || t > 1.0f || u < 0.0f || u > 1.0f) return false;
    // Written only on success. From (0, 0) to (4, 4) against (0, 4) to (4, 0), denom is -32, t and
    // u are both 0.5, and the point is (2, 2).
    at = p + r * t;
    return true;
}

bool circleCollision(const CircleT& a, const CircleT& b)
{
    float dx = b.center.x - a.center.x;
    float dy = b.center.y - a.center.y;
    float reach = a.r + b.r;
    return dx * dx + dy * dy <= reach * reach;
}

bool circleDotCollision(const CircleT& circle, const engine::Vec2& point)
{
    float dx = point.x - circle.center.x;
    float dy = point.y - circle.center.y;
    return dx * dx + dy * dy <= circle.r * circle.r;
}

bool polygonCollision(const PolygonT& p, const PolygonT& q)
{
    if (!hasVertices(p) || !hasVertices(q)) return false;
    // Both sets of normals are needed, since the only separating axis may belong to an edge of
    // either polygon.
    return !separatedOnEdgesOf(p, p, q) && !separatedOnEdgesOf(q, p, q);
}

bool polygonCircleCollision(const PolygonT& p, const CircleT& circle)
{
    if (!hasVertices(p)) return false;
    for (int k = 0; k < p.vertexCount; ++k) {
        engine::Vec2 axis = edgeNormal(p, k);
        if (apart(projectPolygon(p, axis), projectCircle(circle, axis))) return false;
    }
    // Edge normals alone miss a circle off a corner. For the square 0..1 and a circle at (2, 2) of
    // radius 1.2, the edge ranges overlap, but the axis (1, 1) from the corner gives 0..2 against
    // about 2.3..5.7, which are apart.
    for (int k = 0; k < p.vertexCount; ++k) {
        engine::Vec2 axis = circle.center - p.vertices[k];
        if (apart(projectPolygon(p, axis), projectCircle(circle, axis))) return false;
    }
    return true;
}

bool polygonDotCollision(const PolygonT& p, const engine::Vec2& point)
{
    if (!hasVertices(p)) return false;
    int crossings = 0;
    for (int i = 0; i < p.vertexCount; ++i) {
        const engine::Vec2& a = p.vertices[i];
        const engine::Vec2& b = p.vertices[(i + 1) % p.vertexCount];
        if (a.y == b.y) continue;
        float lower = a.y < b.y ? a.y : b.y;
        float upper = a.y < b.y ? b.y : a.y;
        // The half-open range counts a vertex shared by a lower and an upper edge once. In the
        // diamond (0, -1), (1, 0), (0, 1), (-1, 0), the ray from (0, 0) passes through (1, 0) and
        // counts only the upper edge there, so the total is 1: inside.
        if (!(point.y >= lower && point.y < upper)) continue;
        double x =
            (static_cast<double>(point.y) - a.y) * (static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y) +
            a.x;
        if (x > point.x) ++crossings;
    }
    return (crossings & 1) != 0;
}

bool rectangleCircleCollision(const RectangleT& rect, const CircleT& circle)
{
    float cx = circle.center.x;
    float cy = circle.center.y;
    float r = circle.r;
    if (!(rect.left - r < cx && cx < rect.right + r && rect.bottom - r < cy && cy < rect.top + r)) return false;
    bool beyondLeft = cx < rect.left;
    bool beyondRight = cx > rect.right;
    bool beyondTop = cy > rect.top;
    bool beyondBottom = cy < rect.bottom;
    // Only a centre diagonal to a corner needs the distance test; elsewhere the grown bounds above
    // already decide. For a rectangle 0..10 on both axes and radius 5, a centre at (13, 14) is 3
    // and 4 off the corner, and 25 > 25 fails, so it hits.
    if ((beyondLeft || beyondRight) && (beyondTop || beyondBottom)) {
        float dx = cx - (beyondLeft ? rect.left : rect.right);
        float dy = cy - (beyondTop ? rect.top : rect.bottom);
        if (dx * dx + dy * dy > r * r) return false;
    }
    return true;
}
