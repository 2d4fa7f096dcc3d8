/*
 * Computes which part of a sprite is visible at a given percentage, as a polygon in the sprite's
 * coordinates. The timer holds its own reference to the sprite and passes colour and opacity on to
 * it. A bar yields a rectangle; a radial sweep yields a fan that starts at the centre, follows the
 * rectangle's edge through the corners passed so far and ends where the final ray leaves it.
 */
#include "engine/2d/ProgressTimer.h"

#include "engine/base/MakeAutoreleased.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

ProgressTimer* ProgressTimer::create(Sprite* sprite)
{
    if (!sprite) return nullptr;
    ProgressTimer* p = autoreleased(new ProgressTimer());
    p->m_sprite = sprite;
    sprite->retain();
    p->setAnchorPoint(Vec2(0.5f, 0.5f));
    p->setContentSize(sprite->getContentSize());
    return p;
}

ProgressTimer::~ProgressTimer()
{
    if (m_sprite) m_sprite->release();
}

void ProgressTimer::setPercentage(float p)
{
    m_percentage = p < 0 ? 0 : (p > 100 ? 100 : p);
}

namespace {

const float kTurn = 6.2831853f;

// The angle of a point seen from c, from twelve o'clock in the sweep's sense, in [0, turn).
float sweepAngle(const Vec2& c, const Vec2& p, float sense)
{
    // Passing x before y to atan2 measures from the +y axis towards +x, which is clockwise; a
    // sense of -1 mirrors x and turns it anticlockwise.
    float a = std::atan2(sense * (p.x - c.x), p.y - c.y);
    return a < 0.0f ? a + kTurn : a;
}

// Where the ray from c (inside the w x h rectangle) at sweep angle a leaves it.
Vec2 rayExit(const Vec2& c, float a, float sense, float w, float h)
{
    const float dx = sense * std::sin(a), dy = std::cos(a);
    float t = 1e30f;
    // The nearest edge in the ray's direction wins. Components close to zero are skipped to avoid
    // a huge or undefined quotient; sine and cosine are never both that small, so at least one
    // edge applies.
    if (dx > 1e-6f) t = std::min(t, (w - c.x) / dx);
    if (dx < -1e-6f) t = std::min(t, -c.x / dx);
    if (dy > 1e-6f) t = std::min(t, (h - c.y) / dy);
    if (dy < -1e-6f) t = std::min(t, -c.y / dy);
    return Vec2(c.x + dx * t, c.y + dy * t);
}

} // namespace

std::vector<Vec2> ProgressTimer::getShownPolygon() const
{
    const Size size = m_sprite->getContentSize();
    const float w = size.width, h = size.height, p = m_percentage / 100.0f;
    if (m_type == Type::Bar) {
        const float fx = m_barChangeRate.x * p + (1.0f - m_barChangeRate.x);
        const float fy = m_barChangeRate.y * p + (1.0f - m_barChangeRate.y);
        if (fx <= 0.0f || fy <= 0.0f) return {};
        // The uncovered share is split by the midpoint. For width 100 and fx 0.25, midpoint 0
        // gives x from 0 to 25, and midpoint 0.5 gives 37.5 to 62.5.
        const float x0 = m_midpoint.x * (1.0f - fx) * w, y0 = m_midpoint.y * (1.0f - fy) * h;
        const float x1 = x0 + fx * w, y1 = y0 + fy * h;
        return {Vec2(x0, y0), Vec2(x1, y0), Vec2(x1, y1), Vec2(x0, y1)};
    }
    if (p <= 0.0f || w <= 0.0f || h <= 0.0f) return {};
    const Vec2 c(std::clamp(m_midpoint.x, 0.0f, 1.0f) * w, std::clamp(m_midpoint.y, 0.0f, 1.0f) * h);
    const float sense = m_reverse ? -1.0f : 1.0f;
    const float end = p * kTurn;
    std::vector<std::pair<float, Vec2>> corners;
    for (const Vec2& corner : {Vec2(0, 0), Vec2(w, 0), Vec2(w, h), Vec2(0, h)}) {
        if (corner.x == c.x && corner.y == c.y) continue;
        const float a = sweepAngle(c, corner, sense);
        // Both bounds are strict because the two rays already supply the points at angle 0 and at
        // the end angle.
        if (a > 0.0f && a < end) corners.emplace_back(a, corner);
    }
    std::sort(corners.begin(), corners.end(),
              [](const std::pair<float, Vec2>& l, const std::pair<float, Vec2>& r) { return l.first < r.first; });
    // For a 100 x 100 sprite at 25 % around its centre, the result is (50,50), (50,100),
    // (100,100), (100,50).
    std::vector<Vec2> poly{c, rayExit(c, 0.0f, sense, w, h)};
    for (const auto& corner : corners) poly.push_back(corner.second);
    poly.push_back(rayExit(c, end, sense, w, h));
    return poly;
}

void ProgressTimer::setColor(const Color3B& c)
{
    NodeRGBA::setColor(c);
    m_sprite->setColor(c);
}

void ProgressTimer::setOpacity(uint8_t o)
{
    NodeRGBA::setOpacity(o);
    m_sprite->setOpacity(o);
}

} // namespace engine
