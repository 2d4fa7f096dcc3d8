/*
 * Builds collision shapes from plain numbers, circles by value and polygons as owned pointers with
 * their points in the given order.
 */
#pragma once
// Builders of collision shapes for tests.

#include <initializer_list>
#include <memory>

#include "Base/Element/CollisionShape.h"

namespace test_shapes {

inline CircleT circle(float x, float y, float r)
{
    CircleT c;
    c.center = engine::Vec2(x, y);
    c.r = r;
    return c;
}

inline std::unique_ptr<PolygonT> polygon(std::initializer_list<engine::Vec2> points)
{
    auto p = std::make_unique<PolygonT>();
    p->setVertexCount(static_cast<int>(points.size()));
    int i = 0;
    for (const engine::Vec2& v : points) p->vertices[i++] = v;
    return p;
}

// box(10, 20, 30, 40) gives (10, 20), (40, 20), (40, 60), (10, 60): x and y are a corner, not the
// centre.
inline std::unique_ptr<PolygonT> box(float x, float y, float w, float h)
{
    return polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
}

} // namespace test_shapes
