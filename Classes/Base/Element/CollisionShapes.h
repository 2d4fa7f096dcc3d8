#pragma once
// Collision shapes of an element, in world coordinates: one circle or a list
// of polygons. Polygons come from one process-wide pool of 512 so the battle
// never allocates a polygon per frame; a polygon keeps its vertex array while
// its vertex count does not change.

#include "engine/math/Vec2.h"

// Common head of a shape; `kind` tells which record it starts.
struct shapeT {
    static constexpr int kPolygon = 0;
    static constexpr int kCircle = 1;

    int kind = kPolygon;

protected:
    explicit shapeT(int k) : kind(k) {}
};

struct CircleT : shapeT {
    CircleT() : shapeT(kCircle) {}
    CircleT(const engine::Vec2& c, float r) : shapeT(kCircle), center(c), radius(r) {}

    engine::Vec2 center;
    float radius = 0.0f;
};

struct PolygonT : shapeT {
    PolygonT() : shapeT(kPolygon) {}
    explicit PolygonT(int count) : shapeT(kPolygon) { setVertexCount(count); }
    ~PolygonT() { delete[] vertices; }
    PolygonT(const PolygonT&) = delete;
    PolygonT& operator=(const PolygonT&) = delete;

    // A new count replaces the array by one of `n` zero points; the same
    // count keeps the array and its points. A negative count counts as 0.
    void setVertexCount(int n);

    // A negative index counts from the end (index + count); an index at or
    // past the count, or still negative after that, gives vertex 0. A polygon
    // without vertices gives the zero point.
    const engine::Vec2& vertexAt(int index) const;

    int vertexCount = 0;
    bool free = true;              // true while it sits unused in the pool
    engine::Vec2* vertices = nullptr;
};

// The process-wide polygon pool.
namespace PolygonPool {

constexpr int kCapacity = 512;

// The first free polygon whose count is already `n`, else the first free one
// resized to `n`; marked used. None when the pool is empty: the refusal is
// logged once until a polygon comes back.
PolygonT* take(int n);
// Marks the polygon free again; null is ignored.
void giveBack(PolygonT* polygon);
int freeCount();

} // namespace PolygonPool

// The square used when an element has nothing better: (-8, -8), (-8, 8),
// (8, 8), (8, -8).
const PolygonT& defaultCollisionSquare();
