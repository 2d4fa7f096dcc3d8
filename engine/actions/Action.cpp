/*
 * Supplies the default behaviour of actions and the clock that turns frame time into progress.
 * Starting an interval rewinds its elapsed time, step() moves it on and passes the elapsed share
 * to the virtual update(), and isDone() compares the same elapsed time with the duration.
 */
#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

Action::~Action() = default;

void Action::startWithTarget(Node* target)
{
    m_target = target;
    m_originalTarget = target;
}

void Action::stop()
{
    m_target = nullptr;
}

void Action::step(float) {}

void Action::update(float) {}

bool Action::isDone() const
{
    return true;
}

bool ActionInterval::initWithDuration(float d)
{
    m_duration = d;
    m_elapsed = 0.0f;
    m_firstTick = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0.0f;
    m_firstTick = true;
}

void ActionInterval::advanceElapsed(float dt)
{
    // With a duration of 1, three steps of 0.5 give progress 0, 0.5 and 1.
    if (m_firstTick) {
        m_firstTick = false;
        m_elapsed = 0.0f;
    } else {
        m_elapsed += dt;
    }
}

void ActionInterval::step(float dt)
{
    advanceElapsed(dt);
    // A zero-length action does its whole work in its one step.
    if (m_duration <= FLT_EPSILON) {
        update(1.0f);
        return;
    }
    update(clampUnit(m_elapsed / std::max(m_duration, FLT_EPSILON)));
}

bool ActionInterval::isDone() const
{
    return m_elapsed >= m_duration;
}

void ActionInstant::step(float)
{
    update(1.0f);
}

bool ActionInstant::isDone() const
{
    return true;
}

} // namespace engine
