/*
 * Bends the progress of a wrapped interval action. The wrapper copies the inner duration, runs its
 * own clock through ActionInterval::step(), and passes each progress value through ease() to the
 * inner update(). The inner action is therefore driven by progress and its own elapsed time does
 * not move.
 */
#include "engine/actions/ActionEase.h"

#include <cmath>

#include "engine/base/MakeAutoreleased.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979323846f;
} // namespace

bool ActionEase::initWithAction(ActionInterval* action)
{
    if (!action) return false;
    ActionInterval::initWithDuration(action->getDuration());
    assignRetained(m_inner, action);
    return true;
}

ActionEase::~ActionEase()
{
    safeRelease(m_inner);
}

void ActionEase::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_innerRunning = true;
    m_inner->startWithTarget(target);
}

void ActionEase::stop()
{
    if (m_innerRunning) {
        // Cleared before the call, so a nested stop() does not stop the inner action twice.
        m_innerRunning = false;
        m_inner->stop();
    }
    ActionInterval::stop();
}

void ActionEase::update(float t)
{
    if (m_innerRunning) m_inner->update(ease(t));
}

EaseSineInOut* EaseSineInOut::create(ActionInterval* action)
{
    return autoreleasedIf(new EaseSineInOut(), [&](EaseSineInOut* e) { return e->initWithAction(action); });
}

float EaseSineInOut::ease(float t) const
{
    return -0.5f * (cosf(kPi * t) - 1.0f);
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period)
{
    return autoreleasedIf(new EaseElasticOut(), [&](EaseElasticOut* e) {
        if (!e->initWithAction(action)) return false;
        e->m_period = period;
        return true;
    });
}

float EaseElasticOut::ease(float t) const
{
    // With period 0.3 the formula gives about 1.0005 at t = 1, so both ends are returned as they
    // are.
    if (t == 0.0f || t == 1.0f) return t;
    float s = m_period / 4.0f;
    return powf(2.0f, -10.0f * t) * sinf((t - s) * kPi * 2.0f / m_period) + 1.0f;
}

} // namespace engine
