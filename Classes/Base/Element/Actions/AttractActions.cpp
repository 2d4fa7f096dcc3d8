/*
 * Draws an element towards a destination in two phases. Each step first tests the distance; once
 * the element is within the radius, an inner acceleration action is created and later steps drive
 * it and turn the element to face the destination. The owner variant replaces only getDestElement,
 * so both share the rest. The inner action is held by this one and has to be dropped on restart,
 * stop and destruction.
 */
#include "Base/Element/Actions/AttractActions.h"

#include <cmath>

#include "Base/Element/Actions/MakeAction.h"
#include "Base/Element/Actions/MoveActions.h"
#include "engine/base/MakeAutoreleased.h"

CCAttractByTarget* CCAttractByTarget::create(float duration, float radius)
{
    return element_actions::makeInit(new CCAttractByTarget(), duration, radius);
}

bool CCAttractByTarget::init(float duration, float radius)
{
    initWithDuration(duration);
    m_directionRad = 0.0f;
    m_done = false;
    dropAccelerate();
    m_radius = radius;
    return true;
}

CCAttractByTarget::~CCAttractByTarget()
{
    dropAccelerate();
}

BaseElement* CCAttractByTarget::getDestElement(BaseElement* element) const
{
    return element->getTargetForUse();
}

void CCAttractByTarget::startWithTarget(engine::Node* target)
{
    // A restart lets go of the acceleration of the previous run before binding the new target.
    dropAccelerate();
    ActionInterval::startWithTarget(target);
    m_done = bindElement(target) == nullptr;
    m_attracted = false;
}

void CCAttractByTarget::step(float dt)
{
    advanceElapsed(dt);
    BaseElement* element = m_element.get();
    if (!element || element->isDead() || !element->getParent()) {
        m_done = true;
        return;
    }
    if (!m_attracted) {
        isAttractable();
        // The step that attracts the element does not re-aim it; that begins with the next step.
        return;
    }
    // The acceleration is stepped by hand here, as this action started it itself.
    if (m_accelerate && !m_accelerate->isDone()) m_accelerate->step(dt);
    moveToTarget();
}

bool CCAttractByTarget::isAttractable()
{
    BaseElement* element = m_element.get();
    BaseElement* dest = element ? getDestElement(element) : nullptr;
    if (!dest || dest->isStandby()) return false;
    engine::Vec2 d = element->getPosition() - dest->getPosition();
    float radius = m_radius;
    if (radius < 0.0f) radius = element->getParent() ? element->getParent()->getContentSize().height : 0.0f;
    // Comparing squares avoids a root: with radius 100, an offset of (60, 80) gives 10000 and
    // still attracts.
    if (d.x * d.x + d.y * d.y > radius * radius) return false;
    m_attracted = true;
    CCAccelerateTo* accelerate = CCAccelerateTo::create(kAcceleration, kTopSpeed);
    accelerate->retain();
    m_accelerate = accelerate;
    accelerate->startWithTarget(m_target);
    return true;
}

void CCAttractByTarget::moveToTarget()
{
    BaseElement* element = m_element.get();
    BaseElement* dest = element ? getDestElement(element) : nullptr;
    if (!dest) return;
    float dx = dest->getPositionX() - element->getPositionX();
    float dy = dest->getPositionY() - element->getPositionY();
    // A zero dx is handled apart, which also keeps 0 / 0 out of the division below; when both
    // differences are zero the angle is 270 degrees.
    if (dx == 0.0f) {
        m_directionRad = dy > 0.0f ? 1.5707964f : 4.712389f;
    } else if (dy == 0.0f) {
        m_directionRad = dx > 0.0f ? 0.0f : 3.1415927f;
    } else {
        // Rounding can put the cosine a hair past 1, where acosf has no value.
        float c = dx / sqrtf(dx * dx + dy * dy);
        float a = acosf(c > 1.0f ? 1.0f : (c < -1.0f ? -1.0f : c));
        // acosf covers only the upper half turn, so a negative dy is mirrored: dx 3, dy -4 gives
        // 0.927 and then 5.356, about 307 degrees.
        m_directionRad = dy < 0.0f ? 6.2831855f - a : a;
    }
    element->setDirection(m_directionRad * 57.29578f);
}

void CCAttractByTarget::dropAccelerate()
{
    if (!m_accelerate) return;
    CCAccelerateTo* accelerate = m_accelerate;
    // The member is cleared before the calls, so a nested drop finds nothing to release twice.
    m_accelerate = nullptr;
    accelerate->stop();
    accelerate->release();
}

void CCAttractByTarget::stop()
{
    dropAccelerate();
    ActionInterval::stop();
}

// ---- CCAttractByOwner ----

CCAttractByOwner* CCAttractByOwner::create(float duration, float radius)
{
    return element_actions::makeInit(new CCAttractByOwner(), duration, radius);
}

BaseElement* CCAttractByOwner::getDestElement(BaseElement* element) const
{
    return element->getOwner();
}
