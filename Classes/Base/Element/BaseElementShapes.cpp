// Collision shapes of the element: the circle, the polygons, the rectangle in
// world coordinates and the polygons' box. Accessors only so far.
#include "Base/Element/BaseElement.h"

const CircleT& BaseElement::getCollisionCircle() { return m_collisionCircle; }

std::vector<PolygonT*>* BaseElement::getCollisionPolygons()
{
    if (!m_collisionPolygons) m_collisionPolygons.reset(new std::vector<PolygonT*>());
    return m_collisionPolygons.get();
}

const engine::Rect& BaseElement::getCollisionRect() { return m_collisionRect; }

const engine::Rect& BaseElement::getCollisionPolygonsRectAR() { return m_polygonsRectAR; }
