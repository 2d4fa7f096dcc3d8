// The flame: its blast child (named by the data's "blastElementIName",
// hidden until used) is shown on the flame's axis where the flame meets the
// element it touches, and follows that contact every frame until the contact
// ends, dies or no longer touches the flame.
#include "Base/Data/BulletData.h"
#include "System/Battle/Bullets.h"
#include "System/Battle/World.h"

FlameBullet::~FlameBullet()
{
    engine::safeRelease(m_contact);
}

void FlameBullet::initElement(const ElementData* data)
{
    BaseElement::initElement(data);
    // Told when a contact with a partner ends.
    setContactTracking(true);
    const auto* own = dynamic_cast<const FlameBulletData*>(data);
    BaseElement* blast = own && !own->blastElementIName.empty() ? findElementByIName(own->blastElementIName) : nullptr;
    m_blast = blast;
    if (blast) blast->setVisible(false);
}

void FlameBullet::setHeight(const shapeT* shape)
{
    BaseElement* blast = m_blast.get();
    if (!blast || !shape || shape->type != shapeT::POLYGON) return;
    const auto* polygon = static_cast<const PolygonT*>(shape);
    if (polygon->vertexCount < 2) return;
    // The polygon is in world coordinates, so the flame is taken there too.
    const engine::Vec2 p = getPositionInWorld();
    auto squared = [&p](const engine::Vec2& v) {
        const engine::Vec2 d = v - p;
        return d.x * d.x + d.y * d.y;
    };
    engine::Vec2 near[2] = {polygon->vertices[0], polygon->vertices[1]};
    float dist[2] = {squared(near[0]), squared(near[1])};
    for (int i = 2; i < polygon->vertexCount; ++i) {
        if (dist[0] == dist[1]) continue; // neither candidate is the farther one
        const int farther = dist[0] > dist[1] ? 0 : 1;
        const float d = squared(polygon->vertices[i]);
        if (d < dist[farther]) {
            near[farther] = polygon->vertices[i];
            dist[farther] = d;
        }
    }
    const float midY = (near[0].y + near[1].y) / 2.0f;
    const engine::Vec2& offset = getAnchorInPoints();
    blast->setVisible(true);
    blast->setPosition(engine::Vec2(offset.x, midY - p.y + offset.y));
}

void FlameBullet::setContact(BaseElement* other)
{
    if (other == m_contact) return;
    if (other) other->retain();
    engine::safeRelease(m_contact);
    m_contact = other;
}

void FlameBullet::hideBlast()
{
    if (BaseElement* blast = m_blast.get()) blast->setVisible(false);
}

void FlameBullet::onContactWith(BaseElement* other, const shapeT* ownShape, const shapeT* otherShape)
{
    BaseElement::onContactWith(other, ownShape, otherShape);
    setHeight(otherShape);
    setContact(other);
}

void FlameBullet::onContactEndWith(BaseElement* other)
{
    BaseElement::onContactEndWith(other);
    if (other && other == m_contact) setContact(nullptr);
}

void FlameBullet::update(float dt)
{
    retain();
    BaseElement::update(dt);
    World* world = getWorld();
    World::CollisionTestRet hit;
    if (m_contact && !m_contact->isDead() && world) world->elementsCollisionTest(this, m_contact, hit);
    if (hit.first) {
        setHeight(hit.second);
    } else {
        setContact(nullptr);
        hideBlast();
    }
    release();
}

void FlameBullet::cleanup()
{
    setContact(nullptr);
    BaseElement::cleanup();
}
