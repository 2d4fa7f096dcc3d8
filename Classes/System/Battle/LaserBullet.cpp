// The laser: a beam from the muzzle (the element's position, anchor (0, 0))
// along its direction. Its collision height is the beam's current length, at
// most the full height (the visible screen's height). A clipping node whose
// stencil is a quadrilateral shows the top `height` of the beam picture; the
// drawing pass moves the element back by the cut-off part, so what is shown
// starts at the muzzle. A contact cuts the beam 10 units past the nearest
// crossing of the partner's polygon edges (never with "penetrate"); every
// frame the beam is re-measured against that blocker in steps of 10.
#include <cmath>

#include "Base/Data/BulletData.h"
#include "System/Battle/Bullets.h"
#include "System/Battle/CollisionGeometry.h"
#include "System/Battle/World.h"
#include "engine/2d/ClippingNode.h"
#include "engine/2d/DrawNode.h"
#include "engine/armature/Armature.h"
#include "engine/base/Director.h"

namespace {
const float kStep = 10.0f; // growth step and the overshoot past a cut
} // namespace

LaserBullet::LaserBullet() = default;

LaserBullet::~LaserBullet()
{
    engine::safeRelease(m_blocker);
}

bool LaserBullet::isPenetrating() const
{
    return m_laserData && m_laserData->penetrate;
}

void LaserBullet::initElement(const ElementData* data)
{
    BaseElement::initElement(data);
    m_laserData = dynamic_cast<const LaserBulletData*>(data);
    setAnchorPoint(engine::Vec2(0.0f, 0.0f));

    m_stencil = engine::DrawNode::create();
    engine::ClippingNode* clipper = engine::ClippingNode::create(m_stencil);
    addChild(clipper);
    if (engine::Node* display = getAmNode()) {
        display->retain();
        if (engine::Node* parent = display->getParent()) parent->removeChild(display, false);
        clipper->addChild(display);
        display->setPosition(engine::Vec2(0.0f, 0.0f));
        display->release();
    }

    m_fullHeight = engine::Director::getInstance()->getVisibleSize().height;
    setHeight(m_fullHeight);
    m_rectWidth = getContentSize().width;
    m_initCollisionRect = engine::Rect(0.0f, 0.0f, m_rectWidth, m_fullHeight);
    m_batchable = false; // the beam's armature stays in its clipping node
}

void LaserBullet::displayBox(float& width, float& anchorX) const
{
    if (engine::Node* display = getAmNode()) {
        // An armature's box covers its bones' pictures, not its own content size.
        width = m_armature ? m_armature->getBoundingBox().size.width : display->getBoundingBox().size.width;
        anchorX = display->getAnchorPoint().x;
    } else {
        width = getContentSize().width;
        anchorX = 0.0f;
    }
}

void LaserBullet::setHeight(float height)
{
    m_collisionHeight = height;
    if (!m_stencil) return;
    float w = 0.0f, a = 0.0f;
    displayBox(w, a);
    const float bottom = m_fullHeight - height;
    const engine::Vec2 quad[4] = {engine::Vec2(-w * a, bottom), engine::Vec2((1.0f - a) * w, bottom),
                                  engine::Vec2((1.0f - a) * w, m_fullHeight), engine::Vec2(-w * a, m_fullHeight)};
    m_stencil->clear();
    m_stencil->drawPolygon(quad, 4, engine::Color4F(1.0f, 1.0f, 1.0f, 1.0f), 0.0f,
                           engine::Color4F(0.0f, 0.0f, 0.0f, 0.0f));
}

