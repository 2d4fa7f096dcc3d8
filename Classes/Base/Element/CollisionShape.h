#pragma once
// An element's collision shapes in world coordinates. A shape starts with its
// kind, so the contact pass can hand either kind on as a shapeT.

#include <cstdint>

#include "engine/math/Vec2.h"

struct shapeT {
    enum Kind : int32_t { POLYGON = 0, CIRCLE = 1 };
    int32_t type = POLYGON;
};

struct CircleT : shapeT {
    CircleT() { type = CIRCLE; }
    engine::Vec2 center;
    float r = 0.0f;
};

struct PolygonT : shapeT {
    PolygonT() { type = POLYGON; }
    ~PolygonT() { delete[] vertices; }
    PolygonT(const PolygonT&) = delete;
    PolygonT& operator=(const PolygonT&) = delete;

    // A new count replaces the vertices by that many zero points.
    void setVertexCount(int32_t n)
    {
        if (n == vertexCount) return;
        delete[] vertices;
        vertexCount = n > 0 ? n : 0;
        vertices = vertexCount > 0 ? new engine::Vec2[vertexCount] : nullptr;
    }
    // A negative index counts from the end; an index at or past the count
    // (or any index of an empty polygon) gives vertex 0 (or the origin).
    const engine::Vec2& vertexAt(int32_t i) const
    {
        static const engine::Vec2 none;
        if (vertexCount <= 0) return none;
        if (i < 0) i += vertexCount;
        if (i < 0 || i >= vertexCount) i = 0;
        return vertices[i];
    }

    int32_t vertexCount = 0;
    bool free = true;
    engine::Vec2* vertices = nullptr;
};
