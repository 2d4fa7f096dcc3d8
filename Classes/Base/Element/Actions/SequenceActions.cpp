#include "Base/Element/Actions/SequenceActions.h"

#include <algorithm>
#include <cfloat>

#include "Base/Element/Actions/MakeAction.h"
#include "engine/2d/Node.h"

using engine::FiniteTimeAction;
using engine::Node;

// ---- CCSequenceEx ----

CCSequenceEx* CCSequenceEx::create(const std::vector<FiniteTimeAction*>& actions)
{
    return create(std::vector<FiniteTimeAction*>(actions));
}

CCSequenceEx* CCSequenceEx::create(std::vector<FiniteTimeAction*>&& actions)
{
    auto* seq = new CCSequenceEx();
    seq->initWithActions(std::move(actions));
    return engine::autoreleased(seq);
}

CCSequenceEx* CCSequenceEx::createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b)
{
    return create(std::vector<FiniteTimeAction*>{a, b});
}

CCSequenceEx* CCSequenceEx::createWithVariableList(FiniteTimeAction* first, va_list args)
{
    std::vector<FiniteTimeAction*> list;
    for (FiniteTimeAction* a = first; a; a = va_arg(args, FiniteTimeAction*)) list.push_back(a);
    return create(std::move(list));
}

bool CCSequenceEx::initWithActions(const std::vector<FiniteTimeAction*>& actions)
{
    return initWithActions(std::vector<FiniteTimeAction*>(actions));
}

bool CCSequenceEx::initWithActions(std::vector<FiniteTimeAction*>&& actions)
{
    // The list ends at its first null entry.
    actions.erase(std::find(actions.begin(), actions.end(), nullptr), actions.end());
    float total = 0.0f;
    for (FiniteTimeAction* a : actions) {
        a->retain();
        total += a->getDuration();
    }
    if (m_actions.empty())
        m_actions = std::move(actions);
    else
        m_actions.insert(m_actions.end(), actions.begin(), actions.end());
    ActionInterval::initWithDuration(total);
    return !m_actions.empty();
}

CCSequenceEx::~CCSequenceEx()
{
    for (FiniteTimeAction* a : m_actions) a->release();
}

void CCSequenceEx::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    ++m_run;
    m_paused = false;
    m_currentRunning = false;
    // An empty sequence has nothing to run and is done at once.
    m_index = m_actions.empty() ? -1 : 0;
    if (m_index == 0) {
        m_currentRunning = true;
        m_actions[0]->startWithTarget(target);
    }
}

void CCSequenceEx::step(float)
{
    if (m_paused) return;
    const float dt = element_time::stepFor(m_timeScale);
    advanceElapsed(dt);
    const unsigned run = m_run;
    const int n = static_cast<int>(m_actions.size());
    while (m_index >= 0 && m_index < n) {
        FiniteTimeAction* current = m_actions[static_cast<size_t>(m_index)];
        current->step(dt);
        // The child may have stopped or restarted this sequence.
        if (run != m_run || !m_target) return;
        if (!current->isDone()) return;
        m_currentRunning = false;
        current->stop();
        if (run != m_run || !m_target) return;
        if (++m_index >= n) {
            m_index = -1;
            return;
        }
        m_currentRunning = true;
        m_actions[static_cast<size_t>(m_index)]->startWithTarget(m_target);
        if (run != m_run || !m_target) return;
    }
}

void CCSequenceEx::stop()
{
    if (m_currentRunning && m_index >= 0) {
        m_currentRunning = false;
        m_actions[static_cast<size_t>(m_index)]->stop();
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
    if (m_paused || m_total >= m_times) return;
    const float dt = element_time::stepFor(m_timeScale);
    advanceElapsed(dt);
    const unsigned run = m_run;
    m_inner->step(dt);
    if (run != m_run || !m_target || !m_inner->isDone()) return;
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
    m_actionRunning = m_forcedTarget && m_action;
    if (m_actionRunning) m_action->startWithTarget(m_forcedTarget);
}

void CCTargetedActionEx::step(float dt)
{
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
        m_actionRunning = false;
        m_action->stop();
    }
    ActionInterval::stop();
}
