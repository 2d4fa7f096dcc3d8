#pragma once
// The bullet classes with native behaviour. Flight, damage and effects come
// from element data and scripts like any element's; these classes add:
//   Bullet        leaves the world once it has left the world rectangle
//   LaserBullet   a beam from its muzzle along its direction, as long as the
//                 visible screen is high, cut 10 units past the near edge of
//                 the first polygon it touches unless its data says
//                 "penetrate" (LaserBullet.cpp)
//   FlameBullet   shows its blast child where the flame meets the element
//                 it touches (FlameBullet.cpp)
//   ShortCircuit  carries the numbers of the short-circuit debuff that enemy
//                 planes apply to themselves when it hits them
// The data records of the last three are in Base/Data/BulletData.h.
//
// Holding rules: the laser's blocker and the flame's current contact are
// retained while they last (the laser lets its blocker go through the
// autorelease pool); the flame's blast child is named through a weak handle.

#include <utility>

#include "Base/Element/BaseElement.h"
#include "engine/base/WeakRef.h"

class FlameBulletData;
class LaserBulletData;

namespace engine {
class DrawNode;
} // namespace engine

class Bullet : public BaseElement {
public:
    // Removable outside the world from construction.
    Bullet();
};

class LaserBullet : public BaseElement {
public:
    LaserBullet();
    ~LaserBullet() override;

    // ---- element operations the laser overrides, in slot order ----------
    void initElement(const ElementData* data) override;
    void onContactWith(BaseElement* other, const shapeT* ownShape, const shapeT* otherShape) override;
    std::vector<PolygonT*>* getCollisionPolygons() override;
    const engine::Rect& getCollisionRect() override;
    void updateChildPosOffset() override;
    void update(float dt) override;
    // Draws the node moved back along its direction by the part of the beam
    // that is cut off, so the visible beam starts at the muzzle.
    void visit() override;

    // The beam's length: redraws the stencil to show the top `height` of
    // the beam picture.
    void setHeight(float height);
    // Cuts the beam at the nearest crossing of a polygon's edges, plus 10;
    // a circle or no shape changes nothing.
    void setHeight(const shapeT* shape);
    float getCollisionHeight() const { return m_collisionHeight; }
    float getFullHeight() const { return m_fullHeight; }
    // Left and right x of the anchor-relative collision rectangle.
    std::pair<float, float> getMinMaxX();
    BaseElement* getBlocker() const { return m_blocker; }
    engine::DrawNode* getStencil() const { return m_stencil; }
    bool isPenetrating() const;

private:
    // The display's bounding box size and anchor x (content size and 0
    // without a display).
    void displayBox(float& width, float& anchorX) const;
    void setBlocker(BaseElement* blocker);
    // Grows the beam from 0 in steps of 10 until it touches the blocker; at
    // the full height the blocker is forgotten.
    void remeasure();

    float m_fullHeight = 0.0f;
    float m_collisionHeight = 0.0f;
    engine::DrawNode* m_stencil = nullptr; // held by the clipping node
    BaseElement* m_blocker = nullptr;      // retained
    const LaserBulletData* m_laserData = nullptr;
    float m_rectWidth = 0.0f; // the content width at initialisation
};

class FlameBullet : public BaseElement {
public:
    FlameBullet() = default;
    ~FlameBullet() override;

    // ---- element operations the flame overrides, in slot order ----------
    void initElement(const ElementData* data) override;
    void onContactWith(BaseElement* other, const shapeT* ownShape, const shapeT* otherShape) override;
    void onContactEndWith(BaseElement* other) override;
    void update(float dt) override;
    void cleanup() override;

    // Shows the blast on the flame's axis where it meets the polygon (the
    // midpoint of its two vertices nearest the flame); a circle, no shape or
    // no blast changes nothing.
    void setHeight(const shapeT* shape);
    BaseElement* getBlastElement() const { return m_blast.get(); }
    BaseElement* getCurrentContact() const { return m_contact; }

private:
    void setContact(BaseElement* other);
    void hideBlast();

    engine::WeakRef<BaseElement> m_blast; // a child of the flame
    BaseElement* m_contact = nullptr;     // retained
};

class ShortCircuit : public BaseElement {
public:
    void initElement(const ElementData* data) override;

    float getDebuffDuration() const { return m_debuffDuration; }
    float getDebuffHurtRate() const { return m_debuffHurtRate; }

private:
    float m_debuffDuration = 1.0f;
    float m_debuffHurtRate = 1.0f;
};
