// The player's plane's script commands and conditions. "enableInvincibility"
// is tried first, then the element's own commands, then the rest of the
// plane's table; every row builds a one-shot call bound to the plane.
// Conditions: the plane's table, then the element's.
#include "Base/Element/CommandArgs.h"
#include "Base/Element/ElementCommands.h"
#include "System/Battle/PlayerPlane.h"
#include "System/Model/PlanesVarData.h"
#include "System/Model/StagesModel.h"

namespace {

using PlaneCommandTable = ScriptTable<PlayerPlane, engine::Action*>;
using PlaneConditionTable = ScriptTable<PlayerPlane, BaseElement::ConditionFunc>;
using commands::argI;
using commands::Named;
using commands::Params;

// A call of `f(plane)` while the plane lives.
template <typename F>
engine::Action* bindPlaneCall(PlayerPlane& self, F f)
{
    // `f` is copied into the call because it runs after the builder has returned. The downcast
    // holds as long as the element bound is `self`, which is a PlayerPlane.
    return commands::bindCall(self, [f](BaseElement& e) { f(static_cast<PlayerPlane&>(e)); });
}

// "name()": `(plane.*M)()`.
template <void (PlayerPlane::*M)()>
engine::Action* call(PlayerPlane& self, const Params&, const Named&)
{
    // The method is a template argument, so the lambda captures nothing and one builder serves
    // each command that takes no parameters.
    return bindPlaneCall(self, [](PlayerPlane& plane) { (plane.*M)(); });
}

engine::Action* enableInvincibility(PlayerPlane& self, const Params&, const Named&)
{
    // The ending call comes first and the flag is set last, so the plane is left invincible
    // whatever the call before it did to the flag.
    return bindPlaneCall(self, [](PlayerPlane& plane) {
        plane.invincibilityOver(0.0f);
        plane.setInvincible(true); // no time limit, no blink
    });
}

engine::Action* invincibilityOver(PlayerPlane& self, const Params&, const Named&)
{
    return bindPlaneCall(self, [](PlayerPlane& plane) { plane.invincibilityOver(0.0f); });
}

engine::Action* revive(PlayerPlane& self, const Params& p, const Named&)
{
    // The parameter is read while the action is built, not when it runs. Without one the plane
    // comes back with 100 percent of its maximum HP.
    const int percent = argI(p, 0, 100);
    return bindPlaneCall(self, [percent](PlayerPlane& plane) { plane.revive(percent); });
}

engine::Action* watchHpLostPercent(PlayerPlane& self, const Params& p, const Named&)
{
    // A parameter of 25 becomes 0.25, the form afterHpChange compares with lost HP over maximum
    // HP. Without a parameter the threshold is 0, which switches the event off.
    const float fraction = static_cast<float>(argI(p, 0, 0)) / 100.0f;
    return bindPlaneCall(self, [fraction](PlayerPlane& plane) { plane.setHpLostThreshold(fraction); });
}

engine::Action* watchHpLinePercent(PlayerPlane& self, const Params& p, const Named&)
{
    const int step = argI(p, 0, 0);
    return bindPlaneCall(self, [step](PlayerPlane& plane) {
        plane.setHpLineStep(step);
        plane.updateHpLine();
    });
}

engine::Action* goBalistic(PlayerPlane& self, const Params&, const Named&)
{
    return bindPlaneCall(self, [](PlayerPlane& plane) { plane.setBerserk(true); });
}

engine::Action* goNormal(PlayerPlane& self, const Params&, const Named&)
{
    // The flag is cleared before demo() runs, so demo() already finds the plane out of berserk.
    return bindPlaneCall(self, [](PlayerPlane& plane) {
        plane.setBerserk(false);
        plane.demo();
    });
}

const PlaneCommandTable& planeCommands()
{
    // Built once, at the first use, and shared by all planes: the rows hold only names and builder
    // functions, and the plane is passed in when an action is built.
    static const PlaneCommandTable table{
        {"enableInvincibility", 0, &enableInvincibility},
        {"stopShoot", 0, &call<&PlayerPlane::stopShoot>},
        {"startShoot", 0, &call<&PlayerPlane::startShoot>},
        {"stopTouch", 0, &call<&PlayerPlane::stopTouch>},
        {"startTouch", 0, &call<&PlayerPlane::startTouch>},
        {"upgradeMax", 0, &call<&PlayerPlane::upgradeMax>},
        {"invincibilityStart", 0, &call<&PlayerPlane::invincibilityStart>},
        {"invincibilityOver", 0, &invincibilityOver},
        {"revive", 0, &revive},
        {"watchHpLostPercent", 0, &watchHpLostPercent},
        {"watchHpLinePercent", 0, &watchHpLinePercent},
        {"goBalistic", 0, &goBalistic},
        {"goNormal", 0, &goNormal},
    };
    return table;
}

// A test of `ask(plane)` while the plane lives (false once it is gone).
template <typename F>
BaseElement::ConditionFunc bindPlaneTest(PlayerPlane& self, F ask)
{
    // A condition can be asked long after it was built, so it holds the plane weakly. A raw
    // pointer would dangle once the plane is gone.
    engine::WeakRef<PlayerPlane> handle(&self);
    return [handle, ask]() {
        PlayerPlane* plane = handle.get();
        return plane ? ask(*plane) : false;
    };
}

BaseElement::ConditionFunc revived(PlayerPlane& self, const Params&, const Named&)
{
    // The flag is read at each test, not when the condition is built, so the same function changes
    // its answer once the plane has been revived.
    return bindPlaneTest(self, [](PlayerPlane& plane) { return plane.isRevived(); });
}

BaseElement::ConditionFunc shooting(PlayerPlane& self, const Params&, const Named&)
{
    return bindPlaneTest(self, [](PlayerPlane& plane) { return plane.isShooting(); });
}

// True when the plane's break-up level in the player's plane data is at
// least n (a plane the data does not hold has level 0).
BaseElement::ConditionFunc breakTo(PlayerPlane& self, const Params& p, const Named&)
{
    // Without a parameter n is 0, which even a plane missing from the data meets (0 >= 0); with n
    // = 1 such a plane fails. The data is searched at each test, so a level gained after the
    // condition was built counts.
    const int n = argI(p, 0, 0);
    return bindPlaneTest(self, [n](PlayerPlane& plane) {
        const auto& planes = PlanesVarData::getInstance()->planes;
        auto it = planes.find(plane.getPlaneName());
        const int level = it == planes.end() ? 0 : static_cast<int>(it->second.break_);
        return level >= n;
    });
}

BaseElement::ConditionFunc sprintOn(PlayerPlane&, const Params&, const Named&)
{
    // The flag lives in the shared stage model and startSprint sets it without asking for the
    // mode, so the mode is tested here as well. The plane itself plays no part in the answer.
    return [] {
        return stages_model.getIsCurrStageMode(StagesModel::STAGE_MODE_ENDLESS) && stages_model.endlessStage.sprinting;
    };
}

const PlaneConditionTable& planeConditions()
{
    static const PlaneConditionTable table{
        {"Revived", 0, &revived},
        {"BreakTo", 0, &breakTo},
        {"Shooting", 0, &shooting},
        {"SprintOn", 0, &sprintOn},
    };
    return table;
}

} // namespace

