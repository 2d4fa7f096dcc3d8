/*
 * Turns the positional arguments of a movement command into the action that carries it out. The
 * builders read their slots through the small parse helpers, hand the values to an action's create
 * and return the result without starting it. The element or node and the named arguments passed in
 * are not read, so nothing built here depends on the state of the moving node. The random builders
 * can return null, so a caller has to cope with getting no action.
 */
#include "Base/Element/Actions/MotionCommands.h"

#include "Base/App/Random.h"
#include "Base/Element/Actions/MoveActions.h"
#include "Base/Element/Actions/TrackActions.h"
#include "Base/Element/BaseElement.h"

namespace motion_commands {

namespace {

float f(const Params& p, int i, float def = 0.0f)
{
    return BaseElement::parseParam(p, i, def);
}
int n(const Params& p, int i, int def = 0)
{
    return BaseElement::parseParam(p, i, def);
}
// A point takes two neighbouring slots, so the argument after it sits at i + 2.
engine::Vec2 point(const Params& p, int i)
{
    return engine::Vec2(f(p, i), f(p, i + 1));
}
std::vector<float> list(const Params& p, int i)
{
    return BaseElement::parseParamArray(p, i, std::vector<float>());
}

// The three lists of a random move, or false when they cannot make one.
bool randomLists(const Params& p, std::vector<float>& durations, std::vector<float>& xs, std::vector<float>& ys)
{
    durations = list(p, 0);
    xs = list(p, 1);
    ys = list(p, 2);
    // Points are pairs taken with one index, hence the equal lengths; the other two tests keep a
    // random pick from taking a remainder by zero.
    return !durations.empty() && !xs.empty() && ys.size() == xs.size();
}

// Slot 0 is the duration, 1 and 2 a point, 3 a flag that is on unless 0 or less is given, and 4 to
// 7 two more points.
template <class Track>
engine::Action* track(const Params& p)
{
    Track* a = Track::create(f(p, 0), point(p, 1), n(p, 3, 1) > 0, point(p, 4), point(p, 6));
    // With at most four arguments the last two points were not given, so they are calculated; a
    // fifth argument alone is enough to prevent that.
    if (p.size() <= 4) a->calcControlPoint();
    return a;
}

} // namespace

engine::Action* move(BaseElement&, const Params& p, const Named&)
{
    // The final false keeps CCMove on the angle from slot 3 instead of aiming at the target.
    return CCMove::create(f(p, 0), f(p, 1), f(p, 2), n(p, 3), n(p, 4), n(p, 5), false);
}
engine::Action* moveDist(BaseElement&, const Params& p, const Named&)
{
    return CCMoveDist::create(f(p, 0), f(p, 1));
}
engine::Action* moveToTarget(BaseElement&, const Params& p, const Named&)
{
    return CCMoveToTarget::create(f(p, 0));
}
engine::Action* accelerateTo(BaseElement&, const Params& p, const Named&)
{
    return CCAccelerateTo::create(f(p, 0), f(p, 1));
}
engine::Action* trackBy(BaseElement&, const Params& p, const Named&)
{
    // The four points fill slots 1 to 8; turning along the curve is off unless slot 9 is above 0.
    return CCTrackBy::create(f(p, 0), point(p, 1), point(p, 3), point(p, 5), point(p, 7), n(p, 9) > 0);
}
engine::Action* directionBy(BaseElement&, const Params& p, const Named&)
{
    return CCDirectionBy::create(f(p, 0), n(p, 1));
}
engine::Action* directionTo(BaseElement&, const Params& p, const Named&)
{
    return CCDirectionTo::create(f(p, 0), n(p, 1));
}
engine::Action* directionAsOwner(BaseElement&, const Params& p, const Named&)
{
    return CCDirectionAsOwner::create(f(p, 0));
}
engine::Action* directionToTarget(BaseElement&, const Params& p, const Named&)
{
    return CCDirectionToTarget::create(f(p, 0));
}
engine::Action* directionByTarget(BaseElement&, const Params& p, const Named&)
{
    return CCDirectionByTarget::create(f(p, 0), f(p, 1, 1.0f));
}
engine::Action* trackToTarget(BaseElement&, const Params& p, const Named&)
{
    return track<CCTrackToTarget>(p);
}
engine::Action* trackToOwner(BaseElement&, const Params& p, const Named&)
{
    return track<CCTrackToOwner>(p);
}
engine::Action* trackToTargetAndBack(BaseElement&, const Params& p, const Named&)
{
    return CCTrackToTargetAndBack::create(f(p, 0), n(p, 1, 1) > 0);
}
engine::Action* trackToTargetAndBackToOwner(BaseElement&, const Params& p, const Named&)
{
    return CCTrackToTargetAndBackToOwner::create(f(p, 0), n(p, 1, 1) > 0);
}

engine::Action* moveToX(engine::Node&, const Params& p, const Named&)
{
    return CCMoveXTo::create(f(p, 0), f(p, 1));
}
engine::Action* moveToY(engine::Node&, const Params& p, const Named&)
{
    return CCMoveYTo::create(f(p, 0), f(p, 1));
}
engine::Action* moveToRnd(engine::Node&, const Params& p, const Named&)
{
    std::vector<float> durations, xs, ys;
    if (!randomLists(p, durations, xs, ys)) return nullptr;
    // The duration is drawn once, when the command is built, while the point is drawn again at
    // each start. With three durations a draw of 7 picks index 1.
    const float d = durations[static_cast<unsigned long>(Random::next()) % durations.size()];
    return CCMoveToRnd::create(d, xs, ys);
}
engine::Action* moveByRnd(engine::Node&, const Params& p, const Named&)
{
    std::vector<float> durations, xs, ys;
    if (!randomLists(p, durations, xs, ys)) return nullptr;
    // The whole duration list is passed on, because CCMoveByRnd draws from it at each start.
    return CCMoveByRnd::create(durations, xs, ys);
}

} // namespace motion_commands
