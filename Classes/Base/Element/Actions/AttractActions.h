#pragma once
// Attraction: once the element comes within a radius of its destination (its
// target, CCAttractByTarget, or its owner, CCAttractByOwner) it speeds up by
// 1.5 per step to 15 and is re-aimed at the destination on every step; its
// own velocity does the moving. The radius is the given one, or the height of
// the parent's content size when it is negative. Open-ended with a negative
// duration; done once the element dies or leaves its parent. Without a
// destination it does nothing.
//
// The destination is asked for afresh on every step, never kept.

#include "Base/Element/Actions/OpenEndedAction.h"

class CCAccelerateTo;

class CCAttractByTarget : public OpenEndedAction {
public:
    // The speed-up once attracted: acceleration per step, top speed.
    static constexpr float kAcceleration = 1.5f;
    static constexpr float kTopSpeed = 15.0f;

    static CCAttractByTarget* create(float duration, float radius);
    bool init(float duration, float radius);
    ~CCAttractByTarget() override;

    void startWithTarget(engine::Node* target) override;
    void step(float dt) override;
    void stop() override;

    // The element's target for use (its own, else its owner's).
    virtual BaseElement* getDestElement(BaseElement* element) const;
    // The two halves of the step: the radius test until attracted, then the
    // re-aim.
    bool isAttractable();
    void moveToTarget();

    bool isAttracted() const { return m_attracted; }
    float getDirectionRad() const { return m_directionRad; }

protected:
    CCAttractByTarget() = default;

private:
    void dropAccelerate();

    float m_directionRad = 0.0f;
    bool m_attracted = false;
    CCAccelerateTo* m_accelerate = nullptr; // retained while attracted
    float m_radius = -1.0f;
};

class CCAttractByOwner : public CCAttractByTarget {
public:
    static CCAttractByOwner* create(float duration, float radius);

    // The element's owner.
    BaseElement* getDestElement(BaseElement* element) const override;

protected:
    CCAttractByOwner() = default;
};
