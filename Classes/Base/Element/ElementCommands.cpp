// The element's timed and game commands, and the assembly of the base
// element table. Each builder reads its arguments with the row's defaults
// (CommandArgs.h); a row's minimum argument count is checked by the table.
#include "Base/Element/ElementCommands.h"

#include "Base/Element/Actions/AnimationActions.h"
#include "Base/Element/Actions/AttractCommands.h"
#include "Base/Element/Actions/ElementWaitActions.h"
#include "Base/Element/Actions/MotionCommands.h"
#include "Base/Element/Actions/SequenceActions.h"
#include "Base/Element/Actions/StatEventActions.h"
#include "Base/Element/Actions/ValueActions.h"
#include "Base/Element/CommandArgs.h"

using namespace commands;

namespace {

engine::Action* delay(BaseElement&, const Params& p, const Named&)
{
    return CCDelayTimeEx::create(argF(p, 0, 0.0f));
}
engine::Action* waitEvent(BaseElement&, const Params& p, const Named&)
{
    return CCEventWait::create(argS(p, 0));
}
engine::Action* delayWaves(BaseElement&, const Params& p, const Named&)
{
    return CCDelayWaves::create(argI(p, 0, 0));
}
// Movement names: the texts of the arguments, or the names of the animation
// ids they hold (0 for unreadable ones).
std::vector<std::string> amIdNames(const BaseElement& self, const Params& p)
{
    std::vector<std::string> names;
    names.reserve(p.size());
    for (size_t i = 0; i < p.size(); ++i) names.push_back(self.amIdToMovement(argI(p, static_cast<int>(i), 0)));
    return names;
}
engine::Action* playAm(BaseElement&, const Params& p, const Named&)
{
    return CCAnimationPlay::create(allTexts(p));
}
engine::Action* playAmSync(BaseElement&, const Params& p, const Named&)
{
    return CCAnimationPlaySync::create(allTexts(p));
}
engine::Action* playAmIds(BaseElement& self, const Params& p, const Named&)
{
    return CCAnimationPlay::create(amIdNames(self, p));
}
engine::Action* playAmIdsSync(BaseElement& self, const Params& p, const Named&)
{
    return CCAnimationPlaySync::create(amIdNames(self, p));
}
engine::Action* startWatcher(BaseElement&, const Params& p, const Named&)
{
    return CCWatcherStart::create(argS(p, 0));
}
engine::Action* stopWatcher(BaseElement&, const Params& p, const Named&)
{
    return CCWatcherStop::create(argS(p, 0));
}
engine::Action* sendEvent(BaseElement&, const Params& p, const Named&)
{
    return CCEventSend::create(argS(p, 0));
}
engine::Action* transformTo(BaseElement&, const Params& p, const Named&)
{
    return CCTransformTo::create(argS(p, 0));
}
engine::Action* playSndEffect(BaseElement&, const Params& p, const Named&)
{
    return CCSoundEffectPlay::create(argS(p, 0));
}
engine::Action* playMusic(BaseElement&, const Params& p, const Named&)
{
    return CCBackgroudMusicPlay::create(argS(p, 0));
}
engine::Action* removeSelf(BaseElement&, const Params&, const Named&)
{
    return CCCallMethod::create(&BaseElement::RemoveSelfAsync);
}
engine::Action* bindToOwner(BaseElement&, const Params&, const Named&)
{
    return CCCallMethod::create(&BaseElement::bindToOwner);
}
engine::Action* die(BaseElement&, const Params&, const Named&)
{
    return CCCallMethod::create(&BaseElement::die);
}
engine::Action* blinkWhite(BaseElement&, const Params&, const Named&)
{
    return CCCallMethod::create(&BaseElement::blinkWhite);
}
engine::Action* valueBy(BaseElement&, const Params& p, const Named&)
{
    return CCValueBy::create(argS(p, 0), argI(p, 1, 0));
}
engine::Action* valueTo(BaseElement&, const Params& p, const Named&)
{
    return CCValueTo::create(argS(p, 0), argI(p, 1, 0));
}

} // namespace

std::vector<ElementCommandTable::Row> commands::timedRows()
{
    return {
        {"delay", 0, delay},
        {"waitEvent", 1, waitEvent},
        {"delayWaves", 0, delayWaves},
        {"playAm", 0, playAm},
        {"playAmSync", 0, playAmSync},
        {"playAmIds", 0, playAmIds},
        {"playAmIdsSync", 0, playAmIdsSync},
        {"directionToTarget", 0, motion_commands::directionToTarget},
        {"directionByTarget", 0, motion_commands::directionByTarget},
        {"directionBy", 0, motion_commands::directionBy},
        {"directionTo", 0, motion_commands::directionTo},
        {"directionAsOwner", 0, motion_commands::directionAsOwner},
        {"trackBy", 0, motion_commands::trackBy},
        {"trackToTarget", 0, motion_commands::trackToTarget},
        {"trackToOwner", 0, motion_commands::trackToOwner},
        {"trackToTargetAndBack", 0, motion_commands::trackToTargetAndBack},
        {"trackToTargetAndBackToOwner", 0, motion_commands::trackToTargetAndBackToOwner},
        {"move", 0, motion_commands::move},
        {"moveDist", 0, motion_commands::moveDist},
        {"moveToTarget", 0, motion_commands::moveToTarget},
        {"accelerateTo", 0, motion_commands::accelerateTo},
        {"stretchToTarget", 0, attract_commands::stretchToTarget},
        {"attractByTarget", 0, attract_commands::attractByTarget},
        {"attractByOwner", 0, attract_commands::attractByOwner},
        {"syncPosWithOwner", 0, attract_commands::syncPosWithOwner},
        {"syncPosWithContact", 0, attract_commands::syncPosWithContact},
        {"syncOffsetPosWithOwner", 0, attract_commands::syncOffsetPosWithOwner},
        {"syncOpacityWithOwner", 0, attract_commands::syncOpacityWithOwner},
        {"syncOpacityWithHp", 0, attract_commands::syncOpacityWithHp},
        {"syncHpWithOwner", 0, attract_commands::syncHpWithOwner},
        {"constraitPosInAxis", 0, attract_commands::constraitPosInAxis},
        {"constraitPosInParent", 0, attract_commands::constraitPosInParent},
        {"startWatcher", 1, startWatcher},
        {"stopWatcher", 1, stopWatcher},
        {"sendEvent", 1, sendEvent},
        {"transformTo", 1, transformTo},
        {"playSndEffect", 1, playSndEffect},
        {"playMusic", 1, playMusic},
        {"removeSelf", 0, removeSelf},
        {"bindToOwner", 0, bindToOwner},
        {"die", 0, die},
        {"blinkWhite", 0, blinkWhite},
        {"valueBy", 2, valueBy},
        {"valueTo", 2, valueTo},
    };
}

const ElementCommandTable& baseElementCommands()
{
    static const ElementCommandTable table([] {
        std::vector<ElementCommandTable::Row> rows = timedRows();
        for (auto& part : {propertyRows(), callRows()}) rows.insert(rows.end(), part.begin(), part.end());
        return rows;
    }());
    return table;
}
