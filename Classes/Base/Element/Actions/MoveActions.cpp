/*
 * Moves nodes and elements with actions that store their settings in create and look at the node
 * only when they start. The move-by kinds then turn a goal into m_delta and leave the motion
 * itself to MoveBy. CCMove, CCAccelerateTo and CCTrackBy instead write the position or the speed
 * themselves as they run. Random picks share one helper, which relies on its callers to rule out
 * empty lists.
 */
#include "Base/Element/Actions/MoveActions.h"

#include <cfloat>
#include <cmath>

#include "Base/App/Random.h"
#include "Base/Element/BaseElement.h"
#include "Base/Element/Actions/MakeAction.h"
#include "engine/base/MakeAutoreleased.h"

using engine::Node;
using engine::Vec2;

// atan2f covers the full circle, so the result lies between -180 and 180: (0, 5) gives 90 and (0,
// -5) gives -90.
float motion::angleDeg(const Vec2& v)
{
    return atan2f(v.y, v.x) * kRadToDeg;
}

// Gives null for a node of another class and for a null node, so callers test the result before
// use.
BaseElement* motion::asElement(Node* node)
{
    return dynamic_cast<BaseElement*>(node);
}

namespace {
// Gives an index from 0 to count - 1; count must not be 0, as the remainder would be undefined.
size_t pick(size_t count)
{
    return static_cast<unsigned long>(Random::next()) % count;
}
} // namespace

// ---- CCMove ----

CCMove* CCMove::create(float duration, float speed, float acceleration, int angleDeg, int startFrame, int frameCount,
                       bool towardTarget)
{
    return element_actions::makeInit(new CCMove(), duration, speed, acceleration, angleDeg, startFrame, frameCount,
                                     towardTarget);
}

bool CCMove::init(float duration, float speed, float acceleration, int angleDeg, int startFrame, int frameCount,
                  bool towardTarget)
{
    initWithDuration(duration);
    // update changes m_speed, so the given speed is kept apart for the next start.
    m_initialSpeed = m_speed = speed;
    m_acceleration = acceleration;
    m_angleDeg = angleDeg;
    m_startFrame = startFrame;
    m_frameCount = frameCount;
    m_towardTarget = towardTarget;
    return true;
}

void CCMove::startWithTarget(Node* target)
{
    m_speed = m_initialSpeed;
    m_steps = 0;
    // Worked out again at every start, because aiming at a target may have overwritten the angle
    // in an earlier run. Without a target this angle stays in use.
    m_angleRad = static_cast<float>(m_angleDeg) * motion::kDegToRad;
    ActionInterval::startWithTarget(target);
    BaseElement* element = motion::asElement(target);
    if (m_towardTarget && element)
        if (BaseElement* aim = element->getTargetForUse()) {
            Vec2 d = aim->getPosition() - target->getPosition();
            m_angleRad = atan2f(d.y, d.x);
        }
}

// The time argument is ignored: a call moves by the whole speed, so the distance covered depends
// on the number of steps and the duration only decides when the action ends.
void CCMove::update(float)
{
    if (!m_target) return;
    const Vec2 p = m_target->getPosition();
    // The move comes before the change of speed. With speed 10, acceleration 2 and both frame
    // values 0, the first step covers 10 and every later one 12.
    m_target->setPosition(Vec2(p.x + cosf(m_angleRad) * m_speed, p.y + sinf(m_angleRad) * m_speed));
    const int c = m_steps;
    if (c <= m_startFrame && c <= m_startFrame + m_frameCount) m_speed += m_acceleration;
    ++m_steps;
}

// ---- move-by kinds ----

CCMoveDist* CCMoveDist::create(float duration, float distance)
{
    CCMoveDist* a = element_actions::makeInterval(new CCMoveDist(), duration, Vec2::ZERO);
    a->m_distance = distance;
    return a;
}

void CCMoveDist::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    if (BaseElement* e = motion::asElement(target)) {
        // The direction is read once, so a turn during the run does not bend the path.
        const float d = e->getDirectionRad();
        m_delta = Vec2(m_distance * cosf(d), m_distance * sinf(d));
    }
}

CCMoveXTo* CCMoveXTo::create(float duration, float x)
{
    CCMoveXTo* a = element_actions::makeInterval(new CCMoveXTo(), duration, Vec2::ZERO);
    a->m_x = x;
    return a;
}

void CCMoveXTo::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    // Only the x gap enters the delta, which leaves y to other movements: from x 30 to 100 the
    // delta is (70, 0).
    m_delta = Vec2(m_x - target->getPositionX(), 0.0f);
}

CCMoveYTo* CCMoveYTo::create(float duration, float y)
{
    CCMoveYTo* a = element_actions::makeInterval(new CCMoveYTo(), duration, Vec2::ZERO);
    a->m_y = y;
    return a;
}

void CCMoveYTo::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    // From y 80 to 20 the delta is (0, -60); a start at the goal gives no movement.
    m_delta = Vec2(0.0f, m_y - target->getPositionY());
}

