/*
 * Sets an element's direction or position from the progress t of a timed action. The direction
 * classes work out a whole-degree turn at the start and CCDirectionBy::update applies it linearly;
 * each derived class fills in m_destination before handing on to CCDirectionTo, which derives the
 * turn from it. The tracking classes keep four Bezier points, refresh some or all of them while
 * the followed element qualifies, and move through flyAlong. Their m_element is a plain pointer
 * valid only between start and stop, while the followed element sits behind a weak handle.
 */
#include "Base/Element/Actions/TrackActions.h"

#include <algorithm>
#include <cmath>

#include "Base/Element/BaseElement.h"
#include "Base/Element/Actions/MakeAction.h"
#include "engine/base/MakeAutoreleased.h"

using engine::Node;
using engine::Vec2;
using motion::asElement;

namespace {

// The direction toward the target's world position, in whole degrees made
// non-negative; none without a target.
bool angleToTarget(BaseElement* e, int& out)
{
    // On failure out stays untouched, so the caller has to supply its own direction.
    BaseElement* aim = e->getTargetForUse();
    if (!aim) return false;
    // The cast truncates toward zero before the wrap: -30.7 becomes -30 and then 330.
    out = static_cast<int>(motion::angleDeg(aim->getPositionInWorld() - e->getPositionInWorld()));
    while (out < 0) out += 360;
    return true;
}

// Sets the element on the curve at t and, with orient (t > 0), turns it
// along its motion; the step's displacement.
Vec2 flyAlong(BaseElement* e, const Vec2 (&p)[4], float t, bool orient)
{
    const Vec2 before = e->getPosition();
    const Vec2 next = motion::bezierAt(p[0], p[1], p[2], p[3], t);
    e->setPosition(next);
    const Vec2 moved = next - before;
    // At t = 0 the displacement is only the jump onto the curve's start, often zero, and gives no
    // usable direction.
    if (t > 0.0f && orient) e->setDirection(motion::angleDeg(moved));
    return moved;
}

// The unit vector of the element's direction.
Vec2 heading(const BaseElement* e)
{
    const float r = e->getDirectionRad();
    return Vec2(cosf(r), sinf(r));
}

} // namespace

// ---- the direction family ----

CCDirectionBy* CCDirectionBy::create(float duration, int turn)
{
    CCDirectionBy* a = element_actions::makeInterval(new CCDirectionBy(), duration);
    a->m_turn = turn;
    return a;
}

void CCDirectionBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (BaseElement* e = asElement(target)) m_start = static_cast<int>(e->getDirection());
}

void CCDirectionBy::update(float t)
{
    if (BaseElement* e = asElement(m_target))
        e->setDirection(static_cast<float>(m_start) + static_cast<float>(m_turn) * t);
}

CCDirectionTo* CCDirectionTo::create(float duration, int destination)
{
    CCDirectionTo* a = element_actions::makeInterval(new CCDirectionTo(), duration);
    a->m_destination = destination;
    return a;
}

void CCDirectionTo::startWithTarget(Node* target)
{
    CCDirectionBy::startWithTarget(target);
    // The turn is measured from the untruncated direction, while the base class has stored a
    // truncated start. From 10.6 to 90 the start is 10 and the turn 79, so the run ends at 89.
    if (BaseElement* e = asElement(target))
        m_turn = static_cast<int>(static_cast<float>(m_destination) - e->getDirection());
}

CCDirectionAsOwner* CCDirectionAsOwner::create(float duration)
{
    CCDirectionAsOwner* a = element_actions::makeInterval(new CCDirectionAsOwner(), duration);
    return a;
}

void CCDirectionAsOwner::startWithTarget(Node* target)
{
    // The destination has to be known before the base start runs, because that is where the turn
    // is calculated.
    if (BaseElement* e = asElement(target)) {
        BaseElement* owner = e->getOwner();
        m_destination = static_cast<int>((owner ? owner : e)->getDirection());
    }
    CCDirectionTo::startWithTarget(target);
}

CCDirectionToTarget* CCDirectionToTarget::create(float duration)
{
    CCDirectionToTarget* a = element_actions::makeInterval(new CCDirectionToTarget(), duration);
    return a;
}

void CCDirectionToTarget::startWithTarget(Node* target)
{
    if (BaseElement* e = asElement(target))
        if (!angleToTarget(e, m_destination)) m_destination = static_cast<int>(e->getDirection());
    CCDirectionTo::startWithTarget(target);
}

CCDirectionByTarget* CCDirectionByTarget::create(float duration, float largestTurn)
{
    CCDirectionByTarget* a = element_actions::makeInterval(new CCDirectionByTarget(), duration);
    a->m_largestTurn = largestTurn;
    return a;
}