const ScriptTable<PlayerPlane, engine::Action*>& playerPlaneCommands()
{
    return planeCommands();
}

const ScriptTable<PlayerPlane, BaseElement::ConditionFunc>& playerPlaneConditions()
{
    return planeConditions();
}

engine::Action* PlayerPlane::createAction(const std::string& command, const std::vector<Param>& params,
                                          const std::vector<InitParam>& initParams)
{
    engine::Action* action = nullptr;
    // This name has to be caught before the element's tables are asked, because a name found there
    // never reaches the plane's table. A plane command that shares its name with an element
    // command needs the same treatment.
    if (command == "enableInvincibility") return enableInvincibility(*this, params, initParams);
    // Names the element's tables know go there (which logs what builds nothing).
    if (baseElementCommands().find(command) || nodeCommands().find(command))
        return BaseElement::createAction(command, params, initParams);
    // build() hands the action back through its last argument, and its result tells whether the
    // row was used. A name that no table holds ends in the element's version below.
    if (planeCommands().build(command, *this, params, initParams, action)) return action;
    return BaseElement::createAction(command, params, initParams);
}

BaseElement::ConditionFunc PlayerPlane::createConditionFunc(const std::string& name, const std::vector<Param>& params)
{
    ConditionFunc test;
    // Here the plane's table wins over an element condition of the same name, the reverse of the
    // order for most commands. Conditions have no init parameters, so the shared builder signature
    // gets an empty list.
    if (planeConditions().build(name, *this, params, std::vector<InitParam>(), test)) return test;
    return BaseElement::createConditionFunc(name, params);
}
