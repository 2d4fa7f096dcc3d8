/*
 * Drives child actions through their start, step, done and stop cycle: in order, repeatedly, or on
 * a substituted node, beside a plain delay and an empty action. startWithTarget has to come before
 * step, since it sets the target and the running state that the steps test. The sequence and the
 * counted repeat work out their own step from the time scale, while the endless repeat and the
 * retargeting wrapper pass the caller's on. A child may stop or restart its container from inside
 * a call, so the first two compare a run counter and the target after such calls.
 */
#include "Base/Element/Actions/SequenceActions.h"

#include <algorithm>
#include <cfloat>

#include "Base/Element/Actions/MakeAction.h"
#include "engine/2d/Node.h"

using engine::FiniteTimeAction;
using engine::Node;

// ---- CCSequenceEx ----

CCSequenceEx* CCSequenceEx::create(FiniteTimeAction* const* actions, size_t count)
{
    auto* seq = new CCSequenceEx();
    seq->append(actions, count);
    return engine::autoreleased(seq);
}

CCSequenceEx* CCSequenceEx::create(const std::vector<FiniteTimeAction*>& actions)
{
    return create(actions.data(), actions.size());
}

CCSequenceEx* CCSequenceEx::create(std::vector<FiniteTimeAction*>&& actions)
{
    return create(static_cast<const std::vector<FiniteTimeAction*>&>(actions));
}

CCSequenceEx* CCSequenceEx::createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b)
{
    FiniteTimeAction* const pair[] = {a, b};
    return create(pair, 2);
}

CCSequenceEx* CCSequenceEx::createWithVariableList(FiniteTimeAction* first, va_list args)
{
    std::vector<FiniteTimeAction*> list;
    for (FiniteTimeAction* a = first; a; a = va_arg(args, FiniteTimeAction*)) list.push_back(a);
    return create(list);
}

bool CCSequenceEx::initWithActions(const std::vector<FiniteTimeAction*>& actions)
{
    append(actions.data(), actions.size());
    return m_count > 0;
}

bool CCSequenceEx::initWithActions(std::vector<FiniteTimeAction*>&& actions)
{
    return initWithActions(static_cast<const std::vector<FiniteTimeAction*>&>(actions));
}

void CCSequenceEx::append(FiniteTimeAction* const* actions, size_t count)
{
    // The list ends at its first null entry.
    count = static_cast<size_t>(std::find(actions, actions + count, nullptr) - actions);
    const size_t total = m_count + count;
    // Three held actions plus two new ones make 5, more than the 4 inline slots, so the list moves
    // to a heap array of exactly 5. No spare room is kept: one more action later allocates 6 and
    // copies again.
    if (count > 0 && total > kInline) {
        auto** grown = new FiniteTimeAction*[total];
        std::copy(m_list, m_list + m_count, grown);
        if (m_list != m_inline) delete[] m_list;
        m_list = grown;
    }
    // Summed afresh over old and new children because initWithDuration takes the whole length, not
    // an increment. Children of 0.5 and 1.5 give 2.0. The sum does not end the sequence; isDone
    // looks only at the index.
    float duration = 0.0f;
    for (size_t i = 0; i < m_count; ++i) duration += m_list[i]->getDuration();
    for (size_t i = 0; i < count; ++i) {
        // One reference per list entry, given back in the destructor, so an action listed twice is
        // retained and released twice.
        actions[i]->retain();
        duration += actions[i]->getDuration();
        m_list[m_count++] = actions[i];
    }
    ActionInterval::initWithDuration(duration);
}

CCSequenceEx::~CCSequenceEx()
{
    for (size_t i = 0; i < m_count; ++i) m_list[i]->release();
    if (m_list != m_inline) delete[] m_list;
}

void CCSequenceEx::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Raised before the first child starts, so a step loop still on the call stack sees the new
    // run and leaves the index to it.
    ++m_run;
    m_paused = false;
    m_currentRunning = false;
    // An empty sequence has nothing to run and is done at once.
    m_index = m_count == 0 ? -1 : 0;
    if (m_index == 0) {
        // Set before the call, so that a stop() made from inside the child's start also stops that
        // child.
        m_currentRunning = true;
        m_list[0]->startWithTarget(target);
    }
}

void CCSequenceEx::step(float)
{
    if (m_paused) return;
    const float dt = element_time::stepFor(m_timeScale);
    advanceElapsed(dt);
    const unsigned run = m_run;
    const int n = static_cast<int>(m_count);
    // Each pass either returns with the current child unfinished or moves one child on. No
    // remainder is worked out: the next child gets the full dt, however little of it the previous
    // one needed.
    while (m_index >= 0 && m_index < n) {
        FiniteTimeAction* current = m_list[m_index];
        current->step(dt);
        // The child may have stopped or restarted this sequence.
        if (run != m_run || !m_target) return;
        if (!current->isDone()) return;
        // Cleared before the call, so a stop() of this sequence from inside the child's own stop
        // does not stop the child twice.
        m_currentRunning = false;
        current->stop();
        if (run != m_run || !m_target) return;
        if (++m_index >= n) {
            // Makes isDone true and keeps later steps out of the loop until the next start.
            m_index = -1;
            return;
        }
        m_currentRunning = true;
        m_list[m_index]->startWithTarget(m_target);
        if (run != m_run || !m_target) return;
    }
}

