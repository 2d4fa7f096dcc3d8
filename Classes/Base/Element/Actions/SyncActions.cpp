/*
 * Keeps one element's position, hit points or opacity in step with a source. The position syncs
 * register with the followed element at start and move in onEvent, while their step only advances
 * time and checks that both partners still exist. The stat syncs copy in step itself and register
 * nothing. Because registrations reach outside the action, restart, stop, partner loss and
 * destruction all pass through dropRegistrations.
 */
#include "Base/Element/Actions/SyncActions.h"

#include <cmath>

#include "Base/Element/Actions/MakeAction.h"
#include "engine/base/MakeAutoreleased.h"

// ---- CCSyncPosWithOwner ----

CCSyncPosWithOwner* CCSyncPosWithOwner::create(float duration, float factor)
{
    return element_actions::makeInit(new CCSyncPosWithOwner(), duration, factor);
}

bool CCSyncPosWithOwner::init(float duration, float factor)
{
    initWithDuration(duration);
    m_factor = factor;
    return true;
}

CCSyncPosWithOwner::~CCSyncPosWithOwner()
{
    dropRegistrations();
}

BaseElement* CCSyncPosWithOwner::getSyncElem(BaseElement* element) const
{
    return element->getOwner();
}

BaseElement* CCSyncPosWithOwner::liveFollowed() const
{
    BaseElement* followed = m_followed.get();
    // An element outside the node tree counts as gone even while the weak handle still finds it.
    return followed && followed->getParent() ? followed : nullptr;
}

void CCSyncPosWithOwner::startWithTarget(engine::Node* target)
{
    // Comes first, while the handles still name the partners of an earlier run; once they are
    // rebound the old listeners could not be found.
    dropRegistrations();
    ActionInterval::startWithTarget(target);
    BaseElement* element = bindElement(target);
    // Stays done until both partners are known, so the early return below ends the action.
    m_done = true;
    BaseElement* followed = element ? getSyncElem(element) : nullptr;
    if (!element || !followed) {
        // With the handle cleared, a later dropRegistrations has no listener to remove.
        m_element = nullptr;
        return;
    }
    m_done = false;
    element->setVelocity(0.0f);
    // Taken in world coordinates, since the two elements may have different parents.
    m_offset = element->getPositionInWorld() - followed->getPositionInWorld();
    m_followed = followed;
    listenToUpdates(this, followed);
    element->setOnRemoveListener(whileAlive(this, [](CCSyncPosWithOwner* a, BaseElement*) { a->partnerGone(); }),
                                 listenerKey());
}

void CCSyncPosWithOwner::step(float dt)
{
    advanceElapsed(dt);
    // The followed element sends no more updates once it is gone.
    if (!m_done && (!m_element.get() || !liveFollowed())) partnerGone();
}

void CCSyncPosWithOwner::onEvent(BaseElement* sender)
{
    BaseElement* element = m_element.get();
    BaseElement* followed = liveFollowed();
    if (element && followed) {
        engine::Vec2 goal = followed->getPositionInWorld() + m_offset;
        // Covers a fixed share of the remaining gap: with a gap of 40 and a factor of 0.25 the
        // element moves 10, then 7.5 if the goal stands still.
        engine::Vec2 move = (goal - element->getPositionInWorld()) * m_factor;
        element->setPosition(element->getPosition() + move);
        return;
    }
    partnerGone();
    // partnerGone can only unregister through the weak handle, which may be empty by now, so the
    // sender is dropped directly as well.
    if (sender) stopListeningToUpdates(sender);
}

void CCSyncPosWithOwner::partnerGone()
{
    dropRegistrations();
    m_done = true;
}

// May be called repeatedly: the handles are cleared last, since they are needed to unregister, and
// a second call finds them empty.
void CCSyncPosWithOwner::dropRegistrations()
{
    // Uses the plain handle rather than liveFollowed, so an element that has left the tree but
    // still exists is unregistered too.
    if (BaseElement* followed = m_followed.get()) stopListeningToUpdates(followed);
    if (BaseElement* element = m_element.get())
        element->setOnRemoveListener(BaseElement::RemoveCallback(), listenerKey());
    m_followed = nullptr;
    m_element = nullptr;
}

void CCSyncPosWithOwner::stop()
{
    dropRegistrations();
    ActionInterval::stop();
}

// ---- CCSyncOffsetPosWithOwner ----

CCSyncOffsetPosWithOwner* CCSyncOffsetPosWithOwner::create(float duration, float factor, const engine::Vec2& offset)
{
    return element_actions::makeInit(new CCSyncOffsetPosWithOwner(), duration, factor, offset);
}

bool CCSyncOffsetPosWithOwner::init(float duration, float factor, const engine::Vec2& offset)
{
    CCSyncPosWithOwner::init(duration, factor);
    m_configuredOffset = offset;
    return true;
}

