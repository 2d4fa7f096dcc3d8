#pragma once
// Element-time actions that route, guard and wait: CCINameAction (a call on
// an element found by instance name), CCConditionAction (a test chooses one of
// two actions when it starts), CCDelayWaves (waits for wave changes of the
// stage) and CCEventWait (waits for a named event of its element).

#include <functional>
#include <memory>
#include <string>

#include "Base/Element/BaseElement.h"
#include "engine/actions/Action.h"
#include "engine/base/WeakRef.h"

class Exp;

// Resolves the call's instance path from the element it runs on when it
// starts, builds the call's action on the element found (spawn, command, or
// widget command for a trailing widget name) and runs it there. It ends when
// nothing resolves, when the inner action is done, or when the resolved
// element leaves the node tree. A later start resolves and builds anew.
// It keeps its own copy of the call (with the argument values of its build),
// so it may start after the element's data was replaced or released.
class CCINameAction : public engine::ActionInterval {
public:
    static CCINameAction* create(const Exp* exp);
    bool init(const Exp* exp);
    ~CCINameAction() override;

    void startWithTarget(engine::Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    void stop() override;

    BaseElement* getResolvedElement() const { return m_element; }
    engine::FiniteTimeAction* getInnerAction() const { return m_action; }

protected:
    CCINameAction() = default;

private:
    std::unique_ptr<Exp> m_exp;
    engine::FiniteTimeAction* m_action = nullptr; // retained, built at start
    BaseElement* m_element = nullptr;             // retained while running
};

// Calls its test once when it starts and runs the then-action (true) or the
// else-action (false) on its target; either may be none, and an empty test
// chooses nothing. With nothing chosen it is done at once.
class CCConditionAction : public engine::ActionInterval {
public:
    using Test = std::function<bool()>;
    static CCConditionAction* create(Test test, engine::FiniteTimeAction* thenAction,
                                     engine::FiniteTimeAction* elseAction);
    bool init(Test test, engine::FiniteTimeAction* thenAction, engine::FiniteTimeAction* elseAction);
    ~CCConditionAction() override;

    void startWithTarget(engine::Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    void stop() override;

    engine::FiniteTimeAction* getChosenAction() const { return m_chosen; }

protected:
    CCConditionAction() = default;

private:
    Test m_test;
    engine::FiniteTimeAction* m_then = nullptr; // retained
    engine::FiniteTimeAction* m_else = nullptr; // retained
    engine::FiniteTimeAction* m_chosen = nullptr;
    bool m_chosenRunning = false;
};

// Waits until the wave counter of the element's stage has changed `waves`
// times. Done at once on a node that is not an element, without a stage, or
// for a count of 0 or less; done as soon as the stage goes.
class CCDelayWaves : public engine::ActionInterval {
public:
    // The wave counter of the last stage of the element's world, or null when
    // there is none. The battle installs it; without it there is no stage.
    using StageWaves = std::function<const int*(BaseElement*)>;
    static void setStageWavesSource(StageWaves source);

    static CCDelayWaves* create(int waves);
    bool init(int waves);

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    bool isDone() const override { return m_done; }

    int getSeen() const { return m_count; }

protected:
    CCDelayWaves() = default;

private:
    const int* currentWaves() const;

    int m_waves = 0;
    int m_count = 0;
    int m_lastWave = -1;
    bool m_done = false;
    engine::WeakRef<BaseElement> m_element; // the element it runs on
};

// Waits until its element receives the named event. The listener is keyed by
// this action and removed when it stops (a second stop does nothing).
class CCEventWait : public engine::ActionInterval {
public:
    static CCEventWait* create(const std::string& event);
    bool init(const std::string& event);
    ~CCEventWait() override;

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    bool isDone() const override { return m_done; }
    void stop() override;

protected:
    CCEventWait() = default;

private:
    void unregister();

    std::string m_event;
    bool m_done = false;
    BaseElement* m_element = nullptr; // retained while listening
};
