/*
 * Hands out collision polygons from one fixed array, built on first use, and tracks them by a flag
 * alone. Taking one prefers a slot that already has the right vertex count, and giving it back
 * leaves its vertices as they were, so a taker must fill in its own. The array is shared by all
 * callers and has no lock.
 */
#include "Base/Element/PolygonPool.h"

#include "engine/platform/Log.h"

namespace {

struct Pool {
    PolygonT polygons[PolygonPool::kCapacity];
    bool refusalLogged = false;

    Pool()
    {
        for (PolygonT& p : polygons) {
            // Four to begin with, so take(4) needs no resize while such slots last.
            p.setVertexCount(4);
            p.free = true;
        }
    }
};

// Never destroyed: elements may give polygons back while the process exits,
// after static destructors have run.
Pool& pool()
{
    static Pool* instance = new Pool();
    return *instance;
}

} // namespace

namespace PolygonPool {

PolygonT* take(int n)
{
    Pool& p = pool();
    PolygonT* anyFree = nullptr;
    for (PolygonT& polygon : p.polygons) {
        if (!polygon.free) continue;
        if (polygon.vertexCount == n) {
            polygon.free = false;
            return &polygon;
        }
        // Only a fallback: the scan goes on, since a later slot may match exactly.
        if (!anyFree) anyFree = &polygon;
    }
    if (!anyFree) {
        if (!p.refusalLogged) {
            engine::logError("PolygonPool: all %d polygons are in use; a %d-vertex polygon was refused", kCapacity, n);
            p.refusalLogged = true;
        }
        return nullptr;
    }
    anyFree->setVertexCount(n);
    anyFree->free = false;
    return anyFree;
}

void giveBack(PolygonT* polygon)
{
    if (!polygon) return;
    polygon->free = true;
    pool().refusalLogged = false;
}

int freeCount()
{
    int count = 0;
    for (const PolygonT& polygon : pool().polygons) count += polygon.free ? 1 : 0;
    return count;
}

} // namespace PolygonPool

const PolygonT& defaultCollisionSquare()
{
    // Separate from the pool, so it uses none of its slots.
    static const PolygonT* square = [] {
        auto* p = new PolygonT();
        p->setVertexCount(4);
        p->vertices[0] = engine::Vec2(-8.0f, -8.0f);
        p->vertices[1] = engine::Vec2(-8.0f, 8.0f);
        p->vertices[2] = engine::Vec2(8.0f, 8.0f);
        p->vertices[3] = engine::Vec2(8.0f, -8.0f);
        p->free = false;
        return p;
    }();
    return *square;
}