void CCSyncOffsetPosWithOwner::startWithTarget(engine::Node* target)
{
    CCSyncPosWithOwner::startWithTarget(target);
    // Set after the base start, which writes the measured offset into m_offset. Keeping the
    // configured value in its own field lets it survive each restart.
    m_offset = m_configuredOffset;
}

// ---- SyncPosWithContactTarget ----

SyncPosWithContactTarget* SyncPosWithContactTarget::create(float duration, float factor)
{
    return element_actions::makeInit(new SyncPosWithContactTarget(), duration, factor);
}

BaseElement* SyncPosWithContactTarget::getSyncElem(BaseElement* element) const
{
    // The partner is asked for once, at start; a later change of contact does not switch the
    // followed element.
    return element->getContactTarget();
}

// ---- OwnerSyncAction ----

BaseElement* OwnerSyncAction::stepOwner(float dt)
{
    advanceElapsed(dt);
    if (m_done) return nullptr;
    BaseElement* element = m_element.get();
    BaseElement* owner = element ? element->getOwner() : nullptr;
    // The owner is looked up anew at each step, so losing it in mid-run ends the sync.
    if (!owner) m_done = true;
    return owner;
}

// ---- CCSyncHpWithOwner ----

CCSyncHpWithOwner* CCSyncHpWithOwner::create(float duration)
{
    return element_actions::makeInit(new CCSyncHpWithOwner(), duration);
}

void CCSyncHpWithOwner::startWithTarget(engine::Node* target)
{
    ActionInterval::startWithTarget(target);
    BaseElement* element = bindElement(target);
    BaseElement* owner = element ? element->getOwner() : nullptr;
    m_done = !(owner && owner->getMaxHp() > 0.0f);
    // Set once at start, so later changes to the owner's maximum are not followed. The element is
    // not null here, because an owner was found through it.
    if (!m_done) element->setMaxHp(owner->getMaxHp());
}

void CCSyncHpWithOwner::step(float dt)
{
    // m_element needs no test: stepOwner returns an owner only after reaching it through that
    // handle.
    if (BaseElement* owner = stepOwner(dt)) m_element->setHp(owner->getHp());
}

// ---- CCSyncOpacityWithHp ----

CCSyncOpacityWithHp* CCSyncOpacityWithHp::create(float duration, int opacityAtZero, int opacityAtFull)
{
    return element_actions::makeInit(new CCSyncOpacityWithHp(), duration, opacityAtZero, opacityAtFull);
}

bool CCSyncOpacityWithHp::init(float duration, int opacityAtZero, int opacityAtFull)
{
    initWithDuration(duration);
    m_opacityAtZero = opacityAtZero;
    m_opacityAtFull = opacityAtFull;
    return true;
}

uint8_t CCSyncOpacityWithHp::opacityFor(float hp, float maxHp, int opacityAtZero, int opacityAtFull)
{
    // Written as a negation so that a NaN maximum is caught along with 0 and below, before the
    // division.
    if (!(maxHp > 0.0f)) return 0;
    float value = static_cast<float>(opacityAtZero) + hp / maxHp * static_cast<float>(opacityAtFull - opacityAtZero);
    // A negative (or not finite) value has no unsigned form.
    if (!(value >= 0.0f) || value >= 4294967296.0f) return 0;
    // Truncates, then wraps instead of clamping. With opacities 0 and 255, 25 of 100 hit points
    // give 63.75 and so 63; a value of 300 becomes 44.
    return static_cast<uint8_t>(static_cast<uint32_t>(value) & 0xFFu);
}

void CCSyncOpacityWithHp::startWithTarget(engine::Node* target)
{
    ActionInterval::startWithTarget(target);
    m_done = bindElement(target) == nullptr;
}

void CCSyncOpacityWithHp::step(float dt)
{
    advanceElapsed(dt);
    if (m_done) return;
    BaseElement* element = m_element.get();
    if (!element) {
        m_done = true;
        return;
    }
    element->setOpacity(opacityFor(element->getHp(), element->getMaxHp(), m_opacityAtZero, m_opacityAtFull));
}

// ---- CCSyncOpacityWithOwner ----

CCSyncOpacityWithOwner* CCSyncOpacityWithOwner::create(float duration)
{
    return element_actions::makeInit(new CCSyncOpacityWithOwner(), duration);
}

void CCSyncOpacityWithOwner::startWithTarget(engine::Node* target)
{
    ActionInterval::startWithTarget(target);
    BaseElement* element = bindElement(target);
    m_done = !(element && element->getOwner());
}

void CCSyncOpacityWithOwner::step(float dt)
{
    if (BaseElement* owner = stepOwner(dt)) m_element->setOpacity(owner->getOpacity());
}
