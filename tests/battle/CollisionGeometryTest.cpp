#include "System/Battle/CollisionGeometry.h"
#include "support/ShapeBuilders.h"

#include <gtest/gtest.h>

namespace {

using test_shapes::box;
using test_shapes::circle;
using test_shapes::polygon;

TEST(CollisionGeometry, ProjectionGapIsPositiveOnlyWhenApart)
{
    struct Case {
        float min1, max1, min2, max2, gap;
    };
    const Case cases[] = {
        {0, 1, 2, 3, 1}, {2, 3, 0, 1, 1}, {0, 1, 1, 2, 0}, {1, 2, 0, 1, 0}, {0, 3, 1, 2, -2}, {0, 1, 0, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min1 << " " << c.max1 << " " << c.min2 << " " << c.max2);
        EXPECT_EQ(projectionGap(c.min1, c.max1, c.min2, c.max2), c.gap);
    }
}

TEST(CollisionGeometry, CirclesTouchingCountAndAStrictGapSeparates)
{
    struct Case {
        CircleT a, b;
        bool hit;
    };
    const Case cases[] = {
        {circle(0, 0, 3), circle(5, 0, 2), true}, // distance equals the summed radii
        {circle(0, 0, 3), circle(3, 4, 2), true}, // 3-4-5, touching
        {circle(0, 0, 3), circle(5.001f, 0, 2), false},
        {circle(0, 0, 3), circle(1, 1, 0), true}, // a point circle inside
        {circle(-10, -10, 1), circle(10, 10, 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.b.center.x << "," << c.b.center.y);
        EXPECT_EQ(circleCollision(c.a, c.b), c.hit);
        EXPECT_EQ(circleCollision(c.b, c.a), c.hit);
    }
    const CircleT c = circle(0, 0, 3);
    EXPECT_TRUE(circleDotCollision(c, {3, 0}));
    EXPECT_TRUE(circleDotCollision(c, {0, -3}));
    EXPECT_FALSE(circleDotCollision(c, {3.001f, 0}));
    EXPECT_FALSE(circleDotCollision(c, {2.2f, 2.2f}));
}

TEST(CollisionGeometry, PolygonsTouchingCountAndSeparatingAxesOfBothSidesApply)
{
    struct Case {
        const char* what;
        std::unique_ptr<PolygonT> p, q;
        bool hit;
    };
    Case cases[] = {
        {"shared edge", box(0, 0, 1, 1), box(1, 0, 1, 1), true},
        {"shared corner", box(0, 0, 1, 1), box(1, 1, 1, 1), true},
        {"overlap", box(0, 0, 2, 2), box(1, 1, 2, 2), true},
        {"inside", box(0, 0, 4, 4), box(1, 1, 1, 1), true},
        {"gap", box(0, 0, 1, 1), box(1.5f, 0, 1, 1), false},
        // Boxes around them overlap; only the triangle's slanted edge separates.
        {"diagonal gap", polygon({{0, 0}, {2, 0}, {0, 2}}), box(1.2f, 1.2f, 1, 1), false},
        {"diagonal touch", polygon({{0, 0}, {2, 0}, {0, 2}}), box(1, 1, 1, 1), true},
        // Separated only on the axes of the second polygon's edges.
        {"second polygon's axis", box(0, 0, 1, 1), polygon({{1, 1.75f}, {1.75f, 1}, {2.5f, 1.75f}, {1.75f, 2.5f}}),
         false},
        {"no vertices", std::make_unique<PolygonT>(), box(0, 0, 1, 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(polygonCollision(*c.p, *c.q), c.hit);
        EXPECT_EQ(polygonCollision(*c.q, *c.p), c.hit);
    }
}

TEST(CollisionGeometry, PolygonAgainstCircleUsesEdgeAndVertexAxes)
{
    auto unit = box(0, 0, 1, 1);
    struct Case {
        const char* what;
        CircleT shape;
        bool hit;
    };
    const Case cases[] = {
        {"touching a side", circle(2, 0.5f, 1), true},
        {"gap to a side", circle(2, 0.5f, 0.9f), false},
        {"centre inside", circle(0.5f, 0.5f, 0.1f), true},
        // Within reach on both edge axes, but farther than the radius from
        // the corner: only the vertex axis separates.
        {"beyond a corner", circle(4.25f, 5.25f, 5), false},
        {"touching a corner", circle(4, 5, 5), true}, // 3-4-5 from the corner (1, 1)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(polygonCircleCollision(*unit, c.shape), c.hit);
    }
    EXPECT_FALSE(polygonCircleCollision(PolygonT(), circle(0, 0, 100)));
}

TEST(CollisionGeometry, PointInPolygonCountsTheLowerEndOfAnEdgeAndNotTheUpper)
{
    // Square (0,0)-(2,2): the vertical edges decide. A point on the bottom
    // side lies on their lower ends and is inside; one on the top side lies
    // on their upper ends and is outside. Likewise the left side is inside
    // and the right side outside (the edge's x must be greater).
    auto sq = box(0, 0, 2, 2);
    struct Case {
        engine::Vec2 point;
        bool hit;
    };
    const Case cases[] = {
        {{1, 1}, true},  {{1, 0}, true},  {{1, 2}, false}, {{0, 1}, true},   {{2, 1}, false},       {{0, 0}, true},
        {{2, 0}, false}, {{0, 2}, false}, {{3, 1}, false}, {{-1, 1}, false}, {{1, -0.001f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(polygonDotCollision(*sq, c.point), c.hit);
    }
    // A concave polygon: the notch between the two prongs is outside.
    auto u = polygon({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}});
    EXPECT_TRUE(polygonDotCollision(*u, {0.5f, 2}));
    EXPECT_FALSE(polygonDotCollision(*u, {1.5f, 2}));
    EXPECT_TRUE(polygonDotCollision(*u, {2.5f, 2}));
    EXPECT_TRUE(polygonDotCollision(*u, {1.5f, 0.5f}));
}

TEST(CollisionGeometry, RectangleAgainstCircleUsesStrictBoundsAndTheCorners)
{
    const RectangleT r{0, 10, 10, 0}; // left, right, top, bottom
    struct Case {
        const char* what;
        CircleT shape;
        bool hit;
    };
    const Case cases[] = {
        {"inside", circle(5, 5, 1), true},
        {"tangent to the left side", circle(-2, 5, 2), false},
        {"over the left side", circle(-1.9f, 5, 2), true},
        {"tangent to the top", circle(5, 12, 2), false},
        {"over the bottom", circle(5, -1.5f, 2), true},
        {"top-left corner within the radius", circle(-1, 11, 1.5f), true},
        {"top-left corner beyond the radius", circle(-1.2f, 11.2f, 1.5f), false},
        {"top-right corner within", circle(11, 11, 1.5f), true},
        {"top-right corner beyond", circle(11.2f, 11.2f, 1.5f), false},
        {"bottom-left corner within", circle(-1, -1, 1.5f), true},
        {"bottom-left corner beyond", circle(-1.2f, -1.2f, 1.5f), false},
        {"bottom-right corner within", circle(11, -1, 1.5f), true},
        {"bottom-right corner beyond", circle(11.2f, -1.2f, 1.5f), false},
        {"beside the corner, not beyond it", circle(-1.2f, 9.9f, 1.5f), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rectangleCircleCollision(r, c.shape), c.hit);
    }
}

} // namespace
