// The element's side of the contact pass: per-pass contacts, contact runs
// and partners, contact events and damage. Base behaviour only so far.
#include "Base/Element/BaseElement.h"

void BaseElement::onContactWith(BaseElement* other, const shapeT* /*ownShape*/, const shapeT* /*otherShape*/)
{
    m_contactTarget = other;
}

void BaseElement::onContactBeginWith(BaseElement* /*other*/, const shapeT* /*ownShape*/, const shapeT* /*otherShape*/) {}

void BaseElement::onContactEndWith(BaseElement* /*other*/) {}

void BaseElement::onContactEnd(float /*seconds*/) {}

void BaseElement::onContactDeadOrRemoved(BaseElement* other, const std::string& /*reason*/)
{
    for (auto it = m_contactList.begin(); it != m_contactList.end(); ++it)
        if (it->get() == other) {
            m_contactList.erase(it);
            if (other) other->setOnRemoveListener(nullptr, contactKey());
            break;
        }
    if (m_contactTarget.get() == other) m_contactTarget.reset();
}

bool BaseElement::canContactWith(BaseElement* /*other*/) { return true; }

void BaseElement::updateContactEnd() {}
