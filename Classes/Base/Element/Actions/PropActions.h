#pragma once
// Property actions: change one number of an element over a duration through a
// getter and a setter bound to the element that built the action.
//
// CCPropBy: start value = getter() at start; every step writes the absolute
// value start + t x change (so it overwrites other changes made meanwhile).
// A duration of at most FLT_EPSILON applies the whole change in its first
// step. CCPropTo reads the getter again at start: change = end - getter().

#include <cfloat>
#include <functional>
#include <utility>

#include "Base/Element/Actions/MakeAction.h"
#include "engine/actions/Action.h"

template <typename T>
class CCPropBy : public engine::ActionInterval {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    static CCPropBy* create(float duration, T change, Getter getter, Setter setter)
    {
        return element_actions::makeInterval(new CCPropBy(), duration, change, std::move(getter), std::move(setter));
    }

    bool initWithDuration(float duration, T change, Getter getter, Setter setter)
    {
        ActionInterval::initWithDuration(duration);
        m_change = change;
        m_getter = std::move(getter);
        m_setter = std::move(setter);
        return true;
    }

    void startWithTarget(engine::Node* target) override
    {
        ActionInterval::startWithTarget(target);
        m_start = m_getter ? m_getter() : T();
    }

    void update(float t) override
    {
        if (m_duration <= FLT_EPSILON && t == 0.0f) t = 1.0f;
        if (m_setter) m_setter(m_start + t * m_change);
    }

    bool isDone() const override { return m_duration <= FLT_EPSILON || m_elapsed >= m_duration; }

    T getChange() const { return m_change; }

protected:
    CCPropBy() = default;

    T m_change = T();
    T m_start = T();
    Getter m_getter;
    Setter m_setter;
};

template <typename T>
class CCPropTo : public CCPropBy<T> {
public:
    using typename CCPropBy<T>::Getter;
    using typename CCPropBy<T>::Setter;

    static CCPropTo* create(float duration, T end, Getter getter, Setter setter)
    {
        auto* action =
            element_actions::makeInterval(new CCPropTo(), duration, T(), std::move(getter), std::move(setter));
        action->m_end = end;
        return action;
    }

    void startWithTarget(engine::Node* target) override
    {
        CCPropBy<T>::startWithTarget(target);
        this->m_change = m_end - (this->m_getter ? this->m_getter() : T());
    }

protected:
    CCPropTo() = default;

private:
    T m_end = T();
};
