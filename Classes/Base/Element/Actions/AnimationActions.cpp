/*
 * Starts animations on an element, either by handing over the whole list in one call or by
 * stepping through it name by name. The stepped form starts at most one name per step and keeps
 * its place in m_index, which startWithTarget resets.
 */
#include "Base/Element/Actions/AnimationActions.h"

#include "Base/Element/Actions/MakeAction.h"
#include "Base/Element/BaseElement.h"

CCAnimationPlay* CCAnimationPlay::create(const std::vector<std::string>& names)
{
    auto* action = new CCAnimationPlay();
    action->m_names = names;
    return engine::autoreleased(action);
}

void CCAnimationPlay::update(float)
{
    if (auto* element = dynamic_cast<BaseElement*>(m_target)) element->playAm(m_names);
}

CCAnimationPlaySync* CCAnimationPlaySync::create(const std::vector<std::string>& names)
{
    auto* action = element_actions::makeInterval(new CCAnimationPlaySync(), 0.0f);
    action->m_names = names;
    return action;
}

void CCAnimationPlaySync::startWithTarget(engine::Node* target)
{
    engine::ActionInterval::startWithTarget(target);
    m_index = -1;
    m_element = dynamic_cast<BaseElement*>(target);
    if (!m_element) m_index = static_cast<int>(m_names.size());
}

void CCAnimationPlaySync::step(float)
{
    if (!m_element || isDone()) return;
    // Index -1 means nothing has been started yet; testing it first keeps it from being used as a
    // subscript.
    if (m_index != -1 && !m_element->isAmPlayingDone(m_names[static_cast<size_t>(m_index)])) return;
    ++m_index;
    if (m_index < static_cast<int>(m_names.size())) m_element->playAm(m_names[static_cast<size_t>(m_index)], 0);
}

bool CCAnimationPlaySync::isDone() const
{
    return m_index >= static_cast<int>(m_names.size());
}
