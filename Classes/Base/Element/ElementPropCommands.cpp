// The element's property commands: "xBy" changes a property by an amount,
// "xTo" to a value, over a duration (arguments: d = 0, amount = 0), through
// the getter and setter of the element that builds the action.
//
// "hpBy" and "hpTo" take a third argument, floor = -1: "hpBy" writes the
// larger of the new value and the floor; "hpTo" writes a new value only when
// it is at least the floor and otherwise leaves hp alone.
#include "Base/Element/CommandArgs.h"
#include "Base/Element/ElementCommands.h"

using namespace commands;

namespace {

template <FloatSetter S>
void write(BaseElement& e, float v)
{
    (e.*S)(v);
}

template <FloatGetter G, FloatSetter S>
engine::Action* propBy(BaseElement& self, const Params& p, const Named&)
{
    return bindProp<CCPropBy>(self, argF(p, 0, 0.0f), argF(p, 1, 0.0f), G, write<S>);
}
template <FloatGetter G, FloatSetter S>
engine::Action* propTo(BaseElement& self, const Params& p, const Named&)
{
    return bindProp<CCPropTo>(self, argF(p, 0, 0.0f), argF(p, 1, 0.0f), G, write<S>);
}

engine::Action* hpBy(BaseElement& self, const Params& p, const Named&)
{
    const float floor = argF(p, 2, -1.0f);
    return bindProp<CCPropBy>(self, argF(p, 0, 0.0f), argF(p, 1, 0.0f), &BaseElement::getHp,
                              [floor](BaseElement& e, float v) { e.setHp(v > floor ? v : floor); });
}
engine::Action* hpTo(BaseElement& self, const Params& p, const Named&)
{
    const float floor = argF(p, 2, -1.0f);
    return bindProp<CCPropTo>(self, argF(p, 0, 0.0f), argF(p, 1, 0.0f), &BaseElement::getHp,
                              [floor](BaseElement& e, float v) {
                                  if (v >= floor) e.setHp(v);
                              });
}

using E = BaseElement;

} // namespace

std::vector<ElementCommandTable::Row> commands::propertyRows()
{
    return {
        {"velocityBy", 0, propBy<&E::getVelocity, &E::setVelocity>},
        {"velocityTo", 0, propTo<&E::getVelocity, &E::setVelocity>},
        {"attackBy", 0, propBy<&E::getAttack, &E::setAttack>},
        {"attackTo", 0, propTo<&E::getAttack, &E::setAttack>},
        {"attackRateBy", 0, propBy<&E::getAttackRate, &E::setAttackRate>},
        {"attackRateTo", 0, propTo<&E::getAttackRate, &E::setAttackRate>},
        {"defenceBy", 0, propBy<&E::getDefence, &E::setDefence>},
        {"defenceTo", 0, propTo<&E::getDefence, &E::setDefence>},
        {"defenceRateBy", 0, propBy<&E::getDefenceRate, &E::setDefenceRate>},
        {"defenceRateTo", 0, propTo<&E::getDefenceRate, &E::setDefenceRate>},
        {"dodgeBy", 0, propBy<&E::getDodge, &E::setDodge>},
        {"dodgeTo", 0, propTo<&E::getDodge, &E::setDodge>},
        {"dodgeRateBy", 0, propBy<&E::getDodgeRate, &E::setDodgeRate>},
        {"dodgeRateTo", 0, propTo<&E::getDodgeRate, &E::setDodgeRate>},
        {"criticalBy", 0, propBy<&E::getCritical, &E::setCritical>},
        {"criticalTo", 0, propTo<&E::getCritical, &E::setCritical>},
        {"criticalRateBy", 0, propBy<&E::getCriticalRate, &E::setCriticalRate>},
        {"criticalRateTo", 0, propTo<&E::getCriticalRate, &E::setCriticalRate>},
        {"healingBy", 0, propBy<&E::getHealing, &E::setHealing>},
        {"healingTo", 0, propTo<&E::getHealing, &E::setHealing>},
        {"healingRateBy", 0, propBy<&E::getHealingRate, &E::setHealingRate>},
        {"healingRateTo", 0, propTo<&E::getHealingRate, &E::setHealingRate>},
        {"hurtRateBy", 0, propBy<&E::getHurtRate, &E::setHurtRate>},
        {"hurtRateTo", 0, propTo<&E::getHurtRate, &E::setHurtRate>},
        {"maxHpBy", 0, propBy<&E::getMaxHp, &E::setMaxHp>},
        {"maxHpTo", 0, propTo<&E::getMaxHp, &E::setMaxHp>},
        {"hpRateBy", 0, propBy<&E::getHpRate, &E::setHpRate>},
        {"hpRateTo", 0, propTo<&E::getHpRate, &E::setHpRate>},
        {"clipBy", 0, propBy<&E::getClipPercent, &E::setClipPercent>},
        {"clipTo", 0, propTo<&E::getClipPercent, &E::setClipPercent>},
        {"hpBy", 0, hpBy},
        {"hpTo", 0, hpTo},
    };
}