void LaserBullet::setHeight(const shapeT* shape)
{
    if (!shape || shape->type != shapeT::POLYGON) return;
    const auto* polygon = static_cast<const PolygonT*>(shape);
    // The polygon is in world coordinates, so the muzzle is taken there too.
    const engine::Vec2 muzzle = getPositionInWorld();
    const float angle = getDirectionRad();
    const engine::Vec2 end = muzzle + engine::Vec2(cosf(angle), sinf(angle)) * m_fullHeight;
    bool found = false;
    float nearest = 0.0f;
    for (int i = 0; i < polygon->vertexCount; ++i) {
        engine::Vec2 at;
        if (!segmentCrossing(muzzle, end, polygon->vertices[i], polygon->vertexAt(i + 1), at)) continue;
        const engine::Vec2 d = at - muzzle;
        const float squared = d.x * d.x + d.y * d.y;
        if (!found || squared < nearest) {
            nearest = squared;
            found = true;
        }
    }
    if (found) setHeight(sqrtf(nearest) + kStep);
}

std::pair<float, float> LaserBullet::getMinMaxX()
{
    const engine::Rect& box = getCollisionPolygonsRectAR();
    return {box.getMinX(), box.getMaxX()};
}

std::vector<PolygonT*>* LaserBullet::getCollisionPolygons()
{
    if (!m_collisionPolygons) m_collisionPolygons.reset(new std::vector<PolygonT*>());
    std::vector<PolygonT*>& list = *m_collisionPolygons;
    PolygonT* polygon = list.empty() ? createPolygon(4) : list.front();
    if (!polygon) return &list; // the pool is empty: no shape this time
    if (list.empty()) list.push_back(polygon);
    polygon->setVertexCount(4);
    const std::pair<float, float> x = getMinMaxX();
    const float h = m_collisionHeight;
    const engine::Vec2 corners[4] = {engine::Vec2(x.first, 0.0f), engine::Vec2(x.second, 0.0f),
                                     engine::Vec2(x.second, h), engine::Vec2(x.first, h)};
    const engine::AffineTransform t = transformToWorld();
    for (int i = 0; i < 4; ++i) polygon->vertices[i] = t.apply(corners[i]);
    return &list;
}

const engine::Rect& LaserBullet::getCollisionRect()
{
    float w = 0.0f, a = 0.0f;
    displayBox(w, a);
    // The width kept from initialisation, placed by the display's anchor.
    engine::Rect rect(-m_rectWidth * a, 0.0f, m_rectWidth, m_collisionHeight);
    ApplyTransformToRect(rect);
    m_collisionRect = rect;
    return m_collisionRect;
}

void LaserBullet::updateChildPosOffset()
{
    m_anchorInPoints = engine::Vec2(0.0f, 0.0f);
}

void LaserBullet::onContactWith(BaseElement* other, const shapeT* ownShape, const shapeT* otherShape)
{
    BaseElement::onContactWith(other, ownShape, otherShape);
    if (!isPenetrating()) setHeight(otherShape);
    setBlocker(other);
}

void LaserBullet::setBlocker(BaseElement* blocker)
{
    if (blocker == m_blocker) return;
    if (blocker) blocker->retain();
    if (m_blocker) m_blocker->autorelease();
    m_blocker = blocker;
}

void LaserBullet::update(float dt)
{
    retain();
    BaseElement::update(dt);
    if (m_blocker && !isPenetrating()) {
        if (m_blocker->isDead() || m_blocker->isPaused()) {
            setBlocker(nullptr);
            setHeight(m_fullHeight);
        } else {
            remeasure();
        }
    }
    release();
}

void LaserBullet::remeasure()
{
    World* world = getWorld();
    float height = 0.0f;
    m_collisionHeight = 0.0f;
    while (true) {
        height += kStep;
        setHeight(height);
        if (world) {
            World::CollisionTestRet hit;
            world->elementsCollisionTest(this, m_blocker, hit);
            if (hit.first) return;
        }
        if (height >= m_fullHeight) break;
    }
    setBlocker(nullptr);
    setHeight(m_fullHeight);
}

void LaserBullet::visit()
{
    // Drawn moved back by the cut-off part of the beam, then put back.
    const float d = m_collisionHeight - m_fullHeight;
    const float angle = getDirectionRad();
    const engine::Vec2 at = getPosition();
    engine::Node::setPosition(at + engine::Vec2(d * cosf(angle), d * sinf(angle)));
    BaseElement::visit();
    engine::Node::setPosition(at);
}
