#include "Base/Element/Actions/ValueActions.h"

#include "Base/Element/BaseElement.h"

CCValueBy* CCValueBy::create(const std::string& name, int amount)
{
    auto* action = new CCValueBy();
    action->init(name, amount);
    action->autorelease();
    return action;
}

bool CCValueBy::init(const std::string& name, int amount)
{
    m_name = name;
    m_amount = amount;
    return true;
}

void CCValueBy::update(float)
{
    if (auto* element = dynamic_cast<BaseElement*>(m_target))
        element->setValue(m_name, element->getValue(m_name) + m_amount);
}

CCValueTo* CCValueTo::create(const std::string& name, int value)
{
    auto* action = new CCValueTo();
    action->init(name, value);
    action->autorelease();
    return action;
}

void CCValueTo::update(float)
{
    if (auto* element = dynamic_cast<BaseElement*>(m_target)) element->setValue(m_name, m_amount);
}
