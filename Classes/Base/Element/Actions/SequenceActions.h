#pragma once
// Element-time sequencing: the containers a script list runs in, the delay,
// the empty action and the retargeting wrapper.
//
// CCSequenceEx, CCRepeatEx: every step advances by the fixed element step
// (element_time::stepFor(time scale)), whatever dt the engine passes. A child
// that finishes is stopped and the next one is started and stepped with the
// same step in the same frame, so a run of instant children completes within
// one frame. Paused containers skip their steps. Every stop is safe to repeat.
//
// A sequence keeps a short list (most script lists) inside itself, so
// building one allocates only the sequence and stepping it reads its current
// action from the same object.

#include <cstdarg>
#include <vector>

#include "Base/Element/Actions/ActionProtocols.h"
#include "engine/actions/ActionInterval.h"

class CCSequenceEx : public engine::ActionInterval, public CCPauseProtocol, public CCScaleTimeProtocal {
public:
    // create(a, b, c) or create(a, b, c, nullptr): a null entry ends the list.
    template <typename... Rest>
    static CCSequenceEx* create(engine::FiniteTimeAction* first, Rest... rest)
    {
        engine::FiniteTimeAction* const list[] = {first, static_cast<engine::FiniteTimeAction*>(rest)...};
        return create(list, sizeof...(Rest) + 1);
    }
    // The first `count` actions at `actions` (up to a null entry).
    static CCSequenceEx* create(engine::FiniteTimeAction* const* actions, size_t count);
    static CCSequenceEx* create(const std::vector<engine::FiniteTimeAction*>& actions);
    // The same, taking the list over (no copy).
    static CCSequenceEx* create(std::vector<engine::FiniteTimeAction*>&& actions);
    static CCSequenceEx* createWithTwoActions(engine::FiniteTimeAction* a, engine::FiniteTimeAction* b);
    // The actions after `first`, read from `args` up to a null entry.
    static CCSequenceEx* createWithVariableList(engine::FiniteTimeAction* first, va_list args);
    bool initWithActions(const std::vector<engine::FiniteTimeAction*>& actions);
    bool initWithActions(std::vector<engine::FiniteTimeAction*>&& actions);
    ~CCSequenceEx() override;

    void startWithTarget(engine::Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return m_index < 0; }
    void stop() override;

    // 0 .. n-1 while running, -1 once every action has finished.
    int getCurrentIndex() const { return m_index; }

    // The actions in order (a view of the sequence's own list).
    class ActionList {
    public:
        ActionList(engine::FiniteTimeAction* const* first, size_t count) : m_first(first), m_count(count) {}
        engine::FiniteTimeAction* const* begin() const { return m_first; }
        engine::FiniteTimeAction* const* end() const { return m_first + m_count; }
        size_t size() const { return m_count; }
        engine::FiniteTimeAction* operator[](size_t i) const { return m_first[i]; }

    private:
        engine::FiniteTimeAction* const* m_first;
        size_t m_count;
    };
    ActionList getActions() const { return ActionList(m_list, m_count); }

protected:
    CCSequenceEx() = default;

private:
    static constexpr size_t kInline = 4;
    // Appends the non-null prefix of `actions` (retained) to the list.
    void append(engine::FiniteTimeAction* const* actions, size_t count);

    engine::FiniteTimeAction** m_list = m_inline; // retained; m_inline or a heap array
    size_t m_count = 0;
    engine::FiniteTimeAction* m_inline[kInline] = {};
    int m_index = 0;
    bool m_currentRunning = false;
    unsigned m_run = 0; // counts starts, so a child that restarts us ends our loop
};

// Runs its inner action `times` times on the fixed element step. After each
// run the inner action is stopped and started again at once (also after the
// last run); the restarted action is first stepped in the next frame.
class CCRepeatEx : public engine::Repeat, public CCPauseProtocol, public CCScaleTimeProtocal {
public:
    static CCRepeatEx* create(engine::FiniteTimeAction* action, unsigned int times);

    void startWithTarget(engine::Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return m_total >= m_times; }
    // Passes the scale on to an inner CCSequenceEx.
    void setTimeScale(float scale) override;

protected:
    CCRepeatEx() = default;

private:
    unsigned m_run = 0;
};

// The engine's repeat-forever step with the dt passed in, skipped while
// paused. An inner CCSequenceEx ignores that dt, so the frame in which it
// restarts advances it by two more fixed steps (the restart's 0 and overshoot).
class CCRepeatForeverEx : public engine::RepeatForever, public CCPauseProtocol, public CCScaleTimeProtocal {
public:
    static CCRepeatForeverEx* create(engine::ActionInterval* action);

    void startWithTarget(engine::Node* target) override;
    void step(float dt) override;
    void setTimeScale(float scale) override;

protected:
    CCRepeatForeverEx() = default;
};

// Waits out its duration in whatever dt its container passes; a duration of at
// most FLT_EPSILON is done after its first step.
class CCDelayTimeEx : public engine::ActionInterval {
public:
    static CCDelayTimeEx* create(float duration);
    void update(float t) override;
    bool isDone() const override;

protected:
    CCDelayTimeEx() = default;
};

// Does nothing and is done at once.
class ExtraActionEx : public engine::FiniteTimeAction {
public:
    static ExtraActionEx* create();
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override { return true; }
    ExtraActionEx* reverse() const { return create(); }
    ExtraActionEx* clone() const { return create(); }

protected:
    ExtraActionEx() = default;
};

// Runs its inner action on a forced target (retained) in place of the node it
// is run on; steps, done and stop go straight to the inner action. Without a
// forced target (or inner action) it has nothing to run and is done at once.
class CCTargetedActionEx : public engine::ActionInterval {
public:
    static CCTargetedActionEx* create(engine::Node* target, engine::FiniteTimeAction* action);
    bool initWithTarget(engine::Node* target, engine::FiniteTimeAction* action);
    ~CCTargetedActionEx() override;

    void startWithTarget(engine::Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override;
    void stop() override;

    virtual engine::Node* getForcedTarget() const { return m_forcedTarget; }
    virtual void setForcedTarget(engine::Node* target);
    engine::FiniteTimeAction* getAction() const { return m_action; }

protected:
    CCTargetedActionEx() = default;

private:
    engine::Node* m_forcedTarget = nullptr;       // retained
    engine::FiniteTimeAction* m_action = nullptr; // retained
    bool m_actionRunning = false;
};
