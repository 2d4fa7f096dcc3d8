#pragma once
// The one shape of the interval actions' create: a new action of that
// duration, autoreleased; the caller fills its own fields.

namespace element_actions {

template <typename T>
T* makeInterval(T* action, float duration)
{
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

} // namespace element_actions
