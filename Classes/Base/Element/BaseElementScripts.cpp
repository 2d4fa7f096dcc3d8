// The command interpreter: script lists become containers, statements become
// conditional actions, calls become command, spawn, widget or instance-name
// actions. Every failure yields none, which drops the script from its list.
#include "Base/Element/BaseElement.h"

#include <vector>

#include "Base/Element/Actions/ElementWaitActions.h"
#include "Base/Element/Actions/SequenceActions.h"
#include "Base/Element/Actions/SpawnActions.h"
#include "Base/Element/ElementCommands.h"
#include "Base/Data/ElementData.h"
#include "Base/Element/WatcherInterface.h"
#include "engine/platform/Log.h"
#include "engine/ui/Widget.h"

namespace {
// Dynamic argument values are evaluated in place when an action is built
// (they keep that value until the next build); the script data is held
// const everywhere else, so the evaluation is the one write into it.
void evaluateDynamic(const Exp& call, BaseElement* element)
{
    for (const Param& p : call.params)
        if (p.isDynamic()) const_cast<Param&>(p).evaluate(element);
}

// The actions of one script list: on the stack for the usual short lists,
// so a build allocates only the actions and their container.
class ActionList {
public:
    // The first eight actions stay in the inline array. The ninth copies those eight to m_more and
    // joins them there, so that sequence() can always pass one contiguous array in order of
    // insertion.
    void push(engine::FiniteTimeAction* action)
    {
        if (m_count == kInline) m_more.assign(m_inline, m_inline + kInline);
        if (m_count < kInline)
            m_inline[m_count] = action;
        else
            m_more.push_back(action);
        ++m_count;
    }
    bool empty() const { return m_count == 0; }
    CCSequenceEx* sequence() const
    {
        // Exactly eight actions are still read from the inline array; from nine on, m_more holds
        // them all.
        return CCSequenceEx::create(m_count <= kInline ? m_inline : m_more.data(), m_count);
    }

private:
    static constexpr size_t kInline = 8;
    // Bare pointers that are not retained, so the list is meant to last only for the build that
    // fills it.
    engine::FiniteTimeAction* m_inline[kInline] = {};
    std::vector<engine::FiniteTimeAction*> m_more; // every action, once past kInline
    size_t m_count = 0;
};
} // namespace

// A loop count of 0 builds nothing, 1 gives the plain sequence, more than 1 a counted repeat, and
// a negative count an endless one. Scripts that build nothing are left out, and the result is none
// when no action remains.
engine::Action* BaseElement::createActionFromScripts(const std::vector<Script>& scripts, int loopCount,
                                                     WatcherInterface* watcher, int /*ignored*/)
{
    if (loopCount == 0) return nullptr;
    // The tag marks every action (and what spawn actions create) as coming
    // from this user data, or else from this watcher.
    const intptr_t tag =
        getUserObject() ? reinterpret_cast<intptr_t>(getUserObject()) : reinterpret_cast<intptr_t>(watcher);
    ActionList actions;
    for (const Script& script : scripts) {
        engine::Action* action = createActionFromScript(script);
        if (!action) continue;
        engine::FiniteTimeAction* finite = action->asFiniteTime();
        // Only actions with a duration fit in a sequence; another kind is skipped and the
        // remaining scripts still run.
        if (!finite) {
            engine::logError("element %s: a script built an action of no duration; skipped", m_cName.c_str());
            continue;
        }
        finite->setTag(tag);
        actions.push(finite);
    }
    if (actions.empty()) return nullptr;
    CCSequenceEx* sequence = actions.sequence();
    if (loopCount > 1) return CCRepeatEx::create(sequence, static_cast<unsigned>(loopCount));
    if (loopCount < 0) return CCRepeatForeverEx::create(sequence);
    return sequence;
}

// Builds the list in the same way but starts it at once on this element, as one sequence without
// tag or repeat. An action of no duration is dropped here without a log line.
void BaseElement::runInitScripts(const ElementData* data)
{
    if (!data) return;
    if (data->initScripts.empty()) return;
    ActionList actions;
    for (const Script& script : data->initScripts)
        if (engine::Action* action = createActionFromScript(script))
            if (engine::FiniteTimeAction* finite = action->asFiniteTime()) actions.push(finite);
    if (!actions.empty()) runAction(actions.sequence());
}

engine::Action* BaseElement::createActionFromScript(const Script& script)
{
    // Both branches are built before the condition is known, so the dynamic arguments of both are
    // evaluated now, whichever one runs later.
    engine::Action* thenAction = createActionFromExp(script.thenExp);
    engine::Action* elseAction = createActionFromExp(script.elseExp);
    // Without a valid statement the script is unconditional, and the else action just built goes
    // unused.
    if (!script.statement.valid) return thenAction;
    ConditionFunc test = createConditionStatementFunc(script.statement, nullptr);
    // A condition that cannot be built drops the whole script instead of running either branch
    // unchecked.
    if (!test) return nullptr;
    // A missing branch is passed as null, so a script may have only one of the two.
    return CCConditionAction::create(std::move(test), thenAction ? thenAction->asFiniteTime() : nullptr,
                                     elseAction ? elseAction->asFiniteTime() : nullptr);
}

