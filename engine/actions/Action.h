#pragma once
// Action base contracts.
//
// Action: startWithTarget(node) sets target and original target; step(dt) is
// called once per frame by the action manager, which then asks isDone() and,
// when done, calls stop() and drops the action. stop() clears the target and
// is safe to call again. update(t) is the progress update (t in [0, 1]).
//
// ActionInterval: starting sets elapsed to 0 and the first-tick flag. step(dt):
// on the first tick elapsed becomes 0 (dt is not counted), otherwise elapsed
// grows by dt; then update(t) with t = elapsed / max(duration, FLT_EPSILON)
// clamped to [0, 1]. Done when elapsed >= duration. A duration of at most
// FLT_EPSILON gets update(1) on its first step and is then done, so a
// zero-length move or fade still does its work.
//
// ActionInstant: step(dt) calls update(1); it is done at once.

#include <cfloat>
#include <cstdint>

#include "engine/base/Ref.h"

namespace engine {

class Node;
class FiniteTimeAction;
class ActionInterval;

class Action : public Ref {
public:
    static constexpr intptr_t INVALID_TAG = -1;

    ~Action() override;

    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual void step(float dt);
    void update(float t) override;
    virtual bool isDone() const;

    Node* getTarget() const { return m_target; }
    void setTarget(Node* target) { m_target = target; }
    Node* getOriginalTarget() const { return m_originalTarget; }
    void setOriginalTarget(Node* target) { m_originalTarget = target; }

    intptr_t getTag() const { return m_tag; }
    void setTag(intptr_t tag) { m_tag = tag; }

    // The action as a finite-time (or interval) action, or none: what a
    // dynamic_cast gives, without its walk of the class tree (scripts build
    // and check an action per command).
    inline FiniteTimeAction* asFiniteTime();
    inline ActionInterval* asInterval();

protected:
    Action() = default;
    // Set by the constructors of the two families.
    enum class Family : unsigned char { Other, Finite, Interval };
    Family m_family = Family::Other;

    Node* m_target = nullptr; // not retained; the action manager retains running targets
    Node* m_originalTarget = nullptr;
    intptr_t m_tag = INVALID_TAG;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    void setDuration(float d) { m_duration = d; }

protected:
    FiniteTimeAction() { m_family = Family::Finite; }
    float m_duration = 0.0f;
};

class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float d);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;

    float getElapsed() const { return m_elapsed; }
    bool isFirstTick() const { return m_firstTick; }

protected:
    ActionInterval() { m_family = Family::Interval; }
    // The elapsed-time half of step(): 0 on the first tick, else += dt. For
    // containers that drive their children by steps instead of progress.
    void advanceElapsed(float dt);
    float m_elapsed = 0.0f;
    bool m_firstTick = true;
};

class ActionInstant : public FiniteTimeAction {
public:
    void step(float dt) override;
    bool isDone() const override;

protected:
    ActionInstant() = default;
};

inline FiniteTimeAction* Action::asFiniteTime()
{
    return m_family == Family::Other ? nullptr : static_cast<FiniteTimeAction*>(this);
}

inline ActionInterval* Action::asInterval()
{
    return m_family == Family::Interval ? static_cast<ActionInterval*>(this) : nullptr;
}

// Clamps to [0, 1].
inline float clampUnit(float t)
{
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

} // namespace engine
