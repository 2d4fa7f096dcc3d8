/*
 * Turns positional script arguments into attraction, sync and constraint actions. Each builder
 * reads its arguments by index with a default for each and passes them to the create function of
 * one action class. The element and the named parameters are part of the common signature but are
 * not used here. Nothing is started; the new action is simply returned to the caller.
 */
#include "Base/Element/Actions/AttractCommands.h"

#include "Base/Element/Actions/AttractActions.h"
#include "Base/Element/Actions/ConstraintActions.h"
#include "Base/Element/Actions/SyncActions.h"
#include "Base/Element/BaseElement.h"

namespace attract_commands {

namespace {
// The duration of the open-ended commands: -1 runs until the action's own end.
float openDuration(const Params& p)
{
    return BaseElement::parseParam(p, 0, -1.0f);
}
float argF(const Params& p, int i, float def)
{
    return BaseElement::parseParam(p, i, def);
}
int argI(const Params& p, int i, int def)
{
    return BaseElement::parseParam(p, i, def);
}
} // namespace

engine::Action* stretchToTarget(BaseElement&, const Params& p, const Named&)
{
    // Unlike the other builders, this one defaults its duration to 0 rather than -1, since a
    // stretch has an end; the factor defaults to 1.
    return CCStretchToTarget::create(argF(p, 0, 0.0f), argF(p, 1, 1.0f));
}

engine::Action* attractByTarget(BaseElement&, const Params& p, const Named&)
{
    // Arguments (2, 100) give duration 2 and radius 100. With none, both are -1: open-ended, with
    // the parent's height as the radius.
    return CCAttractByTarget::create(openDuration(p), argF(p, 1, -1.0f));
}

engine::Action* attractByOwner(BaseElement&, const Params& p, const Named&)
{
    return CCAttractByOwner::create(openDuration(p), argF(p, 1, -1.0f));
}

engine::Action* syncPosWithOwner(BaseElement&, const Params& p, const Named&)
{
    return CCSyncPosWithOwner::create(openDuration(p), argF(p, 1, 1.0f));
}

engine::Action* syncPosWithContact(BaseElement&, const Params& p, const Named&)
{
    return SyncPosWithContactTarget::create(openDuration(p), argF(p, 1, 1.0f));
}

engine::Action* syncOffsetPosWithOwner(BaseElement&, const Params& p, const Named&)
{
    // The offset takes arguments 2 and 3 as x and y, each 0 by default.
    return CCSyncOffsetPosWithOwner::create(openDuration(p), argF(p, 1, 1.0f),
                                            engine::Vec2(argF(p, 2, 0.0f), argF(p, 3, 0.0f)));
}

engine::Action* syncOpacityWithOwner(BaseElement&, const Params& p, const Named&)
{
    return CCSyncOpacityWithOwner::create(openDuration(p));
}

engine::Action* syncOpacityWithHp(BaseElement&, const Params& p, const Named&)
{
    return CCSyncOpacityWithHp::create(openDuration(p), argI(p, 1, 0), argI(p, 2, 255));
}

engine::Action* syncHpWithOwner(BaseElement&, const Params& p, const Named&)
{
    return CCSyncHpWithOwner::create(openDuration(p));
}

engine::Action* constraitPosInAxis(BaseElement&, const Params& p, const Named&)
{
    // Without an axis name the default text matches neither axis, so the action is built but pins
    // nothing.
    return CCConstraitPosInAxis::create(
        openDuration(p), CCConstraitPosInAxis::axisFromName(BaseElement::parseParam(p, 1, std::string())),
        argF(p, 2, 0.0f));
}

engine::Action* constraitPosInParent(BaseElement&, const Params& p, const Named&)
{
    return CCConstraitPosInParent::create(openDuration(p));
}

} // namespace attract_commands
