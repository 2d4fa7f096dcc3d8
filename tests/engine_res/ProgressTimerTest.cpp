// The part of its sprite a progress timer shows: bars along each axis from
// their midpoint, radial sweeps from twelve o'clock clipped to the sprite.
#include "TestSupport.h"

#include "engine/2d/ProgressTimer.h"

#include <cmath>
#include <vector>

using namespace engine;

namespace {

// Area of a simple polygon (either winding).
float area(const std::vector<Vec2>& poly)
{
    float twice = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vec2& a = poly[i];
        const Vec2& b = poly[(i + 1) % poly.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2.0f;
}

// The polygon's bounding box as (min x, min y, max x, max y).
std::vector<float> bounds(const std::vector<Vec2>& poly)
{
    std::vector<float> b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Vec2& p : poly) {
        b[0] = std::min(b[0], p.x);
        b[1] = std::min(b[1], p.y);
        b[2] = std::max(b[2], p.x);
        b[3] = std::max(b[3], p.y);
    }
    return b;
}

class ProgressTimers : public restest::ResourceTest {
protected:
    ProgressTimer* timer(float w, float h)
    {
        Sprite* s = Sprite::create();
        s->setContentSize(Size(w, h));
        return ProgressTimer::create(s);
    }
};

TEST_F(ProgressTimers, BarsGrowFromTheirMidpointAlongTheChangingAxis)
{
    struct Case {
        Vec2 midpoint, rate;
        float percent;
        std::vector<float> box; // min x, min y, max x, max y
    };
    const Case cases[] = {
        {Vec2(0, 0), Vec2(1, 0), 25, {0, 0, 25, 40}},     // from the left, full height
        {Vec2(1, 0), Vec2(1, 0), 25, {75, 0, 100, 40}},   // from the right
        {Vec2(0.5f, 0), Vec2(1, 0), 50, {25, 0, 75, 40}}, // from the centre outwards
        {Vec2(0, 0), Vec2(0, 1), 50, {0, 0, 100, 20}},    // vertical, from the bottom
        {Vec2(0, 0), Vec2(1, 0), 100, {0, 0, 100, 40}},
    };
    for (const Case& c : cases) {
        ProgressTimer* t = timer(100, 40);
        t->setType(ProgressTimer::Type::Bar);
        t->setMidpoint(c.midpoint);
        t->setBarChangeRate(c.rate);
        t->setPercentage(c.percent);
        EXPECT_EQ(bounds(t->getShownPolygon()), c.box) << c.percent << "% midpoint " << c.midpoint.x;
    }
    ProgressTimer* empty = timer(100, 40);
    empty->setType(ProgressTimer::Type::Bar);
    empty->setBarChangeRate(Vec2(1, 0));
    empty->setPercentage(0);
    EXPECT_TRUE(empty->getShownPolygon().empty());
}

TEST_F(ProgressTimers, RadialSweepsCoverTheirShareOfTheSprite)
{
    struct Case {
        float percent;
        bool reverse;
        float area;
        std::vector<float> box;
    };
    const Case cases[] = {
        {25, false, 2500, {50, 50, 100, 100}},    // clockwise: the top right quarter
        {25, true, 2500, {0, 50, 50, 100}},       // anticlockwise: the top left quarter
        {50, false, 5000, {50, 0, 100, 100}},     // the right half
        {12.5f, false, 1250, {50, 50, 100, 100}}, // up to the top right corner
        {100, false, 10000, {0, 0, 100, 100}},
    };
    for (const Case& c : cases) {
        ProgressTimer* t = timer(100, 100);
        t->setType(ProgressTimer::Type::Radial);
        t->setReverseDirection(c.reverse);
        t->setPercentage(c.percent);
        const std::vector<Vec2> poly = t->getShownPolygon();
        EXPECT_NEAR(area(poly), c.area, 0.5f) << c.percent << (c.reverse ? "% reversed" : "%");
        const std::vector<float> box = bounds(poly);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(box[i], c.box[i], 0.01f) << c.percent << "% bound " << i;
    }
    ProgressTimer* none = timer(100, 100);
    none->setPercentage(0);
    EXPECT_TRUE(none->getShownPolygon().empty());
}

TEST_F(ProgressTimers, ARadialSweepAroundAnOffCentreMidpointStaysInsideTheSprite)
{
    ProgressTimer* t = timer(80, 40);
    t->setMidpoint(Vec2(0.25f, 0.5f));
    t->setPercentage(60);
    for (const Vec2& p : t->getShownPolygon()) {
        EXPECT_GE(p.x, -0.01f);
        EXPECT_LE(p.x, 80.01f);
        EXPECT_GE(p.y, -0.01f);
        EXPECT_LE(p.y, 40.01f);
    }
    t->setPercentage(100);
    EXPECT_NEAR(area(t->getShownPolygon()), 3200, 0.5f);
}

} // namespace
