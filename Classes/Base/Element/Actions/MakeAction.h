#pragma once
// The shapes of the element actions' create: a new action (the caller's
// `new`, so constructors stay protected), its init step run, autoreleased.
// create hands the action back whatever its init step answers (an inner-name
// action without a call still runs and does nothing), so the answer is not
// looked at; the caller fills its own fields afterwards.

#include <utility>

#include "engine/base/MakeAutoreleased.h"

namespace element_actions {

// `action` after `init(args...)`, autoreleased.
template <typename T, typename... Args>
T* makeInit(T* action, Args&&... args)
{
    action->init(std::forward<Args>(args)...);
    return engine::autoreleased(action);
}

// An interval action after `initWithDuration(duration, args...)`,
// autoreleased.
template <typename T, typename... Args>
T* makeInterval(T* action, float duration, Args&&... args)
{
    action->initWithDuration(duration, std::forward<Args>(args)...);
    return engine::autoreleased(action);
}

} // namespace element_actions
