/*
 * Interval actions of two kinds: containers that share out their time among child actions, and
 * actions that blend a node property. startWithTarget() captures the starting values, and
 * update(t) works out the property from them and t, so the size of the frames does not change
 * where an action ends. Sequence, Spawn and Repeat turn t back into time or a run count, while
 * RepeatForever passes frame time straight to its inner action. Child calls may run code that
 * stops the container itself, which is why m_target and the running flags are tested again after
 * them.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/Node.h"
#include "engine/base/MakeAutoreleased.h"

namespace engine {

namespace {
// Cuts the list at its first null, so {a, null, b} gives {a}. A list that starts with null comes
// out empty, and initWithActions() then returns false.
std::vector<FiniteTimeAction*> untilNull(const std::vector<FiniteTimeAction*>& list)
{
    std::vector<FiniteTimeAction*> out;
    for (FiniteTimeAction* a : list) {
        if (!a) break;
        out.push_back(a);
    }
    return out;
}
} // namespace

// ---- Sequence ----

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions)
{
    return autoreleasedIf(new Sequence(), [&](Sequence* s) { return s->initWithActions(actions); });
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b)
{
    return create(std::vector<FiniteTimeAction*>{a, b});
}

bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& list)
{
    std::vector<FiniteTimeAction*> actions = untilNull(list);
    if (actions.empty()) return false;
    float total = 0.0f;
    for (FiniteTimeAction* a : actions) {
        a->retain();
        m_actions.push_back(a);
        // Each start is the sum of the durations before it: durations 1, 2 and 0.5 give starts 0,
        // 1 and 3 and a total of 3.5. The starts are not worked out again if a child's duration
        // changes later.
        m_starts.push_back(total);
        total += a->getDuration();
    }
    ActionInterval::initWithDuration(total);
    return true;
}

Sequence::~Sequence()
{
    for (FiniteTimeAction* a : m_actions) a->release();
}

void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // -1 means that no child has begun; the first update() moves to index 0 and starts it.
    m_current = -1;
    m_currentRunning = false;
}

void Sequence::stop()
{
    // Children before the current one were stopped in update() and those after it were not
    // started, so at most one needs stopping. The flag is cleared first so that update(), if it is
    // waiting on this child, does not stop it again.
    if (m_currentRunning && m_current >= 0) {
        m_currentRunning = false;
        m_actions[static_cast<size_t>(m_current)]->stop();
    }
    ActionInterval::stop();
}

// Moves forward through the children, finishing each one whose end has passed, so one long frame
// can complete several. With durations 1 and 2, t = 0.5 means now = 1.5: the first child gets
// update(1) and stop(), then the second is started and gets 0.25. The index does not move back if
// t falls.
void Sequence::update(float t)
{
    const int n = static_cast<int>(m_actions.size());
    // Progress above 1, which EaseElasticOut can produce, is held at the total duration.
    const float now = t >= 1.0f ? m_duration : t * m_duration;
    while (m_target) {
        if (!m_currentRunning) {
            // The last child has finished, and the index stays there until startWithTarget()
            // resets it.
            if (m_current + 1 >= n) return;
            ++m_current;
            m_currentRunning = true;
            m_actions[static_cast<size_t>(m_current)]->startWithTarget(m_target);
            // Starting a child can stop this sequence, which clears m_target; the child must then
            // get no update.
            if (!m_target) return;
        }
        FiniteTimeAction* a = m_actions[static_cast<size_t>(m_current)];
        float start = m_starts[static_cast<size_t>(m_current)];
        float d = a->getDuration();
        // A child of zero duration passes this test as soon as it is reached, so it runs in the
        // same pass that finishes the child before it.
        if (now >= start + d) {
            a->update(1.0f);
            // If the child's update stopped this sequence, stop() has already stopped the child
            // and cleared the flag.
            if (m_currentRunning) {
                m_currentRunning = false;
                a->stop();
            }
            continue;
        }
        a->update(clampUnit(d > 0.0f ? (now - start) / d : 1.0f));
        return;
    }
}

// ---- Spawn ----

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions)
{
    return autoreleasedIf(new Spawn(), [&](Spawn* s) { return s->initWithActions(actions); });
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b)
{
    return create(std::vector<FiniteTimeAction*>{a, b});
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& list)
{
    std::vector<FiniteTimeAction*> actions = untilNull(list);
    if (actions.empty()) return false;
    float longest = 0.0f;
    for (FiniteTimeAction* a : actions) {
        a->retain();
        m_actions.push_back(a);
        // The spawn lasts as long as its longest child; shorter ones are stopped earlier by
        // update().
        longest = std::max(longest, a->getDuration());
    }
    // One flag for each child, at the same index; startWithTarget(), update() and stop() rely on
    // the two lists having equal length.
    m_running.assign(m_actions.size(), false);
    ActionInterval::initWithDuration(longest);
    return true;
}

Spawn::~Spawn()
{
    for (FiniteTimeAction* a : m_actions) a->release();
}

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    for (size_t i = 0; i < m_actions.size(); ++i) {
        m_running[i] = true;
        m_actions[i]->startWithTarget(target);
    }
}

void Spawn::stop()
{
    for (size_t i = 0; i < m_actions.size(); ++i)
        if (m_running[i]) {
            m_running[i] = false;
            m_actions[i]->stop();
        }
    ActionInterval::stop();
}

// Runs the children side by side on the same time, each measured against its own duration. With
// durations 1 and 4, t = 0.5 means now = 2: the first child gets 1 and is stopped, the second gets
// 0.5.
void Spawn::update(float t)
{
    const float now = t >= 1.0f ? m_duration : t * m_duration;
    // A child's update may stop the whole spawn, so m_target is tested before each child.
    for (size_t i = 0; i < m_actions.size() && m_target; ++i) {
        if (!m_running[i]) continue;
        float d = m_actions[i]->getDuration();
        // At the end a child still running gets exactly 1, whatever rounding the division would
        // bring. A zero duration also goes straight to 1, which avoids dividing by zero.
        float local = (d > 0.0f && t < 1.0f) ? clampUnit(now / d) : 1.0f;
        m_actions[i]->update(local);
        if (local >= 1.0f && m_running[i]) {
            m_running[i] = false;
            m_actions[i]->stop();
        }
    }
}

// ---- Repeat ----

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times)
{
    return autoreleasedIf(new Repeat(), [&](Repeat* r) { return r->initWithAction(action, times); });
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned int times)
{
    if (!action) return false;
    assignRetained(m_inner, action);
    m_times = times;
    // The total is fixed here: an inner duration of 0.5 repeated 4 times gives 2.
    ActionInterval::initWithDuration(action->getDuration() * static_cast<float>(times));
    return true;
}

Repeat::~Repeat()
{
    safeRelease(m_inner);
}

void Repeat::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_total = 0;
    m_innerRunning = false;
    // With zero repeats the inner action is not started, and isDone() is true at once.
    if (m_times > 0) {
        m_innerRunning = true;
        m_inner->startWithTarget(target);
    }
}

void Repeat::stop()
{
    if (m_innerRunning) {
        m_innerRunning = false;
        m_inner->stop();
    }
    ActionInterval::stop();
}

// Measures progress in inner runs. With 4 repeats, t = 0.6 gives runs = 2.4: two runs are finished
// and the third gets progress 0.4. m_total counts the finished runs and does not go down before
// the next start.
void Repeat::update(float t)
{
    if (m_total >= m_times || !m_target) return;
    const bool instant = m_inner->getDuration() <= 0.0f;
    // Runs finished by now; a zero-length inner action completes every run at once.
    const float runs = (instant || t >= 1.0f) ? static_cast<float>(m_times) : t * static_cast<float>(m_times);
    while (m_total < m_times && runs >= static_cast<float>(m_total + 1)) {
        // Each run passed in this frame gets its final update and a fresh start for the next, so
        // relative actions such as MoveBy add up even when a long frame spans several runs.
        m_inner->update(1.0f);
        if (m_innerRunning) {
            m_innerRunning = false;
            m_inner->stop();
        }
        ++m_total;
        // The inner action may have stopped this repeat; starting it again would leave it running
        // with no one to stop it.
        if (!m_target) return;
        // No start after the last run, so the inner action stays stopped once all repeats are
        // done.
        if (m_total < m_times) {
            m_innerRunning = true;
            m_inner->startWithTarget(m_target);
        }
    }
    if (m_total < m_times && m_innerRunning) m_inner->update(runs - static_cast<float>(m_total));
}

bool Repeat::isDone() const
{
    return m_times == 0 || ActionInterval::isDone();
}

// ---- RepeatForever ----

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    return autoreleasedIf(new RepeatForever(), [&](RepeatForever* r) { return r->initWithAction(action); });
}

bool RepeatForever::initWithAction(ActionInterval* action)
{
    if (!action) return false;
    assignRetained(m_inner, action);
    // The duration of 0 plays no part in the loop: step() follows the inner action's clock, and
    // isDone() is overridden to stay false.
    ActionInterval::initWithDuration(0.0f);
    return true;
}

RepeatForever::~RepeatForever()
{
    safeRelease(m_inner);
}

void RepeatForever::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop()
{
    ActionInterval::stop();
    m_inner->stop();
}

// Steps the inner action and restarts it when it is done, carrying the extra time over. If an
// inner duration of 1 ends at elapsed 1.2, the new run begins at 0.2, so the loop does not drift
// against real time.
void RepeatForever::step(float dt)
{
    if (!m_target) return;
    m_inner->step(dt);
    // The inner step may have stopped this action, and a stopped action must not be started again.
    if (!m_target || !m_inner->isDone()) return;
    // Read before the restart, which sets the inner elapsed time to 0. An excess longer than a
    // whole run stays in the elapsed time and is worked off one restart per step.
    float overshoot = m_inner->getElapsed() - m_inner->getDuration();
    m_inner->startWithTarget(m_target);
    // The first tick after a start ignores its dt. This empty step uses it up; without it the
    // overshoot below would be lost.
    m_inner->step(0.0f);
    if (!m_target) return;
    m_inner->step(overshoot);
}

bool RepeatForever::isDone() const
{
    return false;
}

// ---- DelayTime ----

DelayTime* DelayTime::create(float d)
{
    DelayTime* a = autoreleased(new DelayTime());
    a->ActionInterval::initWithDuration(d);
    return a;
}

// Nothing to apply: the wait comes from the duration, counted by step() or by the container that
// holds this action.
void DelayTime::update(float) {}

// ---- TargetedAction ----

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action)
{
    return autoreleasedIf(new TargetedAction(), [&](TargetedAction* a) { return a->initWithTarget(target, action); });
}

bool TargetedAction::initWithTarget(Node* target, FiniteTimeAction* action)
{
    if (!action) return false;
    ActionInterval::initWithDuration(action->getDuration());
    assignRetained(m_forcedTarget, target);
    assignRetained(m_action, action);
    return true;
}

TargetedAction::~TargetedAction()
{
    safeRelease(m_forcedTarget);
    safeRelease(m_action);
}

void TargetedAction::setForcedTarget(Node* target)
{
    assignRetained(m_forcedTarget, target);
}

void TargetedAction::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Without a forced target the inner action has nothing to run on: the
    // action only waits out its duration.
    m_actionRunning = m_forcedTarget != nullptr;
    // The base class keeps the node this action was started on as m_target; the inner action works
    // on the forced target instead.
    if (m_actionRunning) m_action->startWithTarget(m_forcedTarget);
}

void TargetedAction::stop()
{
    if (m_actionRunning) {
        m_actionRunning = false;
        m_action->stop();
    }
    ActionInterval::stop();
}

void TargetedAction::update(float t)
{
    if (m_actionRunning) m_action->update(t);
}

// ---- moves and jumps ----

MoveBy* MoveBy::create(float d, const Vec2& delta)
{
    MoveBy* a = autoreleased(new MoveBy());
    a->initWithDuration(d, delta);
    return a;
}

bool MoveBy::initWithDuration(float d, const Vec2& delta)
{
    ActionInterval::initWithDuration(d);
    m_delta = delta;
    return true;
}

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // With the two equal, the first update() sees only movement made since this start.
    m_start = m_previous = target->getPosition();
}

// Keeps movement that other code makes between updates by adding it to the start point. Say x
// starts at 0 with a delta of 100: t = 0.5 puts the node at 50, something else moves it to 60, so
// the start becomes 10 and t = 1 ends at 110. This lets several moves run on one node together.
void MoveBy::update(float t)
{
    if (!m_target) return;
    Vec2 current = m_target->getPosition();
    m_start += current - m_previous;
    Vec2 next = m_start + m_delta * t;
    m_target->setPosition(next);
    m_previous = next;
}

MoveTo* MoveTo::create(float d, const Vec2& position)
{
    MoveTo* a = autoreleased(new MoveTo());
    // The zero delta is a placeholder; startWithTarget() works out the real one, since it depends
    // on where the node then is.
    a->initWithDuration(d, Vec2::ZERO);
    a->m_end = position;
    return a;
}

void MoveTo::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    // Measured at each start, so a repeated run goes from the node's present position to the same
    // end point.
    m_delta = m_end - target->getPosition();
}

JumpBy* JumpBy::create(float d, const Vec2& delta, float height, int jumps)
{
    JumpBy* a = autoreleased(new JumpBy());
    a->initWithDuration(d, delta, height, jumps);
    return a;
}

bool JumpBy::initWithDuration(float d, const Vec2& delta, float height, int jumps)
{
    ActionInterval::initWithDuration(d);
    m_delta = delta;
    m_height = height;
    m_jumps = jumps;
    return true;
}

void JumpBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = m_previous = target->getPosition();
}

void JumpBy::update(float t)
{
    if (!m_target) return;
    // frac is the position within the current hop, and 4 * frac * (1 - frac) is a parabola that
    // rises from 0 to 1 at the middle and falls back to 0. With 2 jumps and height 40, t = 0.25
    // gives frac = 0.5 and a lift of 40. At t = 1 frac is 0, so the node lands on the full delta.
    float frac = fmodf(t * static_cast<float>(m_jumps), 1.0f);
    float y = m_height * 4.0f * frac * (1.0f - frac) + m_delta.y * t;
    float x = m_delta.x * t;
    Vec2 current = m_target->getPosition();
    // Carries over outside movement in the same way as MoveBy::update().
    m_start += current - m_previous;
    Vec2 next = m_start + Vec2(x, y);
    m_target->setPosition(next);
    m_previous = next;
}

JumpTo* JumpTo::create(float d, const Vec2& position, float height, int jumps)
{
    JumpTo* a = autoreleased(new JumpTo());
    a->initWithDuration(d, Vec2::ZERO, height, jumps);
    a->m_end = position;
    return a;
}

void JumpTo::startWithTarget(Node* target)
{
    JumpBy::startWithTarget(target);
    // The base start does not touch the delta, so this takes the place of the zero given in
    // create() or the value from an earlier start.
    m_delta = m_end - target->getPosition();
}

// ---- scale ----

ScaleTo* ScaleTo::create(float d, float s)
{
    return create(d, s, s);
}

ScaleTo* ScaleTo::create(float d, float sx, float sy)
{
    ScaleTo* a = autoreleased(new ScaleTo());
    a->initWithDuration(d, sx, sy);
    return a;
}

bool ScaleTo::initWithDuration(float d, float sx, float sy)
{
    ActionInterval::initWithDuration(d);
    m_endX = sx;
    m_endY = sy;
    return true;
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
    // Storing the difference lets ScaleBy replace just this part and share update().
    m_deltaX = m_endX - m_startX;
    m_deltaY = m_endY - m_startY;
}

void ScaleTo::update(float t)
{
    if (!m_target) return;
    m_target->setScaleX(m_startX + m_deltaX * t);
    m_target->setScaleY(m_startY + m_deltaY * t);
}

ScaleBy* ScaleBy::create(float d, float s)
{
    return create(d, s, s);
}

ScaleBy* ScaleBy::create(float d, float sx, float sy)
{
    ScaleBy* a = autoreleased(new ScaleBy());
    a->initWithDuration(d, sx, sy);
    return a;
}

void ScaleBy::startWithTarget(Node* target)
{
    ScaleTo::startWithTarget(target);
    // Here m_endX and m_endY hold factors, not final scales, so the deltas from the base start are
    // replaced. A start of 2 with factor 1.5 gives a delta of 1 and ends at 3. The base call must
    // come first because it reads the start scales.
    m_deltaX = m_startX * m_endX - m_startX;
    m_deltaY = m_startY * m_endY - m_startY;
}

// ---- rotate ----

RotateTo* RotateTo::create(float d, float angle)
{
    RotateTo* a = autoreleased(new RotateTo());
    a->initWithDuration(d, angle, angle, true);
    return a;
}

RotateTo* RotateTo::create(float d, float angleX, float angleY)
{
    RotateTo* a = autoreleased(new RotateTo());
    a->initWithDuration(d, angleX, angleY, false);
    return a;
}

bool RotateTo::initWithDuration(float d, float angleX, float angleY, bool together)
{
    ActionInterval::initWithDuration(d);
    m_dstX = angleX;
    m_dstY = angleY;
    m_together = together;
    return true;
}

namespace {
// Brings the current angle within one turn and picks the direction of travel. From 350 to 10 the
// difference is -340, which becomes 20, so the node turns forward to 370, the same heading as 10.
// At most one full turn is added or taken away: going from 0 to 720 still leaves a turn of 360.
void shortestTurn(float current, float dst, float& start, float& diff)
{
    // fmodf keeps the sign of its first argument, so 370 becomes 10 and -370 becomes -10.
    start = current > 0.0f ? fmodf(current, 360.0f) : fmodf(current, -360.0f);
    diff = dst - start;
    if (diff > 180.0f) diff -= 360.0f;
    if (diff < -180.0f) diff += 360.0f;
}
} // namespace

void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    shortestTurn(target->getRotationX(), m_dstX, m_startX, m_diffX);
    shortestTurn(target->getRotationY(), m_dstY, m_startY, m_diffY);
}

void RotateTo::update(float t)
{
    if (!m_target) return;
    // Equal starts and one shared angle give both axes the same turn, so a single call covers
    // them. If the starts differ, each axis needs its own value even though the end angle is
    // shared.
    if (m_together && m_startX == m_startY) {
        m_target->setRotation(m_startX + m_diffX * t);
    } else {
        m_target->setRotationX(m_startX + m_diffX * t);
        m_target->setRotationY(m_startY + m_diffY * t);
    }
}

RotateBy* RotateBy::create(float d, float delta)
{
    RotateBy* a = autoreleased(new RotateBy());
    a->initWithDuration(d, delta, delta, true);
    return a;
}

RotateBy* RotateBy::create(float d, float deltaX, float deltaY)
{
    RotateBy* a = autoreleased(new RotateBy());
    a->initWithDuration(d, deltaX, deltaY, false);
    return a;
}

bool RotateBy::initWithDuration(float d, float deltaX, float deltaY, bool together)
{
    ActionInterval::initWithDuration(d);
    m_deltaX = deltaX;
    m_deltaY = deltaY;
    m_together = together;
    return true;
}

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // The angle is not brought within one turn here as it is in RotateTo, so a delta of 720 makes
    // two full turns.
    m_startX = target->getRotationX();
    m_startY = target->getRotationY();
}

void RotateBy::update(float t)
{
    if (!m_target) return;
    // As in RotateTo::update(), the single call is valid only while both axes hold the same angle.
    if (m_together && m_startX == m_startY) {
        m_target->setRotation(m_startX + m_deltaX * t);
    } else {
        m_target->setRotationX(m_startX + m_deltaX * t);
        m_target->setRotationY(m_startY + m_deltaY * t);
    }
}

// ---- skew ----

SkewTo* SkewTo::create(float d, float sx, float sy)
{
    SkewTo* a = autoreleased(new SkewTo());
    a->initWithDuration(d, sx, sy);
    return a;
}

bool SkewTo::initWithDuration(float d, float sx, float sy)
{
    ActionInterval::initWithDuration(d);
    m_endX = sx;
    m_endY = sy;
    return true;
}

void SkewTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_startX = target->getSkewX();
    m_startY = target->getSkewY();
    // A start of 10 and an end of 30 give a delta of 20, so half way the skew is 20.
    m_deltaX = m_endX - m_startX;
    m_deltaY = m_endY - m_startY;
}

void SkewTo::update(float t)
{
    if (!m_target) return;
    m_target->setSkewX(m_startX + m_deltaX * t);
    m_target->setSkewY(m_startY + m_deltaY * t);
}

SkewBy* SkewBy::create(float d, float dx, float dy)
{
    SkewBy* a = autoreleased(new SkewBy());
    a->initWithDuration(d, dx, dy);
    return a;
}

void SkewBy::startWithTarget(Node* target)
{
    float dx = m_endX, dy = m_endY;
    SkewTo::startWithTarget(target);
    m_deltaX = dx;
    m_deltaY = dy;
    m_endX = m_startX + dx;
    m_endY = m_startY + dy;
}

// ---- fades and tints ----

FadeTo* FadeTo::create(float d, uint8_t opacity)
{
    FadeTo* a = autoreleased(new FadeTo());
    a->initWithDuration(d, opacity);
    return a;
}

bool FadeTo::initWithDuration(float d, uint8_t opacity)
{
    ActionInterval::initWithDuration(d);
    m_to = opacity;
    return true;
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // If toNodeRGBA() gives null, m_from keeps its earlier value and update() returns without
    // changing the node.
    if (auto* rgba = (target ? target->toNodeRGBA() : nullptr)) m_from = rgba->getOpacity();
}

void FadeTo::update(float t)
{
    auto* rgba = (m_target ? m_target->toNodeRGBA() : nullptr);
    if (!rgba) return;
    // Blended as float and then cut down to a whole number: from 255 to 0, t = 0.5 gives 127.5,
    // which is set as 127.
    float v = static_cast<float>(m_from) + (static_cast<float>(m_to) - static_cast<float>(m_from)) * t;
    rgba->setOpacity(static_cast<uint8_t>(v));
}

FadeIn* FadeIn::create(float d)
{
    FadeIn* a = autoreleased(new FadeIn());
    a->initWithDuration(d, 255);
    return a;
}

void FadeIn::startWithTarget(Node* target)
{
    FadeTo::startWithTarget(target);
    // Replaces the opacity read by the base start, so the fade begins at 0 even on a node that is
    // fully opaque. It has to follow the base call, which would otherwise overwrite it.
    m_from = 0;
}

FadeOut* FadeOut::create(float d)
{
    FadeOut* a = autoreleased(new FadeOut());
    a->initWithDuration(d, 0);
    return a;
}

void FadeOut::startWithTarget(Node* target)
{
    FadeTo::startWithTarget(target);
    // As in FadeIn, the node's own opacity is ignored; a half transparent node jumps to 255 at
    // progress 0 and fades from there.
    m_from = 255;
}

TintTo* TintTo::create(float d, uint8_t r, uint8_t g, uint8_t b)
{
    TintTo* a = autoreleased(new TintTo());
    a->ActionInterval::initWithDuration(d);
    a->m_to = Color3B(r, g, b);
    return a;
}

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (auto* rgba = (target ? target->toNodeRGBA() : nullptr)) m_from = rgba->getColor();
}

void TintTo::update(float t)
{
    auto* rgba = (m_target ? m_target->toNodeRGBA() : nullptr);
    if (!rgba) return;
    // Blends one channel as FadeTo::update() does; each channel moves on its own between its two
    // ends.
    auto mix = [t](uint8_t from, uint8_t to) {
        return static_cast<uint8_t>(static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t);
    };
    rgba->setColor(Color3B(mix(m_from.r, m_to.r), mix(m_from.g, m_to.g), mix(m_from.b, m_to.b)));
}

TintBy* TintBy::create(float d, int16_t dr, int16_t dg, int16_t db)
{
    TintBy* a = autoreleased(new TintBy());
    a->ActionInterval::initWithDuration(d);
    a->m_dr = dr;
    a->m_dg = dg;
    a->m_db = db;
    return a;
}

void TintBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (auto* rgba = (target ? target->toNodeRGBA() : nullptr)) {
        m_fromR = rgba->getColor().r;
        m_fromG = rgba->getColor().g;
        m_fromB = rgba->getColor().b;
    }
}

void TintBy::update(float t)
{
    auto* rgba = (m_target ? m_target->toNodeRGBA() : nullptr);
    if (!rgba) return;
    // A signed change can leave the byte range, so the result is clamped before the cast. From 200
    // with a change of 100, t = 0.5 gives 250 and t = 1 gives 300, which is set as 255.
    auto add = [t](int16_t from, int16_t delta) {
        float v = static_cast<float>(from) + static_cast<float>(delta) * t;
        return static_cast<uint8_t>(v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v));
    };
    rgba->setColor(Color3B(add(m_fromR, m_dr), add(m_fromG, m_dg), add(m_fromB, m_db)));
}

// ---- blink ----

Blink* Blink::create(float d, int times)
{
    Blink* a = autoreleased(new Blink());
    a->ActionInterval::initWithDuration(d);
    // At least one blink, because update() divides by this count.
    a->m_times = times > 0 ? times : 1;
    return a;
}

void Blink::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Kept apart from m_target so that stop() knows whether there is still a visibility to put
    // back.
    m_blinkTarget = target;
    m_originalVisible = target->isVisible();
}

void Blink::stop()
{
    // The pointer is cleared after the first restore, so a second stop() does not undo a
    // visibility set in the meantime.
    if (m_blinkTarget) {
        m_blinkTarget->setVisible(m_originalVisible);
        m_blinkTarget = nullptr;
    }
    ActionInterval::stop();
}

void Blink::update(float t)
{
    // Once the time is up, visibility is left to stop(), which restores the value saved at the
    // start.
    if (!m_target || isDone()) return;
    // Each blink takes an equal slice of progress, hidden in its first half and shown in its
    // second. With 2 blinks the slice is 0.5: t = 0.1 hides the node, t = 0.3 shows it and t = 0.6
    // hides it again.
    float slice = 1.0f / static_cast<float>(m_times);
    float m = fmodf(t, slice);
    m_target->setVisible(m > slice / 2.0f);
}

} // namespace engine
