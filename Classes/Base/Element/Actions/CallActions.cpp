/*
 * Runs a single call when the action fires: a method on the node it started on, or a stored
 * callable. The method form picks its object at start and gives it up at stop.
 */
#include "Base/Element/Actions/CallActions.h"

#include "Base/Element/Actions/MakeAction.h"
#include "engine/2d/Node.h"

void CCCallMethod::startWithTarget(engine::Node* target)
{
    engine::CallFunc::startWithTarget(target);
    engine::Ref* object = m_objectOf ? m_objectOf(target) : nullptr;
    // An unchanged object keeps the hold it already has.
    if (object != m_selectorTarget) engine::assignRetained(m_selectorTarget, object);
}

void CCCallMethod::stop()
{
    engine::CallFunc::stop();
    engine::safeRelease(m_selectorTarget);
}

CCCallElementFunc* CCCallElementFunc::create(Func func)
{
    auto* action = new CCCallElementFunc();
    action->m_func = std::move(func);
    return engine::autoreleased(action);
}

void CCCallElementFunc::update(float)
{
    if (!m_func) return;
    retain(); // the call may drop the last hold on this action
    m_func();
    release();
}
