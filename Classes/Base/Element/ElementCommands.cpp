// Rows of the base command tables. Each builder reads its arguments with the
// element's argument readers: positional, numbered from 0, with the row's
// defaults for missing ones.
#include "Base/Element/ElementCommands.h"

#include "Base/Element/Actions/ElementWaitActions.h"
#include "Base/Element/Actions/MotionCommands.h"
#include "Base/Element/Actions/SequenceActions.h"
#include "Base/Element/BaseElement.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"

namespace {

using Params = std::vector<Param>;
using Named = std::vector<InitParam>;

float argF(const Params& p, int i, float def)
{
    return BaseElement::parseParam(p, i, def);
}
int argI(const Params& p, int i, int def)
{
    return BaseElement::parseParam(p, i, def);
}
std::string argS(const Params& p, int i)
{
    return BaseElement::parseParam(p, i, std::string());
}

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

engine::Action* show(engine::Node&, const Params&, const Named&)
{
    return engine::Show::create();
}
engine::Action* hide(engine::Node&, const Params&, const Named&)
{
    return engine::Hide::create();
}
engine::Action* moveBy(engine::Node&, const Params& p, const Named&)
{
    return engine::MoveBy::create(argF(p, 0, 0.0f), engine::Vec2(argF(p, 1, 0.0f), argF(p, 2, 0.0f)));
}

} // namespace

const ElementCommandTable& baseElementCommands()
{
    static const ElementCommandTable table{
        {"delay", 0, delay},
        {"waitEvent", 1, waitEvent},
        {"delayWaves", 0, delayWaves},
        {"move", 0, motion_commands::move},
        {"moveDist", 0, motion_commands::moveDist},
        {"moveToTarget", 0, motion_commands::moveToTarget},
        {"accelerateTo", 0, motion_commands::accelerateTo},
        {"trackBy", 0, motion_commands::trackBy},
        {"directionBy", 0, motion_commands::directionBy},
        {"directionTo", 0, motion_commands::directionTo},
        {"directionAsOwner", 0, motion_commands::directionAsOwner},
        {"directionToTarget", 0, motion_commands::directionToTarget},
        {"directionByTarget", 0, motion_commands::directionByTarget},
        {"trackToTarget", 0, motion_commands::trackToTarget},
        {"trackToOwner", 0, motion_commands::trackToOwner},
        {"trackToTargetAndBack", 0, motion_commands::trackToTargetAndBack},
        {"trackToTargetAndBackToOwner", 0, motion_commands::trackToTargetAndBackToOwner},
    };
    return table;
}

const NodeCommandTable& nodeCommands()
{
    static const NodeCommandTable table{
        {"show", 0, show},
        {"hide", 0, hide},
        {"moveBy", 0, moveBy},
        {"moveToX", 0, motion_commands::moveToX},
        {"moveToY", 0, motion_commands::moveToY},
        {"moveToRnd", 0, motion_commands::moveToRnd},
        {"moveByRnd", 0, motion_commands::moveByRnd},
    };
    return table;
}
