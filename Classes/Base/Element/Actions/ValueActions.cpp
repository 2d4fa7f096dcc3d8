/*
 * Changes a named value of the target element in one instant step, with CCValueTo reusing the
 * name, amount and init of CCValueBy.
 */
#include "Base/Element/Actions/ValueActions.h"

#include "Base/Element/Actions/MakeAction.h"
#include "Base/Element/BaseElement.h"

CCValueBy* CCValueBy::create(const std::string& name, int amount)
{
    return element_actions::makeInit(new CCValueBy(), name, amount);
}

bool CCValueBy::init(const std::string& name, int amount)
{
    m_name = name;
    m_amount = amount;
    return true;
}

void CCValueBy::update(float)
{
    // The value is read when the action runs, not when it is created, so repeated runs add up.
    if (auto* element = dynamic_cast<BaseElement*>(m_target))
        element->setValue(m_name, element->getValue(m_name) + m_amount);
}

CCValueTo* CCValueTo::create(const std::string& name, int value)
{
    return element_actions::makeInit(new CCValueTo(), name, value);
}

void CCValueTo::update(float)
{
    if (auto* element = dynamic_cast<BaseElement*>(m_target)) element->setValue(m_name, m_amount);
}
