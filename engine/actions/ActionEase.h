#pragma once
// Eased wrappers: the inner action gets update(ease(t)).

#include "engine/actions/Action.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    bool initWithAction(ActionInterval* action);
    ~ActionEase() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    virtual float ease(float t) const { return t; }
    ActionInterval* getInnerAction() const { return m_inner; }

protected:
    ActionInterval* m_inner = nullptr; // retained
    bool m_innerRunning = false;
};

// -0.5 (cos(pi t) - 1)
class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action);
    float ease(float t) const override;
};

// 2^(-10 t) sin((t - period / 4) * 2 pi / period) + 1; exact at 0 and 1.
class EaseElasticOut : public ActionEase {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = 0.3f);
    float ease(float t) const override;
    float getPeriod() const { return m_period; }

private:
    float m_period = 0.3f;
};

} // namespace engine
