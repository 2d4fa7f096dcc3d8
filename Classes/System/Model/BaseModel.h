#pragma once
// The base of every view model: the init and reset hooks, the value `self`
// (the model itself, to bind a whole sub-model to a child element) and timers
// on the director's scheduler with the model as target. Game thread only.

#include "System/Model/ModelValue.h"
#include "engine/base/Ref.h"

class BaseModel : public engine::Ref {
public:
    BaseModel();
    ~BaseModel() override;

    // The derived models copy their plain fields; their ModelValues (getters
    // and listeners) stay the target's own. The reference count stays too.
    BaseModel& operator=(const BaseModel& other);

    virtual void init() {}
    virtual void reset() {}

    ModelValue<BaseModel*> self;

    // selector(dt) every `interval` seconds until unscheduled, not paused.
    template <class M>
    void schedule(void (M::*selector)(float), float interval)
    {
        scheduleSelector(static_cast<engine::RefMemberFuncFloat>(selector), interval, false);
    }
    // selector(dt) once after `delay` seconds.
    template <class M>
    void scheduleOnce(void (M::*selector)(float), float delay)
    {
        scheduleSelector(static_cast<engine::RefMemberFuncFloat>(selector), delay, true);
    }
    template <class M>
    void unschedule(void (M::*selector)(float))
    {
        unscheduleSelector(static_cast<engine::RefMemberFuncFloat>(selector));
    }
    template <class M>
    bool isScheduled(void (M::*selector)(float)) const
    {
        return isSelectorScheduled(static_cast<engine::RefMemberFuncFloat>(selector));
    }

private:
    void scheduleSelector(engine::RefMemberFuncFloat selector, float time, bool once);
    void unscheduleSelector(engine::RefMemberFuncFloat selector);
    bool isSelectorScheduled(engine::RefMemberFuncFloat selector) const;

    bool m_scheduled = false; // some timer was armed: the destructor removes them
};