CCMoveToTarget* CCMoveToTarget::create(float duration)
{
    return element_actions::makeInterval(new CCMoveToTarget(), duration, Vec2::ZERO);
}

void CCMoveToTarget::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    // Cleared first, so that a restart without a target stays put instead of repeating the delta
    // of the earlier run.
    m_delta = Vec2::ZERO;
    if (BaseElement* e = motion::asElement(target))
        if (BaseElement* aim = e->getTargetForUse()) m_delta = aim->getPositionInWorld() - target->getPosition();
}

CCMoveToRnd* CCMoveToRnd::create(float duration, const std::vector<float>& xs, const std::vector<float>& ys)
{
    CCMoveToRnd* a = element_actions::makeInterval(new CCMoveToRnd(), duration, Vec2::ZERO);
    a->m_xs = xs;
    a->m_ys = ys;
    return a;
}

void CCMoveToRnd::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    // Keeps pick from a count of 0 and m_ys from being read past its end; the delta then stays
    // zero.
    if (m_xs.empty() || m_ys.size() != m_xs.size()) return;
    const size_t i = pick(m_xs.size());
    // One index for both lists keeps x and y paired. Subtracting the position turns the point into
    // an offset: point (100, 50) seen from (40, 70) gives (60, -20).
    m_delta = Vec2(m_xs[i], m_ys[i]) - target->getPosition();
}

CCMoveByRnd* CCMoveByRnd::create(const std::vector<float>& durations, const std::vector<float>& xs,
                                 const std::vector<float>& ys)
{
    // The first duration is only a starting value; startWithTarget replaces it with a picked one
    // unless the list is empty.
    CCMoveByRnd* a =
        element_actions::makeInterval(new CCMoveByRnd(), durations.empty() ? 0.0f : durations[0], Vec2::ZERO);
    a->m_durations = durations;
    a->m_xs = xs;
    a->m_ys = ys;
    return a;
}

void CCMoveByRnd::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    if (!m_durations.empty()) {
        const float d = m_durations[pick(m_durations.size())];
        // The field is set directly, not through initWithDuration, so a zero has to be replaced
        // here.
        m_duration = d == 0.0f ? FLT_EPSILON : d;
    }
    if (m_xs.empty() || m_ys.size() != m_xs.size()) return;
    const size_t j = pick(m_xs.size());
    // Unlike in CCMoveToRnd, the pair is already an offset, so the position is not subtracted.
    m_delta = Vec2(m_xs[j], m_ys[j]);
}

// ---- CCAccelerateTo ----

CCAccelerateTo* CCAccelerateTo::create(float acceleration, float targetSpeed)
{
    // The duration plays no part, because step and isDone are both overridden and go by m_done.
    CCAccelerateTo* a = element_actions::makeInterval(new CCAccelerateTo(), 0.0f);
    a->m_acceleration = acceleration;
    a->m_targetSpeed = targetSpeed;
    return a;
}

void CCAccelerateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_element = motion::asElement(target);
    // This also clears the flag of an earlier run, without which a restarted action would be done
    // at once.
    m_done = m_element == nullptr;
}

void CCAccelerateTo::step(float)
{
    if (!m_element || m_done) return;
    // The acceleration is added per step, whatever time has passed. With speed 3, acceleration 2
    // and target speed 6, the steps give 5 and then 7, which is cut to 6 and ends the action.
    float v = m_element->getVelocity() + m_acceleration;
    if (v >= m_targetSpeed) {
        v = m_targetSpeed;
        m_done = true;
    }
    m_element->setVelocity(v);
}

void CCAccelerateTo::stop()
{
    m_element = nullptr;
    ActionInterval::stop();
}

// ---- CCTrackBy ----

CCTrackBy* CCTrackBy::create(float duration, const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3,
                             bool orient)
{
    CCTrackBy* a = element_actions::makeInterval(new CCTrackBy(), duration);
    a->m_p0 = p0;
    a->m_p1 = p1;
    a->m_p2 = p2;
    a->m_p3 = p3;
    a->m_orient = orient;
    return a;
}

void CCTrackBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_element = motion::asElement(target);
    // With P0 (10, 0) and the element at (50, 20) the offset is (-40, -20); subtracting it from
    // the curve's first point gives (50, 20) again.
    if (m_element) m_offset = m_p0 - m_element->getPosition();
}

void CCTrackBy::update(float t)
{
    if (!m_element) return;
    const Vec2 before = m_element->getPosition();
    const Vec2 next = motion::bezierAt(m_p0, m_p1, m_p2, m_p3, t) - m_offset;
    // The position is set outright, so a movement made by something else during the run is
    // overwritten, unlike with the move-by kinds.
    m_element->setPosition(next);
    // At t = 0 the curve is still at its start, and a zero step would turn the element to 0
    // degrees.
    if (m_orient && t > 0.0f) m_element->setDirection(motion::angleDeg(next - before));
}

void CCTrackBy::stop()
{
    // With the pointer cleared, update does nothing until the next start binds an element.
    m_element = nullptr;
    ActionInterval::stop();
}
