#pragma once
// The base of the four server-state caches (player, items, planes, stages):
// a reload from the game server and a reset to the initial state. The start
// scene resets all four at each login and reloads them one after another.

#include <functional>

#include "engine/base/Ref.h"

class VarDataBase : public engine::Ref {
public:
    using Done = std::function<void()>;

    // Reloads the cache; `done` (may be empty) runs on the game thread when
    // the reload has been applied, never after a failed request.
    virtual void reload(Done done) = 0;
    // Every value back to its initial value, listeners removed, no notification.
    virtual void reset() = 0;

protected:
    VarDataBase() = default;
};
