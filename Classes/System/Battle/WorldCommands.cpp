// The world's script commands. The element's own commands come first; then
// this table, whose rows build one-shot calls bound to the world (the group
// rate and shadow commands build nothing for a group below 1); any other
// name becomes an event of that name sent to the world, so a script can send
// the world any event by naming it as a command.
#include "Base/Element/Actions/StatEventActions.h"
#include "Base/Element/CommandArgs.h"
#include "Base/Element/ElementCommands.h"
#include "System/Battle/World.h"

namespace {

using WorldCommandTable = ScriptTable<World, engine::Action*>;
using commands::argF;
using commands::argI;
using commands::Named;
using commands::Params;

// A call of `f(world)` while the world lives.
template <typename F>
engine::Action* bindWorldCall(World& self, F f)
{
    return commands::bindCall(self, [f](BaseElement& e) { f(static_cast<World&>(e)); });
}

// "name(group, value)": `(world.*M)(group, value)`, none for a group below 1.
template <void (World::*M)(int, float), int DEFAULT_TIMES_10>
engine::Action* groupRate(World& self, const Params& p, const Named&)
{
    const int group = argI(p, 0, 0);
    if (group < 1) return nullptr;
    const float value = argF(p, 1, static_cast<float>(DEFAULT_TIMES_10) / 10.0f);
    return bindWorldCall(self, [group, value](World& w) { (w.*M)(group, value); });
}

// "name(group)": `(world.*M)(group)`, none for a group below 1.
template <void (World::*M)(int)>
engine::Action* groupShadow(World& self, const Params& p, const Named&)
{
    const int group = argI(p, 0, 0);
    if (group < 1) return nullptr;
    return bindWorldCall(self, [group](World& w) { (w.*M)(group); });
}

engine::Action* setSize(World& self, const Params& p, const Named&)
{
    const engine::Size size(argF(p, 0, 0.0f), argF(p, 1, 0.0f));
    return bindWorldCall(self, [size](World& w) { w.setContentSize(size); });
}

const WorldCommandTable& worldCommands()
{
    static const WorldCommandTable table{
        {"contactGroupHpRateBy", 1, &groupRate<&World::contactGroupHpRateBy, 0>},
        {"contactGroupHpRateTo", 1, &groupRate<&World::contactGroupHpRateTo, 10>},
        {"contactGroupAttackRateBy", 1, &groupRate<&World::contactGroupAttackRateBy, 0>},
        {"contactGroupAttackRateTo", 1, &groupRate<&World::contactGroupAttackRateTo, 10>},
        {"contactGroupShadowOn", 1, &groupShadow<&World::contactGroupShadowOn>},
        {"contactGroupShadowOff", 1, &groupShadow<&World::contactGroupShadowOff>},
        {"setSize", 0, &setSize},
    };
    return table;
}

} // namespace

engine::Action* World::createAction(const std::string& command, const std::vector<Param>& params,
                                    const std::vector<InitParam>& initParams)
{
    // Names the element tables do not know go straight on: asking them would
    // only log an unknown command for what is a world command or an event.
    if (baseElementCommands().find(command) || nodeCommands().find(command))
        if (engine::Action* action = BaseElement::createAction(command, params, initParams)) return action;
    engine::Action* action = nullptr;
    if (worldCommands().build(command, *this, params, initParams, action)) return action;
    return CCEventSend::create(command);
}
