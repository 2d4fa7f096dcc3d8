/*
 * Does the arithmetic on points, sizes and rectangles, and declares the affine transform that maps
 * them. Operators return new values, except the compound assignments, which change the left side
 * in place. A Rect stores origin and size; its edges, centre and hit tests are computed from these
 * on demand. Equality is exact float comparison, with no tolerance for rounding.
 */
#pragma once
// Plain value types of the 2D engine: points, sizes, rectangles and 2D affine transforms.

#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float px, float py) : x(px), y(py) {}

    Vec2 operator+(const Vec2& o) const { return Vec2(x + o.x, y + o.y); }
    Vec2 operator-(const Vec2& o) const { return Vec2(x - o.x, y - o.y); }
    Vec2 operator-() const { return Vec2(-x, -y); }
    Vec2 operator*(float s) const { return Vec2(x * s, y * s); }
    // No zero check: by IEEE rules s = 0 gives infinities, or NaN for a zero component.
    Vec2 operator/(float s) const { return Vec2(x / s, y / s); }
    Vec2& operator+=(const Vec2& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }

    bool isZero() const { return x == 0.0f && y == 0.0f; }
    float length() const { return sqrtf(x * x + y * y); }
    // Saves the square root when lengths are only compared; the limit must be squared too, such as
    // 25 for a distance of 5.
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    Vec2 getNormalized() const
    {
        float l = length();
        // A zero vector has no direction and comes back unchanged, which avoids 0/0; (3, 4) gives
        // (0.6, 0.8).
        return l > 0.0f ? Vec2(x / l, y / l) : *this;
    }

    static const Vec2 ZERO;
};

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    Size operator*(float s) const { return Size(width * s, height * s); }
    Size operator/(float s) const { return Size(width / s, height / s); }
    Size operator+(const Size& o) const { return Size(width + o.width, height + o.height); }
    Size operator-(const Size& o) const { return Size(width - o.width, height - o.height); }
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }

    static const Size ZERO;
};

struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2.0f; }
    // Assumes a non-negative width: with a negative one this lies left of getMinX(), and
    // containsPoint() then matches nothing.
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2.0f; }
    float getMaxY() const { return origin.y + size.height; }
    // Edges included.
    bool containsPoint(const Vec2& p) const
    {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // True unless a gap separates the two on some axis. Touching counts: x ranges 0..10 and 10..20
    // intersect if the y ranges do too.
    bool intersectsRect(const Rect& r) const
    {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }

    static const Rect ZERO;
};

// Maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct AffineTransform {
    // The defaults form the identity, so a fresh transform leaves points where they are.
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    float tx = 0.0f, ty = 0.0f;

    Vec2 apply(const Vec2& p) const { return Vec2(a * p.x + c * p.y + tx, b * p.x + d * p.y + ty); }
    // The transform that applies `first`, then `then`.
    static AffineTransform concat(const AffineTransform& first, const AffineTransform& then);
    AffineTransform inverse() const;
    Rect applyToRect(const Rect& r) const; // bounding box of the transformed rectangle

    static const AffineTransform IDENTITY;
};

// Multiplies by pi/180, so 90 gives about 1.5708; whole turns are kept, not wrapped.
inline float degreesToRadians(float deg)
{
    return deg * 0.01745329252f;
}
inline float radiansToDegrees(float rad)
{
    return rad * 57.29577951f;
}

} // namespace engine
