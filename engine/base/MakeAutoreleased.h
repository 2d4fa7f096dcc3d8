#pragma once
// Internal helpers for the engine's create() functions: hand a new object to
// the autorelease pool, or drop it when its init step fails. They take the
// object from the caller's `new` so that classes can keep their constructors
// protected.

namespace engine {

// `obj` (just made with new), autoreleased.
template <typename T>
T* autoreleased(T* obj)
{
    obj->autorelease();
    return obj;
}

// `obj` (just made with new) after `init(obj)` ran: autoreleased when it
// returned true, deleted (and nullptr returned) when it returned false.
template <typename T, typename Init>
T* autoreleasedIf(T* obj, Init&& init)
{
    if (init(obj)) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

} // namespace engine
