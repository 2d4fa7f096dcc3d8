#pragma once
// Call actions: one call when they run.
//
// CCCallMethod calls a member function of the element it runs on: when it
// starts, the object to call becomes that node (retained until it stops). A
// node of another class than the function's is not called, so a method of an
// element class never runs on a plain node.
//
// CCCallElementFunc calls a callable bound when the action was built (the
// one-shot script commands bind the element that builds them and the
// argument values of that moment); an empty callable is skipped.

#include <functional>

#include "Base/Element/Actions/MakeAction.h"
#include "engine/actions/ActionInstant.h"

class CCCallMethod : public engine::CallFunc {
public:
    template <typename T>
    static CCCallMethod* create(void (T::*method)())
    {
        auto* action = new CCCallMethod();
        action->m_selector = static_cast<engine::RefMemberFunc>(method);
        action->m_objectOf = [](engine::Node* node) -> engine::Ref* { return dynamic_cast<T*>(node); };
        return engine::autoreleased(action);
    }

    void startWithTarget(engine::Node* target) override;
    void stop() override;

    // The object the next run calls (none before start and after stop).
    engine::Ref* getObject() const { return m_selectorTarget; }

protected:
    CCCallMethod() = default;

private:
    engine::Ref* (*m_objectOf)(engine::Node*) = nullptr; // the node as the method's class, or none
};

class CCCallElementFunc : public engine::ActionInstant {
public:
    using Func = std::function<void()>;

    static CCCallElementFunc* create(Func func);
    void update(float t) override;

protected:
    CCCallElementFunc() = default;
    Func m_func;
};
