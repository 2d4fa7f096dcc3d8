/*
 * Gives the test element script commands and conditions of its own, looked up by name in two
 * tables before the base class is asked. What the tables build runs later than the lookup, so it
 * holds the element by a weak reference: once the element is gone, an action does nothing and a
 * condition answers false.
 */
#include "ElementScriptFixture.h"

#include "engine/actions/ActionInstant.h"

namespace {

using Params = std::vector<Param>;
using Named = std::vector<InitParam>;

// The number is read when the action is built but m_frames when it runs, so a mark tells in which
// frame the script reached it.
engine::Action* mark(TestElement& self, const Params& p, const Named&)
{
    const int n = BaseElement::parseParam(p, 0, 0);
    engine::WeakRef<TestElement> handle(&self);
    return engine::CallFunc::create([handle, n] {
        if (TestElement* e = handle.get()) e->marks.emplace_back(n, e->m_frames);
    });
}

// "dropWatcher(name)" removes a watcher of the element.
engine::Action* dropWatcher(TestElement& self, const Params& p, const Named&)
{
    const std::string name = BaseElement::parseParam(p, 0, std::string());
    engine::WeakRef<TestElement> handle(&self);
    return engine::CallFunc::create([handle, name] {
        if (TestElement* e = handle.get()) e->removeWatcher(name);
    });
}

// Shadows the base "delay": proves the class's own table is asked first.
engine::Action* delay(TestElement& self, const Params& p, const Named& named)
{
    return mark(self, p, named);
}

const ScriptTable<TestElement, engine::Action*>& testCommands()
{
    static const ScriptTable<TestElement, engine::Action*> table{
        {"mark", 1, mark},
        {"dropWatcher", 1, dropWatcher},
        {"delay", 2, delay},
    };
    return table;
}

// Counts every evaluation, and reads countAnswer each time, so a test can change the answer after
// the condition was built.
BaseElement::ConditionFunc count(TestElement& self, const Params&, const Named&)
{
    engine::WeakRef<TestElement> handle(&self);
    return [handle] {
        TestElement* e = handle.get();
        if (!e) return false;
        ++e->countCalls;
        return e->countAnswer;
    };
}

const ScriptTable<TestElement, BaseElement::ConditionFunc>& testConditions()
{
    static const ScriptTable<TestElement, BaseElement::ConditionFunc> table{{"Count", 0, count}};
    return table;
}

} // namespace

engine::Action* TestElement::createAction(const std::string& command, const std::vector<Param>& params,
                                          const std::vector<InitParam>& initParams)
{
    engine::Action* action = nullptr;
    // A name missing from the table and a builder that returns no action both go on to the base
    // class.
    if (testCommands().build(command, *this, params, initParams, action) && action) return action;
    return BaseElement::createAction(command, params, initParams);
}

BaseElement::ConditionFunc TestElement::createConditionFunc(const std::string& name, const std::vector<Param>& params)
{
    ConditionFunc test;
    // Conditions get no init params, so the builder is handed an empty list.
    if (testConditions().build(name, *this, params, std::vector<InitParam>(), test)) return test;
    return BaseElement::createConditionFunc(name, params);
}