// Ends the running child before the base class. The index is left alone, so a sequence stopped
// halfway does not report done.
void CCSequenceEx::stop()
{
    if (m_currentRunning && m_index >= 0) {
        m_currentRunning = false;
        m_list[m_index]->stop();
    }
    ActionInterval::stop();
}

// ---- CCRepeatEx ----

CCRepeatEx* CCRepeatEx::create(FiniteTimeAction* action, unsigned int times)
{
    if (!action) return nullptr;
    auto* repeat = new CCRepeatEx();
    repeat->initWithAction(action, times);
    return engine::autoreleased(repeat);
}

void CCRepeatEx::startWithTarget(Node* target)
{
    Repeat::startWithTarget(target);
    ++m_run;
    m_paused = false;
}

void CCRepeatEx::step(float)
{
    // With m_times at 0 this holds at once, so the inner action is never stepped here.
    if (m_paused || m_total >= m_times) return;
    const float dt = element_time::stepFor(m_timeScale);
    advanceElapsed(dt);
    const unsigned run = m_run;
    m_inner->step(dt);
    if (run != m_run || !m_target || !m_inner->isDone()) return;
    // Counted before the inner stop, so isDone is already up to date during that call. With 3
    // times, the third finish brings the total to 3, yet the inner action is started once more and
    // m_innerRunning stays true.
    ++m_total;
    m_innerRunning = false;
    m_inner->stop();
    if (run != m_run || !m_target) return;
    m_innerRunning = true;
    m_inner->startWithTarget(m_target);
}

void CCRepeatEx::setTimeScale(float scale)
{
    CCScaleTimeProtocal::setTimeScale(scale);
    // Reaches one level down: an inner action of another type, or none, makes the cast null and is
    // skipped.
    if (auto* seq = dynamic_cast<CCSequenceEx*>(m_inner)) seq->setTimeScale(scale);
}

// ---- CCRepeatForeverEx ----

CCRepeatForeverEx* CCRepeatForeverEx::create(engine::ActionInterval* action)
{
    if (!action) return nullptr;
    auto* repeat = new CCRepeatForeverEx();
    repeat->initWithAction(action);
    return engine::autoreleased(repeat);
}

void CCRepeatForeverEx::startWithTarget(Node* target)
{
    RepeatForever::startWithTarget(target);
    m_paused = false;
}

void CCRepeatForeverEx::step(float dt)
{
    if (m_paused) return;
    RepeatForever::step(dt);
}

// The scale is not applied to dt in step; it takes effect through an inner sequence, which
// computes its own step from it.
void CCRepeatForeverEx::setTimeScale(float scale)
{
    CCScaleTimeProtocal::setTimeScale(scale);
    if (auto* seq = dynamic_cast<CCSequenceEx*>(m_inner)) seq->setTimeScale(scale);
}

// ---- CCDelayTimeEx ----

CCDelayTimeEx* CCDelayTimeEx::create(float duration)
{
    return element_actions::makeInterval(new CCDelayTimeEx(), duration);
}

void CCDelayTimeEx::update(float) {}

bool CCDelayTimeEx::isDone() const
{
    // The first test lets a zero-length delay finish whatever m_elapsed holds.
    return m_duration <= FLT_EPSILON || m_elapsed >= m_duration;
}

// ---- ExtraActionEx ----

ExtraActionEx* ExtraActionEx::create()
{
    auto* action = new ExtraActionEx();
    return engine::autoreleased(action);
}

void ExtraActionEx::step(float) {}

void ExtraActionEx::update(float) {}

// ---- CCTargetedActionEx ----

CCTargetedActionEx* CCTargetedActionEx::create(Node* target, FiniteTimeAction* action)
{
    auto* targeted = new CCTargetedActionEx();
    targeted->initWithTarget(target, action);
    return engine::autoreleased(targeted);
}

// Takes the action's duration once, so later changes to it are not followed. The result is false
// without an action, but create ignores that and returns a wrapper that is done at once.
bool CCTargetedActionEx::initWithTarget(Node* target, FiniteTimeAction* action)
{
    ActionInterval::initWithDuration(action ? action->getDuration() : 0.0f);
    setForcedTarget(target);
    engine::assignRetained(m_action, action);
    return action != nullptr;
}

CCTargetedActionEx::~CCTargetedActionEx()
{
    engine::safeRelease(m_forcedTarget);
    engine::safeRelease(m_action);
}

void CCTargetedActionEx::setForcedTarget(Node* target)
{
    engine::assignRetained(m_forcedTarget, target);
}

void CCTargetedActionEx::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Decided once per start. Calling setForcedTarget during a run swaps the held node but does
    // not move the inner action to it.
    m_actionRunning = m_forcedTarget && m_action;
    if (m_actionRunning) m_action->startWithTarget(m_forcedTarget);
}

void CCTargetedActionEx::step(float dt)
{
    // The base step is not called, so progress and completion rest on the inner action alone.
    if (m_actionRunning) m_action->step(dt);
}

void CCTargetedActionEx::update(float t)
{
    if (m_actionRunning) m_action->update(t);
}

bool CCTargetedActionEx::isDone() const
{
    return !m_actionRunning || m_action->isDone();
}

void CCTargetedActionEx::stop()
{
    if (m_actionRunning) {
        // Cleared first, so a repeated or nested stop does not reach the inner action again.
        m_actionRunning = false;
        m_action->stop();
    }
    ActionInterval::stop();
}
