/*
 * Each contact compares its world frame with the last one, refills hp if the run was broken and
 * then takes one point, while update notices a lapsed run and reports its end.
 */
#include "Base/Element/Kinds/DurationContactElement.h"

DurationContactElement* DurationContactElement::create()
{
    auto* element = new DurationContactElement();
    element->autorelease();
    return element;
}

bool DurationContactElement::continues(int now) const
{
    // After a contact at frame 100, one at 102 continues the run and one at 103 starts a new one;
    // -1 means no contact yet.
    return m_lastContactFrameNumber >= 0 && now - m_lastContactFrameNumber <= CONTINUITY_FRAMES;
}

void DurationContactElement::onContactWith(BaseElement* other, const shapeT*, const shapeT*)
{
    if (!other) return;
    const int now = contactNow();
    retain(); // a "_begin" listener or the death may let the element go
    if (!(m_inContact && continues(now))) {
        setHp(m_maxHp);
        sendEvent("contact_with_cls_" + other->getClsType() + "_begin");
    }
    setHp(m_hp - 1.0f);
    if (m_hp <= 0.0f) {
        die();
    } else {
        // Copied because update sends the end event later, without access to the other element.
        m_contactClass = other->getClsType();
        m_inContact = true;
        m_lastContactFrameNumber = now;
    }
    release();
}

void DurationContactElement::update(float dt)
{
    BaseElement::update(dt);
    if (!m_inContact || continues(contactNow())) return;
    m_inContact = false;
    sendEvent("contact_with_cls_" + m_contactClass + "_end");
}