void CCDirectionByTarget::startWithTarget(Node* target)
{
    if (BaseElement* e = asElement(target)) {
        const float cur = e->getDirection();
        int a = 0;
        if (angleToTarget(e, a)) {
            // Example: direction 350 and target angle 10 give diff = -340 and d = 340. The other
            // way round is shorter, so sign becomes +1 and d becomes 20. With a largest turn of 15
            // the destination is 365, which the base class turns into +15.
            const float diff = static_cast<float>(a) - cur;
            float d = fabsf(diff);
            float sign = 1.0f;
            // With no difference there is no sign to derive, and dividing by d would divide by
            // zero.
            if (d > 0.0f) {
                if (d < 360.0f - d) {
                    sign = diff / d;
                } else {
                    sign = -diff / d;
                    d = 360.0f - d;
                }
            }
            // The destination may lie below 0 or above 360 on purpose: CCDirectionTo does not
            // reduce the turn, so wrapping it here would send the element the long way round.
            m_destination = static_cast<int>(cur + std::min(m_largestTurn, d) * sign);
        } else {
            m_destination = static_cast<int>(cur);
        }
    }
    CCDirectionTo::startWithTarget(target);
}

// ---- CCTrackToTarget, CCTrackToOwner ----

CCTrackToTarget* CCTrackToTarget::create(float duration, const Vec2& endOffset, bool orient, const Vec2& control1,
                                         const Vec2& control2)
{
    return element_actions::makeInit(new CCTrackToTarget(), duration, endOffset, orient, control1, control2);
}

bool CCTrackToTarget::init(float duration, const Vec2& endOffset, bool orient, const Vec2& control1,
                           const Vec2& control2)
{
    initWithDuration(duration);
    m_finished = false;
    m_tracked.reset();
    m_autoControl = false;
    m_endOffset = endOffset;
    m_orient = orient;
    m_control1 = control1;
    m_control2 = control2;
    return true;
}

// Rebuilds the points from the element's present position and direction. With explicit control
// points and a tracked element, P3 is not written here but left to update.
void CCTrackToTarget::updateTrackCurve()
{
    if (!m_element) return;
    const Vec2 dir = heading(m_element);
    Vec2* p = m_points;
    p[0] = Vec2(m_element->getPositionX(), m_element->getPositionY());
    BaseElement* tracked = m_tracked.get();
    if (m_autoControl && tracked) {
        p[3] = tracked->getPosition() + m_endOffset;
        float turn = m_element->getDirection() - motion::angleDeg(p[3] - p[0]);
        // Brings the angle between direction and chord to the shorter side: direction 350 against
        // a chord at 10 gives 340, then -20.
        if (turn > 180.0f) turn -= 360.0f;
        const Vec2 mid = (p[0] + p[3]) / 2.0f;
        // A quarter of the whole chord: for a chord of 400, mid is 200 away and P1 lies 100 ahead
        // along the direction.
        const float h = 0.5f * (mid - p[0]).length();
        p[1] = p[0] + dir * h;
        // P2 is the half chord rotated about P0 by half the turn, toward the element's direction.
        // A turn of 40 degrees swings it by 20, which eases the curve from the heading into the
        // chord.
        const float r = turn * 0.5f * motion::kDegToRad;
        const Vec2 arm = mid - p[0];
        p[2] = p[0] + Vec2(arm.x * cosf(r) - arm.y * sinf(r), arm.x * sinf(r) + arm.y * cosf(r));
    } else if (m_autoControl) {
        // Without a tracked element the points lie 100, 300 and finally 1100 ahead of P0, so the
        // curve is a straight line.
        p[1] = p[0] + dir * 100.0f;
        p[2] = p[1] + dir * 200.0f;
    } else {
        p[1] = p[0] + m_control1;
        p[2] = p[0] + m_control2;
    }
    if (!tracked) p[3] = p[2] + dir * 800.0f;
}

void CCTrackToTarget::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_element = asElement(target);
    if (!m_element) return;
    // The curve alone places the element during the run; update gives it a speed again near the
    // end.
    m_element->setVelocity(0.0f);
    m_finished = false;
    // Must come before updateTrackCurve, which chooses its branch by whether something is tracked.
    m_tracked = m_element->getTargetForUse();
    updateTrackCurve();
}

void CCTrackToTarget::update(float t)
{
    if (!m_element) return;
    BaseElement* tracked = m_tracked.get();
    // Once the element has another target, or the tracked one is gone, P3 keeps its last value and
    // the curve runs out to that place.
    if (tracked && tracked == m_element->getTarget()) m_points[3] = tracked->getPosition() + m_endOffset;
    const Vec2 moved = flyAlong(m_element, m_points, t, m_orient);
    if (!m_finished && t > 0.98f) {
        m_finished = true;
        // The factors of 60 cancel out, so the speed is the length of this last step: 14 units
        // give 14, while 3 units are raised to 10.
        const float v = (moved * 60.0f).length() / 60.0f;
        m_element->setVelocity(v < 10.0f ? 10.0f : v);
    }
}

