/*
 * Passes a stored name on to the running element or to SoundMgr, and moves hit points over time.
 * The element actions look their target up through one checked cast at each update. CCHpTo only
 * works out a change at start and leaves the stepping to CCHpBy::update.
 */
#include "Base/Element/Actions/StatEventActions.h"

#include "Base/App/SoundMgr.h"
#include "Base/Element/Actions/MakeAction.h"
#include "Base/Element/BaseElement.h"
#include "Base/Element/ElementFactory.h"
#include "engine/platform/Log.h"

BaseElement* CCNamedInstant::element() const
{
    return dynamic_cast<BaseElement*>(m_target);
}

void CCEventSend::update(float)
{
    if (BaseElement* e = element()) e->sendEvent(m_name);
}

void CCWatcherStart::update(float)
{
    if (BaseElement* e = element()) e->startWatch(m_name);
}

void CCWatcherStop::update(float)
{
    if (BaseElement* e = element()) e->stopWatch(m_name);
}

void CCTransformTo::update(float)
{
    BaseElement* e = element();
    if (!e) return;
    if (!ElementFactory::getElementDataByCName(m_name)) {
        engine::logError("element %s: transformTo(%s): no element data of that name", e->getCName().c_str(),
                         m_name.c_str());
        return;
    }
    e->transformTo(m_name);
}

void CCBackgroudMusicPlay::update(float)
{
    SoundMgr::playMusicFile(m_name);
}

void CCSoundEffectPlay::update(float)
{
    SoundMgr::playEffectFile(m_name);
}

CCHpBy* CCHpBy::create(float duration, float change)
{
    auto* action = element_actions::makeInterval(new CCHpBy(), duration);
    action->m_change = change;
    return action;
}

void CCHpBy::startWithTarget(engine::Node* target)
{
    engine::ActionInterval::startWithTarget(target);
    m_element = dynamic_cast<BaseElement*>(target);
    // The fixed base for all steps: update writes absolute values from it, so hit points changed
    // by others during the run are overwritten at the next step.
    m_startHp = m_element ? m_element->getHp() : 0.0f;
}

void CCHpBy::update(float t)
{
    if (m_element && m_target) m_element->setHp(m_startHp + m_change * t);
}

CCHpTo* CCHpTo::create(float duration, float destination)
{
    auto* action = element_actions::makeInterval(new CCHpTo(), duration);
    action->m_destination = destination;
    return action;
}

void CCHpTo::startWithTarget(engine::Node* target)
{
    CCHpBy::startWithTarget(target);
    // Must follow the base start, which sets m_element. From 80 to a destination of 30 the change
    // is -50, so half way the element has 55.
    if (m_element) m_change = m_destination - m_element->getHp();
}
