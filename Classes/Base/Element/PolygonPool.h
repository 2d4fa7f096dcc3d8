#pragma once
// The process-wide pool of collision polygons: 512 of them, so the battle
// never allocates a polygon per frame; a polygon keeps its vertex array
// while its vertex count does not change.

#include "Base/Element/CollisionShape.h"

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
