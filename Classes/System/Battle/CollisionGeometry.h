#pragma once
// Pairwise tests of collision shapes in world coordinates. Shapes that only
// touch count as a hit: only a strictly positive gap separates. Separating
// axes are not normalised and distances are compared squared; the one square
// root is a circle's projection length.

#include "Base/Element/CollisionShape.h"

// Four floats, y growing upwards.
struct RectangleT {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

bool circleCollision(const CircleT& a, const CircleT& b);
bool circleDotCollision(const CircleT& circle, const engine::Vec2& point);
// Separating axes on the perpendiculars of P's edges, then Q's; edge k runs
// from vertex k-1 to vertex k. A polygon without vertices touches nothing.
bool polygonCollision(const PolygonT& p, const PolygonT& q);
// The perpendiculars of P's edges, then the axes from each vertex of P to
// the centre.
bool polygonCircleCollision(const PolygonT& p, const CircleT& circle);
// Crossing count. A point on the lower end of a non-horizontal edge counts
// for that edge, one on its upper end does not.
bool polygonDotCollision(const PolygonT& p, const engine::Vec2& point);
// Strict bounds (a circle only tangent to a side does not hit), and a centre
// beyond a corner must lie within the radius of that corner.
bool rectangleCircleCollision(const RectangleT& rect, const CircleT& circle);

// Gap of two projections on one axis: positive when they are apart.
float projectionGap(float min1, float max1, float min2, float max2);

// Where segment PQ crosses segment AB (ends included): true with the point
// in `at`. Parallel segments never cross, even when they overlap.
bool segmentCrossing(const engine::Vec2& p, const engine::Vec2& q, const engine::Vec2& a, const engine::Vec2& b,
                     engine::Vec2& at);
