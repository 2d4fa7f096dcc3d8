// Actions and conditions built from the element's scripts. The base class
// builds nothing yet: every name is unknown.
#include "Base/Element/BaseElement.h"

engine::Action* BaseElement::createActionFromScript(const Script& /*script*/) { return nullptr; }

engine::Action* BaseElement::createActionFromScripts(const std::vector<Script>& /*scripts*/, int /*loopCount*/,
                                                     WatcherInterface* /*watcher*/, int /*ignored*/)
{
    return nullptr;
}

engine::Action* BaseElement::createAction(const std::string& /*command*/, const std::vector<Param>& /*params*/,
                                          const std::vector<InitParam>& /*initParams*/)
{
    return nullptr;
}

bool BaseElement::checkCondition(const std::string& name, const std::vector<Param>& params)
{
    ConditionFunc test = createConditionFunc(name, params);
    return test ? test() : false;
}

BaseElement::ConditionFunc BaseElement::createConditionFunc(const std::string& /*name*/,
                                                            const std::vector<Param>& /*params*/)
{
    return ConditionFunc();
}