bool CCTrackToTarget::isDone() const
{
    return m_finished || ActionInterval::isDone();
}

void CCTrackToTarget::stop()
{
    // Clearing the pointer first turns a late update into a no-op instead of a use of a node that
    // may be gone.
    m_element = nullptr;
    ActionInterval::stop();
}

CCTrackToOwner* CCTrackToOwner::create(float duration, const Vec2& endOffset, bool orient, const Vec2& control1,
                                       const Vec2& control2)
{
    return element_actions::makeInit(new CCTrackToOwner(), duration, endOffset, orient, control1, control2);
}

void CCTrackToOwner::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_element = asElement(target);
    if (!m_element) return;
    updateTrackCurve();
    // The first curve is built with whatever is still tracked from an earlier run, or with
    // nothing. Only in the latter case is the owner looked up and the curve rebuilt toward it;
    // without an owner the straight-ahead end stays.
    if (!m_tracked.get()) {
        m_tracked = m_element->getOwner();
        if (m_tracked.get()) updateTrackCurve();
    }
}

void CCTrackToOwner::update(float t)
{
    if (!m_element) return;
    // An owner gained during the run is picked up here. Only P3 moves then; the control points
    // keep their values from the start.
    if (!m_tracked.get()) m_tracked = m_element->getOwner();
    if (BaseElement* owner = m_tracked.get()) m_points[3] = owner->getPosition() + m_endOffset;
    flyAlong(m_element, m_points, t, m_orient);
}

// ---- the out-and-back tracks ----

CCTrackToTargetAndBack* CCTrackToTargetAndBack::create(float duration, bool orient)
{
    CCTrackToTargetAndBack* a = element_actions::makeInterval(new CCTrackToTargetAndBack(), duration);
    a->m_orient = orient;
    return a;
}

void CCTrackToTargetAndBack::updateEndXY()
{
    m_points[3] = m_points[0];
}

void CCTrackToTargetAndBack::updateTrackCurve()
{
    if (!m_element) return;
    Vec2* p = m_points;
    BaseElement* aim = m_trackTarget.get();
    // M is the turning point. P0 must already be set, as the fallback is measured from it.
    const Vec2 m = aim ? aim->getPosition() : p[0] + heading(m_element) * 200.0f;
    const Vec2 d = p[0] - m;
    const Vec2 perp(d.y, -d.x);
    const float len = d.length();
    // Avoids dividing by zero when the turning point coincides with the start.
    const Vec2 u = len == 0.0f ? Vec2(1.0f, 0.0f) : d / len;
    // P1 lies 100 beyond M, seen from the start, and off to one side by the distance between them.
    p[1] = m + perp - u * 100.0f;
    updateEndXY();
    // Solves (P0 + 3 P1 + 3 P2 + P3) / 8 = M for P2, which is why updateEndXY has to run first.
    // With P0 = P3 = (0, 0) and M = (200, 0), P1 is (300, 200) and P2 about (233.3, -200), so the
    // element leaves on one side and returns on the other.
    p[2] = Vec2((m.x - 0.125f * p[0].x - 0.375f * p[1].x - 0.125f * p[3].x) / 0.375f,
                (m.y - 0.125f * p[0].y - 0.375f * p[1].y - 0.125f * p[3].y) / 0.375f);
}

void CCTrackToTargetAndBack::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_element = asElement(target);
    if (!m_element) return;
    // The start is fixed here for the whole run; later rebuilds reuse it rather than the element's
    // moving position.
    m_points[0] = m_element->getPosition();
    m_trackTarget.reset();
    updateTrackCurve();
    m_trackTarget = m_element->getTargetForUse();
    if (m_trackTarget.get()) updateTrackCurve();
}

void CCTrackToTargetAndBack::update(float t)
{
    if (!m_element) return;
    BaseElement* aim = m_trackTarget.get();
    // The whole curve is rebuilt as the target moves, not just one point, because P1 and P2 both
    // depend on M. Otherwise the last curve is flown to its end.
    if (aim && aim == m_element->getTarget()) updateTrackCurve();
    flyAlong(m_element, m_points, t, m_orient);
}

void CCTrackToTargetAndBack::stop()
{
    m_element = nullptr;
    ActionInterval::stop();
}

CCTrackToTargetAndBackToOwner* CCTrackToTargetAndBackToOwner::create(float duration, bool orient)
{
    CCTrackToTargetAndBackToOwner* a = element_actions::makeInterval(new CCTrackToTargetAndBackToOwner(), duration);
    a->m_orient = orient;
    return a;
}

void CCTrackToTargetAndBackToOwner::updateEndXY()
{
    // Called from updateTrackCurve, so the owner's position is read again only when the curve is
    // rebuilt; once the target is no longer followed, the return point stays where it was.
    if (BaseElement* owner = m_element ? m_element->getOwner() : nullptr) m_points[3] = owner->getPositionInWorld();
}
