/*
 * Actions that finish in one step: ActionInstant::step() calls update(1), and the overrides here
 * change the target node or call a function. CallFunc sends update() on to the virtual execute(),
 * and CallFuncN overrides that one method to hand over the target node as well.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/2d/Node.h"
#include "engine/base/MakeAutoreleased.h"

namespace engine {

Show* Show::create()
{
    return autoreleased(new Show());
}

void Show::update(float)
{
    if (m_target) m_target->setVisible(true);
}

Hide* Hide::create()
{
    return autoreleased(new Hide());
}

void Hide::update(float)
{
    if (m_target) m_target->setVisible(false);
}

RemoveSelf* RemoveSelf::create(bool cleanup)
{
    RemoveSelf* a = autoreleased(new RemoveSelf());
    a->m_cleanup = cleanup;
    return a;
}

void RemoveSelf::update(float)
{
    Node* target = m_target;
    if (!target) return;
    // The parent may hold the last reference. This retain, paired with the autorelease, keeps the
    // node valid while it is being removed and after this call returns.
    target->retain();
    target->autorelease();
    target->removeFromParentAndCleanup(m_cleanup);
}

CallFunc* CallFunc::create(const std::function<void()>& func)
{
    CallFunc* a = autoreleased(new CallFunc());
    a->m_function = func;
    return a;
}

CallFunc* CallFunc::create(Ref* target, RefMemberFunc selector)
{
    CallFunc* a = autoreleased(new CallFunc());
    assignRetained(a->m_selectorTarget, target);
    a->m_selector = selector;
    return a;
}

CallFunc::~CallFunc()
{
    safeRelease(m_selectorTarget);
}

void CallFunc::update(float)
{
    execute();
}

void CallFunc::execute()
{
    // A stored function goes before the selector; with neither set, nothing happens.
    if (m_function) {
        // The call may drop the last hold on this action (and so on its
        // function); the action is kept until the call returns.
        retain();
        m_function();
        release();
    } else if (m_selectorTarget && m_selector) {
        (m_selectorTarget->*m_selector)();
    }
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& func)
{
    CallFuncN* a = autoreleased(new CallFuncN());
    a->m_functionN = func;
    return a;
}

CallFuncN* CallFuncN::create(Ref* target, RefMemberFuncNode selector)
{
    CallFuncN* a = autoreleased(new CallFuncN());
    assignRetained(a->m_selectorTarget, target);
    a->m_selectorN = selector;
    return a;
}

void CallFuncN::execute()
{
    if (m_functionN) {
        // The same hold as in CallFunc::execute(), because this function too may drop the last
        // reference to the action.
        retain();
        m_functionN(m_target);
        release();
    } else if (m_selectorTarget && m_selectorN) {
        (m_selectorTarget->*m_selectorN)(m_target);
    }
}

} // namespace engine
