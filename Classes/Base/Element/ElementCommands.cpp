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
engine::Action* delayWaves(BaseElement&, const Params& p, const Named&)
{
    return CCDelayWaves::create(argI(p, 0, 0));
}

// Builders by argument shape, one instance per action class (or method).

// A::create(argument 0 as text).
template <typename A>
engine::Action* textAction(BaseElement&, const Params& p, const Named&)
{
    return A::create(argS(p, 0));
}
// A::create(the texts of every argument).
template <typename A>
engine::Action* textsAction(BaseElement&, const Params& p, const Named&)
{
    return A::create(allTexts(p));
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
// A::create(the movement names of the animation ids of every argument).
template <typename A>
engine::Action* amIdsAction(BaseElement& self, const Params& p, const Named&)
{
    return A::create(amIdNames(self, p));
}
// A::create(name, amount): argument 0 as text, argument 1 as integer (0).
template <typename A>
engine::Action* valueAction(BaseElement&, const Params& p, const Named&)
{
    return A::create(argS(p, 0), argI(p, 1, 0));
}
// The element's method M, called when the action runs.
template <void (BaseElement::*M)()>
engine::Action* methodCall(BaseElement&, const Params&, const Named&)
{
    return CCCallMethod::create(M);
}

} // namespace

std::vector<ElementCommandTable::Row> commands::timedRows()
{
    return {
        {"delay", 0, delay},
        {"waitEvent", 1, textAction<CCEventWait>},
        {"delayWaves", 0, delayWaves},
        {"playAm", 0, textsAction<CCAnimationPlay>},
        {"playAmSync", 0, textsAction<CCAnimationPlaySync>},
        {"playAmIds", 0, amIdsAction<CCAnimationPlay>},
        {"playAmIdsSync", 0, amIdsAction<CCAnimationPlaySync>},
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
        {"startWatcher", 1, textAction<CCWatcherStart>},
        {"stopWatcher", 1, textAction<CCWatcherStop>},
        {"sendEvent", 1, textAction<CCEventSend>},
        {"transformTo", 1, textAction<CCTransformTo>},
        {"playSndEffect", 1, textAction<CCSoundEffectPlay>},
        {"playMusic", 1, textAction<CCBackgroudMusicPlay>},
        {"removeSelf", 0, methodCall<&BaseElement::RemoveSelfAsync>},
        {"bindToOwner", 0, methodCall<&BaseElement::bindToOwner>},
        {"die", 0, methodCall<&BaseElement::die>},
        {"blinkWhite", 0, methodCall<&BaseElement::blinkWhite>},
        {"valueBy", 2, valueAction<CCValueBy>},
        {"valueTo", 2, valueAction<CCValueTo>},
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
