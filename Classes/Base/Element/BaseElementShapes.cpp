// Collision shapes of the element: the circle, the polygons, the rectangle in
// world coordinates, the minimum collision size and the polygons' box.
//
// The contact pass asks for these many times per frame, so the rectangle,
// the polygons and the minimum size are computed at most once per value of
// the element's frame count (the stamps), and polygons come from the
// process-wide pool (Base/Element/PolygonPool.h). Armature contours are read
// in armature space: the engine keeps them in bone space, so the bone's
// transforms up to the armature are applied first.
#include "Base/Element/BaseElement.h"

#include "Base/Data/ElementData.h"
#include "Base/Element/PolygonPool.h"
#include "engine/armature/Armature.h"

#include <cmath>

namespace {

// Bone space to armature space.
engine::AffineTransform boneToArmature(const engine::Bone* bone, const engine::Armature* armature)
{
    engine::AffineTransform t = bone->getNodeToParentTransform();
    for (const engine::Node* n = bone->getParent(); n && n != armature; n = n->getParent())
        t = engine::AffineTransform::concat(t, n->getNodeToParentTransform());
    return t;
}

// Armature space to the element's space. The armature is the element's child
// (at its anchor, turned by the visual's rotation) unless it was moved into a
// batch node or is not placed yet; then it counts as placed there, so batched
// and unbatched shapes agree.
engine::AffineTransform armatureToElement(const engine::Armature* armature, bool elsewhere, const engine::Vec2& at,
                                          float degrees)
{
    if (!elsewhere) return armature->getNodeToParentTransform();
    engine::AffineTransform m;
    if (degrees != 0.0f) {
        const float r = -engine::degreesToRadians(degrees);
        m.a = m.d = cosf(r);
        m.b = sinf(r);
        m.c = -m.b;
    }
    const engine::Vec2& ap = armature->getAnchorPointInPoints();
    m.tx = at.x - (m.a * ap.x + m.c * ap.y);
    m.ty = at.y - (m.b * ap.x + m.d * ap.y);
    return m;
}

// Calls fn(contour, bone-to-armature transform) for every non-empty contour
// of every display of every bone, in the armature's order; stops when fn
// returns false.
template <typename Fn>
void forEachContour(const engine::Armature* armature, Fn fn)
{
    if (!armature) return;
    for (const engine::Bone* bone : armature->getBones()) {
        engine::AffineTransform toArmature = boneToArmature(bone, armature);
        for (int i = 0; i < bone->getDisplayCount(); ++i) {
            const engine::DisplayData* display = bone->getDisplayData(i);
            if (!display) continue;
            for (const engine::ContourData& contour : display->contours) {
                if (contour.vertices.empty()) continue;
                if (!fn(contour, toArmature)) return;
            }
        }
    }
}

engine::Rect boundsOf(const engine::Vec2* points, int count)
{
    if (count <= 0) return engine::Rect();
    float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (int i = 1; i < count; ++i) {
        minX = std::min(minX, points[i].x);
        maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    return engine::Rect(minX, minY, maxX - minX, maxY - minY);
}

void setBox(PolygonT* p, float w, float h)
{
    p->setVertexCount(4);
    p->vertices[0] = engine::Vec2(0.0f, 0.0f);
    p->vertices[1] = engine::Vec2(w, 0.0f);
    p->vertices[2] = engine::Vec2(w, h);
    p->vertices[3] = engine::Vec2(0.0f, h);
}

} // namespace

const CircleT& BaseElement::getCollisionCircle()
{
    updateCollisionCircle();
    return m_collisionCircle;
}

std::vector<PolygonT*>* BaseElement::getCollisionPolygons()
{
    updateCollisionPolygons();
    return m_collisionPolygons.get();
}

const engine::Rect& BaseElement::getCollisionRect()
{
    updateCollisionRect();
    return m_collisionRect;
}

const engine::Rect& BaseElement::getCollisionPolygonsRectAR()
{
    if (m_armature && m_hasAmCollision) {
        std::vector<engine::Vec2> points;
        forEachContour(m_armature, [&](const engine::ContourData& contour, const engine::AffineTransform& t) {
            for (const engine::Vec2& v : contour.vertices) points.push_back(t.apply(v));
            return true;
        });
        m_polygonsRectAR = boundsOf(points.data(), static_cast<int>(points.size()));
    } else {
        const engine::Vec2& a = getAnchorPointInPoints();
        m_polygonsRectAR = engine::Rect(a.x - 8.0f, a.y - 8.0f, 16.0f, 16.0f);
    }
    return m_polygonsRectAR;
}

PolygonT* BaseElement::createPolygon(int n)
{
    return PolygonPool::take(n);
}

void BaseElement::clearCollisionPolygons()
{
    if (!m_collisionPolygons) return;
    for (PolygonT* p : *m_collisionPolygons) PolygonPool::giveBack(p);
    m_collisionPolygons->clear();
}

void BaseElement::clearCollisionShapes()
{
    clearCollisionPolygons();
    m_initCollisionRect = engine::Rect();
    m_rectFrame = m_polygonFrame = m_minDistFrame = -1;
}

void BaseElement::checkAmWithCollisionPolygon()
{
    if (!m_armature) return;
    if (m_collisionShapeType == 0) {
        forEachContour(m_armature, [this](const engine::ContourData&, const engine::AffineTransform&) {
            m_hasAmCollision = true;
            return false;
        });
    } else if (m_collisionShapeType == 1) {
        updateCollisionCircle();
    }
}

void BaseElement::updateCollisionCircle()
{
    m_collisionCircle.center = getPositionInWorld();
    m_collisionCircle.r = collisionCircleRadius();
}

float BaseElement::collisionCircleRadius() const
{
    // The circle's radius alone (what the rectangle needs; the centre is
    // worked out where the circle itself is asked for).
    float r = m_data ? m_data->collision_shape.r : 0.0f;
    return r * getScaleX();
}

void BaseElement::updateInitCollisionRect()
{
    float w = m_data ? m_data->collision_rect_width : -1.0f;
    float h = m_data ? m_data->collision_rect_height : -1.0f;
    if (w > 0.0f && h > 0.0f) {
        m_initCollisionRect = engine::Rect(-w / 2.0f, -h / 2.0f, w, h);
    } else if (m_collisionShapeType == 1) {
        float r = m_collisionCircle.r = collisionCircleRadius();
        m_initCollisionRect = engine::Rect(-r, -r, 2.0f * r, 2.0f * r);
    } else if (m_collisionShapeType == 2) {
        BaseElement* world = getWorldElement();
        m_initCollisionRect = engine::Rect(engine::Vec2::ZERO, world ? world->getContentSize() : engine::Size());
        return;
    } else if (m_armature && m_hasAmCollision) {
        // The box in the armature's own space, then where the armature sits in the element.
        const engine::Rect box =
            m_armature->getNodeToParentTransform().inverse().applyToRect(m_armature->getBoundingBox());
        m_initCollisionRect =
            armatureToElement(m_armature, m_armature->getParent() != this, getAnchorPointInPoints(), amRotation())
                .applyToRect(box);
        return;
    } else {
        m_initCollisionRect = engine::Rect(-8.0f, -8.0f, 16.0f, 16.0f);
    }
    m_initCollisionRect.origin += getAnchorPointInPoints();
}

void BaseElement::updateCollisionRect()
{
    if (m_rectFrame == m_frames) return;
    m_rectFrame = m_frames;
    if (m_initCollisionRect.size.width == 0.0f) updateInitCollisionRect();
    if (m_collisionShapeType == 2)
        m_collisionRect = m_initCollisionRect;
    else
        m_collisionRect = getNodeToParentTransform().applyToRect(m_initCollisionRect);
}

engine::Size BaseElement::getMinCollisionDist()
{
    bool contours = m_armature && m_hasAmCollision;
    if (m_collisionShapeType == 1 || contours || !m_armature) {
        if (m_minDistFrame != m_frames) {
            m_minDistFrame = m_frames;
            updateInitCollisionRect();
        }
    }
    const engine::Rect& r = m_initCollisionRect;
    if (contours) return engine::Size(r.size.width + r.origin.x, r.size.height + r.origin.y);
    return r.size;
}

engine::AffineTransform BaseElement::transformToWorld() const
{
    const engine::Node* world = getWorldElement();
    if (world == this) return engine::AffineTransform::IDENTITY;
    engine::AffineTransform t = getNodeToParentTransform();
    for (const engine::Node* n = getParent(); n && n != world; n = n->getParent())
        t = engine::AffineTransform::concat(t, n->getNodeToParentTransform());
    return t;
}

void BaseElement::ApplyTransformToRect(engine::Rect& rect) const
{
    engine::AffineTransform t = transformToWorld();
    engine::Vec2 corners[4] = {
        t.apply(engine::Vec2(rect.getMinX(), rect.getMinY())), t.apply(engine::Vec2(rect.getMaxX(), rect.getMinY())),
        t.apply(engine::Vec2(rect.getMaxX(), rect.getMaxY())), t.apply(engine::Vec2(rect.getMinX(), rect.getMaxY()))};
    rect = boundsOf(corners, 4);
}

void BaseElement::updateCollisionPolygons()
{
    if (!m_collisionPolygons) m_collisionPolygons.reset(new std::vector<PolygonT*>());
    if (m_polygonFrame == m_frames) return;
    m_polygonFrame = m_frames;
    std::vector<PolygonT*>& list = *m_collisionPolygons;

    if (m_collisionShapeType == 2) {
        // The world's box, made once.
        if (list.empty()) {
            if (PolygonT* p = createPolygon(4)) {
                BaseElement* world = getWorldElement();
                engine::Size size = world ? world->getContentSize() : engine::Size();
                setBox(p, size.width, size.height);
                list.push_back(p);
            }
        }
        return;
    }

    if (m_armature && m_hasAmCollision) {
        const engine::AffineTransform t = engine::AffineTransform::concat(
            armatureToElement(m_armature, m_armature->getParent() != this, getAnchorPointInPoints(), amRotation()),
            transformToWorld());
        size_t used = 0;
        forEachContour(m_armature, [&](const engine::ContourData& contour, const engine::AffineTransform& toArmature) {
            int count = static_cast<int>(contour.vertices.size());
            PolygonT* p = nullptr;
            if (used < list.size()) {
                p = list[used];
                p->setVertexCount(count);
            } else if ((p = createPolygon(count))) {
                list.push_back(p);
            } else {
                return false; // the pool is empty: fewer polygons this time
            }
            ++used;
            for (int i = 0; i < count; ++i) p->vertices[i] = t.apply(toArmature.apply(contour.vertices[i]));
            return true;
        });
        while (list.size() > used) {
            PolygonPool::giveBack(list.back());
            list.pop_back();
        }
        return;
    }

    PolygonT* p = nullptr;
    if (!list.empty()) {
        p = list.front();
        while (list.size() > 1) {
            PolygonPool::giveBack(list.back());
            list.pop_back();
        }
    } else if ((p = createPolygon(4))) {
        list.push_back(p);
    } else {
        return;
    }
    if (m_touchEnable) {
        const engine::Size& size = getContentSize();
        setBox(p, size.width, size.height);
    } else {
        const PolygonT& square = defaultCollisionSquare();
        p->setVertexCount(4);
        const engine::Vec2& a = getAnchorPointInPoints();
        for (int i = 0; i < 4; ++i) p->vertices[i] = square.vertices[i] + a;
    }
    engine::AffineTransform t = transformToWorld();
    for (int i = 0; i < 4; ++i) p->vertices[i] = t.apply(p->vertices[i]);
}
