#pragma once
// Interval actions (see Action.h for the base contract) and containers.
//
// Containers drive their children through the progress update only: a child
// is started when the container reaches it, gets update(local t), and is
// stopped once it has received update(1).

#include <vector>

#include "engine/actions/Action.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

namespace engine {

class Node;

// Runs its actions one after another. Duration = sum of the durations. In a
// progress update at time now = t * duration, every action whose end lies at
// or before now gets update(1) and stops, and the next one starts at once,
// so zero-duration actions run in the frame the sequence reaches them.
class Sequence : public ActionInterval {
public:
    // create(a, b, c) or create(a, b, c, nullptr); a null ends the list.
    template <typename... Rest>
    static Sequence* create(FiniteTimeAction* first, Rest... rest)
    {
        std::vector<FiniteTimeAction*> list{first, static_cast<FiniteTimeAction*>(rest)...};
        return create(list);
    }
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b);
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    int getCurrentIndex() const { return m_current; }

private:
    std::vector<FiniteTimeAction*> m_actions; // retained
    std::vector<float> m_starts;
    int m_current = -1;
    bool m_currentRunning = false;
};

// Runs its actions together. Duration = the longest; each child gets
// update(min(1, now / its duration)) and stops once it had update(1).
class Spawn : public ActionInterval {
public:
    template <typename... Rest>
    static Spawn* create(FiniteTimeAction* first, Rest... rest)
    {
        std::vector<FiniteTimeAction*> list{first, static_cast<FiniteTimeAction*>(rest)...};
        return create(list);
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b);
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<FiniteTimeAction*> m_actions; // retained
    std::vector<bool> m_running;
};

// Runs an action `times` times; duration = inner duration x times. Each run
// ends with update(1) and stop(); the next run starts at once. repeat(0) is
// done on its first step without starting the inner action.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    bool initWithAction(FiniteTimeAction* action, unsigned int times);
    ~Repeat() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    bool isDone() const override;

    FiniteTimeAction* getInnerAction() const { return m_inner; }
    unsigned int getTimes() const { return m_times; }
    unsigned int getCompletedRuns() const { return m_total; }

protected:
    FiniteTimeAction* m_inner = nullptr; // retained
    unsigned int m_times = 0;
    unsigned int m_total = 0;
    bool m_innerRunning = false;
};

// Runs an interval action for ever: each step steps the inner action with dt;
// when it is done, overshoot = its elapsed - its duration, and it is started
// again and stepped with 0, then with the overshoot. Never done.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    bool initWithAction(ActionInterval* action);
    ~RepeatForever() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;

    ActionInterval* getInnerAction() const { return m_inner; }

protected:
    ActionInterval* m_inner = nullptr; // retained
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float d);
    void update(float t) override;
};

// Runs an action on another node (retained) than the one it runs on. With no
// forced target the inner action is not started; it then just lasts its
// duration.
class TargetedAction : public ActionInterval {
public:
    static TargetedAction* create(Node* target, FiniteTimeAction* action);
    bool initWithTarget(Node* target, FiniteTimeAction* action);
    ~TargetedAction() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    Node* getForcedTarget() const { return m_forcedTarget; }
    void setForcedTarget(Node* target);

private:
    Node* m_forcedTarget = nullptr;       // retained
    FiniteTimeAction* m_action = nullptr; // retained
    bool m_actionRunning = false;
};

// Moves by a delta. Several moves on one node add up: each update first
// carries over any change made to the position since its previous update.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float d, const Vec2& delta);
    bool initWithDuration(float d, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 m_delta;
    Vec2 m_start;
    Vec2 m_previous;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float d, const Vec2& position);
    void startWithTarget(Node* target) override;

private:
    Vec2 m_end;
};

// Jumps: y offset = height * 4 * f * (1 - f) with f = fmod(t * jumps, 1),
// plus delta * t; stacks like MoveBy.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float d, const Vec2& delta, float height, int jumps);
    bool initWithDuration(float d, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 m_delta;
    float m_height = 0.0f;
    int m_jumps = 1;
    Vec2 m_start;
    Vec2 m_previous;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float d, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;

private:
    Vec2 m_end;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float d, float s);
    static ScaleTo* create(float d, float sx, float sy);
    bool initWithDuration(float d, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float m_endX = 1.0f, m_endY = 1.0f;
    float m_startX = 1.0f, m_startY = 1.0f;
    float m_deltaX = 0.0f, m_deltaY = 0.0f;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float d, float s);
    static ScaleBy* create(float d, float sx, float sy);
    void startWithTarget(Node* target) override;
};

// Rotates to an angle the short way round (the difference is brought into
// [-180, 180]). The one-angle form turns the z rotation (x and y together).
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float d, float angle);
    static RotateTo* create(float d, float angleX, float angleY);
    bool initWithDuration(float d, float angleX, float angleY, bool together);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float m_dstX = 0.0f, m_dstY = 0.0f;
    float m_startX = 0.0f, m_startY = 0.0f;
    float m_diffX = 0.0f, m_diffY = 0.0f;
    bool m_together = true;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float d, float delta);
    static RotateBy* create(float d, float deltaX, float deltaY);
    bool initWithDuration(float d, float deltaX, float deltaY, bool together);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float m_deltaX = 0.0f, m_deltaY = 0.0f;
    float m_startX = 0.0f, m_startY = 0.0f;
    bool m_together = true;
};

class SkewTo : public ActionInterval {
public:
    static SkewTo* create(float d, float sx, float sy);
    bool initWithDuration(float d, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float m_endX = 0.0f, m_endY = 0.0f;
    float m_startX = 0.0f, m_startY = 0.0f;
    float m_deltaX = 0.0f, m_deltaY = 0.0f;
};

class SkewBy : public SkewTo {
public:
    static SkewBy* create(float d, float dx, float dy);
    void startWithTarget(Node* target) override;
};

// Opacity from the current value to a target one (truncated to a byte); on
// targets that are not colour-and-opacity nodes it does nothing.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float d, uint8_t opacity);
    bool initWithDuration(float d, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t m_to = 255;
    uint8_t m_from = 255;
};

// Fade in and out run the whole range (0 to 255, 255 to 0) whatever the
// opacity at start, so a node that is already opaque still fades in visibly.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float d);
    void startWithTarget(Node* target) override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float d);
    void startWithTarget(Node* target) override;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float d, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B m_to;
    Color3B m_from;
};

class TintBy : public ActionInterval {
public:
    static TintBy* create(float d, int16_t dr, int16_t dg, int16_t db);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    int16_t m_dr = 0, m_dg = 0, m_db = 0;
    int16_t m_fromR = 0, m_fromG = 0, m_fromB = 0;
};

// Blinks `times` times: within each slice of 1/times the node is visible in
// the second half. Stopping restores the visibility it had at the start.
class Blink : public ActionInterval {
public:
    static Blink* create(float d, int times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    int m_times = 1;
    bool m_originalVisible = true;
    Node* m_blinkTarget = nullptr;
};

} // namespace engine