// The instance path decides who acts: an empty one means this element, one that names a widget
// under m_widget means that widget, and any other is left to an instance-name action.
engine::Action* BaseElement::createActionFromExp(const Exp& call)
{
    if (!call.isParsed()) return nullptr;
    // Must come before the builders below, which read the parameter values.
    evaluateDynamic(call, this);
    if (call.instancePath.empty()) {
        engine::Action* action =
            call.isCreate() ? createCreateAction(call) : createAction(call.cmdName, call.params, call.initParams);
        if (!action) return nullptr;
        // With no eased action to take its place, the plain one is kept.
        if (engine::Action* eased = createActionEase(call, action)) action = eased;
        return action;
    }
    if (engine::Node* widget = m_widget ? findWidgetByName(call.instancePath) : nullptr) {
        engine::Action* action = createWidgetAction(widget, call.cmdName, call.params);
        if (!action) return nullptr;
        if (engine::Action* eased = createActionEase(call, action)) action = eased;
        // The sequence runs on this element, so the action is wrapped to act on the widget
        // instead. The cast gives null for an action that is not finite.
        return CCTargetedActionEx::create(widget, dynamic_cast<engine::FiniteTimeAction*>(action));
    }
    // The whole call is handed over by address; its command is not looked up here, and no easing
    // is applied at this point.
    return CCINameAction::create(&call);
}

engine::Action* BaseElement::createCreateAction(const Exp& call)
{
    // Names with a resolver are resolved against this element first, since createFromCall takes
    // the call as it then stands. Like evaluateDynamic, this writes into the const script data.
    for (const CName& ref : call.cnames)
        if (ref.hasResolver()) const_cast<CName&>(ref).resolve(this);
    return CCCreateIn::createFromCall(call, this);
}

// Tries the element commands, then the node commands, so an element command hides a node command
// of the same name. What neither can build ends in createSystemAction, which logs why.
engine::Action* BaseElement::createAction(const std::string& command, const std::vector<Param>& params,
                                          const std::vector<InitParam>& initParams)
{
    engine::Action* action = nullptr;
    // Both a true result and an action are required; a command that is found but yields no action
    // still gets its try as a node command.
    if (baseElementCommands().build(command, *this, params, initParams, action) && action) return action;
    if ((action = createNodeAction(this, command, params))) return action;
    return createSystemAction(command, params);
}

engine::Action* BaseElement::createNodeAction(engine::Node* node, const std::string& command,
                                              const std::vector<Param>& params)
{
    engine::Action* action = nullptr;
    if (!node) return nullptr;
    // The result of build is not needed: action stays null unless a builder sets it.
    nodeCommands().build(command, *node, params, std::vector<InitParam>(), action);
    return action;
}

// Node commands come first, so a widget command of the same name is reached only when the node one
// builds nothing. Unlike createAction, a failure here is not logged.
engine::Action* BaseElement::createWidgetAction(engine::Node* widget, const std::string& command,
                                                const std::vector<Param>& params)
{
    if (!widget) return nullptr;
    if (engine::Action* action = createNodeAction(widget, command, params)) return action;
    engine::Action* action = nullptr;
    widgetCommands().build(command, *widget, params, std::vector<InitParam>(), action);
    return action;
}

// The end of the chain: it builds nothing and only finds the fitting message for the log.
engine::Action* BaseElement::createSystemAction(const std::string& command, const std::vector<Param>& params)
{
    const char* who = m_cName.empty() ? m_classType.c_str() : m_cName.c_str();
    // The minimum of the base row of that name, when there is one.
    const auto* row = baseElementCommands().find(command);
    // The node table is asked only when the element table has no such row, the same precedence as
    // in createAction.
    const auto* nodeRow = row ? nullptr : nodeCommands().find(command);
    const size_t needs = row ? row->minArgs : (nodeRow ? nodeRow->minArgs : 0);
    // Tested from the most basic cause on: unknown name, too few arguments, then a refusal despite
    // enough of them. A row with a minimum of 2 called with 1 argument logs "needs 2 argument(s),
    // got 1".
    if (!row && !nodeRow)
        engine::logError("element %s: unknown command %s (%zu argument(s)); builds nothing", who, command.c_str(),
                         params.size());
    else if (params.size() < needs)
        engine::logError("element %s: command %s needs %zu argument(s), got %zu; builds nothing", who, command.c_str(),
                         needs, params.size());
    else
        engine::logError("element %s: command %s with %zu argument(s) builds nothing here", who, command.c_str(),
                         params.size());
    return nullptr;
}
